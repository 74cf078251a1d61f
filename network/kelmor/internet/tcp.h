// Buffered TCP streams. A client opens and connects; a server opens, binds and listens, and accepts
// each connection into another stream. The peer's close is raised as connection_closed. Output that
// was not flushed is lost with the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kelmor/byte_queue.h"
#include "kelmor/internet/transport.h"

namespace kelmor::internet::transport::tcp {

class base : public transport::base {
 public:
  using connection_failed = family<generic, "connection_failed">;
  using connection_aborted = family<connection_failed, "connection_aborted">;
  using connection_closed = family<connection_failed, "connection_closed">;
  using connection_refused = family<connection_failed, "connection_refused">;
  using connection_reset = family<connection_failed, "connection_reset">;
  using connection_timed_out = family<connection_failed, "connection_timed_out">;
  using network_unreachable = family<connection_failed, "network_unreachable">;
  using host_unreachable = family<connection_failed, "host_unreachable">;

  void open(const address::base& address) override;
  // Sends all queued output. What it could not send is lost.
  virtual void flush() = 0;
  // Waits for input and queues at least one byte of it.
  virtual void fill() = 0;

  void connect(const address::base& address);
  // Closes the connection that this stream has open.
  void accept(base& listener);
  // Discards what is queued for the sides named, and closes if both are. Naming neither stops
  // receiving.
  void shutdown(bool send_side, bool receive_side);

  // These two bypass the queues.
  std::uint32_t receive_some(void* buffer, std::int32_t length);
  void send_all(const void* data, std::size_t length);

  // A line ends at CR, LF, CRLF or LFCR. To tell which, this waits for the byte after the first of
  // them; if that wait raises, `line` is set nonetheless.
  void read_line(std::string& line);
  // Both wait only if nothing is queued, so `read` may deliver less than `maximum`.
  void read(std::string& out, std::size_t maximum);
  void read_all(std::string& out);

  void write_line(std::string_view text, bool flush_now);
  // Always flushes.
  void write(std::string_view bytes);

 protected:
  // Called before the stream takes on another socket, for state that belongs to one connection.
  virtual void forget_connection() {}
  // Swaps sockets with the other stream, and takes its unread input from it.
  std::vector<char> take_over(base& other);

  byte_queue output_;
  byte_queue input_;
};

class raw : public base {
 public:
  void flush() override;
  void fill() override;
};

}  // namespace kelmor::internet::transport::tcp
