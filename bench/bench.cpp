// Each figure is a ratio of two things measured in this one run, since under Wine a time by itself
// says little. Exits with 1 if a figure misses its target.
#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <stdexcept>

#include "heap_meter.h"
#include "kelmor/internet/http.h"
#include "support/files.h"
#include "support/hook.h"
#include "support/host_process.h"
#include "support/loopback.h"
#include "swap.h"

namespace {

using namespace support;
namespace http = kelmor::internet::http;
using job = std::function<void()>;

constexpr std::size_t body_size = 32 << 20;

bool all_met = true;

void report(const char* what, double figure, double target) {
  const bool met = figure <= target;
  all_met &= met;
  std::printf("%-58s %6.3f  (at most %.2f)%s\n", what, figure, target, met ? "" : "  MISSED");
}

void require(bool holds, const char* what) {
  if (!holds) throw std::runtime_error(what);
}

double seconds_of(const job& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median over pairs of runs, which take turns at going first.
double time_ratio(const job& measured, const job& baseline, int pairs) {
  std::vector<double> ratios;
  for (int pair = 0; pair < pairs; ++pair) {
    const double first = seconds_of(pair % 2 ? measured : baseline);
    const double second = seconds_of(pair % 2 ? baseline : measured);
    ratios.push_back(pair % 2 ? first / second : second / first);
  }
  std::ranges::sort(ratios);
  return ratios[ratios.size() / 2];
}

void measure_forwarding() {
  constexpr int batch = 100;
  const auto forwarded = [] {
    for (int i = 0; i < batch; ++i) require(scan().status == BRUX_OK, "a call failed");
  };
  const kelmor::unique_handle no_writer(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  const kelmor::unique_handle no_readers(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  const auto bare = [&] {
    for (int i = 0; i < batch; ++i) {
      WaitForSingleObject(no_writer.get(), INFINITE);
      ResetEvent(no_readers.get());
      SetEvent(no_readers.get());
    }
  };
  report("forwarded call / its three kernel calls", time_ratio(forwarded, bare, 301), 1.05);

  int allocations = 0;
  const auto count = [&](auto real, auto... arguments) {
    return ++allocations, real(arguments...);
  };
  const HOOK(malloc) plain(count);
  const HOOK(calloc) zeroed(count);
  std::thread(forwarded).join();  // a thread's first call counts too
  report("allocations per forwarded call", 1.0 * allocations / batch, 0);
}

// Like http::get, both rivals end up with the body in memory. They receive straight into it.
void download_with_recv(const ip4& server) {
  constexpr int piece = 8192;
  tcp_stream stream;
  stream.open(server);
  stream.connect(server);
  stream.write("GET / HTTP/1.1\r\n\r\n");
  const auto reply = std::make_unique_for_overwrite<char[]>(body_size + 2 * piece);
  std::size_t size = 0;
  for (int count; (count = recv(stream.handle(), &reply[size], piece, 0)) > 0;) {
    size += static_cast<std::size_t>(count);
  }
  require(size > body_size, "the recv loop fell short");
}

auto own(HINTERNET handle) {
  return std::unique_ptr<void, decltype(&WinHttpCloseHandle)>(handle, WinHttpCloseHandle);
}

void download_with_winhttp(HINTERNET session, const ip4& server) {
  const auto connection = own(WinHttpConnect(session, L"127.0.0.1", server.port(), 0));
  const auto request =
      own(WinHttpOpenRequest(connection.get(), L"GET", L"/", nullptr, nullptr, nullptr, 0));
  const auto body = std::make_unique_for_overwrite<char[]>(body_size);
  DWORD size = 0;
  require(WinHttpSendRequest(request.get(), nullptr, 0, nullptr, 0, 0, 0) &&
              WinHttpReceiveResponse(request.get(), nullptr) &&
              WinHttpReadData(request.get(), body.get(), body_size, &size) && size == body_size,
          "WinHTTP fell short");
}

void measure_downloads() {
  const scripted_server server("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                               std::to_string(body_size) + "\r\n\r\n" + noise(body_size));
  const http::request request(server.url());
  const auto session = own(WinHttpOpen(L"", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0));
  const auto get = [&] { require(http::get(request).body.size() == body_size, "get fell short"); };

  report("http::get of 32 MiB / a bare recv loop",
         time_ratio(
             get, [&] { download_with_recv(request.endpoint); }, 41),
         1.1);
  report("http::get of 32 MiB / WinHTTP",
         time_ratio(
             get, [&] { download_with_winhttp(session.get(), request.endpoint); }, 41),
         1.1);
  report("peak heap of that http::get / its body",
         static_cast<double>(peak_heap_of(get)) / body_size, 1.25);
}

void measure_swaps(const std::filesystem::path& engine) {
  std::list<host_process> hosts;
  for (int i = 0; i < 8; ++i) hosts.emplace_back(engine).start_scanning(1);
  for (int round = 0; round < 10; ++round) {
    require(update(built_engine(round % 2 ? "engine_1" : "engine_2")) == BRUX_OK, "no update");
    // Or a slow host's stall could span two swaps.
    for (host_process& host : hosts) host.scan();
  }

  uint32_t longest_ms = 0;
  for (host_process& host : hosts) {
    const host_process::tally scans = host.stop_scanning();
    require(scans.failed == 0, "a call failed");
    longest_ms = std::max(longest_ms, scans.longest_ms);
  }
  report("longest stall in 10 swaps of 8 hosts / the worker's poll",
         1.0 * longest_ms / brux::worker_poll_ms, 2.5);
}

}  // namespace

int main() {
  const scratch_folder folder;
  const std::filesystem::path engine = folder / "engine.dll";
  write_bytes(engine, read_bytes(built_engine("engine_1")));
  require(initialize(engine) == BRUX_OK, "no engine");

  measure_forwarding();
  measure_downloads();
  measure_swaps(engine);

  BRUX_Engine_Shutdown();
  return all_met ? 0 : 1;
}
