// Damage to valid input, the same on every run.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace support {

// One to four edits, favouring the characters that parsers act on.
inline std::string mutate(std::string text, std::mt19937& random) {
  constexpr std::string_view significant = "\r\n :;%=\"-0f";
  const auto below = [&](std::size_t bound) { return random() % bound; };
  for (std::size_t edits = 1 + below(4); edits > 0; --edits) {
    const std::size_t at = below(text.size() + 1);
    switch (below(6)) {
      case 0: text.replace(at, 1, 1, static_cast<char>(random())); break;
      case 1: text.replace(at, 1, 1, significant[below(significant.size())]); break;
      case 2: text.insert(at, 1 + below(20), '9'); break;
      case 3: text.insert(at, text.substr(below(text.size() + 1), 30)); break;
      case 4: text.erase(at, 1 + below(8)); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

}  // namespace support
