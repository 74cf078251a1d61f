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

// Each builds its table when first called. A module calls both from its start-up code: before its
// threads look anything up, and so that the tables have a fixed place among its static objects.
const charset_table& init_charset_codepages();
const codepage_table& init_codepage_names();

}  // namespace kelmor::unicode
