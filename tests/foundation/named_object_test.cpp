#include <gtest/gtest.h>
#include <windows.h>

#include <future>

#include "kelmor/event.h"
#include "kelmor/real_mutex.h"
#include "support/hook.h"
#include "support/thrown.h"

namespace kelmor {
namespace {

std::string unique_name() { return "kelmor.test." + std::to_string(GetCurrentProcessId()); }

bool another_thread_gets(real_mutex& lock) {
  return std::async(std::launch::async, [&] { return lock.try_lock(0); }).get();
}

TEST(event, a_second_opener_shares_the_state_and_the_kind) {
  event first(unique_name(), false);
  EXPECT_FALSE(first.wait(0));
  first.set();

  event second(unique_name(), true);
  EXPECT_TRUE(second.wait(0));
  EXPECT_FALSE(second.wait(0));
  second.set();
  second.reset();
  EXPECT_FALSE(first.wait(0));

  event manual(unique_name() + ".manual", true);
  manual.set();
  EXPECT_TRUE(manual.wait(0) && manual.wait(0));
}

TEST(event, an_unnamed_one_reports_a_failed_creation_when_used) {
  const FAILING(CreateEventA) failure(nullptr, ERROR_NOT_ENOUGH_MEMORY);
  event broken(true);
  EXPECT_EQ(THROWN(broken.set()), "[SetEvent returned 0x00000006]");
  EXPECT_EQ(THROWN(broken.wait(0)), "[WaitForSingleObject returned 0x00000006]");
}

TEST(real_mutex, belongs_to_a_thread_until_released_or_abandoned) {
  real_mutex mine(unique_name());
  real_mutex theirs(unique_name());
  EXPECT_EQ(THROWN(mine.unlock()), "[ReleaseMutex returned 0x00000120]");

  mine.lock();
  EXPECT_TRUE(mine.try_lock(0));
  mine.unlock();
  EXPECT_FALSE(another_thread_gets(theirs));
  mine.unlock();
  EXPECT_TRUE(another_thread_gets(theirs));
  EXPECT_TRUE(mine.try_lock(INFINITE));
  mine.unlock();
}

TEST(named_object, grants_everyone_waiting_and_signalling_and_no_more) {
  std::vector<DWORD> granted;
  const auto inspect = [&](auto real, SECURITY_ATTRIBUTES* attributes, auto... rest) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    ACL* list = nullptr;
    void* entry = nullptr;
    GetSecurityDescriptorDacl(attributes->lpSecurityDescriptor, &present, &list, &defaulted);
    EXPECT_EQ(list->AceCount, 1);
    GetAce(list, 0, &entry);
    auto* const allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    granted.push_back(allowed->Mask);
    EXPECT_TRUE(IsWellKnownSid(&allowed->SidStart, WinWorldSid));
    EXPECT_FALSE(attributes->bInheritHandle);
    return real(attributes, rest...);
  };
  const HOOK(CreateEventA) for_events(inspect);
  const HOOK(CreateMutexA) for_mutexes(inspect);
  const event guarded(unique_name(), true);
  const real_mutex lock(unique_name() + ".lock");
  EXPECT_EQ(granted, (std::vector<DWORD>{SYNCHRONIZE | EVENT_MODIFY_STATE,
                                         SYNCHRONIZE | MUTEX_MODIFY_STATE}));
  EXPECT_FALSE(OpenEventA(EVENT_ALL_ACCESS, FALSE, ("Global\\" + unique_name()).c_str()));
}

TEST(named_object, goes_into_the_global_namespace_where_there_is_one) {
  struct row {
    DWORD major_version;
    std::string given, of_event, of_mutex;
  };
  for (const auto& [major_version, given, of_event, of_mutex] : {
           row{5, "x", "Global\\x", "Global\\x"},
           row{10, "Local\\x", "Global\\Local\\x", "Local\\x"},
           row{4, "x", "x", "x"},
           row{4, "a\\b\\c", "a\\b\\c", "c"},
       }) {
    std::vector<std::string> names;
    const auto refuse = [&](auto, auto... arguments) -> HANDLE {
      names.emplace_back(std::get<sizeof...(arguments) - 1>(std::tuple(arguments...)));
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    };
    const HOOK(GetVersionExA) version([major = major_version](auto, OSVERSIONINFOA* info) {
      info->dwMajorVersion = major;
      return TRUE;
    });
    const HOOK(CreateEventA) create_event(refuse);
    const HOOK(OpenEventA) open_event(refuse);
    const HOOK(CreateMutexA) create_mutex(refuse);
    const HOOK(OpenMutexA) open_mutex(refuse);

    const std::string& name = given;
    EXPECT_EQ(THROWN(event(name, true)), "[OpenEvent returned 0x00000005]");
    EXPECT_EQ(THROWN(real_mutex{name}), "[OpenMutex returned 0x00000005]");
    EXPECT_EQ(names, (std::vector{of_event, of_event, of_mutex, of_mutex}));
  }
}

}  // namespace
}  // namespace kelmor
