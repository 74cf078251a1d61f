// Between the names that character sets go by in labels and Windows code pages. Any number of
// threads may look up at once.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "kelmor/unicode.h"

namespace kelmor::unicode {

// Case, '-' and '_' do not matter. A name that is not listed may give its code page by a number,
// which is not checked, as "cp850" and "ISO-8859-2" do. Any other gives latin1.
std::int32_t codepage_from_name(const std::string& name);

// Raises invalid_codepage for one that has no name.
std::string codepage_name(std::int32_t codepage);

using charset_table = std::map<std::string, std::int32_t>;
using codepage_table = std::map<std::int32_t, std::string>;

// The start-up code of any module that links the look-ups builds their tables with these two.
charset_table init_charset_codepages();
codepage_table init_codepage_names();

// The tables' init_priority. A static object is built after them, and so may look names up, unless
// it asks for a lower one.
inline constexpr int tables_priority = 1000;

}  // namespace kelmor::unicode
