// Makes MinGW's statically linked C++ runtime fit for a DLL that a host loads and frees many times.
//
// That runtime expects to live as long as the process. It never frees its reserve of memory for
// exceptions. Its thread layer, once used, keeps a TLS index and two handles a thread, and aborts
// the process when no index is left. So no export may reach that layer: not by thread_local,
// std::locale, streams or a guarded local static, and not by `throw`, which is seen to here.
#include <cxxabi.h>
#include <windows.h>

#include <cstdint>

// NOLINTBEGIN(bugprone-reserved-identifier): the names are the toolchain's.

// Describes this DLL's .tls section, of which Windows gives every thread a copy. Windows also takes
// the copies back, whether a thread ends first or the DLL is freed.
extern "C" const IMAGE_TLS_DIRECTORY _tls_used;

namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace __cxxabiv1 {

// What the C++ ABI keeps for each thread.
struct __cxa_eh_globals {
  void* caught_exceptions;
  unsigned int uncaught_exceptions;
};

namespace {

[[gnu::section(".tls$")]] __cxa_eh_globals prototype{};

// Finds this thread's copy of it by hand, since GCC's thread_local does not use the section.
__cxa_eh_globals* globals_of_this_thread() {
  char** copies = nullptr;
  asm volatile("movq %%gs:0x58, %0" : "=r"(copies));  // the thread's array of them, one a module
  const DWORD index = *reinterpret_cast<const DWORD*>(_tls_used.AddressOfIndex);
  const auto offset =
      reinterpret_cast<std::uintptr_t>(&prototype) - _tls_used.StartAddressOfRawData;
  return reinterpret_cast<__cxa_eh_globals*>(copies[index] + offset);
}

[[gnu::destructor]] void free_exception_reserve() { __gnu_cxx::__freeres(); }

}  // namespace

// The linker takes these two in place of the runtime's own.
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept { return globals_of_this_thread(); }
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept { return globals_of_this_thread(); }

}  // namespace __cxxabiv1

// NOLINTEND(bugprone-reserved-identifier)
