// Conversion between UTF-16 and Windows code pages. Zero characters convert like any other, an
// empty text never fails, and failures are raised as the classes below, with an empty message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kelmor/exception.h"

namespace kelmor::unicode {

using generic = family<kelmor::exception, "unicode">;
using out_of_memory = family<generic, "out_of_memory">;
using invalid_codepage = family<generic, "invalid_codepage">;
using unmappable_character = family<generic, "unmappable_character">;

// The library's own code page, in which each byte is the UTF-16 unit of the same value.
inline constexpr std::int32_t latin1 = -1;

// A character that the code page lacks becomes a look-alike, if Windows knows one. Otherwise it
// becomes the default character, or raises if `strict`.
std::string to_multibyte(std::wstring_view text, std::int32_t codepage, bool strict);
// Invalid input raises.
std::wstring to_wide(std::string_view text, std::int32_t codepage);
// Whether the text survives a strict conversion there and back.
bool is_representable(std::wstring_view text, std::int32_t codepage);
std::string ansi_to_utf8(std::string_view text);

// False for the code pages, UTF-8 among them, in which Windows is not asked to report unmappable
// or invalid characters: there both conversions substitute silently.
bool codepage_accepts_flags(std::int32_t codepage);

}  // namespace kelmor::unicode
