#include "kelmor/radix.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/thrown.h"

namespace kelmor::coding::translate {
namespace {

TEST(radix, encodes_values_in_front_of_the_target) {
  EXPECT_EQ(encode_hex(0), "0");
  EXPECT_EQ(encode_hex(UINT64_MAX), "ffffffffffffffff");
  EXPECT_EQ(encode_base64(0, false), "A");
  EXPECT_EQ(encode_base64(UINT64_MAX, true), "P//////////=");
  EXPECT_EQ(encode_uu(64), "! ");

  std::string target = "xy";
  encode_base64(0, target, true);
  encode_hex(10, target);
  EXPECT_EQ(target, "aAxy=");
}

TEST(radix, encodes_bytes_without_padding) {
  EXPECT_EQ(encode_hex("\x01\xAB"), "01ab");
  EXPECT_EQ(encode_base64("a"), "YQ");
  EXPECT_EQ(encode_base64("ab"), "YWI");
  EXPECT_EQ(encode_base64("\xFB\xFF\xBF"), "+/+/");
  EXPECT_EQ(encode_uu("abc"), "86)C");

  std::string target = "xy";
  encode_uu("abc", target);
  EXPECT_EQ(target, "xy86)C");
}

TEST(radix, decodes_what_it_encodes) {
  for (const std::size_t size : {0u, 1u, 2u, 3000u}) {
    const std::string bytes = support::noise(size);
    EXPECT_EQ(decode_hex(encode_hex(bytes)), bytes);
    EXPECT_EQ(decode_base64(encode_base64(bytes), true), bytes);
    EXPECT_EQ(decode_uu(encode_uu(bytes), true), bytes);
  }
  EXPECT_EQ(decode_hex("ABcdE"), "\xAB\xCD");
  EXPECT_EQ(decode_base64("Y=Q==", true), "a");
  EXPECT_EQ(decode_uu("````", true), std::string(3, '\0'));
}

TEST(radix, strict_decoding_stops_at_a_foreign_character) {
  std::string target = ">";
  EXPECT_EQ(THROWN(decode_base64("YWJj\r\nYQ", target, true)),
            "translate.invalid_codeword[Invalid Codeword 0x0D]");
  decode_hex("4 1", target, false);
  decode_uu("8z6)C", target, false);
  EXPECT_EQ(target, ">abcAabc");
  EXPECT_EQ(decode_base64("YWJj\r\nYQ", false), "abca");
  EXPECT_EQ(THROWN(decode_hex("\xE9")), "translate.invalid_codeword[Invalid Codeword 0xE9]");

  std::uint64_t value = 0;
  EXPECT_THROW(decode_base64("B!B", value, true), invalid_codeword);
  EXPECT_EQ(value, 1u);
}

TEST(radix, shifts_symbols_into_the_value) {
  std::uint64_t value = 1;
  decode_hex("1a;e", value);
  EXPECT_EQ(value, 0x11AEu);
  decode_hex("10000000000000000", value);
  EXPECT_EQ(value, 0u);
  decode_uu("!z ", value, false);
  EXPECT_EQ(value, 64u);
}

TEST(radix, reads_decimals_as_signed_and_clamped) {
  using row = std::pair<const char*, std::uint64_t>;
  for (const auto& [text, expected] : {row{" +12abc", 12}, row{"abc", 0}, row{"-1", UINT64_MAX},
                                       row{"99999999999999999999", INT64_MAX}}) {
    std::uint64_t value = 5;
    decode_decimal(text, value);
    EXPECT_EQ(value, expected) << text;
  }
}

}  // namespace
}  // namespace kelmor::coding::translate
