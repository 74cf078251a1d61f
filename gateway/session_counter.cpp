#include "session_counter.h"

namespace brux {

void session_counter::add() {
  const kelmor::scope guard(&mutex_);
  ++session_count_;
  no_sessions_event_.reset();
}

void session_counter::remove() {
  const kelmor::scope guard(&mutex_);
  if (session_count_ > 0) --session_count_;
  if (session_count_ == 0) no_sessions_event_.set();
}

void session_counter::clear() {
  const kelmor::scope guard(&mutex_);
  session_count_ = 0;
  no_sessions_event_.set();
}

bool session_counter::wait_for_none(std::uint32_t milliseconds) {
  return no_sessions_event_.wait(milliseconds);
}

}  // namespace brux
