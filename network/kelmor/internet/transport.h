// What every kind of socket shares. Sockets block, and a transport belongs to one thread at a time.
// A failure raises a class below transport::generic, or one of environment's two subsystem classes.
#pragma once

#include <winsock2.h>

#include <cstddef>
#include <cstdint>

#include "kelmor/exception.h"
#include "kelmor/internet/address.h"

namespace kelmor::internet::transport {

using generic = family<kelmor::exception, "internet.transport">;
using operation_interrupted = family<generic, "operation_interrupted">;
using not_a_socket = family<generic, "not_a_socket">;
using address_in_use = family<generic, "address_in_use">;
using address_not_valid = family<generic, "address_not_valid">;

class base {
 public:
  base() = default;
  base(const base&) = delete;
  base& operator=(const base&) = delete;
  virtual ~base();

  // Makes a socket for the address's family, closing the one that is open.
  virtual void open(const address::base& address) = 0;
  // The transport is closed afterwards, even if this raises.
  void close();

  void bind(const address::base& address);
  void listen();
  void peer_address(address::base& address) const;
  void local_address(address::base& address) const;

  std::uint32_t max_message_size() const;
  void set_send_buffer_size(std::int32_t size);
  // For setting other options. The transport stays the owner.
  SOCKET handle() const { return handle_; }

 protected:
  void open_socket(const address::base& address, int type);
  // As much of a size as one call of the platform takes.
  static int to_count(std::size_t size);
  // Raises unless the call filled the address exactly.
  static void check_length(const char* call, int returned, const address::base& address);

  // Bytes on the wire, modulo 2^32.
  std::uint32_t received_bytes_ = 0;
  std::uint32_t sent_bytes_ = 0;
  SOCKET handle_ = INVALID_SOCKET;

 private:
  void query_address(const char* call, decltype(getsockname)* query, address::base& address) const;
};

// For a caller whose own setsockopt has just failed.
[[noreturn]] void raise_setsockopt_error();

}  // namespace kelmor::internet::transport
