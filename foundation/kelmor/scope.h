// The interface of every lock, and the two guards through which locks are taken.
//
// A guard belongs to one thread; one built on null does nothing. If the release in its destructor
// fails, it tries once more and then passes the failure on, unless another exception is already on
// its way: that one wins.
#pragma once

namespace kelmor {

class scope_semantics {
 public:
  scope_semantics(const scope_semantics&) = delete;
  scope_semantics& operator=(const scope_semantics&) = delete;

  virtual void lock_shared() {}
  virtual void lock() = 0;
  virtual void unlock_shared() {}
  virtual void unlock() = 0;

 protected:
  scope_semantics() = default;
  ~scope_semantics() = default;
};

// Holds the exclusive side of its target.
class scope final : public scope_semantics {
 public:
  // With lock_now false the guard adopts a lock that the caller holds, or takes later by lock().
  explicit scope(scope_semantics* target, bool lock_now = true);
  ~scope() noexcept(false);

  void lock() override;
  // Releases early and forgets the target. If that raises, the destructor tries again.
  void unlock() override;

 private:
  scope_semantics* target_;
};

// Holds the shared side of its target, and is otherwise like scope.
class const_scope final : public scope_semantics {
 public:
  explicit const_scope(scope_semantics* target);
  ~const_scope() noexcept(false);

  void lock() override;
  void unlock() override;

 private:
  scope_semantics* target_;
};

}  // namespace kelmor
