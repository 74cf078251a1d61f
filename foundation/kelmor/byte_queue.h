// Bytes that go in at the back and come out at the front, in blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace kelmor {

class byte_queue : public std::deque<char> {
 public:
  void put(std::string_view bytes) { insert(end(), bytes.begin(), bytes.end()); }

  // Moves at most `maximum` bytes out and returns how many.
  std::size_t take(char* destination, std::size_t maximum) {
    const std::size_t count = std::min(maximum, size());
    const auto last = begin() + static_cast<difference_type>(count);
    std::copy(begin(), last, destination);
    erase(begin(), last);
    return count;
  }

  // The same, replacing what the string held.
  void take(std::string& destination, std::size_t maximum) {
    destination.resize(std::min(maximum, size()));
    take(destination.data(), destination.size());
  }
};

}  // namespace kelmor
