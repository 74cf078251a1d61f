// Two codecs that write a byte as a marker and two upper-case hex digits.
//
// The forms with a target append to it, and their input must not overlap it. Decoding copies a
// marker that has fewer than two characters after it; if they are there but are not hex digits, it
// raises invalid_codeword and leaves what it had decoded so far.
#pragma once

#include <string>
#include <string_view>

#include "kelmor/radix.h"

namespace kelmor::coding::translate {

// Escapes all but letters, digits, '-', '.' and '_'. A '+' never stands for a space.
std::string encode_url(std::string_view source);
void encode_url(std::string_view source, std::string& target);
std::string decode_url(std::string_view text);
void decode_url(std::string_view text, std::string& target);

// Escapes '=', '"', '?', '_' and all that is not printable ASCII. There are no soft line breaks.
std::string encode_quoted_printable(std::string_view source);
void encode_quoted_printable(std::string_view source, std::string& target);
void encode_quoted_printable(char byte, std::string& target);
std::string decode_quoted_printable(std::string_view text);
void decode_quoted_printable(std::string_view text, std::string& target);

}  // namespace kelmor::coding::translate
