#include "globals.h"

#include "kelmor/charset.h"

namespace brux {

// Built in this order, before the two charset tables, and destroyed in the reverse.
constexpr int priority = kelmor::unicode::tables_priority - 1;
[[gnu::init_priority(priority)]] engine_binding binding;
[[gnu::init_priority(priority)]] std::optional<kelmor::turnstile> worker_turnstile{std::in_place};

}  // namespace brux

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) { return TRUE; }
