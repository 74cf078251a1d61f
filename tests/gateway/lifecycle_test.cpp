#include <cstdlib>

#include "gateway/fixture.h"
#include "support/thrown.h"

namespace support {
namespace {

using testing::ElementsAre;

class lifecycle : public gateway_test {
 protected:
  // Whether this process takes part in an install of that file.
  static void expect_to_swap(const std::filesystem::path& file) {
    protocol updater(file);
    updater.begin();
    updater.overwrite_with("engine_2");
    updater.end();
    EXPECT_EQ(scan().version, 2u);
  }

  void expect_no_engine() {
    EXPECT_EQ(scan(), no_engine);
    EXPECT_FALSE(is_loaded(engine));
  }
};

TEST_F(lifecycle, brings_the_engine_up_and_down_once) {
  EXPECT_EQ(BRUX_Engine_Initialize(nullptr, 9), BRUX_E_INVALID_ARGUMENT);
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_E_ENGINE_UNAVAILABLE);

  const std::wstring longer = engine.native() + L"beyond the length";
  EXPECT_EQ(BRUX_Engine_Initialize(longer.data(), static_cast<uint32_t>(engine.native().size())),
            BRUX_OK);
  EXPECT_EQ(initialize(engine), BRUX_E_ALREADY_INITIALIZED);
  const std::string lock_name = "Global\\brux.update_lock." + protocol(engine).suffix;
  EXPECT_TRUE(kelmor::unique_handle(OpenMutexA(SYNCHRONIZE, FALSE, lock_name.c_str())));

  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_E_ENGINE_UNAVAILABLE);
  EXPECT_THAT(take_calls(), ElementsAre("1 attach", "1 DOVL_Engine_Initialize",
                                        "1 DOVL_Engine_Shutdown", "1 detach"));
  EXPECT_FALSE(OpenMutexA(SYNCHRONIZE, FALSE, lock_name.c_str()));
}

TEST_F(lifecycle, refuses_what_is_not_an_engine) {
  EXPECT_EQ(initialize(folder / "missing.dll"), BRUX_E_ENGINE_UNAVAILABLE);
  EXPECT_EQ(initialize(""), BRUX_E_ENGINE_UNAVAILABLE);
  for (const std::string& bytes : {noise(5000), read_bytes(built_engine("engine_incomplete"))}) {
    write_bytes(engine, bytes);
    EXPECT_EQ(initialize(engine), BRUX_E_ENGINE_UNAVAILABLE);
    expect_no_engine();
  }

  const FAILING(FreeLibrary) stuck(FALSE, ERROR_ACCESS_DENIED);
  EXPECT_EQ(initialize(engine), BRUX_E_ENGINE_UNAVAILABLE);
  EXPECT_EQ(BRUX_Language_GetLanguageRelevance(0, 0, 0, 0), BRUX_E_ENGINE_UNAVAILABLE);
  FreeLibrary(GetModuleHandleW(engine.c_str()));
}

TEST_F(lifecycle, leaves_no_engine_when_a_step_of_its_own_fails) {
  {
    const FAILING(GetModuleFileNameW) failure(0, ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(initialize(engine), BRUX_E_ENGINE_UNAVAILABLE);
    expect_no_engine();
  }
  {
    const std::string suffix = protocol(engine).suffix;
    const kelmor::real_mutex squatter("brux.update_ready." + suffix);
    EXPECT_EQ(initialize(engine), BRUX_E_ENGINE_UNAVAILABLE);
    expect_no_engine();
  }
  take_calls();
  const FAILING(CreateThread) failure(nullptr, ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(initialize(engine), BRUX_E_ENGINE_UNAVAILABLE);
  EXPECT_THAT(take_calls(), ElementsAre("1 attach", "1 DOVL_Engine_Initialize",
                                        "1 DOVL_Engine_Shutdown", "1 detach"));
}

TEST_F(lifecycle, does_not_wait_for_a_worker_that_died_at_its_start) {
  const HOOK(SetEvent) hook([host = GetCurrentThreadId()](auto real, HANDLE event) {
    return GetCurrentThreadId() == host && real(event);
  });
  EXPECT_EQ(initialize(engine), BRUX_E_ENGINE_UNAVAILABLE);
  expect_no_engine();
}

TEST_F(lifecycle, leaves_no_engine_when_memory_runs_out) {
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    const FAILING(malloc) failure(nullptr, ERROR_NOT_ENOUGH_MEMORY, nth);
    const std::string thrown = THROWN(initialize(engine));
    if (!failure.happened()) break;
    EXPECT_EQ(thrown, "std::bad_alloc");
    expect_no_engine();
  }
  expect_to_swap(engine);
}

TEST_F(lifecycle, keeps_an_engine_whose_own_step_fails) {
  fail("DOVL_Engine_Initialize", 71);
  EXPECT_EQ(initialize(engine), 71u);
  EXPECT_EQ(initialize(engine), BRUX_E_ALREADY_INITIALIZED);
  EXPECT_EQ(scan().status, engine_not_initialized);

  fail("DOVL_Engine_Shutdown", 72);
  EXPECT_EQ(BRUX_Engine_Shutdown(), 72u);
  forget_rules();
  const FAILING(FreeLibrary) stuck(FALSE, ERROR_ACCESS_DENIED);
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_E_UNEXPECTED);
  EXPECT_TRUE(is_loaded(engine));
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
  expect_no_engine();
}

