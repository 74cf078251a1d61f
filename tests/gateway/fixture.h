// What the gateway's tests share: an engine file of their own, a view of the calls that reach the
// engine, and a hand on the protocol's named objects.
#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "kelmor/event.h"
#include "kelmor/real_mutex.h"
#include "support/files.h"
#include "support/hook.h"
#include "support/host_calls.h"

namespace support {

// The named objects of an engine file, opened as any other program would.
struct protocol {
  explicit protocol(const std::filesystem::path& engine);

  // The updater's moves. begin and end also take and release the lock.
  void begin();
  void overwrite_with(const std::string& engine_name);
  void end();
  // Begins an install on a thread that then dies.
  void begin_and_die();

  std::filesystem::path file;
  std::string suffix;
  kelmor::real_mutex lock;
  kelmor::event pending, ready, completed;
};

class gateway_test : public testing::Test {
 protected:
  gateway_test();
  ~gateway_test() override;

  // Initialises with `engine`, and notes the worker's thread.
  void start();
  DWORD worker_exit_code() const;

  // The rule sees each call of that name before the engine does, and may answer in its place.
  using rule = std::function<brux_status(const engine_call&)>;
  static void on(const std::string& name, rule answer);
  static void fail(const std::string& name, brux_status status);
  static void forget_rules();
  // What has reached an engine in this process since the last look, as "version name".
  static std::vector<std::string> take_calls();

  const scratch_folder folder;
  const std::filesystem::path engine = folder / "Engine.dll";  // version 1 to begin with
  kelmor::unique_handle worker;
};

template <class Call>
auto in_background(Call call) {
  return std::async(std::launch::async, call);
}

template <class Result>
bool is_held_up(const std::future<Result>& call) {
  return call.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
}

bool is_loaded(const std::filesystem::path& library);
int count_open_handles();

}  // namespace support
