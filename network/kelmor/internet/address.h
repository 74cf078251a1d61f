// Socket addresses: plain values that hold no host name. Resolving and naming block until the
// system answers, and raise the classes below or environment::subsystem_not_ready.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <string>

#include "kelmor/exception.h"

namespace kelmor::internet::address {

using generic = family<kelmor::exception, "internet.address">;
using invalid_address_format = family<generic, "invalid_address_format">;
using host_not_found = family<generic, "host_not_found">;
using service_not_found = family<generic, "service_not_found">;

class base {
 public:
  // Takes the bytes of a sockaddr, which must be of this kind's length.
  virtual void assign(const void* raw, std::int32_t size) = 0;
  virtual const void* data() const = 0;
  virtual void* data() = 0;
  virtual std::int32_t length() const = 0;

  // The host's name by getnameinfo with these flags or, failing that, its number.
  virtual std::string to_string(std::int32_t flags) const = 0;
  virtual std::uint16_t port() const = 0;

  // By length and then by bytes, so addresses of different kinds compare.
  virtual bool operator==(const base& other) const = 0;
  virtual bool operator!=(const base& other) const = 0;
  virtual bool operator<(const base& other) const = 0;

 protected:
  ~base() = default;
};

// Numbers come and go in host byte order.
class ip4 final : public base {
 public:
  ip4() : ip4(INADDR_NONE, 0) {}
  ip4(std::uint32_t number, std::uint16_t port);
  // Both take the host's first IPv4 address.
  ip4(const std::string& host, const std::string& service);
  ip4(const std::string& host, std::uint16_t port);

  void assign(const void* raw, std::int32_t size) override;
  const void* data() const override { return &address_; }
  void* data() override { return &address_; }
  std::int32_t length() const override { return sizeof address_; }

  std::string to_string(std::int32_t flags) const override;
  std::uint16_t port() const override { return ntohs(address_.sin_port); }

  bool operator==(const base& other) const override { return compare(other) == 0; }
  bool operator!=(const base& other) const override { return compare(other) != 0; }
  bool operator<(const base& other) const override { return compare(other) < 0; }
  // Without this, C++20 cannot choose between the first of those and its mirror image.
  bool operator==(const ip4& other) const { return compare(other) == 0; }

 private:
  int compare(const base& other) const;

  sockaddr_in address_{};
};

}  // namespace kelmor::internet::address
