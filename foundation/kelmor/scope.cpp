#include "kelmor/scope.h"

#include <exception>

namespace kelmor {
namespace {

void unlock_from_destructor(scope_semantics& guard) {
  std::exception_ptr failure;
  // Nobody can release the lock after us, and one left held hangs the host: worth a second try.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      guard.unlock();
      break;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // A second exception during unwinding would end the host's process.
  if (failure && std::uncaught_exceptions() == 0) std::rethrow_exception(failure);
}

}  // namespace

scope::scope(scope_semantics* target, bool lock_now) : target_(target) {
  if (lock_now) lock();
}

scope::~scope() noexcept(false) { unlock_from_destructor(*this); }

void scope::lock() {
  if (target_) target_->lock();
}

void scope::unlock() {
  if (target_) target_->unlock();
  target_ = nullptr;
}

const_scope::const_scope(scope_semantics* target) : target_(target) { lock(); }

const_scope::~const_scope() noexcept(false) { unlock_from_destructor(*this); }

void const_scope::lock() {
  if (target_) target_->lock_shared();
}

void const_scope::unlock() {
  if (target_) target_->unlock_shared();
  target_ = nullptr;
}

}  // namespace kelmor
