#include "kelmor/internet/tcp.h"

#include <gmock/gmock.h>

#include <future>

#include "support/files.h"
#include "support/hook.h"
#include "support/loopback.h"
#include "support/thrown.h"

namespace kelmor::internet::transport::tcp {
namespace {

using support::ip4;
using testing::ElementsAre;

struct counted_stream : raw {
  using raw::received_bytes_;
  using raw::sent_bytes_;
};

class tcp_stream : public testing::Test {
 protected:
  tcp_stream() {
    client.open(server.address);
    client.connect(server.address);
    peer.accept(server.socket);
  }

  support::listener server;
  counted_stream client;
  counted_stream peer;
  std::string text;
};

TEST_F(tcp_stream, pairs_line_ends_also_across_receives) {
  peer.write("a\r\nb\n\rc\r\rd\n\nlast\n");
  peer.close();
  const auto bytewise = support::receiving_at_most(1);

  std::vector<std::string> lines(6);
  for (std::string& line : lines) client.read_line(line);
  EXPECT_THAT(lines, ElementsAre("a", "b", "c", "", "d", ""));
  EXPECT_EQ(THROWN(client.read_line(text)),
            "internet.transport.connection_failed.connection_closed[recv() failed]");
  EXPECT_EQ(text, "last");
}

TEST_F(tcp_stream, reads_wait_only_for_an_empty_queue) {
  peer.write("12345678");
  client.read(text, 0);
  EXPECT_EQ(text, "");
  client.read(text, 5);
  EXPECT_EQ(text, "12345");
  client.read(text, 5);
  EXPECT_EQ(text, "678");
}

TEST_F(tcp_stream, a_time_out_keeps_the_unfinished_line) {
  peer.write("ab");
  peer.write_line("c", false);
  client.fill();
  support::set_receive_timeout(client.handle(), 50);
  EXPECT_THROW(client.read_line(text), base::connection_timed_out);

  support::set_receive_timeout(client.handle(), 0);
  peer.flush();
  client.read_line(text);
  EXPECT_EQ(text, "abc");
}

TEST_F(tcp_stream, sends_everything_through_partial_sends_and_counts_it) {
  const std::string message = support::noise(300000);
  const HOOK(send) partial([](auto real, SOCKET socket, const char* from, int count, int flags) {
    return real(socket, from, std::min(count, 7001), flags);
  });
  client.set_send_buffer_size(4096);
  auto writing = std::async(std::launch::async, [&] { client.write(message); });
  std::string received;
  for (; received.size() < message.size(); received += text) peer.read_all(text);
  writing.get();

  EXPECT_TRUE(received == message);
  EXPECT_EQ(client.sent_bytes_, message.size());
  EXPECT_EQ(peer.received_bytes_, message.size());
}

TEST_F(tcp_stream, shutdown_discards_the_queues_of_the_sides_it_ends) {
  client.write_line("never sent", false);
  client.shutdown(true, false);
  client.flush();
  EXPECT_THROW(peer.read_all(text), base::connection_closed);

  peer.write("ab");
  client.read(text, 1);
  EXPECT_EQ(text, "a");
  client.shutdown(true, true);
  EXPECT_THROW(client.read_all(text), not_a_socket);
  EXPECT_NO_THROW(client.shutdown(false, false); client.close());
}

TEST_F(tcp_stream, knows_both_addresses) {
  ip4 remote, local;
  client.peer_address(remote);
  EXPECT_TRUE(remote == server.address);
  client.local_address(local);
  peer.peer_address(remote);
  EXPECT_TRUE(remote == local);

  const HOOK(getpeername) odd([](auto, SOCKET, sockaddr*, int* length) { return *length = 8, 0; });
  EXPECT_EQ(THROWN(client.peer_address(remote)),
            "internet.transport[getpeername() returned address of incorrect size 8 (expected 16)]");
}

TEST_F(tcp_stream, raises_the_failures_that_loopback_can_show) {
  raw other;
  EXPECT_THROW(other.listen(), not_a_socket);
  EXPECT_THROW(other.max_message_size(), not_a_socket);
  EXPECT_THROW(raw().accept(other), not_a_socket);
  EXPECT_EQ(THROWN(other.set_send_buffer_size(1)),
            "internet.transport.not_a_socket[setsockopt() failed]");

  raw deaf;
  ip4 address = support::bind_to_loopback(deaf);
  other.open(address);
  EXPECT_THROW(other.bind(server.address), address_in_use);
  EXPECT_THROW(other.peer_address(address), base::connection_failed);
  EXPECT_THROW(other.connect(address), base::connection_refused);
}

TEST_F(tcp_stream, each_call_maps_its_errors_its_own_way) {
  using row = std::pair<DWORD, std::string>;
  const std::string stream = "internet.transport.connection_failed";
  for (const auto& [code, name] : {
           row{WSAEINTR, "internet.transport.operation_interrupted"},
           row{WSAENETDOWN, "internet.environment.subsystem_not_ready"},
           row{WSANOTINITIALISED, "internet.environment.subsystem_failed"},
           row{WSAENETRESET, stream + ".connection_reset"},
           row{WSAECONNRESET, stream + ".connection_reset"},
           row{WSAECONNABORTED, stream + ".connection_aborted"},
           row{WSAENOTCONN, stream},
           row{WSAESHUTDOWN, stream + ".connection_closed"},
       }) {
    const FAILING(recv) receiving(SOCKET_ERROR, code);
    const FAILING(send) sending(SOCKET_ERROR, code);
    EXPECT_EQ(THROWN(client.fill()), name + "[recv() failed]");
    EXPECT_EQ(THROWN(client.write("x")), name + "[send() failed]");
  }
  for (const auto& [code, name] : {
           row{WSAETIMEDOUT, stream + ".host_unreachable"},
           row{WSAENETUNREACH, stream + ".network_unreachable"},
           row{WSAEADDRNOTAVAIL, "internet.transport.address_not_valid"},
       }) {
    const FAILING(connect) connecting(SOCKET_ERROR, code);
    EXPECT_EQ(THROWN(client.connect(server.address)), name + "[connect() failed]");
  }

  const FAILING(accept) accepting(INVALID_SOCKET, WSAECONNRESET);
  EXPECT_THROW(raw().accept(server.socket), base::connection_closed);
  const FAILING(send) stalled(0, 0);
  EXPECT_THROW(client.write("x"), base::connection_closed);
  const FAILING(closesocket) closing(SOCKET_ERROR, WSAENOBUFS);
  EXPECT_EQ(THROWN(client.close()), "internet.transport[closesocket() returned status 0x00002747]");
  EXPECT_EQ(client.handle(), INVALID_SOCKET);
}

}  // namespace
}  // namespace kelmor::internet::transport::tcp
