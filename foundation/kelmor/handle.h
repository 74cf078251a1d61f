// Owning a kernel handle, waiting on one, and reporting a failed kernel call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace kelmor {

struct handle_closer {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// Empty is null, never INVALID_HANDLE_VALUE.
using unique_handle = std::unique_ptr<void, handle_closer>;

// False on time-out; an abandoned mutex counts as obtained. Raises kelmor::exception on failure.
bool wait_for(HANDLE handle, std::uint32_t milliseconds);

// Raises kelmor::exception with the thread's last error formatted into the pattern.
[[noreturn]] void raise_last_error(const char* pattern);

}  // namespace kelmor
