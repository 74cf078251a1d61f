#include "kelmor/internet/transport.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "kelmor/format.h"
#include "kelmor/internet/error_map.h"
#include "kelmor/internet/tcp.h"

namespace kelmor::internet::transport {
namespace {

constexpr error_rule bind_errors[] = {
    {WSAENOTSOCK, raise<not_a_socket>},
    {WSAEADDRINUSE, raise<address_in_use>},
    {WSAEADDRNOTAVAIL, raise<address_not_valid>},
};

constexpr error_rule address_errors[] = {
    {WSAENOTSOCK, raise<not_a_socket>},
    {WSAENOTCONN, raise<tcp::base::connection_failed>},
};

constexpr error_rule option_errors[] = {
    {WSAENOTSOCK, raise<not_a_socket>},
};

}  // namespace

base::~base() {
  try {
    close();
  } catch (const std::exception&) {
    // There is nobody to tell.
  }
}

void base::close() {
  if (handle_ == INVALID_SOCKET) return;
  if (closesocket(std::exchange(handle_, INVALID_SOCKET)) == SOCKET_ERROR &&
      WSAGetLastError() != WSAENOTSOCK) {
    raise_transport_error("closesocket");
  }
}

void base::bind(const address::base& address) {
  if (::bind(handle_, static_cast<const sockaddr*>(address.data()), address.length()) ==
      SOCKET_ERROR) {
    raise_transport_error("bind", bind_errors);
  }
}

void base::listen() {
  if (::listen(handle_, SOMAXCONN) == SOCKET_ERROR) raise_transport_error("listen", bind_errors);
}

void base::peer_address(address::base& address) const {
  query_address("getpeername", getpeername, address);
}

void base::local_address(address::base& address) const {
  query_address("getsockname", getsockname, address);
}

std::uint32_t base::max_message_size() const {
  std::uint32_t size = 0;
  constexpr int expected = sizeof size;
  int length = expected;
  if (getsockopt(handle_, SOL_SOCKET, SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&size), &length) ==
      SOCKET_ERROR) {
    raise_transport_error("getsockopt", option_errors);
  }
  if (length != expected) {
    throw generic(format("getsockopt() returned result of incorrect size %i (expected %i)", length,
                         expected));
  }
  return size;
}

void base::set_send_buffer_size(std::int32_t size) {
  if (setsockopt(handle_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size),
                 sizeof size) == SOCKET_ERROR) {
    raise_setsockopt_error();
  }
}

void base::open_socket(const address::base& address, int type) {
  close();
  handle_ = socket(static_cast<const sockaddr*>(address.data())->sa_family, type, 0);
  if (handle_ == INVALID_SOCKET) raise_transport_error("socket");
}

int base::to_count(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

void base::check_length(const char* call, int returned, const address::base& address) {
  if (returned == address.length()) return;
  throw generic(format("%s() returned address of incorrect size %i (expected %i)", call, returned,
                       address.length()));
}

void base::query_address(const char* call, decltype(getsockname)* query,
                         address::base& address) const {
  int length = address.length();
  if (query(handle_, static_cast<sockaddr*>(address.data()), &length) == SOCKET_ERROR) {
    raise_transport_error(call, address_errors);
  }
  check_length(call, length, address);
}

void raise_setsockopt_error() { raise_transport_error("setsockopt", option_errors); }

}  // namespace kelmor::internet::transport
