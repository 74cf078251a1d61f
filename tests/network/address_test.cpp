#include "kelmor/internet/address.h"

#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include "kelmor/internet/environment.h"
#include "support/hook.h"
#include "support/thrown.h"

namespace kelmor::internet::address {
namespace {

class ip4_address : public testing::Test {
  environment sockets_;
};

TEST_F(ip4_address, is_made_from_numbers_names_or_bytes) {
  EXPECT_EQ(ip4().to_string(NI_NUMERICHOST), "255.255.255.255");
  const ip4 numeric(0x7F000001, 0x1234);
  EXPECT_EQ(numeric.port(), 0x1234);
  EXPECT_EQ(std::string(static_cast<const char*>(numeric.data()), 16),
            std::string("\2\0\x12\x34\x7F\0\0\1\0\0\0\0\0\0\0\0", 16));
  EXPECT_TRUE(ip4("localhost", 0x1234) == numeric);
  EXPECT_TRUE(ip4("127.0.0.1", "4660") == numeric);

  ip4 assigned;
  EXPECT_EQ(THROWN(assigned.assign(numeric.data(), 15)),
            "internet.address.invalid_address_format[Size mismatch]");
  EXPECT_TRUE(assigned != numeric);
  assigned.assign(numeric.data(), 16);
  EXPECT_TRUE(assigned == numeric);
}

TEST_F(ip4_address, orders_by_port_and_then_by_number) {
  EXPECT_TRUE(ip4(0xFF000000, 255) < ip4(1, 256));
  EXPECT_TRUE(ip4(0x7F0000FF, 1) < ip4(0x80000000, 1));
  EXPECT_FALSE(ip4(1, 1) < ip4(1, 1));
}

TEST_F(ip4_address, tells_why_a_name_does_not_resolve) {
  EXPECT_THROW(ip4("bad..name", 80), host_not_found);
  EXPECT_THROW(ip4(std::string("localhost\0x", 11), 80), host_not_found);
  EXPECT_THROW(ip4("127.0.0.1", "no-such-service"), service_not_found);
  EXPECT_EQ(THROWN(ip4("::1", 80)), "internet.address[GetAddrInfoA() walk failed]");

  using row = std::pair<int, const char*>;
  for (const auto& [code, thrown] : {
           row{WSANO_DATA, "internet.address.host_not_found[GetAddrInfoA() failed]"},
           row{WSANOTINITIALISED,
               "internet.environment.subsystem_not_ready[GetAddrInfoA() failed]"},
           row{WSATRY_AGAIN, "internet.address[GetAddrInfoA() returned status 0x00002afa]"},
       }) {
    const FAILING(getaddrinfo) failure(code, 0);
    EXPECT_EQ(THROWN(ip4("localhost", 80)), thrown);
  }
}

TEST_F(ip4_address, falls_back_to_its_number_when_it_has_no_name) {
  const ip4 address(0x7F000002, 0);
  {
    const FAILING(getnameinfo) nameless(WSAHOST_NOT_FOUND, 0);
    EXPECT_EQ(address.to_string(NI_NAMEREQD), "127.0.0.2");
  }
  const HOOK(getnameinfo) broken([](auto...) { return WSANO_DATA; });
  EXPECT_EQ(THROWN(address.to_string(0)), "internet.address.host_not_found[GetNameInfoA() failed]");
}

}  // namespace
}  // namespace kelmor::internet::address
