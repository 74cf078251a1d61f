// A named, machine-wide mutex, shared with every account. It belongs to the thread that took it,
// which may take it again. One whose owner died is taken like a free one. A failed call raises
// kelmor::exception.
#pragma once

#include <cstdint>
#include <string>

#include "kelmor/handle.h"
#include "kelmor/scope.h"

namespace kelmor {

class real_mutex final : public scope_semantics {
 public:
  // A name with a backslash brings its own namespace; any other goes into the global one.
  explicit real_mutex(const std::string& name);

  // False on time-out.
  bool try_lock(std::uint32_t milliseconds);
  void lock() override;
  void unlock() override;

 private:
  unique_handle handle_;
};

}  // namespace kelmor
