#include "kelmor/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/hook.h"
#include "support/thrown.h"

namespace kelmor::unicode {
namespace {

// A look-up that built a table would race with those of other threads. The names are short enough
// to need no memory themselves.
TEST(charset, the_first_look_ups_find_the_tables_built) {
  const FAILING(malloc) allocation(nullptr, ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(codepage_from_name("utf8"), 65001);
  EXPECT_EQ(codepage_name(65001), "utf-8");
  EXPECT_FALSE(allocation.happened());
}

TEST(charset, names_give_code_pages_by_table_and_then_by_number) {
  using row = std::pair<const char*, std::int32_t>;
  for (const auto& [name, codepage] : {
           row{"UTF_-8", 65001},
           row{"US-ASCII", latin1},
           row{"ISO-IR-100", 1252},
           row{"ISO-8859-8-I", 38598},
           row{"ASMO-780", 780},
           row{"ISO_8859-5", 28595},
           row{"ISO-8859-15", 28605},
           row{"latin", 28590},
           row{"csISOLatin4", 28594},
           row{"latin5", 28599},
           row{"csISOLatin6", 28600},
           row{"latin7", 28603},
           row{"latin8", 28604},
           row{"Latin-9", 28605},
           row{"latin10", 28606},
           row{"windows-1252", 1252},
           row{"DOS-720", 720},
           row{"IBM037", 37},
           row{"cpx", 0},
           row{"klingon", latin1},
           row{"", latin1},
       }) {
    EXPECT_EQ(codepage_from_name(name), codepage) << name;
  }
}

TEST(charset, code_pages_give_their_preferred_names) {
  EXPECT_EQ(codepage_name(37), "IBM037");
  EXPECT_EQ(codepage_name(50222), "iso-2022-jp");
  EXPECT_EQ(THROWN(codepage_name(latin1)),
            "unicode.invalid_codepage[codepage -1 is not supported]");
}

TEST(charset, the_tables_are_whole_and_every_name_can_be_reached) {
  EXPECT_EQ(init_charset_codepages().size(), 104u);
  EXPECT_EQ(init_codepage_names().size(), 140u);
  for (const auto& [name, codepage] : init_charset_codepages()) {
    EXPECT_EQ(codepage_from_name(name), codepage) << name;
  }
}

}  // namespace
}  // namespace kelmor::unicode
