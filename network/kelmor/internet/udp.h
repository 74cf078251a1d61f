// Datagrams, one a call. Open the transport, and bind it to receive at a known address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kelmor/internet/transport.h"

namespace kelmor::internet::transport::udp {

class raw : public transport::base {
 public:
  using operation_failed = family<generic, "operation_failed">;
  using message_truncated = family<operation_failed, "message_truncated">;
  using operation_timed_out = family<operation_failed, "operation_timed_out">;
  using network_unreachable = family<operation_failed, "network_unreachable">;
  using host_unreachable = family<operation_failed, "host_unreachable">;
  using port_unreachable = family<operation_failed, "port_unreachable">;

  void open(const address::base& address) override;

  // Returns the datagram's length.
  std::uint32_t send_to(const address::base& to, std::string_view datagram);
  // A datagram longer than `maximum` raises message_truncated and leaves its start in the buffer.
  void receive_from(address::base& from, std::string& buffer, std::size_t maximum);
};

}  // namespace kelmor::internet::transport::udp
