// Peers for tests to talk to, all on the loopback interface.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kelmor/internet/environment.h"
#include "kelmor/internet/tcp.h"
#include "support/hook.h"

namespace support {

using ip4 = kelmor::internet::address::ip4;
using tcp_stream = kelmor::internet::transport::tcp::raw;

// Opens the transport on a free port of 127.0.0.1, and returns that address.
ip4 bind_to_loopback(kelmor::internet::transport::base& transport);

void set_receive_timeout(SOCKET socket, DWORD milliseconds);

// While the result lives, bytes arrive in pieces no longer than this.
inline auto receiving_at_most(int most) {
  return HOOK(recv)([most](auto real, SOCKET socket, char* to, int room, int flags) {
    return real(socket, to, std::min(room, most), flags);
  });
}

struct listener {
  listener() { socket.listen(); }

  kelmor::internet::environment sockets;
  tcp_stream socket;
  const ip4 address = bind_to_loopback(socket);
};

// Answers each HTTP request with exactly the bytes that it is told to.
class scripted_server {
 public:
  // What it returns must outlive the server.
  using script = std::function<std::string_view(const std::string& request)>;
  enum ending { close, stay_open };

  explicit scripted_server(script answer, ending then = close);
  explicit scripted_server(const std::string& reply, ending then = close);
  ~scripted_server();

  std::string url(const std::string& target = "/") const;
  std::vector<std::string> requests() const;

 private:
  void serve(const script& answer, ending then);

  listener listener_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

bool under_wine();

// A shell command of the system that Wine runs on, with its standard streams connected to us. It is
// killed when this object or this process ends.
class unix_process {
 public:
  unix_process(const std::filesystem::path& folder, const std::string& command);
  ~unix_process();

  void write(std::string_view input) { streams_.write(input); }
  // Consumes the output up to and including the marker, and returns what came before it.
  std::string read_until(const std::string& marker);
  // The number that follows the marker, as when a server says where it listens.
  std::uint16_t read_port(const std::string& marker, const std::string& terminator);

 private:
  listener listener_;
  tcp_stream streams_;
  std::string unread_;
};

}  // namespace support
