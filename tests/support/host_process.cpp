#include "support/host_process.h"

#include <stdexcept>

#include "support/files.h"

namespace support {
namespace {

struct pipe_ends {
  kelmor::unique_handle reading;
  kelmor::unique_handle writing;
};

pipe_ends make_pipe() {
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, nullptr, 0)) throw std::runtime_error("no pipe");
  return {kelmor::unique_handle(reading), kelmor::unique_handle(writing)};
}

HANDLE inheritable(const kelmor::unique_handle& handle) {
  SetHandleInformation(handle.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle.get();
}

}  // namespace

host_process::host_process(const std::filesystem::path& engine) {
  pipe_ends input = make_pipe();
  pipe_ends output = make_pipe();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(input.reading);
  startup.hStdOutput = inheritable(output.writing);

  PROCESS_INFORMATION child{};
  if (!CreateProcessW(built("test_host.exe").c_str(), nullptr, nullptr, nullptr, TRUE,
                      DETACHED_PROCESS, nullptr, nullptr, &startup, &child)) {
    throw std::runtime_error("the host does not start");
  }
  CloseHandle(child.hThread);
  process_.reset(child.hProcess);
  commands_ = std::move(input.writing);
  answers_ = std::move(output.reading);
  output.writing.reset();  // or the host's death would not end our reading

  if (status_of("initialize", engine.string()) != BRUX_OK) {
    throw std::runtime_error("the host has no engine");
  }
}

scan_result host_process::scan(uint32_t amount) {
  scan_result result;
  ask("scan", std::to_string(amount)) >> result.status >> result.version >> result.total;
  return result;
}

host_process::tally host_process::stop_scanning() {
  tally result;
  ask("stop_scanning") >> result.succeeded >> result.failed >> result.longest_ms;
  return result;
}

void host_process::kill() {
  TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), INFINITE);
}

void host_process::tell(const std::string& command, const std::string& argument) {
  const std::string line = command + ' ' + argument + '\n';
  DWORD written = 0;
  WriteFile(commands_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::istringstream host_process::ask(const std::string& command, const std::string& argument) {
  tell(command, argument);
  std::string line;
  while (!line.ends_with('\n')) {
    char piece[64];
    DWORD count = 0;
    if (!ReadFile(answers_.get(), piece, sizeof piece, &count, nullptr)) {
      throw std::runtime_error("the host died during " + command);
    }
    line.append(piece, count);
  }
  std::istringstream answer(line);
  answer.exceptions(std::ios::failbit);
  return answer;
}

brux_status host_process::status_of(const std::string& command, const std::string& argument) {
  brux_status status = BRUX_OK;
  ask(command, argument) >> status;
  return status;
}

}  // namespace support
