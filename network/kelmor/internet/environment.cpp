#include "kelmor/internet/environment.h"

#include <wininet.h>

#include <utility>

#include "kelmor/internet/error_map.h"

namespace kelmor::internet {
namespace {

constexpr error_rule startup_errors[] = {
    {WSASYSNOTREADY, raise<environment::subsystem_not_ready>},
    {WSAVERNOTSUPPORTED, raise<environment::version_not_supported>},
};

constexpr error_rule cleanup_errors[] = {
    {WSAENETDOWN, raise<environment::subsystem_failed>},
};

constexpr error_rule host_name_errors[] = {
    {WSAENETDOWN, raise<environment::subsystem_failed>},
    {WSASYSNOTREADY, raise<environment::subsystem_not_ready>},
    {WSANOTINITIALISED, raise<environment::subsystem_not_ready>},
};

}  // namespace

environment::environment() {
  if (const int code = WSAStartup(MAKEWORD(1, 1), &data_)) {
    raise_error("WSAStartup", code, startup_errors, raise<generic>);
  }
}

environment::~environment() {
  try {
    cleanup();
  } catch (const std::exception&) {
    // There is nobody to tell.
  }
}

void environment::cleanup() {
  if (!std::exchange(started_, false) || WSACleanup() != SOCKET_ERROR) return;
  const int code = WSAGetLastError();
  if (code != WSANOTINITIALISED) raise_error("WSACleanup", code, cleanup_errors, raise<generic>);
}

std::string environment::host_name() {
  char name[2048]{};
  if (gethostname(name, sizeof name) == SOCKET_ERROR) {
    raise_error("gethostname", WSAGetLastError(), host_name_errors, raise<generic>);
  }
  return name;
}

bool environment::offline() {
  DWORD flags = 0;
  return !InternetGetConnectedState(&flags, 0) && (flags & INTERNET_CONNECTION_OFFLINE) != 0;
}

}  // namespace kelmor::internet
