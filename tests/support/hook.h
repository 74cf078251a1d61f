// Replaces a Windows call, as the code under test sees it, for the length of a scope. That code is
// brux.dll where the process has it loaded, and otherwise the test program itself.
//
//   const HOOK(SetEvent) hook([](auto real, HANDLE event) { return real(event); });
//   const FAILING(SetEvent) failure(FALSE, ERROR_INVALID_HANDLE);
#pragma once

#include <windows.h>

#include <atomic>
#include <bit>
#include <functional>
#include <utility>

#include "kelmor/exception.h"

#define HOOK(function) support::hook<#function, decltype(function)>
#define FAILING(function) support::failing<#function, decltype(function)>

namespace support {

void** import_slot(const char* function);
void overwrite(void** slot, void* value);

template <kelmor::literal Name, class Function>
class hook;

template <kelmor::literal Name, class Result, class... Arguments>
class hook<Name, Result(Arguments...)> {
 public:
  using real_function = Result (*)(Arguments...);
  using replacement = std::function<Result(real_function, Arguments...)>;

  explicit hook(replacement body) : body_(std::move(body)), slot_(import_slot(Name.text)) {
    real_ = std::bit_cast<real_function>(*slot_);
    publish(&body_);
    overwrite(slot_, std::bit_cast<void*>(&dispatch));
  }
  hook(const hook&) = delete;
  hook& operator=(const hook&) = delete;

  // Waits for the calls that other threads are making through the replacement.
  ~hook() {
    overwrite(slot_, std::bit_cast<void*>(real_));
    publish(nullptr);
  }

 private:
  static void publish(const replacement* body) {
    AcquireSRWLockExclusive(&lock_);
    active_ = body;
    ReleaseSRWLockExclusive(&lock_);
  }

  static Result dispatch(Arguments... arguments) {
    AcquireSRWLockShared(&lock_);
    Result result = active_ ? (*active_)(real_, arguments...) : real_(arguments...);
    ReleaseSRWLockShared(&lock_);
    return result;
  }

  static inline SRWLOCK lock_ = SRWLOCK_INIT;
  static inline real_function real_ = nullptr;
  static inline const replacement* active_ = nullptr;

  replacement body_;
  void** slot_;
};

template <kelmor::literal Name, class Function>
class failing;

// Fails one call of the constructing thread, the first unless told otherwise.
template <kelmor::literal Name, class Result, class... Arguments>
class failing<Name, Result(Arguments...)> {
 public:
  failing(Result result, DWORD error, int nth = 1)
      : countdown_(nth),
        hook_([=, this, thread = GetCurrentThreadId()](auto real, Arguments... arguments) {
          if (GetCurrentThreadId() != thread || --countdown_ != 0) return real(arguments...);
          SetLastError(error);
          return result;
        }) {}

  bool happened() const { return countdown_ <= 0; }

 private:
  std::atomic<int> countdown_;
  hook<Name, Result(Arguments...)> hook_;
};

}  // namespace support
