// An in-process reader/writer lock that prefers writers: once one has asked, later readers wait.
//
// Not re-entrant: a thread that holds either side must not ask for either again. A failed kernel
// call raises kelmor::exception and leaves the lock as it was before the operation.
#pragma once

#include <cstdint>

#include "kelmor/event.h"
#include "kelmor/mutex.h"

namespace kelmor {

class rw final : public scope_semantics {
 public:
  void lock_shared() override;
  void lock() override;
  void unlock_shared() override;
  void unlock() override;

 private:
  mutex entry_mutex_;  // held throughout an entry, so a waiting writer keeps newcomers out
  event no_writer_{true};
  mutex count_mutex_;  // guards the two below; leaving needs only this one
  event no_readers_{true};
  std::int32_t readers_ = 0;
};

}  // namespace kelmor
