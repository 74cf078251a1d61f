#include "kelmor/internet/environment.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include "kelmor/internet/tcp.h"
#include "support/hook.h"
#include "support/thrown.h"

namespace kelmor::internet {
namespace {

TEST(environment, each_object_ends_exactly_its_own_start) {
  const auto use_sockets = [] { transport::tcp::raw().open(address::ip4()); };
  {
    const environment outer;
    environment().cleanup();
    EXPECT_NO_THROW(use_sockets());
    EXPECT_NE(environment::host_name(), "");
  }
  EXPECT_EQ(THROWN(use_sockets()), "internet.environment.subsystem_failed[socket() failed]");

  environment outlived;
  WSACleanup();
  EXPECT_NO_THROW(outlived.cleanup());
}

TEST(environment, maps_the_errors_of_its_own_calls) {
  using row = std::pair<int, std::string>;
  for (const auto& [code, thrown] : {
           row{WSASYSNOTREADY, ".subsystem_not_ready[WSAStartup() failed]"},
           row{WSAVERNOTSUPPORTED, ".version_not_supported[WSAStartup() failed]"},
           row{WSAEPROCLIM, "[WSAStartup() returned status 0x00002753]"},
       }) {
    const FAILING(WSAStartup) failure(code, 0);
    EXPECT_EQ(THROWN(environment()), "internet.environment" + thrown);
  }
  for (const auto& [code, thrown] : {
           row{WSAENETDOWN, ".subsystem_failed[gethostname() failed]"},
           row{WSANOTINITIALISED, ".subsystem_not_ready[gethostname() failed]"},
       }) {
    const FAILING(gethostname) failure(SOCKET_ERROR, static_cast<DWORD>(code));
    EXPECT_EQ(THROWN(environment::host_name()), "internet.environment" + thrown);
  }

  const HOOK(WSACleanup) failing_cleanup([](auto real) {
    real();
    WSASetLastError(WSAENETDOWN);
    return SOCKET_ERROR;
  });
  EXPECT_EQ(THROWN(environment().cleanup()),
            "internet.environment.subsystem_failed[WSACleanup() failed]");
  EXPECT_NO_THROW(environment());
}

TEST(environment, is_offline_only_when_set_so_and_not_connected) {
  for (const BOOL connected : {FALSE, TRUE}) {
    for (const DWORD state : {DWORD{INTERNET_CONNECTION_LAN}, DWORD{INTERNET_CONNECTION_OFFLINE}}) {
      const HOOK(InternetGetConnectedState) hook([&](auto, DWORD* flags, DWORD) {
        *flags = state;
        return connected;
      });
      EXPECT_EQ(environment::offline(), !connected && state == INTERNET_CONNECTION_OFFLINE);
    }
  }
}

}  // namespace
}  // namespace kelmor::internet
