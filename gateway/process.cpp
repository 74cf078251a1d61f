#include "process.h"

namespace brux {

// Defined in one file, so that they are built in this order and destroyed in the reverse.
engine_binding binding;
std::optional<kelmor::turnstile> worker_turnstile{std::in_place};

}  // namespace brux

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) { return TRUE; }
