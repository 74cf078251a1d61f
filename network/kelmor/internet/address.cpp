#include "kelmor/internet/address.h"

#include <ws2tcpip.h>

#include <cstring>
#include <memory>

#include "kelmor/internet/environment.h"
#include "kelmor/internet/error_map.h"

namespace kelmor::internet::address {
namespace {

constexpr error_rule resolving_errors[] = {
    {WSANOTINITIALISED, raise<environment::subsystem_not_ready>},
    {WSATYPE_NOT_FOUND, raise<service_not_found>},
    {WSAHOST_NOT_FOUND, raise<host_not_found>},
    {WSANO_DATA, raise<host_not_found>},
};

constexpr error_rule naming_errors[] = {
    {WSANOTINITIALISED, raise<environment::subsystem_not_ready>},
    {WSAHOST_NOT_FOUND, raise<host_not_found>},
    {WSANO_DATA, raise<host_not_found>},
};

sockaddr_in resolve(const std::string& host, const char* service) {
  // Windows would resolve only what comes before the zero.
  if (host.find('\0') != std::string::npos) throw host_not_found("GetAddrInfoA() failed");

  addrinfo* first = nullptr;
  if (const int code = getaddrinfo(host.c_str(), service, nullptr, &first)) {
    raise_error("GetAddrInfoA", code, resolving_errors, raise<generic>);
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(first, freeaddrinfo);

  // Read by copying, since not every resolver aligns its entries.
  addrinfo entry;
  for (const void* next = first; next; next = entry.ai_next) {
    std::memcpy(&entry, next, sizeof entry);
    if (entry.ai_family == AF_INET && entry.ai_addrlen == sizeof(sockaddr_in)) {
      sockaddr_in found;
      std::memcpy(&found, entry.ai_addr, sizeof found);
      return found;
    }
  }
  throw generic("GetAddrInfoA() walk failed");
}

}  // namespace

ip4::ip4(std::uint32_t number, std::uint16_t port) {
  address_.sin_family = AF_INET;
  address_.sin_port = htons(port);
  address_.sin_addr.s_addr = htonl(number);
}

ip4::ip4(const std::string& host, const std::string& service)
    : address_(resolve(host, service.c_str())) {}

ip4::ip4(const std::string& host, std::uint16_t port) : address_(resolve(host, nullptr)) {
  address_.sin_port = htons(port);
}

void ip4::assign(const void* raw, std::int32_t size) {
  if (size != length()) throw invalid_address_format("Size mismatch");
  std::memmove(&address_, raw, sizeof address_);
}

std::string ip4::to_string(std::int32_t flags) const {
  char host[NI_MAXHOST]{};
  const auto look_up = [&](int how) {
    return getnameinfo(static_cast<const sockaddr*>(data()), length(), host, sizeof host, nullptr,
                       0, how);
  };
  if (look_up(flags) == 0) return host;
  if (const int code = look_up(NI_NUMERICHOST)) {
    raise_error("GetNameInfoA", code, naming_errors, raise<generic>);
  }
  return host;
}

int ip4::compare(const base& other) const {
  if (length() != other.length()) return length() < other.length() ? -1 : 1;
  return std::memcmp(&address_, other.data(), sizeof address_);
}

}  // namespace kelmor::internet::address
