#include "kelmor/variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kelmor/unicode.h"
#include "support/thrown.h"

namespace kelmor {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u64 top_bit = u64{1} << 63;

TEST(variant, converts_between_all_kinds) {
  struct row {
    variant value;
    bool boolean;
    u32 integer;
    u64 large;
    float floating;
    std::string text;
  };
  for (const auto& [value, boolean, integer, large, floating, text] : {
           row{variant(), false, 0, 0, 0, ""},
           row{variant(true), true, 1, 1, 1, "1"},
           row{variant(u64{0x100000005}), true, 5, 0x100000005, 0x1p32f, "4294967301"},
           row{variant(UINT64_MAX), true, UINT32_MAX, UINT64_MAX, 0x1p64f, "-1"},
           row{variant(-2.5f), true, u32(-2), u64(-2), -2.5f, "-2.500000"},
           row{variant("1"), true, 1, 1, 1, "1"},
           row{variant(L"1"), true, 1, 1, 1, "1"},
           row{variant("  -5.5x"), false, u32(-5), u64(-5), -5.5f, "  -5.5x"},
           row{variant(L" +1.5"), false, 1, 1, 1.5f, " +1.5"},
           row{variant("abc"), false, 0, 0, 0, "abc"},
           row{variant(static_cast<const wchar_t*>(nullptr)), false, 0, 0, 0, ""},
       }) {
    SCOPED_TRACE(text);
    const variant copy = value;
    EXPECT_EQ(copy.as_boolean(), boolean);
    EXPECT_EQ(copy.as_integer(), integer);
    EXPECT_EQ(copy.as_large(), large);
    EXPECT_EQ(copy.as_floating(), floating);
    EXPECT_EQ(copy.as_string(), text);
    EXPECT_EQ(copy.as_wstring(), std::wstring(text.begin(), text.end()));
  }
  EXPECT_THROW(variant(L"\x3042").as_string(), unicode::unmappable_character);
}

TEST(variant, numbers_out_of_range_have_fixed_results) {
  struct row {
    variant value;
    u32 integer;
    u64 large;
  };
  for (const auto& [value, integer, large] : {
           row{variant("99999999999"), INT32_MAX, 99999999999},
           row{variant(L"-99999999999"), 0x80000000, u64(-99999999999)},
           row{variant("-99999999999999999999"), 0x80000000, top_bit},
           row{variant(L"99999999999999999999"), INT32_MAX, INT64_MAX},
           row{variant(0x1p63f), 0, top_bit},
           row{variant(0x1.8p63f), 0, 0xC000000000000000},
           row{variant(0x1p64f), 0, top_bit},
           row{variant(-0x1p70f), 0, top_bit},
           row{variant(NAN), 0, top_bit},
       }) {
    SCOPED_TRACE(value.as_string());
    EXPECT_EQ(value.as_integer(), integer);
    EXPECT_EQ(value.as_large(), large);
  }
}

TEST(variant, shows_the_bytes_of_its_content) {
  const auto bytes = [](const variant& value) {
    return std::pair(int{value.type()},
                     std::string(static_cast<const char*>(value.data()), value.size()));
  };
  EXPECT_EQ(variant().data(), nullptr);
  EXPECT_EQ(variant().size(), 0u);
  EXPECT_EQ(bytes(variant(u32{'a'})), std::pair(1, std::string("a\0\0\0\0\0\0\0", 8)));
  EXPECT_EQ(bytes(variant(2.f)), std::pair(2, std::string("\0\0\0\x40", 4)));
  EXPECT_EQ(bytes(variant("ab")), std::pair(3, std::string("ab")));
  EXPECT_EQ(bytes(variant(L"ab")), std::pair(4, std::string("a\0b\0", 4)));
}

TEST(variant, orders_within_one_kind_only) {
  using row = std::pair<variant, variant>;
  for (const auto& [less, greater] :
       {row{u64{1}, top_bit}, row{-1.f, 1.f}, row{"z", "\xE9"}, row{L"a", L"ab"}}) {
    EXPECT_TRUE(less < greater);
    EXPECT_FALSE(greater < less);
  }
  EXPECT_FALSE(variant() < variant());
  EXPECT_EQ(THROWN(variant(1u) < variant(2.f)), "variant.type_mismatch[operator <() failed]");
}

}  // namespace
}  // namespace kelmor
