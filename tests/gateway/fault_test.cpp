// Fails each call that an update makes to Windows, one at a time, from a file and from a server.
#include "gateway/update_fixture.h"

namespace support {
namespace {

// Stands for an exception, which leaves the export if the update has not got its lock yet.
constexpr brux_status raised = 0xFFFFFFFF;

// Has room for the arguments of every function below.
using u64 = uint64_t;
using any_function = u64(u64, u64, u64, u64, u64, u64, u64, u64);

struct fault {
  const char* function;
  // Runs the job with the nth call failing, and tells whether there was one.
  std::function<bool(int nth, const std::function<void()>& job)> inject;
  std::vector<brux_status> fitting;  // that of the first call comes first

  friend std::ostream& operator<<(std::ostream& out, const fault& row) {
    return out << row.function;
  }
};

// With `takes_effect` the call is made all the same: one that gives a resource back has no
// alternative, and skipping it would only test the leak that the test itself made.
template <kelmor::literal Function>
fault failure_of(int64_t result, std::vector<brux_status> fitting, bool takes_effect = false) {
  const auto inject = [=](int nth, const std::function<void()>& job) {
    const hook<Function, any_function> failure(
        [&, updater = GetCurrentThreadId()](auto real, auto... arguments) {
          if (GetCurrentThreadId() != updater || --nth != 0) return real(arguments...);
          if (takes_effect) real(arguments...);
          SetLastError(ERROR_NO_SYSTEM_RESOURCES);
          return static_cast<u64>(result);
        });
    job();
    return nth <= 0;
  };
  return {Function.text, inject, std::move(fitting)};
}

const fault faults[] = {
    failure_of<"malloc">(0, {BRUX_E_OUT_OF_MEMORY, BRUX_OK}),
    failure_of<"WaitForSingleObject">(-1, {raised, BRUX_E_UNEXPECTED}),
    failure_of<"ResetEvent">(FALSE, {raised, BRUX_E_UNEXPECTED}),
    failure_of<"SetEvent">(FALSE, {BRUX_E_UNEXPECTED}),
    failure_of<"ReleaseMutex">(FALSE, {BRUX_E_UNEXPECTED}),
    failure_of<"CreateEventA">(0, {BRUX_OK}),

    failure_of<"GetCPInfo">(FALSE, {BRUX_E_UNEXPECTED}),
    failure_of<"WideCharToMultiByte">(0, {BRUX_E_UNEXPECTED}),
    failure_of<"MultiByteToWideChar">(0, {BRUX_E_UNEXPECTED}),
    failure_of<"WSAStartup">(WSASYSNOTREADY, {BRUX_E_UNEXPECTED}),
    failure_of<"getaddrinfo">(WSAHOST_NOT_FOUND, {BRUX_E_UNEXPECTED}),
    failure_of<"socket">(-1, {BRUX_E_UNEXPECTED}),
    failure_of<"connect">(-1, {BRUX_E_UNEXPECTED}),
    failure_of<"setsockopt">(-1, {BRUX_E_UNEXPECTED}),
    failure_of<"send">(-1, {BRUX_E_UNEXPECTED, BRUX_OK}),
    failure_of<"recv">(-1, {BRUX_E_UNEXPECTED}),
    failure_of<"closesocket">(-1, {BRUX_OK}, true),
    failure_of<"WSACleanup">(-1, {BRUX_OK}, true),

    failure_of<"CreateFileW">(-1, {BRUX_E_FILE_IO}),
    failure_of<"GetFileAttributesW">(-1, {BRUX_OK}),
    failure_of<"GetFileInformationByHandle">(FALSE, {BRUX_E_FILE_IO}),
    failure_of<"ReadFile">(FALSE, {BRUX_E_FILE_IO}),
    failure_of<"WriteFile">(FALSE, {BRUX_E_FILE_IO}),
    failure_of<"CopyFileW">(FALSE, {BRUX_E_FILE_IO}),
    failure_of<"SetFileAttributesW">(FALSE, {BRUX_OK}),
    failure_of<"CloseHandle">(FALSE, {BRUX_OK}, true),
    failure_of<"DeleteFileW">(FALSE, {BRUX_OK}),

    // Its second call only releases the state.
    failure_of<"WinVerifyTrust">(TRUST_E_SYSTEM_ERROR, {BRUX_E_UNTRUSTED, BRUX_OK}, true),
    failure_of<"WTHelperProvDataFromStateData">(0, {BRUX_E_UNTRUSTED}),
    failure_of<"WTHelperGetProvSignerFromChain">(0, {BRUX_E_UNTRUSTED}),
    failure_of<"WTHelperGetProvCertFromChain">(0, {BRUX_E_UNTRUSTED}),
    failure_of<"CertGetCertificateContextProperty">(FALSE, {BRUX_E_UNTRUSTED}),

    failure_of<"LoadLibraryW">(0, {BRUX_E_CANDIDATE_UNLOADABLE}),
    failure_of<"GetProcAddress">(0, {BRUX_E_CANDIDATE_UNLOADABLE}),
    failure_of<"GetModuleFileNameW">(0, {BRUX_E_CANDIDATE_UNLOADABLE}),
    failure_of<"FreeLibrary">(FALSE, {BRUX_OK}),
};

class failing_call : public update_test, public testing::WithParamInterface<fault> {
 protected:
  // False if the update makes fewer calls than that.
  bool try_with_failure(const std::filesystem::path& source, int nth) {
    SCOPED_TRACE(testing::Message() << "call " << nth << " from " << source);
    brux_status status = raised;
    const bool happened = GetParam().inject(nth, [&] {
      try {
        status = update(source);
      } catch (const kelmor::exception&) {
        // The status says so already.
      }
    });
    EXPECT_THAT(happened ? GetParam().fitting : std::vector{BRUX_OK}, testing::Contains(status));
    if (nth == 1 && happened) {
      EXPECT_EQ(status, GetParam().fitting.front());
    }
    // A kernel call can still fail after the copy.
    expect_engine(status == BRUX_OK ? 2 : status == BRUX_E_UNEXPECTED ? scan().version : 1);

    // On another thread, to which a lock that this one failed to release would be closed.
    EXPECT_EQ(in_background([] { return update(built_engine("engine_1")); }).get(), BRUX_OK);
    expect_engine(1);
    return happened;
  }
};

TEST_P(failing_call, harms_neither_the_engine_nor_the_next_update) {
  const scripted_server server(serving("engine_2"));
  int failures = 0;
  for (const std::filesystem::path& source : {version_2, std::filesystem::path(server.url())}) {
    for (int nth = 1; !HasFailure() && try_with_failure(source, nth); ++nth) ++failures;
  }
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(update, failing_call, testing::ValuesIn(faults));

}  // namespace
}  // namespace support
