#include <list>

#include "gateway/update_fixture.h"
#include "support/host_process.h"

namespace support {
namespace {

class under_load : public update_test {
 protected:
  static std::filesystem::path candidate(int round) {
    return built_engine(round % 2 ? "engine_1" : "engine_2");
  }

  // A shut-down holds the lock, and so for an instant does a worker that checks on a slow updater.
  template <class Update>
  static brux_status when_free(Update attempt) {
    brux_status status = BRUX_OK;
    do status = attempt();
    while (status == BRUX_E_UPDATE_IN_PROGRESS);
    return status;
  }
};

TEST_F(under_load, eight_busy_hosts_lose_nothing_in_twenty_updates) {
  std::list<host_process> hosts;
  for (int i = 0; i < 8; ++i) hosts.emplace_back(engine).start_scanning(4);
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ(when_free([&] { return update(candidate(round)); }), BRUX_OK) << round;
    expect_engine(round % 2 ? 1 : 2);
  }
  // The engine fails a call that finds it uninitialised or without its session.
  for (host_process& host : hosts) {
    const host_process::tally scans = host.stop_scanning();
    EXPECT_EQ(scans.failed, 0u);
    EXPECT_EQ(host.scan(), running(1, scans.succeeded));
    EXPECT_EQ(host.shut_down(), BRUX_OK);
  }
}

TEST_F(under_load, a_host_comes_and_goes_while_another_updates) {
  ASSERT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
  host_process other(engine);
  kelmor::event go(false);
  kelmor::event done(false);
  kelmor::event counted(false);
  // The thread outlives both counts, so that its own handles are in both.
  const auto updater = in_background([&] {
    done.set();
    go.wait(INFINITE);
    for (int round = 0; round < 20; ++round) {
      EXPECT_EQ(when_free([&] { return other.update(candidate(round)); }), BRUX_OK);
    }
    done.set();
    counted.wait(INFINITE);
  });
  done.wait(INFINITE);
  done.reset();

  const int handles = count_open_handles();
  go.set();
  int starts = 0;
  for (bool updating = true; updating || starts < 20;) {
    updating = !done.wait(0);
    const brux_status status = initialize(engine);
    if (status == BRUX_E_ENGINE_UNAVAILABLE && updating) continue;  // the file is being written
    EXPECT_EQ(status, BRUX_OK);
    EXPECT_EQ(scan_in_session(1).total, 1u);
    EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
    ++starts;
  }
  EXPECT_EQ(count_open_handles(), handles);
  counted.set();
  EXPECT_EQ(other.scan(), running(1, 0));
}

}  // namespace
}  // namespace support
