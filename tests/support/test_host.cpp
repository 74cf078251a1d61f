// A host in a process of its own: reads a command a line and answers each with a line of numbers.
// host_process.h is the other end.
#include <chrono>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/host_process.h"

namespace {

using namespace support;

// Threads that add 1 to the engine's total over and over.
class scanners {
 public:
  void start(int count) {
    tally_ = {};
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, in_session = i % 2 == 0](const std::stop_token& stop) {
        do scan_once(in_session);
        while (!stop.stop_requested());
      });
    }
  }

  void stop(std::ostream& out) {
    threads_.clear();
    out << tally_.succeeded << ' ' << tally_.failed << ' ' << tally_.longest_ms;
  }

 private:
  void scan_once(bool in_session) {
    using namespace std::chrono;
    const auto begun = steady_clock::now();
    const scan_result result = in_session ? scan_in_session(1) : scan(1);
    const auto taken = ceil<duration<uint32_t, std::milli>>(steady_clock::now() - begun);

    const std::lock_guard guard(mutex_);
    ++(result.status == BRUX_OK ? tally_.succeeded : tally_.failed);
    tally_.longest_ms = std::max(tally_.longest_ms, taken.count());
  }

  std::mutex mutex_;
  host_process::tally tally_;
  std::vector<std::jthread> threads_;
};

}  // namespace

int main() {
  scanners load;
  uint32_t session = 0;
  for (std::string command, argument; std::cin >> command; std::cout << std::endl) {
    std::getline(std::cin.ignore(), argument);
    if (command == "initialize") std::cout << initialize(argument);
    if (command == "update") std::cout << update(argument);
    if (command == "shut_down") std::cout << BRUX_Engine_Shutdown();
    if (command == "open_session") std::cout << open_session(session);
    if (command == "close_session") std::cout << BRUX_Session_Destroy(session);
    if (command == "scan") std::cout << scan_in_session(static_cast<uint32_t>(std::stoi(argument)));
    if (command == "start_scanning") load.start(std::stoi(argument));
    if (command == "stop_scanning") load.stop(std::cout);
  }
}
