// Another host on the machine: a running test_host.exe. Each operation waits for its answer.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "kelmor/handle.h"
#include "support/host_calls.h"

namespace support {

class host_process {
 public:
  // Initialises the engine, and raises if that fails.
  explicit host_process(const std::filesystem::path& engine);
  ~host_process() { kill(); }

  brux_status update(const std::filesystem::path& source) {
    return status_of("update", source.string());
  }
  // Does not wait; the only thing to do next is to kill the host.
  void begin_update(const std::filesystem::path& source) { tell("update", source.string()); }
  brux_status shut_down() { return status_of("shut_down"); }
  brux_status open_session() { return status_of("open_session"); }
  brux_status close_session() { return status_of("close_session"); }
  scan_result scan(uint32_t amount = 0);

  // Each successful scan of these threads adds 1 to the engine's total.
  struct tally {
    uint32_t succeeded = 0;
    uint32_t failed = 0;
    uint32_t longest_ms = 0;
  };
  void start_scanning(int threads) { ask("start_scanning", std::to_string(threads)); }
  tally stop_scanning();

  void kill();

 private:
  void tell(const std::string& command, const std::string& argument);
  std::istringstream ask(const std::string& command, const std::string& argument = "");
  brux_status status_of(const std::string& command, const std::string& argument = "");

  kelmor::unique_handle commands_;
  kelmor::unique_handle answers_;
  kelmor::unique_handle process_;
};

}  // namespace support
