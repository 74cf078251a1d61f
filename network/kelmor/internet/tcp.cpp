#include "kelmor/internet/tcp.h"

#include <utility>

#include "kelmor/internet/error_map.h"

namespace kelmor::internet::transport::tcp {
namespace {

constexpr error_rule transfer_errors[] = {
    {WSAEINTR, raise<operation_interrupted>},
    {WSAENOTSOCK, raise<not_a_socket>},
    {WSAENETRESET, raise<base::connection_reset>},
    {WSAECONNABORTED, raise<base::connection_aborted>},
    {WSAECONNRESET, raise<base::connection_reset>},
    {WSAENOTCONN, raise<base::connection_failed>},
    {WSAESHUTDOWN, raise<base::connection_closed>},
    {WSAETIMEDOUT, raise<base::connection_timed_out>},
};

constexpr error_rule connect_errors[] = {
    {WSAEINTR, raise<operation_interrupted>},
    {WSAENOTSOCK, raise<not_a_socket>},
    {WSAEADDRINUSE, raise<address_in_use>},
    {WSAEADDRNOTAVAIL, raise<address_not_valid>},
    {WSAENETUNREACH, raise<base::network_unreachable>},
    {WSAETIMEDOUT, raise<base::host_unreachable>},
    {WSAECONNREFUSED, raise<base::connection_refused>},
    {WSAEHOSTUNREACH, raise<base::host_unreachable>},
};

constexpr error_rule accept_errors[] = {
    {WSAEINTR, raise<operation_interrupted>},
    {WSAENOTSOCK, raise<not_a_socket>},
    {WSAECONNRESET, raise<base::connection_closed>},
};

bool is_line_end(char byte) { return byte == '\r' || byte == '\n'; }

}  // namespace

void base::open(const address::base& address) {
  forget_connection();
  open_socket(address, SOCK_STREAM);
}

void base::connect(const address::base& address) {
  if (::connect(handle_, static_cast<const sockaddr*>(address.data()), address.length()) ==
      SOCKET_ERROR) {
    raise_transport_error("connect", connect_errors);
  }
}

void base::accept(base& listener) {
  forget_connection();
  close();
  handle_ = ::accept(listener.handle_, nullptr, nullptr);
  if (handle_ == INVALID_SOCKET) raise_transport_error("accept", accept_errors);
}

void base::shutdown(bool send_side, bool receive_side) {
  const int direction = !send_side ? SD_RECEIVE : receive_side ? SD_BOTH : SD_SEND;
  if (::shutdown(handle_, direction) == SOCKET_ERROR) {
    const int code = WSAGetLastError();
    if (code != WSAENOTSOCK && code != WSAENOTCONN) raise_transport_error("shutdown");
  }
  if (send_side) output_.clear();
  if (receive_side) input_.clear();
  if (send_side && receive_side) close();
}

std::uint32_t base::receive_some(void* buffer, std::int32_t length) {
  const int count = recv(handle_, static_cast<char*>(buffer), length, 0);
  if (count == SOCKET_ERROR) raise_transport_error("recv", transfer_errors);
  if (count == 0) throw connection_closed("recv() failed");
  received_bytes_ += static_cast<std::uint32_t>(count);
  return static_cast<std::uint32_t>(count);
}

void base::send_all(const void* data, std::size_t length) {
  for (std::size_t sent = 0; sent < length;) {
    const int count =
        send(handle_, static_cast<const char*>(data) + sent, to_count(length - sent), 0);
    if (count == SOCKET_ERROR) raise_transport_error("send", transfer_errors);
    if (count == 0) throw connection_closed("send() failed");
    sent += static_cast<std::size_t>(count);
    sent_bytes_ += static_cast<std::uint32_t>(count);
  }
}

void base::read_line(std::string& line) {
  std::size_t length = 0;
  for (;; ++length) {
    if (length == input_.size()) fill();
    if (is_line_end(input_[length])) break;
  }
  input_.take(line, length);
  const char terminator = input_.front();
  input_.pop_front();

  if (input_.empty()) fill();
  if (is_line_end(input_.front()) && input_.front() != terminator) input_.pop_front();
}

void base::read(std::string& out, std::size_t maximum) {
  if (input_.empty()) fill();
  input_.take(out, maximum);
}

void base::read_all(std::string& out) { read(out, SIZE_MAX); }

void base::write_line(std::string_view text, bool flush_now) {
  output_.put(text);
  output_.put("\r\n");
  if (flush_now) flush();
}

void base::write(std::string_view bytes) {
  output_.put(bytes);
  flush();
}

std::vector<char> base::take_over(base& other) {
  std::vector<char> unread(other.input_.begin(), other.input_.end());
  other.input_.clear();
  std::swap(handle_, other.handle_);
  return unread;
}

void raw::flush() {
  std::string block;
  output_.take(block, output_.size());
  send_all(block.data(), block.size());
}

void raw::fill() {
  char block[8192];
  input_.put({block, receive_some(block, sizeof block)});
}

}  // namespace kelmor::internet::transport::tcp
