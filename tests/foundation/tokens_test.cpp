#include "kelmor/tokens.h"

#include <gmock/gmock.h>

namespace kelmor {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(split, keeps_empty_tokens) {
  EXPECT_THAT(split(), IsEmpty());
  EXPECT_THAT(split("", ","), ElementsAre(""));
  EXPECT_THAT(split("a,;b,", ",;"), ElementsAre("a", "", "b", ""));
  EXPECT_THAT(wsplit(L"a,b", L""), ElementsAre(L"a,b"));
}

TEST(tokenize, drops_empty_tokens) {
  EXPECT_THAT(tokenize("  a, b;c", ", ;"), ElementsAre("a", "b", "c"));
  EXPECT_THAT(wtokenize(L"ab ", L" "), ElementsAre(L"ab"));
  EXPECT_THAT(tokenize("   ", " "), IsEmpty());
}

TEST(quoted_split, keeps_quoted_text_together) {
  EXPECT_THAT(quoted_split("", " "), IsEmpty());
  EXPECT_THAT(quoted_split(R"(a  "b c" "" d)", " "), ElementsAre("a", "b c", "", "d"));
  EXPECT_THAT(quoted_split(R"(x="y z"b)", " "), ElementsAre("y z", "b"));
  EXPECT_THAT(quoted_split(R"("a""b c)", " "), ElementsAre("a", "b c"));
}

}  // namespace
}  // namespace kelmor
