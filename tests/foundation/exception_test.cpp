#include "kelmor/exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "kelmor/exception_w.h"
#include "kelmor/format.h"
#include "kelmor/radix.h"
#include "kelmor/unicode.h"
#include "support/hook.h"
#include "support/thrown.h"

namespace kelmor {
namespace {

using namespace std::string_literals;

TEST(exception, names_follow_the_chain_of_parents) {
  EXPECT_STREQ(exception("x%d[]", 7).what(), "[x7[]]");
  EXPECT_STREQ(unicode::generic("").what(), "unicode[]");

  const coding::translate::invalid_codeword original("100%");
  const auto copy = original;
  EXPECT_STREQ(copy.name(), "translate.invalid_codeword");
  EXPECT_STREQ(copy.message(), "100%");
  EXPECT_STREQ(copy.what(), "translate.invalid_codeword[100%]");
  EXPECT_THROW(throw copy, coding::translate::generic);
}

TEST(exception, what_falls_back_when_memory_runs_out) {
  const exception error(std::string(100, 'm'));
  const char* text = nullptr;
  {
    const FAILING(malloc) failure(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    text = error.what();
  }
  EXPECT_STREQ(text, "[text unavailable]");
  EXPECT_EQ(error.what(), '[' + std::string(100, 'm') + ']');
}

TEST(exception_w, answers_in_both_widths) {
  const exception_w wide(L"%d \x3042", 42);
  EXPECT_STREQ(wide.what_w(), L"[42 \x3042]");
  EXPECT_STREQ(wide.message_w(), L"42 \x3042");
  EXPECT_STREQ(wide.name_w(), L"");
  EXPECT_STREQ(static_cast<const exception&>(wide).message(), "42 ?");
  EXPECT_EQ(THROWN(throw wide), "[42 ?]");
}

TEST(exception_w, narrows_until_that_has_succeeded_once) {
  const exception_w wide(std::wstring(L"100%"));
  int calls = 0;
  const HOOK(GetCPInfo)
      hook([&](auto real, auto... arguments) { return ++calls > 2 && real(arguments...); });
  EXPECT_THROW(wide.message(), unicode::invalid_codepage);
  EXPECT_STREQ(wide.what(), "[text unavailable]");
  EXPECT_STREQ(wide.what(), "[100%]");
  EXPECT_STREQ(wide.name(), "");
  EXPECT_EQ(calls, 3);
}

TEST(format, gives_exactly_the_formatted_characters) {
  EXPECT_EQ(format(""), "");
  EXPECT_EQ(format("a%cb", 0), "a\0b"s);
  EXPECT_EQ(format("%I64d 0x%.8x", -(1LL << 40), 0xABu), "-1099511627776 0x000000ab");

  for (const std::size_t size : {1023u, 1024u, 1025u, 9000u}) {
    const std::string filler(size - 2, 'x');
    EXPECT_EQ(format("%d%s%d", 1, filler.c_str(), 2), '1' + filler + '2');
    const std::wstring wide(size - 2, L'\x20AC');
    EXPECT_EQ(wformat(L"%d%ls%d", 1, wide.c_str(), 2), L'1' + wide + L'2');
  }
}

TEST(format, gives_up_when_room_is_not_the_problem) {
  const HOOK(_vsnprintf) hook([](auto...) { return -1; });
  EXPECT_EQ(THROWN(format("%d", 1)), "[formatting failed]");
}

}  // namespace
}  // namespace kelmor
