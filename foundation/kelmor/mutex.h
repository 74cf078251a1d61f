// An in-process lock that its holder may take again. It has no shared side and never fails.
#pragma once

#include <windows.h>

#include "kelmor/scope.h"

namespace kelmor {

class mutex final : public scope_semantics {
 public:
  mutex() { InitializeCriticalSection(&section_); }
  ~mutex() { DeleteCriticalSection(&section_); }

  void lock() override { EnterCriticalSection(&section_); }
  void unlock() override { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

}  // namespace kelmor
