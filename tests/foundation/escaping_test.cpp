#include "kelmor/escaping.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/thrown.h"

namespace kelmor::coding::translate {
namespace {

TEST(escaping, each_codec_keeps_its_own_set) {
  EXPECT_EQ(encode_url("aZ9-._ /~+\xE9"), "aZ9-._%20%2F%7E%2B%E9");
  EXPECT_EQ(encode_url("/09:@AZ[`az{"), "%2F09%3A%40AZ%5B%60az%7B");
  EXPECT_EQ(encode_quoted_printable("a= ~?\t_\"\x7F\xE9"), "a=3D ~=3F=09=5F=22=7F=E9");

  const std::string bytes = support::noise(3000);
  EXPECT_EQ(decode_url(encode_url(bytes)), bytes);
  EXPECT_EQ(decode_quoted_printable(encode_quoted_printable(bytes)), bytes);
}

TEST(escaping, a_marker_too_near_the_end_is_copied) {
  EXPECT_EQ(decode_url("+%4a%4A"), "+JJ");
  EXPECT_EQ(decode_url("%41%4"), "A%4");
  EXPECT_EQ(decode_quoted_printable("_=41="), "_A=");
}

TEST(escaping, a_marker_without_hex_digits_raises) {
  std::string target = ">";
  EXPECT_EQ(THROWN(decode_url("a%%41", target)),
            "translate.invalid_codeword[Invalid Codeword 0x25]");
  EXPECT_EQ(target, ">a");
  EXPECT_THROW(decode_quoted_printable("soft=\r\nbreak"), invalid_codeword);
}

}  // namespace
}  // namespace kelmor::coding::translate
