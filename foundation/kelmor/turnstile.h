// A gate that worker threads hold through a kelmor::scope while they run, so that their controller
// can wait for them to start, ask them to stop and wait for them to leave.
//
// Time-outs are in milliseconds and give false. A failed kernel call raises kelmor::exception and
// leaves the turnstile as it was before the operation.
#pragma once

#include <cstdint>

#include "kelmor/event.h"
#include "kelmor/mutex.h"

namespace kelmor {

class turnstile final : public scope_semantics {
 public:
  void lock() override;    // enter
  void unlock() override;  // leave

  // Whether a thread has ever entered. It stays so after the thread has left.
  bool wait_entered(std::uint32_t milliseconds);
  // Asks the threads to stop, those that enter later too, and waits until none is inside.
  bool stop_and_wait(std::uint32_t milliseconds);
  bool stop_requested();

 private:
  mutex mutex_;
  event entered_{false};
  event empty_{true};
  event stop_{false};
  std::int64_t count_ = 0;
};

}  // namespace kelmor
