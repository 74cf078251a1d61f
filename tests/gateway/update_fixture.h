// A running engine with some state, and the checks on what an update may leave behind.
#pragma once

#include "gateway/fixture.h"
#include "support/loopback.h"

namespace support {

class update_test : public gateway_test {
 protected:
  update_test() {
    start();
    scan(7);
    take_calls();
  }

  static std::string bytes_of(const std::string& name) { return read_bytes(built_engine(name)); }
  static std::string serving(const std::string& name) {
    const std::string bytes = bytes_of(name);
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" +
           bytes;
  }

  // That version runs with the state intact, its file is whole, and nothing else is left.
  void expect_engine(uint32_t version) const {
    EXPECT_EQ(scan_in_session(), running(version, 7));
    EXPECT_TRUE(read_bytes(engine) == bytes_of("engine_" + std::to_string(version)));
    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_FALSE(is_loaded(staging));
  }

  const std::filesystem::path staging = folder / "engine.dll.tmp";
  const std::filesystem::path version_2 = built_engine("engine_2");
};

}  // namespace support
