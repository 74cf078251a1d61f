#include "kelmor/internet/udp.h"

#include "kelmor/internet/error_map.h"

namespace kelmor::internet::transport::udp {
namespace {

constexpr error_rule datagram_errors[] = {
    {WSAEINTR, raise<operation_interrupted>},
    {WSAENOTSOCK, raise<not_a_socket>},
    {WSAEMSGSIZE, raise<raw::message_truncated>},
    {WSAENETUNREACH, raise<raw::network_unreachable>},
    {WSAECONNRESET, raise<raw::port_unreachable>},
    {WSAETIMEDOUT, raise<raw::operation_timed_out>},
    {WSAEHOSTUNREACH, raise<raw::host_unreachable>},
};

}  // namespace

void raw::open(const address::base& address) { open_socket(address, SOCK_DGRAM); }

std::uint32_t raw::send_to(const address::base& to, std::string_view datagram) {
  const int count = sendto(handle_, datagram.data(), to_count(datagram.size()), 0,
                           static_cast<const sockaddr*>(to.data()), to.length());
  if (count == SOCKET_ERROR) raise_transport_error("sendto", datagram_errors);
  if (count != std::ssize(datagram)) throw message_truncated("sendto() failed");
  sent_bytes_ += static_cast<std::uint32_t>(count);
  return static_cast<std::uint32_t>(count);
}

void raw::receive_from(address::base& from, std::string& buffer, std::size_t maximum) {
  buffer.resize(maximum);
  int length = from.length();
  const int count = recvfrom(handle_, buffer.data(), to_count(maximum), 0,
                             static_cast<sockaddr*>(from.data()), &length);
  if (count == SOCKET_ERROR) raise_transport_error("recvfrom", datagram_errors);
  check_length("recvfrom", length, from);
  received_bytes_ += static_cast<std::uint32_t>(count);
  buffer.resize(static_cast<std::size_t>(count));
}

}  // namespace kelmor::internet::transport::udp
