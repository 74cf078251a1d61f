// One Windows event. Any number of threads may use it; a failed call raises kelmor::exception.
#pragma once

#include <cstdint>
#include <string>

#include "kelmor/handle.h"

namespace kelmor {

class event {
 public:
  // Machine-wide, shared with every account. A new event is not set; an existing one keeps its
  // state and its kind.
  event(const std::string& name, bool manual_reset);
  // Private and manual-reset. Never raises: a failed creation shows in every later operation.
  explicit event(bool initially_set);
  explicit event(const char*) = delete;  // would be taken for true

  void set();
  void reset();
  // False on time-out.
  bool wait(std::uint32_t milliseconds);

 private:
  unique_handle handle_;
};

}  // namespace kelmor
