// Counts the open sessions of this process, so that the worker can wait until there are none.
// Any number of threads may use it; a failed kernel call raises kelmor::exception.
#pragma once

#include <cstdint>

#include "kelmor/event.h"
#include "kelmor/mutex.h"

namespace brux {

class session_counter {
 public:
  void add();
  // Stops at 0, whatever an engine says it destroyed.
  void remove();
  void clear();
  // False on time-out.
  bool wait_for_none(std::uint32_t milliseconds);

 private:
  kelmor::mutex mutex_;  // makes the count and the event change in one step
  kelmor::event no_sessions_event_{true};
  std::int32_t session_count_ = 0;
};

}  // namespace brux
