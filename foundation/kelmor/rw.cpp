#include "kelmor/rw.h"

namespace kelmor {

// The count changes after the event does, here and on leaving, so a failure has nothing to undo.
void rw::lock_shared() {
  const scope entering(&entry_mutex_);
  no_writer_.wait(INFINITE);
  const scope counting(&count_mutex_);
  no_readers_.reset();
  ++readers_;
}

void rw::lock() {
  const scope entering(&entry_mutex_);
  no_writer_.wait(INFINITE);
  no_writer_.reset();
  try {
    no_readers_.wait(INFINITE);
  } catch (...) {
    no_writer_.set();
    throw;
  }
}

void rw::unlock_shared() {
  const scope counting(&count_mutex_);
  if (readers_ == 1) no_readers_.set();
  --readers_;
}

void rw::unlock() { no_writer_.set(); }

}  // namespace kelmor
