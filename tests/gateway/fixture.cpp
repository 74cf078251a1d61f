#include "gateway/fixture.h"

#include <map>
#include <mutex>
#include <thread>

#include "kelmor/md5.h"
#include "kelmor/unicode.h"

namespace support {
namespace {

std::mutex observer_mutex;
std::map<std::string, std::function<brux_status(const engine_call&)>> rules;
std::vector<std::string> calls;

std::string suffix_of(const std::filesystem::path& engine) {
  std::string path = kelmor::unicode::to_multibyte(engine.native(), CP_UTF8, true);
  for (char& byte : path) byte = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
  return kelmor::md5(path).digest_base64();
}

}  // namespace

extern "C" __declspec(dllexport) brux_status on_engine_call(const engine_call* call) {
  std::unique_lock guard(observer_mutex);
  calls.push_back(std::to_string(call->version) + ' ' + call->name);
  const auto answer = rules[call->name];
  guard.unlock();
  return answer ? answer(*call) : BRUX_OK;
}

protocol::protocol(const std::filesystem::path& engine)
    : file(engine),
      suffix(suffix_of(engine)),
      lock("brux.update_lock." + suffix),
      pending("brux.update_pending." + suffix, true),
      ready("brux.update_ready." + suffix, false),
      completed("brux.update_completed." + suffix, true) {}

void protocol::begin() {
  lock.lock();
  completed.reset();
  ready.reset();
  pending.set();
}

void protocol::overwrite_with(const std::string& engine_name) {
  while (!CopyFileW(built_engine(engine_name).c_str(), file.c_str(), FALSE)) {
    ASSERT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    ASSERT_TRUE(ready.wait(60000)) << "a process does not let go";
  }
}

void protocol::end() {
  pending.reset();
  completed.set();
  lock.unlock();
}

void protocol::begin_and_die() { std::thread(&protocol::begin, this).join(); }

gateway_test::gateway_test() { write_bytes(engine, read_bytes(built_engine("engine_1"))); }

gateway_test::~gateway_test() {
  forget_rules();
  BRUX_Engine_Shutdown();
  take_calls();
}

void gateway_test::start() {
  const HOOK(CreateThread) hook([this](auto real, auto... arguments) {
    HANDLE thread = real(arguments...);
    worker.reset(OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, GetThreadId(thread)));
    return thread;
  });
  if (initialize(engine) != BRUX_OK) throw std::runtime_error("the engine does not start");
  take_calls();
}

DWORD gateway_test::worker_exit_code() const {
  DWORD code = STILL_ACTIVE;
  kelmor::wait_for(worker.get(), INFINITE);
  GetExitCodeThread(worker.get(), &code);
  return code;
}

void gateway_test::on(const std::string& name, rule answer) {
  const std::lock_guard guard(observer_mutex);
  rules[name] = std::move(answer);
}

void gateway_test::fail(const std::string& name, brux_status status) {
  on(name, [status](const engine_call&) { return status; });
}

void gateway_test::forget_rules() {
  const std::lock_guard guard(observer_mutex);
  rules.clear();
}

std::vector<std::string> gateway_test::take_calls() {
  const std::lock_guard guard(observer_mutex);
  return std::exchange(calls, {});
}

// By trying them, since Wine's GetProcessHandleCount does not count.
int count_open_handles() {
  int count = 0;
  for (uintptr_t value = 4; value < 4096; value += 4) {
    DWORD flags = 0;
    count += GetHandleInformation(std::bit_cast<HANDLE>(value), &flags);
  }
  return count;
}

bool is_loaded(const std::filesystem::path& library) {
  return GetModuleHandleW(library.c_str()) != nullptr;
}

}  // namespace support
