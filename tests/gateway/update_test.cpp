#include <windows.h>

#include <wintrust.h>

#include <cstdlib>
#include <list>

#include "gateway/update_fixture.h"
#include "support/host_process.h"

namespace support {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

std::string redirect_to(const std::string& location) {
  return "HTTP/1.1 302 Found\r\nlocation: " + location + "\r\n\r\n";
}

class update_source : public update_test {};
class update_trust : public update_test {};

class update_install : public update_test {
 protected:
  // Decides each attempt to overwrite the engine file, given a function that really makes it.
  template <class Fate>
  auto on_overwrite(Fate fate) {
    return HOOK(CopyFileW)([fate](auto real, const wchar_t* from, const wchar_t* to, BOOL keep) {
      const auto copy = [&] { return real(from, to, keep); };
      return std::wstring_view(to).ends_with(L".tmp") ? copy() : fate(copy);
    });
  }

  static BOOL fail_with(DWORD error) {
    SetLastError(error);
    return FALSE;
  }

  protocol objects{engine};
};

TEST_F(update_source, a_file_is_checked_and_then_installed) {
  const std::filesystem::path source = folder / "new.dll";
  write_bytes(source, bytes_of("engine_2"));
  SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW(engine.c_str(), FILE_ATTRIBUTE_READONLY);
  std::wstring judged_build;
  on("DOVL_Engine_VerifyCompatibility", [&](const engine_call& call) {
    judged_build.assign(std::bit_cast<const wchar_t*>(call.arguments[0]), call.arguments[1]);
    return BRUX_OK;
  });

  const std::wstring longer = source.native() + L"beyond the length";
  EXPECT_EQ(BRUX_Engine_Update(longer.data(), static_cast<uint32_t>(source.native().size())),
            BRUX_OK);
  std::vector<std::string> calls = take_calls();
  calls.resize(7);
  EXPECT_THAT(calls, ElementsAre("1 DOVL_Engine_GetVersion", "1 DOVL_Engine_GetVersion",
                                 "1 DOVL_Engine_VerifyThumbprint", "2 attach",
                                 "2 DOVL_Engine_VerifyCompatibility", "2 detach",
                                 "1 DOVL_Engine_GetState"));
  EXPECT_EQ(judged_build,
            L"b \xDC"
            L"1");
  expect_engine(2);
  SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(update_source, scanning_hosts_follow_a_file_and_then_a_foreign_web_server) {
  if (!under_wine()) GTEST_SKIP() << "needs a Unix Python";
  write_bytes(folder / "served.dll", bytes_of("engine_1"));
  unix_process server(folder.path(), "python3 -u -m http.server --bind 127.0.0.1 0");
  const std::string site = "http://127.0.0.1:" + std::to_string(server.read_port(" port ", " "));
  std::list<host_process> hosts;
  for (int i = 0; i < 3; ++i) hosts.emplace_back(engine);

  std::vector<uint32_t> totals(hosts.size());
  using row = std::pair<std::filesystem::path, uint32_t>;
  for (const auto& [source, version] : {row{version_2, 2}, row{site + "/served.dll", 1}}) {
    for (host_process& host : hosts) host.start_scanning(2);
    EXPECT_EQ(update(source), BRUX_OK);
    expect_engine(version);
    for (auto total = totals.begin(); host_process & host : hosts) {
      const host_process::tally scans = host.stop_scanning();
      EXPECT_EQ(scans.failed, 0u);
      EXPECT_EQ(host.scan(), running(version, *total++ += scans.succeeded));
    }
  }
  EXPECT_EQ(update(site + "/missing.dll"), BRUX_E_DOWNLOAD_FAILED);
}

TEST_F(update_source, the_server_is_told_the_running_version) {
  const scripted_server server("HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n");
  const std::wstring site = L"HtTp" + std::filesystem::path(server.url("")).native().substr(4);
  const std::string query = "?v=1.0&b=b%20%C3%9C1 HTTP/1.1\r\n";
  using row = std::pair<std::wstring, std::string>;
  for (const auto& [target, sent] :
       {row{L"", "/"}, row{L"/e?k=1", "/e?k=1"}, row{L"/\xE9\x3042%20", "/%c3%a9%e3%81%82%20"}}) {
    EXPECT_EQ(update(site + target), BRUX_E_NOT_MODIFIED);
    EXPECT_THAT(server.requests().back(), StartsWith("GET " + sent + query));
  }

  on("DOVL_Engine_GetVersion",
     [](const engine_call& call) { return call.arguments[0] ? 71u : 0u; });
  EXPECT_EQ(update(site), 71u);
  expect_engine(1);
}

TEST_F(update_source, one_redirect_is_followed) {
  const scripted_server target(serving("engine_2"));
  const scripted_server first(redirect_to(target.url("/moved\xC3\xA9")));
  const scripted_server second(redirect_to(first.url()));
  EXPECT_EQ(update(second.url()), BRUX_E_DOWNLOAD_FAILED);
  EXPECT_THAT(target.requests(), IsEmpty());

  EXPECT_EQ(update(first.url()), BRUX_OK);
  EXPECT_THAT(target.requests(), ElementsAre(StartsWith("GET /moved%c3%a9 HTTP/1.1\r\n")));
  expect_engine(2);
}

TEST_F(update_source, a_bad_answer_changes_nothing_and_leads_nowhere) {
  const std::string whole = serving("engine_2");
  using row = std::pair<std::string, brux_status>;
  for (const auto& [reply, status] : {
           row{"HTTP/1.1 199 Odd\r\n\r\n", BRUX_E_DOWNLOAD_FAILED},
           row{"HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1/\r\n\r\n", BRUX_E_DOWNLOAD_FAILED},
           row{"HTTP/1.1 302 Found\r\n\r\n", BRUX_E_DOWNLOAD_FAILED},
           row{redirect_to("/relative"), BRUX_E_DOWNLOAD_FAILED},
           row{redirect_to("http://:80/x"), BRUX_E_DOWNLOAD_FAILED},
           row{redirect_to("http://bad..name/"), BRUX_E_UNEXPECTED},
           row{"not HTTP at all\r\n", BRUX_E_DOWNLOAD_FAILED},
           row{whole.substr(0, whole.size() - 1), BRUX_E_DOWNLOAD_FAILED},
           row{"HTTP/1.1 299 Empty\r\n\r\n", BRUX_E_UNTRUSTED},
       }) {
    SCOPED_TRACE(reply.substr(0, 50));
    const scripted_server server(reply);
    const FAILING(connect) second_connection(SOCKET_ERROR, WSAECONNREFUSED, 2);
    EXPECT_EQ(update(server.url()), status);
    EXPECT_FALSE(second_connection.happened());
    expect_engine(1);
  }
}

TEST_F(update_source, a_bad_path_changes_nothing) {
  write_bytes(folder / "locked.dll", bytes_of("engine_2"));
  const kelmor::unique_handle lock(CreateFileW((folder / "locked.dll").c_str(), GENERIC_READ, 0,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(BRUX_Engine_Update(nullptr, 9), BRUX_E_INVALID_ARGUMENT);
  EXPECT_EQ(update(folder / "missing.dll"), BRUX_E_DOWNLOAD_FAILED);
  EXPECT_EQ(update(folder / "locked.dll"), BRUX_E_DOWNLOAD_FAILED);
  EXPECT_EQ(update(folder / "no folder" / "new.dll"), BRUX_E_FILE_IO);
  EXPECT_EQ(update("https://127.0.0.1/new.dll"), BRUX_E_FILE_IO);
  {
    const FAILING(malloc) failure(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(update(version_2), BRUX_E_OUT_OF_MEMORY);
  }
  expect_engine(1);

  BRUX_Engine_Shutdown();
  EXPECT_EQ(update(version_2), BRUX_E_ENGINE_UNAVAILABLE);
}

TEST_F(update_source, a_read_only_file_at_the_staging_path_gives_way_unless_it_is_the_source) {
  const scripted_server server(serving("engine_1"));
  using row = std::pair<std::filesystem::path, uint32_t>;
  for (const auto& [source, version] : {row{version_2, 2}, row{server.url(), 1}}) {
    SCOPED_TRACE(source);
    write_bytes(staging, "left by a dead updater");
    SetFileAttributesW(staging.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_ANY_THROW(write_bytes(staging, "")) << "this system ignores the attribute";

    EXPECT_NE(update(staging), BRUX_OK);
    EXPECT_EQ(read_bytes(staging), "left by a dead updater");
    EXPECT_TRUE(GetFileAttributesW(staging.c_str()) & FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(update(source), BRUX_OK);
    expect_engine(version);
  }
}

TEST_F(update_source, a_file_that_is_not_ours_stays_at_the_staging_path) {
  write_bytes(staging, bytes_of("engine_2"));
  EXPECT_EQ(update(folder / "." / "ENGINE.DLL.TMP"), BRUX_E_DOWNLOAD_FAILED);
  const FAILING(GetFileInformationByHandle) unidentified(FALSE, ERROR_NOT_SUPPORTED);
  EXPECT_EQ(update(staging), BRUX_E_DOWNLOAD_FAILED);

  const scripted_server server(serving("engine_1"));
  const FAILING(CreateFileW) failure(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);
  EXPECT_EQ(update(server.url()), BRUX_E_FILE_IO);
  EXPECT_TRUE(read_bytes(staging) == bytes_of("engine_2"));
}

TEST_F(update_trust, an_untrusted_candidate_is_never_loaded) {
  std::string tampered = bytes_of("engine_2");
  tampered[tampered.size() / 3] ^= 1;
  using row = std::pair<std::string, brux_status>;
  for (const auto& [bytes, status] : {
           row{bytes_of("engine_unsigned"), BRUX_E_UNTRUSTED},
           row{tampered, BRUX_E_UNTRUSTED},
           row{bytes_of("engine_of_stranger"), engine_unknown_signer},
       }) {
    write_bytes(folder / "new.dll", bytes);
    EXPECT_EQ(update(folder / "new.dll"), status);
    expect_engine(1);
  }

  // Wine accepts any root, so here the call answers as Windows does to our throw-away one.
  std::vector<DWORD> actions;
  const HOOK(WinVerifyTrust) strict([&](auto real, HWND window, GUID* policy, void* data) {
    actions.push_back(static_cast<WINTRUST_DATA*>(data)->dwStateAction);
    real(window, policy, data);
    return CERT_E_UNTRUSTEDROOT;
  });
  EXPECT_EQ(update(version_2), BRUX_E_UNTRUSTED);
  EXPECT_THAT(actions, ElementsAre(WTD_STATEACTION_VERIFY, WTD_STATEACTION_CLOSE));
  expect_engine(1);
  EXPECT_THAT(take_calls(), Not(Contains(HasSubstr("attach"))));
}

// Wine cannot make a reparse point, so the test says that the file is one.
TEST_F(update_trust, a_link_at_the_staging_path_is_refused) {
  const HOOK(GetFileInformationByHandle) link([](auto, HANDLE, BY_HANDLE_FILE_INFORMATION* info) {
    info->dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
    return TRUE;
  });
  EXPECT_EQ(update(version_2), BRUX_E_FILE_IO);
  expect_engine(1);
}

TEST_F(update_trust, an_unfit_candidate_is_unloaded_again) {
  EXPECT_EQ(update(built_engine("engine_incomplete")), BRUX_E_CANDIDATE_UNLOADABLE);
  expect_engine(1);
  EXPECT_EQ(update(built_engine("engine_incompatible")), engine_step_failed);
  expect_engine(1);
  on("DOVL_Engine_VerifyCompatibility",
     [](const engine_call&) -> brux_status { throw std::runtime_error("from the engine"); });
  EXPECT_EQ(update(version_2), BRUX_E_UNEXPECTED);
  expect_engine(1);
}

TEST_F(update_install, the_staging_file_cannot_change_from_its_check_to_its_install) {
  const auto attack = [&] {
    EXPECT_FALSE(CopyFileW(built_engine("engine_unsigned").c_str(), staging.c_str(), FALSE));
    EXPECT_FALSE(MoveFileW(staging.c_str(), (folder / "aside").c_str()));
    EXPECT_FALSE(DeleteFileW(staging.c_str()));
  };
  const HOOK(WinVerifyTrust) checking([&](auto real, auto... arguments) {
    attack();
    return real(arguments...);
  });
  const auto copying = on_overwrite([&](auto copy) { return attack(), copy(); });
  EXPECT_EQ(update(version_2), BRUX_OK);
  expect_engine(2);
}

TEST_F(update_install, one_update_runs_at_a_time_and_scanning_goes_on_beside_it) {
  host_process other(engine);
  on("DOVL_Engine_VerifyCompatibility", [&](const engine_call&) {
    EXPECT_EQ(other.update(version_2), BRUX_E_UPDATE_IN_PROGRESS);
    EXPECT_EQ(in_background([&] { return update(version_2); }).get(), BRUX_E_UPDATE_IN_PROGRESS);
    EXPECT_EQ(in_background([] { return scan_in_session(); }).get(), running(1, 7));
    return BRUX_OK;
  });
  EXPECT_EQ(update(version_2), BRUX_OK);
  expect_engine(2);
}

TEST_F(update_install, a_copy_that_stops_half_way_is_undone_before_anyone_reloads) {
  host_process other(engine);
  other.scan(5);
  std::size_t left_behind = 0;
  const auto full_disk = on_overwrite([&](auto copy) {
    if (!copy()) return FALSE;
    write_bytes(engine, noise(left_behind));
    return fail_with(ERROR_DISK_FULL);
  });
  for (const std::size_t size : {1000u, 1000000u}) {
    left_behind = size;
    const FAILING(WriteFile) first_restore(FALSE, ERROR_LOCK_VIOLATION);
    EXPECT_EQ(update(version_2), BRUX_E_FILE_IO);
    expect_engine(1);
    EXPECT_EQ(other.scan(), running(1, 5));
  }
}

TEST_F(update_install, any_number_of_hosts_may_let_go_one_after_another) {
  int hosts_left = 100;
  const auto crowded = on_overwrite([&](auto copy) {
    if (--hosts_left < 0) return copy();
    objects.ready.set();
    return fail_with(ERROR_SHARING_VIOLATION);
  });
  EXPECT_EQ(update(version_2), BRUX_OK);
  expect_engine(2);
}

TEST_F(update_install, but_not_for_longer_than_thirty_seconds) {
  std::atomic<ULONGLONG> now = 0;
  const HOOK(GetTickCount64) clock([&](auto) { return now.load(); });
  const auto endless = on_overwrite([&](auto) {
    now += 100;
    objects.ready.set();
    return fail_with(ERROR_SHARING_VIOLATION);
  });
  EXPECT_EQ(update(version_2), BRUX_E_FILE_IO);
  EXPECT_EQ(now, 30000u);
  expect_engine(1);
}

TEST_F(update_install, a_host_that_keeps_a_session_open_defeats_it_and_nobody_is_harmed) {
  host_process stubborn(engine);
  ASSERT_EQ(stubborn.open_session(), BRUX_OK);
  EXPECT_EQ(update(version_2), BRUX_E_FILE_IO);  // after the full 30 seconds
  expect_engine(1);
  EXPECT_EQ(stubborn.scan(), running(1, 0));

  EXPECT_EQ(stubborn.close_session(), BRUX_OK);
  EXPECT_EQ(update(version_2), BRUX_OK);
  EXPECT_EQ(stubborn.scan(), running(2, 0));
}

TEST_F(update_install, hosts_carry_on_when_the_updater_is_killed) {
  host_process stubborn(engine);
  host_process updater(engine);
  ASSERT_EQ(stubborn.open_session(), BRUX_OK);
  kelmor::event let_go(false);
  on("detach", [&](const engine_call&) { return let_go.set(), BRUX_OK; });
  updater.begin_update(version_2);
  let_go.wait(INFINITE);
  updater.kill();

  EXPECT_EQ(scan_in_session(), running(1, 7));
  EXPECT_EQ(stubborn.scan(), running(1, 0));
  EXPECT_EQ(stubborn.shut_down(), BRUX_OK);
  EXPECT_EQ(update(version_2), BRUX_OK);
  expect_engine(2);
}

TEST_F(update_install, even_a_refused_update_ends_an_abandoned_install) {
  fail("DOVL_Engine_GetState", 71);  // takes the worker out of the game
  objects.begin_and_die();
  ASSERT_EQ(worker_exit_code(), 71u);

  EXPECT_EQ(update(folder / "missing.dll"), BRUX_E_DOWNLOAD_FAILED);
  EXPECT_FALSE(objects.pending.wait(0));
  EXPECT_TRUE(objects.completed.wait(0));
}

TEST_F(update_install, an_update_keeps_its_objects_when_the_engine_is_lost_under_it) {
  const auto lose_engine = [&] {
    const HOOK(LoadLibraryW) unloadable([](auto...) { return nullptr; });
    objects.completed.reset();
    objects.pending.set();
    objects.ready.wait(INFINITE);
    objects.pending.reset();
    objects.completed.set();
    EXPECT_EQ(worker_exit_code(), BRUX_E_ENGINE_UNAVAILABLE);
  };
  const std::string reply = serving("engine_2");
  for (const bool initialise_again : {true, false}) {
    const scripted_server server([&](const std::string&) -> std::string_view {
      lose_engine();
      if (initialise_again) start();
      return reply;
    });
    EXPECT_EQ(update(server.url()), initialise_again ? BRUX_OK : BRUX_E_ENGINE_UNAVAILABLE);
    EXPECT_EQ(scan(), initialise_again ? running(2, 0) : no_engine);
    objects.ready.reset();
  }
}

}  // namespace
}  // namespace support
