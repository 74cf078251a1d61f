#include "kelmor/text.h"

#include <gtest/gtest.h>

#include "support/hook.h"

namespace kelmor {
namespace {

using namespace std::string_literals;

TEST(text, maps_only_ascii_letters_and_keeps_the_runtime_in_range) {
  const auto checked = [](auto real, int unit) {
    EXPECT_TRUE(unit >= 0 && unit <= 0xFF) << unit;
    return real(unit);
  };
  const HOOK(tolower) lower(checked);
  const HOOK(toupper) upper(checked);
  EXPECT_EQ(to_lower("\xC4@AZ[\xFF"s), "\xC4@az[\xFF");
  EXPECT_EQ(to_upper("\xE4`az{"s), "\xE4`AZ{");
  EXPECT_EQ(to_lower(L"\xC4\x0141\xFF21Z"s), L"\xC4\x0141\xFF21z");
  EXPECT_EQ(to_upper(L"\xDF\xE9\x0161z"s), L"\xDF\xE9\x0161Z");
}

TEST(text, compares_as_lower_case_unsigned_bytes) {
  EXPECT_TRUE(iequals()("Content-Length", "content-LENGTH"));
  EXPECT_TRUE(iequals()(L"aB", L"Ab"));
  EXPECT_FALSE(iequals()("a", "a "));

  const std::string ascending[] = {"_", "a", "abc", "ABCD", "B", "z", "\xE9"};
  for (const std::string& left : ascending) {
    for (const std::string& right : ascending) {
      EXPECT_EQ(iless()(left, to_upper(right)), &left < &right) << left << ' ' << right;
    }
  }
}

TEST(text, finds_parts_exactly) {
  EXPECT_TRUE(starts_with("abc"s, "") && ends_with(L"abc"s, L"bc") && contains("abc"s, "b"));
  EXPECT_FALSE(starts_with(""s, "a") || ends_with("abc"s, "BC") || contains(L"abc"s, L"ac"));
}

TEST(text, replaces_without_searching_the_replacement) {
  EXPECT_EQ(replace_all_copy("aaa"s, "a", "aa"), "aaaaaa");
  EXPECT_EQ(replace_all_copy("aabb"s, "ab", ""), "ab");
  EXPECT_EQ(replace_all_copy(L"abab"s, L"ab", L"b"), L"bb");
  EXPECT_EQ(replace_all_copy("aaa-"s, "aa", "b"), "ba-");
  EXPECT_EQ(replace_all_copy("abc"s, "x", "y"), "abc");
  EXPECT_EQ(replace_all_copy("abc"s, "", "x"), "abc");
}

TEST(text, replacing_does_not_move_the_rest_of_the_text_for_each_match) {
  std::string crlf, lf;
  for (int line = 0; line < 1000; ++line) {
    crlf += "line\r\n";
    lf += "line\n";
  }
  std::string text = crlf;
  std::size_t moved = 0;
  const auto count = [&](auto real, void* to, const void* from, std::size_t size) {
    return moved += size, real(to, from, size);
  };
  const HOOK(memmove) moving(count);
  const HOOK(memcpy) copying(count);
  EXPECT_TRUE(replace_all(text, "\r\n", "\n") == lf);
  EXPECT_TRUE(replace_all(text, "\n", "\r\n") == crlf);
  EXPECT_LT(moved, 10 * crlf.size());
}

TEST(text, filters_and_classifies) {
  EXPECT_EQ(keep_chars("a2-b1"s, "0123456789"), "21");
  EXPECT_TRUE(all_digits(""s) && all_digits(L"0189"s));
  EXPECT_FALSE(all_digits("12a"s) || all_digits("\xB2"s) || all_digits(L"-1"s));
  EXPECT_TRUE(has_visible(L" x "));
  EXPECT_FALSE(has_visible(L"") || has_visible(L" \t\x01"));
}

TEST(text, a_literal_does_wherever_the_text_is_not_modified) {
  EXPECT_EQ(to_lower("ABC"), "abc");
  EXPECT_EQ(to_upper(L"abc"), L"ABC");
  EXPECT_TRUE(starts_with("abc", "a") && ends_with(L"abc", L"c") && contains("abc", "b"s));
  EXPECT_EQ(replace_all_copy(L"a-b", L"-", L"+"), L"a+b");
  EXPECT_EQ(keep_chars("a-b", "ab"), "ab");
  const char* const pointer = "12";
  EXPECT_TRUE(all_digits(L"12") && all_digits(pointer) && all_digits(std::string_view("12a", 2)));
  EXPECT_FALSE(all_digits("12\0"s));
}

TEST(text, narrow_case_follows_the_global_locale) {
  EXPECT_THROW(set_global_locale("no such locale"), std::runtime_error);
  EXPECT_EQ(to_lower("\xC4"s), "\xC4");
  set_global_locale("German");
  EXPECT_EQ(to_lower("\xC4"s), "\xE4");
  set_global_locale("C");
  EXPECT_EQ(to_lower("\xC4"s), "\xC4");
}

}  // namespace
}  // namespace kelmor
