#include "kelmor/unicode.h"

#include <gtest/gtest.h>

#include "support/hook.h"
#include "support/thrown.h"

namespace kelmor::unicode {
namespace {

using namespace std::string_literals;

constexpr std::int32_t unknown_codepage = 12345;

TEST(unicode, converts_both_ways) {
  struct row {
    std::int32_t codepage;
    std::wstring wide;
    std::string narrow;
  };
  for (const auto& [codepage, wide, narrow] : {
           row{latin1, L"a\0\xE9"s, "a\0\xE9"s},
           row{1252, L"\x20AC\0z"s, "\x80\0z"s},
           row{932, L"\x3042", "\x82\xA0"},
           row{CP_UTF7, L"\xE9", "+AOk-"},
           row{CP_UTF8, L"\U0001F600", "\xF0\x9F\x98\x80"},
           row{unknown_codepage, L"", ""},
       }) {
    SCOPED_TRACE(codepage);
    EXPECT_EQ(to_multibyte(wide, codepage, true), narrow);
    EXPECT_EQ(to_wide(narrow, codepage), wide);
    EXPECT_TRUE(is_representable(wide, codepage));
  }
  EXPECT_EQ(ansi_to_utf8(to_multibyte(L"\xE9", CP_ACP, true)), "\xC3\xA9");
}

TEST(unicode, substitutes_or_refuses_what_a_code_page_lacks) {
  for (const std::int32_t codepage : {latin1, 1252, 20127}) {
    EXPECT_EQ(to_multibyte(L"a\x3042", codepage, false), "a?");
    EXPECT_EQ(THROWN(to_multibyte(L"a\x3042", codepage, true)), "unicode.unmappable_character[]");
    EXPECT_FALSE(is_representable(L"a\x3042", codepage));
  }
  EXPECT_FALSE(is_representable(L"\x0100", 1252));  // silently becomes "A"
  EXPECT_THROW(to_wide("\x82", 932), unmappable_character);
  EXPECT_EQ(to_wide("\xFF", CP_UTF8), L"\xFFFD");
  EXPECT_EQ(to_multibyte(L"\xD800", CP_UTF8, true), "\xEF\xBF\xBD");

  EXPECT_THROW(to_multibyte(L"a", unknown_codepage, false), invalid_codepage);
  EXPECT_THROW(to_wide("a", unknown_codepage), invalid_codepage);
  EXPECT_FALSE(is_representable(L"a", unknown_codepage));
}

TEST(unicode, maps_the_errors_of_each_direction) {
  struct row {
    DWORD error;
    const char *narrowing, *widening;
  };
  for (const auto& [error, narrowing, widening] : {
           row{ERROR_INSUFFICIENT_BUFFER, "unicode.out_of_memory[]", "unicode.out_of_memory[]"},
           row{ERROR_INVALID_PARAMETER, "unicode.unmappable_character[]",
               "unicode.invalid_codepage[]"},
           row{ERROR_INVALID_FLAGS, "unicode[]", "unicode[]"},
       }) {
    const FAILING(WideCharToMultiByte) narrow(0, error);
    const FAILING(MultiByteToWideChar) wide(0, error);
    EXPECT_EQ(THROWN(to_multibyte(L"a", 1252, false)), narrowing);
    EXPECT_EQ(THROWN(to_wide("a", 1252)), widening);
  }
}

// Wine has none of the ISO 2022 code pages, so the test plays one.
TEST(unicode, leaves_room_for_shift_sequences) {
  const std::string korean = "\x1B$)C\x0E\x30\x21\x0F";
  const HOOK(GetCPInfo) info([](auto, UINT, CPINFO* result) {
    result->MaxCharSize = 5;
    return TRUE;
  });
  const HOOK(WideCharToMultiByte)
      convert([&](auto, UINT, DWORD, LPCWCH, int, char* out, int room, LPCCH, BOOL* used_default) {
        SetLastError(used_default ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
        if (used_default || room < std::ssize(korean)) return 0;
        return static_cast<int>(korean.copy(out, korean.size()));
      });
  EXPECT_EQ(to_multibyte(L"\xAC00", 50225, true), korean);
}

TEST(unicode, knows_the_code_pages_that_take_no_flags) {
  for (const int codepage : {42, 50220, 50229, 54936, 57002, 57011, 65000}) {
    EXPECT_FALSE(codepage_accepts_flags(codepage)) << codepage;
  }
  for (const int codepage : {latin1, 0, 50223, 57001, 57012}) {
    EXPECT_TRUE(codepage_accepts_flags(codepage)) << codepage;
  }
}

}  // namespace
}  // namespace kelmor::unicode