TEST_F(lifecycle, starts_afresh_after_a_shut_down_with_a_session_left_open) {
  uint32_t session = 0;
  for (int round = 0; round < 3; ++round) {
    start();
    EXPECT_EQ(open_session(session), BRUX_OK);
    EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
    EXPECT_EQ(worker_exit_code(), BRUX_OK);
  }
  start();
  expect_to_swap(engine);
}

TEST_F(lifecycle, names_the_objects_after_the_whole_path_with_only_a_to_z_folded) {
  std::filesystem::path file = L"\\\\?\\" + folder.path().native();
  for (const wchar_t letter : {L'I', L'\xC4'}) {
    file += L'\\' + std::wstring(140, L'x') + letter;
    ASSERT_TRUE(CreateDirectoryW(file.c_str(), nullptr));
  }
  file += L"\\Engine.dll";
  ASSERT_TRUE(CopyFileW(engine.c_str(), file.c_str(), FALSE));
  ASSERT_EQ(initialize(file), BRUX_OK);

  std::wstring reported(1000, L'\0');
  reported.resize(GetModuleFileNameW(GetModuleHandleW(file.c_str()), reported.data(), 1000));
  ASSERT_GT(reported.size(), size_t{MAX_PATH});
  expect_to_swap(reported);
}

TEST_F(lifecycle, an_engine_without_an_extension_is_not_reloaded_from_its_neighbour) {
  write_bytes(folder / "Engine", read_bytes(engine));
  ASSERT_EQ(initialize(folder / "Engine."), BRUX_OK);
  expect_to_swap(folder / "Engine");
}

TEST_F(lifecycle, two_shut_downs_wait_for_an_update_and_one_wins) {
  start();
  protocol updater(engine);
  kelmor::scope updating(&updater.lock);
  auto first = in_background(BRUX_Engine_Shutdown);
  auto second = in_background(BRUX_Engine_Shutdown);
  EXPECT_TRUE(is_held_up(first));
  EXPECT_TRUE(is_held_up(second));
  EXPECT_EQ(scan(), running(1, 0));

  updating.unlock();
  EXPECT_THAT((std::vector{first.get(), second.get()}),
              testing::UnorderedElementsAre(BRUX_OK, BRUX_E_ENGINE_UNAVAILABLE));
}

TEST_F(lifecycle, shut_down_returns_only_when_the_worker_thread_is_gone) {
  const HOOK(SetEvent) dawdle([host = GetCurrentThreadId()](auto real, HANDLE event) {
    const BOOL result = real(event);
    if (GetCurrentThreadId() != host) Sleep(100);
    return result;
  });
  start();
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
  EXPECT_TRUE(kelmor::wait_for(worker.get(), 0));

  // Also when the worker is ending by itself, having lost the engine.
  start();
  protocol updater(engine);
  updater.begin();
  updater.overwrite_with("engine_incomplete");
  updater.end();
  EXPECT_EQ(BRUX_Engine_Shutdown(), BRUX_E_ENGINE_UNAVAILABLE);
  EXPECT_TRUE(kelmor::wait_for(worker.get(), 0));
}

}  // namespace
}  // namespace support
