#include "kelmor/handle.h"

#include "kelmor/exception.h"

namespace kelmor {

bool wait_for(HANDLE handle, std::uint32_t milliseconds) {
  const DWORD result = WaitForSingleObject(handle, milliseconds);
  if (result == WAIT_FAILED) raise_last_error("WaitForSingleObject returned 0x%08x");
  return result != WAIT_TIMEOUT;
}

void raise_last_error(const char* pattern) {
  const DWORD error = GetLastError();  // before the throw allocates
  throw exception(pattern, error);
}

}  // namespace kelmor
