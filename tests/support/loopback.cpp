#include "support/loopback.h"

#include <bit>
#include <stdexcept>

namespace support {
namespace {

std::string read_request(tcp_stream& connection) {
  std::string request;
  const auto is_whole = [&] {
    const std::size_t head_end = request.find("\r\n\r\n");
    const std::size_t length = request.find("Content-Length: ");
    const std::size_t body = length < head_end ? std::stoul(request.substr(length + 16, 10)) : 0;
    return head_end != std::string::npos && request.size() >= head_end + 4 + body;
  };
  for (std::string piece; !is_whole(); request += piece) connection.read_all(piece);
  return request;
}

// Calls one of Wine's two path converters.
template <class To, class From>
std::basic_string<To> convert_path(const char* converter, const From* path) {
  To* const result = std::bit_cast<To* (*)(const From*)>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), converter))(path);
  std::basic_string<To> converted = result;
  HeapFree(GetProcessHeap(), 0, result);
  return converted;
}

}  // namespace

ip4 bind_to_loopback(kelmor::internet::transport::base& transport) {
  ip4 address(INADDR_LOOPBACK, 0);
  transport.open(address);
  transport.bind(address);
  transport.local_address(address);
  return address;
}

void set_receive_timeout(SOCKET socket, DWORD milliseconds) {
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&milliseconds),
             sizeof milliseconds);
}

scripted_server::scripted_server(script answer, ending then)
    : thread_(&scripted_server::serve, this, std::move(answer), then) {}

scripted_server::scripted_server(const std::string& reply, ending then)
    : scripted_server([reply](const std::string&) { return std::string_view(reply); }, then) {}

scripted_server::~scripted_server() {
  stopping_ = true;
  tcp_stream wake_up;
  wake_up.open(listener_.address);
  wake_up.connect(listener_.address);
  wake_up.close();
  thread_.join();
}

std::string scripted_server::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(listener_.address.port()) + target;
}

std::vector<std::string> scripted_server::requests() const {
  const std::lock_guard guard(mutex_);
  return requests_;
}

void scripted_server::serve(const script& answer, ending then) {
  while (!stopping_) {
    tcp_stream connection;
    connection.accept(listener_.socket);
    try {
      const std::string request = read_request(connection);
      {
        const std::lock_guard guard(mutex_);
        requests_.push_back(request);
      }
      const std::string_view reply = answer(request);
      connection.send_all(reply.data(), reply.size());
      if (then == stay_open) connection.fill();  // until the client hangs up
    } catch (const kelmor::internet::transport::generic&) {
      // A client may hang up whenever it likes.
    }
  }
}

bool under_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version"); }

unix_process::unix_process(const std::filesystem::path& folder, const std::string& command) {
  const std::string line =
      "env python3 \"" TETHER "\" " + std::to_string(listener_.address.port()) + " \"" +
      convert_path<char>("wine_get_unix_file_name", folder.c_str()) + "\" \"" + command + '"';
  std::wstring wide_line = std::filesystem::path(line).native();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION unused{};  // Wine gives no handles to such a process
  if (!CreateProcessW(convert_path<wchar_t>("wine_get_dos_file_name", "/usr/bin/env").c_str(),
                      wide_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &unused)) {
    throw std::runtime_error("cannot run " + command);
  }
  streams_.accept(listener_.socket);
}

unix_process::~unix_process() {
  try {
    streams_.shutdown(true, false);
    for (;;) streams_.read_all(unread_);
  } catch (const kelmor::exception&) {
    // The end of its output: the process is gone.
  }
}

std::string unix_process::read_until(const std::string& marker) {
  try {
    for (std::string piece; unread_.find(marker) == std::string::npos; unread_ += piece) {
      streams_.read_all(piece);
    }
  } catch (const kelmor::exception&) {
    throw std::runtime_error("no \"" + marker + "\" in this output: " + unread_);
  }
  std::string before = unread_.substr(0, unread_.find(marker));
  unread_.erase(0, before.size() + marker.size());
  return before;
}

std::uint16_t unix_process::read_port(const std::string& marker, const std::string& terminator) {
  read_until(marker);
  return static_cast<std::uint16_t>(std::stoi(read_until(terminator)));
}

}  // namespace support
