// Lists that cut a text into their own elements. Each character of `delimiters` cuts by itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelmor {

// Keeps empty tokens: n delimiters give n + 1 tokens.
template <class Char>
class basic_split : public virtual std::vector<std::basic_string<Char>> {
 public:
  basic_split() = default;
  basic_split(std::basic_string_view<Char> text, std::basic_string_view<Char> delimiters);
};
using split = basic_split<char>;
using wsplit = basic_split<wchar_t>;

// Drops empty tokens.
template <class Char>
class basic_tokenize : public virtual std::vector<std::basic_string<Char>> {
 public:
  basic_tokenize(std::basic_string_view<Char> text, std::basic_string_view<Char> delimiters);
};
using tokenize = basic_tokenize<char>;
using wtokenize = basic_tokenize<wchar_t>;

// As tokenize, but what stands between double quotes is one token, even if empty. Text that runs
// straight into an opening quote is dropped, and a quote cannot be escaped.
class quoted_split : public virtual std::vector<std::string> {
 public:
  quoted_split(std::string_view text, std::string_view delimiters);
};

}  // namespace kelmor
