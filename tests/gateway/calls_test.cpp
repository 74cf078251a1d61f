#include <array>
#include <thread>

#include "gateway/fixture.h"
#include "support/thrown.h"

namespace support {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// An export, the entry point that it must reach, and the width of each argument in bits.
struct route {
  const char* exported;
  const char* entry_point;
  std::vector<int> widths;
};

const route routes[] = {
    {"BRUX_Engine_GetHeapInformation", "DOVL_Engine_GetHeapInformation", {64, 64, 64, 64}},
    {"BRUX_Engine_GetSessionInformation", "DOVL_Engine_GetSessionInformation", {64, 64}},
    {"BRUX_Engine_GetVersion", "DOVL_Engine_GetVersion", {64, 64, 64, 64}},
    {"BRUX_Language_GetLanguageRelevance", "DOVL_Language_GetLanguageRelevance", {32, 32, 64, 64}},
    {"BRUX_Language_GetSupportedLanguages", "DOVL_Language_GetSupportedLanguages", {32, 64}},
    {"BRUX_Session_CreateFromFile", "DOVL_Session_CreateFromFile", {64, 32, 64}},
    {"BRUX_Session_CreateFromMemory", "DOVL_Session_CreateFromMemory", {64, 32, 64}},
    {"BRUX_Session_Destroy", "DOVL_Session_Destroy", {32}},
    {"BRUX_Session_GetLastTrace", "DOVL_Session_GetLastTrace", {32, 32, 64, 64, 64}},
    {"BRUX_Spam_CommunityReport", "DOVL_Spam_CommunityReport2", {32, 32, 8}},
    {"BRUX_Spam_CommunityRevoke", "DOVL_Spam_CommunityRevoke2", {32, 32, 8}},
    {"BRUX_Spam_GetCommunityHealth", "DOVL_Spam_GetCommunityHealth", {8, 64, 64, 64}},
    {"BRUX_Spam_GetCommunityStatistics",
     "DOVL_Spam_GetCommunityStatistics2",
     {32, 64, 64, 64, 64, 64, 64, 64}},
    {"BRUX_Spam_GetProbability", "DOVL_Spam_GetProbability", {32, 32, 64}},
    {"BRUX_Spam_SetCommunityCredentials",
     "DOVL_Spam_SetCommunityCredentials",
     {32, 32, 32, 64, 32}},
    {"BRUX_Spam_SetCommunityServerGroup", "DOVL_Spam_SetCommunityServerGroup", {64, 32, 32}},
    {"BRUX_Virus_GetCorrupted", "DOVL_Virus_GetCorrupted", {32, 32, 64, 64}},
    {"BRUX_Virus_GetDefinitions", "DOVL_Virus_GetDefinitions", {64, 64, 64, 64}},
    {"BRUX_Virus_GetEncrypted", "DOVL_Virus_GetEncrypted", {32, 32, 64, 64}},
    {"BRUX_Virus_GetInfected", "DOVL_Virus_GetInfected", {32, 32, 64, 64, 64, 64}},
    {"BRUX_Virus_GetSuspiciousParts", "DOVL_Virus_GetSuspiciousParts", {32, 64, 64, 64}},
};

// No two alike, and no byte zero, so that a swapped or a narrowed argument shows.
std::vector<uint64_t> arguments_for(const route& call) {
  std::vector<uint64_t> values;
  for (const int width : call.widths) {
    values.push_back((0xF1E2D3C4B5A69781 + values.size() * 0x0101010101010101) >> (64 - width));
  }
  return values;
}

// Each argument has a 64-bit slot that the caller clears up, so one shape of call fits all.
brux_status call_by_name(const route& call) {
  using u64 = uint64_t;
  const auto function = std::bit_cast<brux_status (*)(u64, u64, u64, u64, u64, u64, u64, u64)>(
      GetProcAddress(GetModuleHandleW(L"brux.dll"), call.exported));
  std::array<u64, 8> slots{};
  std::ranges::copy(arguments_for(call), slots.begin());
  return std::apply(function, slots);
}

using calls = gateway_test;

TEST_F(calls, reach_their_entry_point_with_every_argument_and_return_its_result) {
  start();
  for (const route& call : routes) {
    SCOPED_TRACE(call.exported);
    std::vector<uint64_t> received;
    on(call.entry_point, [&](const engine_call& seen) {
      received.assign(seen.arguments, seen.arguments + seen.argument_count);
      return 0xFEDCBA98;
    });
    EXPECT_EQ(call_by_name(call), 0xFEDCBA98);
    EXPECT_EQ(received, arguments_for(call));
    EXPECT_THAT(take_calls(), ElementsAre(std::string("1 ") + call.entry_point));
  }
}

TEST_F(calls, are_refused_before_initialisation_and_after_shut_down) {
  for (const route& call : routes) EXPECT_EQ(call_by_name(call), BRUX_E_ENGINE_UNAVAILABLE);
  start();
  ASSERT_EQ(BRUX_Engine_Shutdown(), BRUX_OK);
  take_calls();
  for (const route& call : routes) EXPECT_EQ(call_by_name(call), BRUX_E_ENGINE_UNAVAILABLE);
  EXPECT_THAT(take_calls(), IsEmpty());
}

TEST_F(calls, run_side_by_side_and_keep_the_engine_loaded) {
  start();
  kelmor::event inside(false);
  kelmor::event may_leave(false);
  on("DOVL_Virus_GetDefinitions", [&](const engine_call&) {
    inside.set();
    may_leave.wait(INFINITE);
    return BRUX_OK;
  });
  auto slow = in_background([] { return BRUX_Virus_GetDefinitions(0, 0, 0, 0); });
  inside.wait(INFINITE);
  EXPECT_EQ(scan_in_session(2), running(1, 2));

  auto shut_down = in_background(BRUX_Engine_Shutdown);
  EXPECT_TRUE(is_held_up(shut_down));
  may_leave.set();
  EXPECT_EQ(slow.get(), BRUX_OK);
  EXPECT_EQ(shut_down.get(), BRUX_OK);
}

TEST_F(calls, let_the_failure_of_a_lock_pass_out) {
  start();
  const FAILING(ResetEvent) failure(FALSE, ERROR_INVALID_HANDLE);
  EXPECT_EQ(THROWN(scan()), "[ResetEvent returned 0x00000006]");
  EXPECT_EQ(scan(), running(1, 0));
}

}  // namespace
}  // namespace support
