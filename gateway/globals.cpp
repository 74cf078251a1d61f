#include "globals.h"

#include "kelmor/charset.h"

namespace brux {

// Defined in one file, so that they are built in this order and destroyed in the reverse.
engine_binding binding;
std::optional<kelmor::turnstile> worker_turnstile{std::in_place};
[[maybe_unused]] const auto& charset_codepages = kelmor::unicode::init_charset_codepages();
[[maybe_unused]] const auto& codepage_names = kelmor::unicode::init_codepage_names();

}  // namespace brux

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) { return TRUE; }
