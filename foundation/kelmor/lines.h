// From a stream of bytes to lines, and back. An object belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "kelmor/byte_queue.h"

namespace kelmor {

// A line ends at CR, LF, CRLF or LFCR, and is available as soon as the first byte of its end is.
// The reader keeps every byte that it was given.
class line_reader {
 public:
  line_reader() = default;
  explicit line_reader(std::string_view bytes) { append(bytes); }

  // Withdraws the end of input.
  void append(std::string_view bytes);
  // Makes whatever follows the last line end, even nothing, one more line.
  void set_end_of_input() { end_of_input_ = true; }
  // How many bytes have been examined.
  std::size_t position() const { return scan_; }
  // False if no whole line is there yet.
  bool next_line(std::string& line);

 private:
  std::vector<char> buffer_;
  std::size_t line_start_ = 0;
  std::size_t scan_ = 0;
  char last_line_end_ = 0;  // the byte before scan_, if it ended a line
  bool end_of_input_ = false;
};

// Appends every available line to a deque, list or vector of strings.
template <class Container>
void read_lines(line_reader& reader, Container& lines) {
  for (std::string line; reader.next_line(line);) lines.push_back(line);
}

// A queue of bytes that is filled with lines, each followed by CRLF.
class line_writer {
 public:
  line_writer() = default;
  explicit line_writer(std::string_view line) { add_line(line); }
  explicit line_writer(const std::list<std::string>& lines) { add_lines(lines); }
  explicit line_writer(const std::vector<std::string>& lines) { add_lines(lines); }

  void add_line(std::string_view line);
  template <class Container>
  void add_lines(const Container& lines) {
    for (const std::string& line : lines) add_line(line);
  }

  // Both remove bytes from the front and return how many. take_all replaces its destination.
  std::size_t take(void* destination, std::size_t maximum);
  std::size_t take_all(std::string& destination);

 private:
  byte_queue output_;
};

}  // namespace kelmor
