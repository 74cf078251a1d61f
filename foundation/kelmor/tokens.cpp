#include "kelmor/tokens.h"

namespace kelmor {

template <class Char>
basic_split<Char>::basic_split(std::basic_string_view<Char> text,
                               std::basic_string_view<Char> delimiters) {
  for (;;) {
    const std::size_t end = text.find_first_of(delimiters);
    this->emplace_back(text.substr(0, end));
    if (end == text.npos) return;
    text.remove_prefix(end + 1);
  }
}

template <class Char>
basic_tokenize<Char>::basic_tokenize(std::basic_string_view<Char> text,
                                     std::basic_string_view<Char> delimiters) {
  for (std::size_t start = text.find_first_not_of(delimiters); start != text.npos;) {
    const std::size_t end = text.find_first_of(delimiters, start);
    this->emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(delimiters, end);
  }
}

template class basic_split<char>;
template class basic_split<wchar_t>;
template class basic_tokenize<char>;
template class basic_tokenize<wchar_t>;

quoted_split::quoted_split(std::string_view text, std::string_view delimiters) {
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '"') {
      if (quoted) emplace_back(text.substr(start, at - start));
      quoted = !quoted;
      start = at + 1;
    } else if (!quoted && delimiters.find(text[at]) != std::string_view::npos) {
      if (start != at) emplace_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  if (start != text.size()) emplace_back(text.substr(start));
}

}  // namespace kelmor
