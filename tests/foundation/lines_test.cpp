#include "kelmor/lines.h"

#include <gmock/gmock.h>

namespace kelmor {
namespace {

using testing::ElementsAre;

TEST(line_reader, pairs_line_ends_wherever_the_input_is_cut) {
  const std::string input = "a\r\nb\n\rc\r\rd\n\n\r\ne";
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    line_reader reader(input.substr(0, cut));
    std::vector<std::string> lines;
    read_lines(reader, lines);
    reader.append(input.substr(cut));
    reader.set_end_of_input();
    read_lines(reader, lines);
    EXPECT_THAT(lines, ElementsAre("a", "b", "c", "", "d", "", "", "e")) << cut;
    EXPECT_EQ(reader.position(), input.size());
  }
}

TEST(line_reader, the_end_of_input_yields_one_line_unless_withdrawn) {
  line_reader reader;
  std::deque<std::string> lines;
  reader.set_end_of_input();
  read_lines(reader, lines);
  read_lines(reader, lines);
  EXPECT_THAT(lines, ElementsAre(""));

  reader.set_end_of_input();
  reader.append("unfinished");
  std::string line;
  EXPECT_FALSE(reader.next_line(line));
}

TEST(line_writer, hands_out_lines_as_bytes) {
  line_writer writer(std::list<std::string>{"x", ""});
  writer.add_lines(std::vector<std::string>{"y"});
  char front[3] = {};
  EXPECT_EQ(writer.take(front, 2), 2u);
  EXPECT_STREQ(front, "x\r");

  std::string rest = "stale";
  EXPECT_EQ(writer.take_all(rest), 6u);
  EXPECT_EQ(rest, "\n\r\ny\r\n");
  EXPECT_EQ(writer.take(front, 2), 0u);
  EXPECT_EQ(line_writer("z").take_all(rest), 3u);
}

}  // namespace
}  // namespace kelmor
