#include "kelmor/internet/udp.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/hook.h"
#include "support/loopback.h"
#include "support/thrown.h"

namespace kelmor::internet::transport::udp {
namespace {

struct counted_socket : raw {
  using raw::received_bytes_;
  using raw::sent_bytes_;
};

class udp_socket : public testing::Test {
 protected:
  environment sockets;
  counted_socket sender;
  counted_socket receiver;
  const support::ip4 origin = support::bind_to_loopback(sender);
  const support::ip4 destination = support::bind_to_loopback(receiver);
  support::ip4 from;
  std::string buffer = "stale";
};

TEST_F(udp_socket, carries_datagrams_whole_with_their_sender) {
  for (const std::size_t size : {0u, 3u, sender.max_message_size()}) {
    const std::string datagram = support::noise(size);
    EXPECT_EQ(sender.send_to(destination, datagram), size);
    receiver.receive_from(from, buffer, 70000);
    EXPECT_TRUE(buffer == datagram) << size;
    EXPECT_TRUE(from == origin);
  }
  EXPECT_EQ(sender.sent_bytes_, 3 + sender.max_message_size());
  EXPECT_EQ(receiver.received_bytes_, sender.sent_bytes_);
}

TEST_F(udp_socket, raises_what_does_not_fit_or_does_not_come) {
  EXPECT_THROW(sender.send_to(destination, std::string(sender.max_message_size() + 1, 'x')),
               raw::message_truncated);
  sender.send_to(destination, "abcdef");
  EXPECT_EQ(THROWN(receiver.receive_from(from, buffer, 4)),
            "internet.transport.operation_failed.message_truncated[recvfrom() failed]");
  EXPECT_EQ(buffer, "abcd");

  support::set_receive_timeout(receiver.handle(), 20);
  EXPECT_THROW(receiver.receive_from(from, buffer, 4), raw::operation_timed_out);
  EXPECT_THROW(raw().send_to(destination, "x"), not_a_socket);
}

TEST_F(udp_socket, maps_the_failures_that_loopback_cannot_show) {
  using row = std::pair<DWORD, std::string>;
  for (const auto& [code, name] : {
           row{WSAECONNRESET, "internet.transport.operation_failed.port_unreachable"},
           row{WSAENETUNREACH, "internet.transport.operation_failed.network_unreachable"},
           row{WSAEHOSTUNREACH, "internet.transport.operation_failed.host_unreachable"},
           row{WSAENETDOWN, "internet.environment.subsystem_not_ready"},
       }) {
    const FAILING(sendto) sending(SOCKET_ERROR, code);
    const FAILING(recvfrom) receiving(SOCKET_ERROR, code);
    EXPECT_EQ(THROWN(sender.send_to(destination, "x")), name + "[sendto() failed]");
    EXPECT_EQ(THROWN(receiver.receive_from(from, buffer, 1)), name + "[recvfrom() failed]");
  }

  const FAILING(sendto) short_send(1, 0);
  EXPECT_THROW(sender.send_to(destination, "xy"), raw::message_truncated);
  const HOOK(recvfrom)
      odd([](auto, SOCKET, char*, int, int, sockaddr*, int* length) { return *length = 8, 0; });
  EXPECT_EQ(THROWN(receiver.receive_from(from, buffer, 1)),
            "internet.transport[recvfrom() returned address of incorrect size 8 (expected 16)]");
}

}  // namespace
}  // namespace kelmor::internet::transport::udp
