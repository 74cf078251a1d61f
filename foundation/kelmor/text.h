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
#include <utility>

namespace kelmor {

// A Text is a string, a view, a literal or a pointer to terminated text, narrow or wide.
template <class Text>
using unit_of = std::remove_cvref_t<decltype(std::declval<const Text&>()[0])>;
template <class Text>
using string_of = std::basic_string<unit_of<Text>>;
template <class Text>
using view_of = std::basic_string_view<unit_of<Text>>;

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

template <class Text>
string_of<Text> to_lower(const Text& text) {
  string_of<Text> copy(text);
  make_lower(copy);
  return copy;
}

template <class Text>
string_of<Text> to_upper(const Text& text) {
  string_of<Text> copy(text);
  make_upper(copy);
  return copy;
}

struct iequals {
  bool operator()(const std::string& left, const std::string& right) const;
  bool operator()(const std::wstring& left, const std::wstring& right) const;
};

struct iless {
  bool operator()(const std::string& left, const std::string& right) const;
};

template <class Text>
bool starts_with(const Text& text, view_of<Text> prefix) {
  return view_of<Text>(text).starts_with(prefix);
}

template <class Text>
bool ends_with(const Text& text, view_of<Text> suffix) {
  return view_of<Text>(text).ends_with(suffix);
}

template <class Text>
bool contains(const Text& text, view_of<Text> part) {
  return view_of<Text>(text).find(part) != part.npos;
}

// Inserted text is not searched again. An empty search text changes nothing.
template <class Char>
std::basic_string<Char>& replace_all(std::basic_string<Char>& text, view_of<Char*> search,
                                     view_of<Char*> replacement) {
  std::size_t at = search.empty() ? text.npos : text.find(search);
  if (at == text.npos) return text;

  std::basic_string<Char> result;
  result.reserve(text.size());
  std::size_t done = 0;
  for (; at != text.npos; at = text.find(search, done)) {
    result.append(text, done, at - done).append(replacement);
    done = at + search.size();
  }
  return text = std::move(result.append(text, done));
}

template <class Text>
string_of<Text> replace_all_copy(const Text& text, view_of<Text> search,
                                 view_of<Text> replacement) {
  string_of<Text> copy(text);
  replace_all(copy, search, replacement);
  return copy;
}

template <class Text>
string_of<Text> keep_chars(const Text& text, view_of<Text> set) {
  string_of<Text> copy(text);
  std::erase_if(copy, [set](auto unit) { return set.find(unit) == set.npos; });
  return copy;
}

// These two classify in the classic locale, whichever is the global one.
template <class Text>
bool all_digits(const Text& text) {
  return std::ranges::all_of(view_of<Text>(text),
                             [](auto unit) { return std::isdigit(unit, std::locale::classic()); });
}
bool has_visible(std::wstring_view text);

// Raises std::runtime_error for an unknown name. Call it before other threads map case.
void set_global_locale(const std::string& name);

}  // namespace kelmor
