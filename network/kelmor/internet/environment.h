// Keeps Windows Sockets started. Everything else in kelmor::internet needs one of these alive
// somewhere in the process; they may nest, and live on any thread.
#pragma once

#include <winsock2.h>

#include <string>

#include "kelmor/exception.h"

namespace kelmor::internet {

class environment {
 public:
  using generic = family<kelmor::exception, "internet.environment">;
  using subsystem_not_ready = family<generic, "subsystem_not_ready">;
  using subsystem_failed = family<generic, "subsystem_failed">;
  using version_not_supported = family<generic, "version_not_supported">;

  environment();
  environment(const environment&) = delete;
  environment& operator=(const environment&) = delete;
  ~environment();

  // Does the destructor's work early, for a caller that wants to hear of a failure. Only the first
  // call counts.
  void cleanup();

  static std::string host_name();
  // Whether the system is set to work offline, which is not whether it has a network.
  static bool offline();

 private:
  WSADATA data_{};
  bool started_ = true;
};

}  // namespace kelmor::internet
