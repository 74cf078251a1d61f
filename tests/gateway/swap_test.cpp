// The worker's side of the protocol, with the test in the updater's role.
#include <cstdlib>
#include <list>
#include <thread>

#include "gateway/fixture.h"
#include "support/host_process.h"

namespace support {
namespace {

using testing::ElementsAre;

class swap : public gateway_test {
 protected:
  swap() {
    start();
    scan(7);
    take_calls();
  }

  void install(const std::string& engine_name) {
    updater.begin();
    updater.overwrite_with(engine_name);
    updater.end();
  }

  // Requires an open session. Begins an install, and then a new session, which the worker holds up.
  std::future<scan_result> begin_install_and_session() {
    updater.begin();
    draining.wait(INFINITE);
    auto newcomer = in_background([] { return scan_in_session(); });
    EXPECT_TRUE(is_held_up(newcomer));
    return newcomer;
  }

  protocol updater{engine};
  uint32_t session = 0;

  // The worker's clock, which stands still. It first looks at it when it has closed the gate.
  std::atomic<ULONGLONG> now = 0;
  kelmor::event draining{false};
  const HOOK(GetTickCount64) clock{[this](auto) { return draining.set(), now.load(); }};
};

TEST_F(swap, carries_the_state_over_while_calls_wait) {
  updater.begin();
  updater.overwrite_with("engine_2");
  auto call = in_background([] { return scan(1); });
  EXPECT_TRUE(is_held_up(call));
  updater.end();

  EXPECT_EQ(call.get(), running(2, 8));
  EXPECT_THAT(take_calls(), ElementsAre("1 DOVL_Engine_GetState", "1 DOVL_Engine_Shutdown",
                                        "1 detach", "2 attach", "2 DOVL_Engine_Initialize",
                                        "2 DOVL_Engine_SetState", "2 DOVL_Spam_GetProbability"));
}

TEST_F(swap, takes_in_every_process_each_with_its_own_state) {
  std::list<host_process> hosts;
  uint32_t total = 0;
  for (const char* spelling : {"Engine.dll", "ENGINE.DLL", ".\\engine.dll"}) {
    hosts.emplace_back(folder / spelling).scan(total += 100000);
  }
  install("engine_2");

  total = 0;
  for (host_process& host : hosts) {
    EXPECT_EQ(host.scan(), running(2, total += 100000));
    EXPECT_EQ(host.shut_down(), BRUX_OK);
  }
  EXPECT_EQ(scan(), running(2, 7));
}

TEST_F(swap, waits_for_open_sessions_and_holds_new_ones_back) {
  // Neither a surplus destruction nor a refused call may upset the count.
  uint32_t other = 0;
  EXPECT_EQ(BRUX_Session_Destroy(0), BRUX_OK);
  EXPECT_EQ(open_session(session), BRUX_OK);
  EXPECT_EQ(BRUX_Session_CreateFromFile(0, 0, reinterpret_cast<uintptr_t>(&other)), BRUX_OK);
  fail("DOVL_Session_CreateFromMemory", 71);
  fail("DOVL_Session_Destroy", 72);
  EXPECT_EQ(open_session(other), 71u);
  EXPECT_EQ(BRUX_Session_Destroy(other), 72u);
  forget_rules();

  auto newcomer = begin_install_and_session();
  EXPECT_EQ(BRUX_Session_Destroy(other), BRUX_OK);
  EXPECT_FALSE(updater.ready.wait(300));
  EXPECT_EQ(scan(1, session), running(1, 8));

  EXPECT_EQ(BRUX_Session_Destroy(session), BRUX_OK);
  updater.overwrite_with("engine_2");
  updater.end();
  EXPECT_EQ(newcomer.get(), running(2, 8));
}

TEST_F(swap, lets_new_sessions_in_after_thirty_seconds_and_tries_again) {
  ASSERT_EQ(open_session(session), BRUX_OK);
  auto newcomer = begin_install_and_session();
  now = 29999;
  EXPECT_TRUE(is_held_up(newcomer));
  now = 30000;
  EXPECT_EQ(newcomer.get(), running(1, 7));

  EXPECT_EQ(BRUX_Session_Destroy(session), BRUX_OK);
  updater.overwrite_with("engine_2");
  updater.end();
  EXPECT_EQ(scan(), running(2, 7));
}

TEST_F(swap, still_happens_however_long_after_the_install_the_sessions_end) {
  ASSERT_EQ(open_session(session), BRUX_OK);
  auto newcomer = begin_install_and_session();
  std::filesystem::rename(engine, folder / "aside.dll");
  updater.overwrite_with("engine_2");
  updater.end();
  EXPECT_EQ(newcomer.get(), running(1, 7));

  now = 3600000;
  EXPECT_FALSE(updater.ready.wait(300));
  EXPECT_EQ(scan_in_session(), running(1, 7));

  kelmor::event reloaded(false);
  on("attach", [&](const engine_call&) { return reloaded.set(), BRUX_OK; });
  EXPECT_EQ(BRUX_Session_Destroy(session), BRUX_OK);
  EXPECT_TRUE(reloaded.wait(60000));
  EXPECT_EQ(scan(), running(2, 7));
}

TEST_F(swap, a_waiting_worker_ends_the_install_of_a_dead_updater) {
  updater.begin_and_die();
  EXPECT_TRUE(updater.ready.wait(INFINITE));
  EXPECT_EQ(scan(), running(1, 7));
  EXPECT_FALSE(updater.pending.wait(0));
  EXPECT_TRUE(updater.completed.wait(0));

  install("engine_2");
  EXPECT_EQ(scan(), running(2, 7));
}

TEST_F(swap, so_does_a_draining_one) {
  ASSERT_EQ(open_session(session), BRUX_OK);
  updater.begin_and_die();
  EXPECT_TRUE(updater.completed.wait(INFINITE));
  EXPECT_EQ(scan_in_session(), running(1, 7));
}

TEST_F(swap, so_does_a_shut_down) {
  fail("DOVL_Engine_GetState", 71);  // takes the worker out of the game
  updater.begin_and_die();
  ASSERT_EQ(worker_exit_code(), 71u);

  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
  EXPECT_FALSE(updater.pending.wait(0));
  EXPECT_TRUE(updater.completed.wait(0));
}

TEST_F(swap, survives_an_updater_that_stops_between_its_last_two_signals) {
  updater.begin();
  updater.overwrite_with("engine_2");
  updater.pending.reset();
  EXPECT_EQ(scan(), running(2, 7));
  updater.lock.unlock();
}

TEST_F(swap, a_late_worker_sits_out_the_next_install) {
  kelmor::event about_to_load(false);
  kelmor::event may_load(false);
  const HOOK(LoadLibraryW) late([&](auto real, const wchar_t* path) {
    about_to_load.set();
    may_load.wait(INFINITE);
    return real(path);
  });
  install("engine_1");
  about_to_load.wait(INFINITE);

  updater.begin();
  write_bytes(engine, "half a file");
  may_load.set();
  EXPECT_TRUE(updater.ready.wait(60000));
  updater.overwrite_with("engine_2");
  updater.end();
  EXPECT_EQ(scan(), running(2, 7));
}

TEST_F(swap, the_reload_outlasts_another_program_at_the_file) {
  updater.begin();
  updater.overwrite_with("engine_2");
  kelmor::unique_handle backup(
      CreateFileW(engine.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(backup.get(), INVALID_HANDLE_VALUE);
  updater.end();

  auto call = in_background([] { return scan(); });
  EXPECT_TRUE(is_held_up(call));
  backup.reset();
  EXPECT_EQ(call.get(), running(2, 7));
}

TEST_F(swap, shut_down_ends_against_a_draining_worker) {
  ASSERT_EQ(open_session(session), BRUX_OK);
  auto newcomer = begin_install_and_session();
  updater.end();
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
}

TEST_F(swap, shut_down_ends_against_a_worker_about_to_swap) {
  // The worker's first wait without a limit is for the session gate.
  kelmor::event on_its_way(false);
  const HOOK(WaitForSingleObject) delay([&](auto real, HANDLE object, DWORD limit) {
    if (GetCurrentThreadId() == GetThreadId(worker.get()) && limit == INFINITE &&
        !on_its_way.wait(0)) {
      on_its_way.set();
      Sleep(500);
    }
    return real(object, limit);
  });
  updater.begin();
  on_its_way.wait(INFINITE);
  updater.end();
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
  EXPECT_FALSE(is_loaded(engine));
}

TEST_F(swap, a_failed_step_of_the_engine_ends_the_worker_and_frees_the_locks) {
  using row = std::pair<const char*, scan_result>;
  for (const auto& [step, left_with] : {
           row{"DOVL_Engine_GetState", running(1, 7)},
           row{"DOVL_Engine_Shutdown", running(1, 7)},
           row{"DOVL_Engine_Initialize", {engine_not_initialized}},
           row{"DOVL_Engine_SetState", running(1, 0)},
       }) {
    SCOPED_TRACE(step);
    kelmor::event swapping(false);
    on("DOVL_Engine_GetState", [&](const engine_call&) { return swapping.set(), BRUX_OK; });
    on(step, [&](const engine_call&) { return swapping.set(), 71u; });
    updater.begin();
    swapping.wait(INFINITE);
    updater.end();
    EXPECT_EQ(worker_exit_code(), 71u);
    EXPECT_EQ(scan_in_session(), left_with);

    forget_rules();
    EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
    start();
    scan(7);
  }
}

TEST_F(swap, a_file_that_does_not_load_leaves_no_engine_until_the_next_initialisation) {
  install("engine_incomplete");
  EXPECT_EQ(worker_exit_code(), BRUX_E_ENGINE_UNAVAILABLE);
  EXPECT_EQ(scan_in_session(), no_engine);

  install("engine_1");
  start();
  install("engine_2");
  EXPECT_EQ(scan(), running(2, 0));
}

TEST_F(swap, a_failed_kernel_call_ends_the_worker_quietly) {
  const HOOK(WaitForSingleObject) hook([&](auto real, HANDLE object, DWORD limit) {
    const bool worker_awaits_install =
        GetCurrentThreadId() == GetThreadId(worker.get()) && !is_loaded(engine);
    return worker_awaits_install ? WAIT_FAILED : real(object, limit);
  });
  updater.begin();
  EXPECT_EQ(worker_exit_code(), BRUX_E_UNEXPECTED);
  updater.end();
  EXPECT_EQ(scan_in_session(), no_engine);
}

TEST_F(swap, running_out_of_memory_ends_the_worker_quietly) {
  std::atomic<bool> failed = false;
  const HOOK(malloc)
      hook([&](auto real, size_t size) { return failed.exchange(true) ? real(size) : nullptr; });
  install("engine_2");
  EXPECT_EQ(worker_exit_code(), BRUX_E_OUT_OF_MEMORY);
  EXPECT_EQ(scan_in_session(), no_engine);
}

}  // namespace
}  // namespace support
