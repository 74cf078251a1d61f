// Small operations on narrow and wide strings. Case is mapped unit by unit in the C runtime's
// locale; in the default one only A to Z and a to z change. Wide units beyond ASCII never change.
// A string that is modified must not overlap another argument.
#pragma once

#include <algorithm>
#include <cctype>
#include <locale>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelmor {

// Takes its unit from another argument, so that a literal will do.
template <class Char>
using text_view = std::type_identity_t<std::basic_string_view<Char>>;

namespace detail {

// The runtime's mappings are defined for the bytes of the locale's code page and nothing else.
template <class Char>
std::basic_string<Char>& map_case(std::basic_string<Char>& text, int (*map)(int)) {
  for (Char& unit : text) {
    const auto value = static_cast<std::make_unsigned_t<Char>>(unit);
    if (sizeof(Char) == 1 || value < 0x80) unit = static_cast<Char>(map(value));
  }
  return text;
}

}  // namespace detail

template <class Char>
std::basic_string<Char>& make_lower(std::basic_string<Char>& text) {
  return detail::map_case(text, std::tolower);
}

template <class Char>
std::basic_string<Char>& make_upper(std::basic_string<Char>& text) {
  return detail::map_case(text, std::toupper);
}

template <class Char>
std::basic_string<Char> to_lower(std::basic_string<Char> text) {
  make_lower(text);
  return text;
}

template <class Char>
std::basic_string<Char> to_upper(std::basic_string<Char> text) {
  make_upper(text);
  return text;
}

struct iequals {
  bool operator()(const std::string& left, const std::string& right) const;
  bool operator()(const std::wstring& left, const std::wstring& right) const;
};

struct iless {
  bool operator()(const std::string& left, const std::string& right) const;
};

template <class Char>
bool starts_with(const std::basic_string<Char>& text, text_view<Char> prefix) {
  return text.starts_with(prefix);
}

template <class Char>
bool ends_with(const std::basic_string<Char>& text, text_view<Char> suffix) {
  return text.ends_with(suffix);
}

template <class Char>
bool contains(const std::basic_string<Char>& text, text_view<Char> part) {
  return text.find(part) != text.npos;
}

// Inserted text is not searched again. An empty search text changes nothing.
template <class Char>
std::basic_string<Char>& replace_all(std::basic_string<Char>& text, text_view<Char> search,
                                     text_view<Char> replacement) {
  if (search.empty()) return text;
  for (std::size_t at = text.find(search); at != text.npos;
       at = text.find(search, at + replacement.size())) {
    text.replace(at, search.size(), replacement);
  }
  return text;
}

template <class Char>
std::basic_string<Char> replace_all_copy(std::basic_string<Char> text, text_view<Char> search,
                                         text_view<Char> replacement) {
  replace_all(text, search, replacement);
  return text;
}

template <class Char>
std::basic_string<Char> keep_chars(std::basic_string<Char> text, text_view<Char> set) {
  std::erase_if(text, [set](Char unit) { return set.find(unit) == set.npos; });
  return text;
}

// These two classify in the classic locale, whichever is the global one.
template <class Char>
bool all_digits(const std::basic_string<Char>& text) {
  return std::ranges::all_of(text,
                             [](Char unit) { return std::isdigit(unit, std::locale::classic()); });
}
bool has_visible(std::wstring_view text);

// Raises std::runtime_error for an unknown name. Call it before other threads map case.
void set_global_locale(const std::string& name);

}  // namespace kelmor
