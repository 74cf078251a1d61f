#include "kelmor/format.h"

#include <cstdio>
#include <memory>

#include "kelmor/exception.h"

namespace kelmor {
namespace {

constexpr std::size_t first_capacity = 1024;

// A va_list is a plain pointer on Windows, so each callee reads the arguments from their start.
template <class Char, class Print, class Measure>
std::basic_string<Char> print_growing(Print print, Measure measure, const Char* pattern,
                                      std::va_list arguments) {
  for (std::size_t capacity = first_capacity;; capacity *= 2) {
    const auto buffer = std::make_unique_for_overwrite<Char[]>(capacity);
    const int count = print(buffer.get(), capacity, pattern, arguments);
    if (count >= 0) return {buffer.get(), static_cast<std::size_t>(count)};

    // The runtime gives one answer for "too long" and "impossible"; only the first is worth more
    // room.
    const int needed = measure(pattern, arguments);
    if (needed < 0 || static_cast<std::size_t>(needed) < capacity) {
      throw exception(std::string("formatting failed"));
    }
  }
}

}  // namespace

std::string vformat(const char* pattern, std::va_list arguments) {
  return print_growing(_vsnprintf, _vscprintf, pattern, arguments);
}

std::wstring vwformat(const wchar_t* pattern, std::va_list arguments) {
  return print_growing(_vsnwprintf, _vscwprintf, pattern, arguments);
}

std::string format(const char* pattern, ...) {
  std::va_list arguments;
  va_start(arguments, pattern);
  std::string text = vformat(pattern, arguments);
  va_end(arguments);
  return text;
}

std::wstring wformat(const wchar_t* pattern, ...) {
  std::va_list arguments;
  va_start(arguments, pattern);
  std::wstring text = vwformat(pattern, arguments);
  va_end(arguments);
  return text;
}

}  // namespace kelmor
