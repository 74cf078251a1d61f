#include "kelmor/text.h"

#include <clocale>
#include <stdexcept>

namespace kelmor {

bool iequals::operator()(const std::string& left, const std::string& right) const {
  return to_lower(left) == to_lower(right);
}

bool iequals::operator()(const std::wstring& left, const std::wstring& right) const {
  return to_lower(left) == to_lower(right);
}

bool iless::operator()(const std::string& left, const std::string& right) const {
  return to_lower(left) < to_lower(right);
}

bool has_visible(std::wstring_view text) {
  return std::ranges::any_of(text, [&classic = std::locale::classic()](wchar_t unit) {
    return std::isprint(unit, classic) && !std::isspace(unit, classic);
  });
}

void set_global_locale(const std::string& name) {
  try {
    std::locale::global(std::locale(name));
  } catch (const std::runtime_error&) {
    // MinGW's C++ library knows no locale but "C". Case mapping needs only the C runtime's.
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the caller sets the locale before other threads run.
    if (!std::setlocale(LC_ALL, name.c_str())) throw;
  }
}

}  // namespace kelmor
