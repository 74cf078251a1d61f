#include "kelmor/lines.h"

namespace kelmor {

void line_reader::append(std::string_view bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  end_of_input_ = false;
}

bool line_reader::next_line(std::string& line) {
  const auto cut_line_at = [&](std::size_t end) {
    line.assign(buffer_.data() + line_start_, buffer_.data() + end);
    line_start_ = scan_;
  };

  while (scan_ < buffer_.size()) {
    const char byte = buffer_[scan_++];
    if (byte != '\r' && byte != '\n') {
      last_line_end_ = 0;
    } else if (last_line_end_ != 0 && byte != last_line_end_) {  // the second half of a pair
      last_line_end_ = 0;
      line_start_ = scan_;
    } else {
      last_line_end_ = byte;
      cut_line_at(scan_ - 1);
      return true;
    }
  }
  if (!end_of_input_) return false;

  cut_line_at(scan_);
  end_of_input_ = false;
  last_line_end_ = 0;
  return true;
}

void line_writer::add_line(std::string_view line) {
  output_.put(line);
  output_.put("\r\n");
}

std::size_t line_writer::take(void* destination, std::size_t maximum) {
  return output_.take(static_cast<char*>(destination), maximum);
}

std::size_t line_writer::take_all(std::string& destination) {
  output_.take(destination, output_.size());
  return destination.size();
}

}  // namespace kelmor
