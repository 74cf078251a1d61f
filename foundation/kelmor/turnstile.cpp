#include "kelmor/turnstile.h"

namespace kelmor {

void turnstile::lock() {
  const scope guard(&mutex_);
  empty_.reset();
  try {
    entered_.set();  // last, because a waiter that it wakes cannot be called back
  } catch (...) {
    if (count_ == 0) empty_.set();
    throw;
  }
  ++count_;
}

void turnstile::unlock() {
  const scope guard(&mutex_);
  if (count_ == 1) empty_.set();
  --count_;
}

bool turnstile::wait_entered(std::uint32_t milliseconds) { return entered_.wait(milliseconds); }

bool turnstile::stop_and_wait(std::uint32_t milliseconds) {
  scope guard(&mutex_);
  stop_.set();
  guard.unlock();  // the threads inside need it to leave
  return empty_.wait(milliseconds);
}

bool turnstile::stop_requested() { return stop_.wait(0); }

}  // namespace kelmor
