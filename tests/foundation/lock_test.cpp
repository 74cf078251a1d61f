#include <gtest/gtest.h>

#include <future>
#include <string>

#include "kelmor/event.h"
#include "kelmor/mutex.h"
#include "kelmor/rw.h"
#include "kelmor/turnstile.h"
#include "support/hook.h"
#include "support/thrown.h"

namespace kelmor {
namespace {

using namespace std::chrono_literals;

struct recording_lock final : scope_semantics {
  void lock_shared() override { log += "s+"; }
  void lock() override { log += "x+"; }
  void unlock_shared() override { log += "s-"; }
  void unlock() override {
    log += "x-";
    if (std::exchange(fail_unlock, false)) throw exception("unlock");
  }

  std::string log;
  bool fail_unlock = false;
};

template <class Guard>
std::future<void> pass_on_another_thread(scope_semantics& lock) {
  return std::async(std::launch::async, [&lock] { const Guard guard(&lock); });
}

bool is_held_up(const std::future<void>& attempt) {
  return attempt.wait_for(100ms) == std::future_status::timeout;
}

TEST(scope, takes_adopts_and_releases_once) {
  recording_lock lock;
  { const scope taken(&lock); }
  { const scope adopted(&lock, false); }
  { const const_scope shared(&lock); }
  EXPECT_EQ(std::exchange(lock.log, ""), "x+x-x-s+s-");

  {
    scope exclusive(&lock, false);
    const_scope shared(&lock);
    const_scope empty(nullptr);
    exclusive.lock();
    for (scope_semantics* guard :
         std::initializer_list<scope_semantics*>{&exclusive, &shared, &empty}) {
      guard->unlock();
      guard->lock();
    }
  }
  EXPECT_EQ(lock.log, "s+x+x-s-");
}

TEST(scope, reports_a_failed_release_unless_already_unwinding) {
  recording_lock lock;
  lock.fail_unlock = true;
  EXPECT_EQ(THROWN(const scope guard(&lock)), "[unlock]");
  EXPECT_EQ(lock.log, "x+x-x-");
  lock.fail_unlock = true;
  EXPECT_EQ(THROWN(const scope guard(&lock); throw exception("first")), "[first]");
}

TEST(mutex, is_free_only_after_as_many_releases_as_takes) {
  mutex lock;
  scope first(&lock);
  scope second(&lock);
  pass_on_another_thread<const_scope>(lock).get();

  auto other = pass_on_another_thread<scope>(lock);
  second.unlock();
  EXPECT_TRUE(is_held_up(other));
  first.unlock();
  other.get();
}

TEST(rw, a_waiting_writer_goes_before_later_readers) {
  rw lock;
  const_scope reading(&lock);
  pass_on_another_thread<const_scope>(lock).get();

  // The thread library resets events too, so only the writer's own call counts.
  std::atomic<DWORD> writer_thread = 0;
  event writer_has_asked(false);
  const HOOK(ResetEvent) hook([&](auto real, HANDLE handle) {
    const BOOL result = real(handle);
    if (GetCurrentThreadId() == writer_thread) writer_has_asked.set();
    return result;
  });
  bool written = false;
  auto writer = std::async(std::launch::async, [&] {
    writer_thread = GetCurrentThreadId();
    const scope writing(&lock);
    Sleep(50);
    written = true;
  });
  writer_has_asked.wait(INFINITE);
  auto late_reader = std::async(std::launch::async, [&] {
    const const_scope shared(&lock);
    EXPECT_TRUE(written);
  });

  EXPECT_TRUE(is_held_up(writer));
  EXPECT_TRUE(is_held_up(late_reader));
  reading.unlock();
}

TEST(rw, a_failed_kernel_call_changes_nothing) {
  rw lock;
  for (const auto enter : {&rw::lock_shared, &rw::lock}) {
    const FAILING(ResetEvent) failure(FALSE, ERROR_INVALID_HANDLE);
    EXPECT_EQ(THROWN((lock.*enter)()), "[ResetEvent returned 0x00000006]");
  }
  for (const int nth : {1, 2}) {
    const FAILING(WaitForSingleObject) failure(WAIT_FAILED, ERROR_INVALID_HANDLE, nth);
    EXPECT_EQ(THROWN(lock.lock()), "[WaitForSingleObject returned 0x00000006]");
  }
  for (const auto& [enter, leave] :
       {std::pair{&rw::lock_shared, &rw::unlock_shared}, std::pair{&rw::lock, &rw::unlock}}) {
    (lock.*enter)();
    {
      const FAILING(SetEvent) failure(FALSE, ERROR_INVALID_HANDLE);
      EXPECT_EQ(THROWN((lock.*leave)()), "[SetEvent returned 0x00000006]");
    }
    auto writer = pass_on_another_thread<scope>(lock);
    EXPECT_TRUE(is_held_up(writer));
    (lock.*leave)();
  }
}

TEST(turnstile, signals_entry_stop_and_emptiness) {
  turnstile gate;
  EXPECT_FALSE(gate.wait_entered(0));
  EXPECT_FALSE(gate.stop_requested());

  scope first(&gate);
  scope second(&gate);
  auto controller = std::async(std::launch::async, [&] { return gate.stop_and_wait(INFINITE); });
  while (!gate.stop_requested()) SwitchToThread();
  first.unlock();
  EXPECT_FALSE(gate.stop_and_wait(0));

  second.unlock();
  EXPECT_TRUE(controller.get());
  EXPECT_TRUE(gate.wait_entered(0));
  EXPECT_TRUE(gate.stop_requested());
}

TEST(turnstile, a_failed_kernel_call_changes_nothing) {
  turnstile gate;
  {
    const FAILING(SetEvent) set(FALSE, ERROR_INVALID_HANDLE);
    const FAILING(ResetEvent) reset(FALSE, ERROR_INVALID_HANDLE);
    EXPECT_EQ(THROWN(gate.lock()), "[ResetEvent returned 0x00000006]");
    EXPECT_EQ(THROWN(gate.lock()), "[SetEvent returned 0x00000006]");
  }
  EXPECT_FALSE(gate.wait_entered(0));
  EXPECT_TRUE(gate.stop_and_wait(0));

  gate.lock();
  {
    const FAILING(SetEvent) set(FALSE, ERROR_INVALID_HANDLE);
    EXPECT_EQ(THROWN(gate.unlock()), "[SetEvent returned 0x00000006]");
  }
  EXPECT_FALSE(gate.stop_and_wait(0));
  gate.unlock();
  EXPECT_TRUE(gate.stop_and_wait(0));
}

}  // namespace
}  // namespace kelmor
