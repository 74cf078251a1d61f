#include "kelmor/unicode.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace kelmor::unicode {
namespace {

// A stateful code page adds an announcement before the text and a return to ASCII after it, which
// its largest character size does not count.
constexpr std::size_t shift_sequence_room = 16;

int to_count(std::size_t size) {
  if (size > INT_MAX) throw out_of_memory("");
  return static_cast<int>(size);
}

std::string to_latin1(std::wstring_view text, bool strict) {
  std::string result;
  result.reserve(text.size());
  for (const wchar_t unit : text) {
    if (unit > 0xFF && strict) throw unmappable_character("");
    result += unit > 0xFF ? '?' : static_cast<char>(unit);
  }
  return result;
}

std::wstring from_latin1(std::string_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (const char byte : text) result += static_cast<unsigned char>(byte);
  return result;
}

}  // namespace

std::string to_multibyte(std::wstring_view text, std::int32_t codepage, bool strict) {
  if (text.empty()) return {};
  if (codepage == latin1) return to_latin1(text, strict);

  CPINFO info{};
  if (!GetCPInfo(static_cast<UINT>(codepage), &info)) throw invalid_codepage("");
  const int capacity = to_count(info.MaxCharSize * text.size() + shift_sequence_room);
  std::string result(static_cast<std::size_t>(capacity), '\0');

  BOOL used_default = FALSE;
  const int count = WideCharToMultiByte(static_cast<UINT>(codepage), 0, text.data(),
                                        to_count(text.size()), result.data(), capacity, nullptr,
                                        codepage_accepts_flags(codepage) ? &used_default : nullptr);
  if (strict && used_default) throw unmappable_character("");
  if (count == 0) {
    switch (GetLastError()) {
      case ERROR_INSUFFICIENT_BUFFER: throw out_of_memory("");
      case ERROR_INVALID_PARAMETER: throw unmappable_character("");  // the code page is known good
      default: throw generic("");
    }
  }
  result.resize(static_cast<std::size_t>(count));
  return result;
}

std::wstring to_wide(std::string_view text, std::int32_t codepage) {
  if (text.empty()) return {};
  if (codepage == latin1) return from_latin1(text);

  const int size = to_count(text.size());
  std::wstring result(text.size(), L'\0');
  const DWORD flags = codepage_accepts_flags(codepage) ? MB_ERR_INVALID_CHARS : 0;
  const int count = MultiByteToWideChar(static_cast<UINT>(codepage), flags, text.data(), size,
                                        result.data(), size);
  if (count == 0) {
    switch (GetLastError()) {
      case ERROR_INSUFFICIENT_BUFFER: throw out_of_memory("");
      case ERROR_INVALID_PARAMETER: throw invalid_codepage("");
      case ERROR_NO_UNICODE_TRANSLATION: throw unmappable_character("");
      default: throw generic("");
    }
  }
  result.resize(static_cast<std::size_t>(count));
  return result;
}

bool is_representable(std::wstring_view text, std::int32_t codepage) {
  try {
    return to_wide(to_multibyte(text, codepage, true), codepage) == text;
  } catch (const invalid_codepage&) {
    return false;
  } catch (const unmappable_character&) {
    return false;
  }
}

std::string ansi_to_utf8(std::string_view text) {
  return to_multibyte(to_wide(text, CP_ACP), CP_UTF8, true);
}

bool codepage_accepts_flags(std::int32_t codepage) {
  constexpr std::int32_t flagless[] = {42,    50220, 50221, 50222,   50225,  50227,
                                       50229, 52936, 54936, CP_UTF7, CP_UTF8};
  const bool is_iscii = codepage >= 57002 && codepage <= 57011;
  return !is_iscii && std::ranges::find(flagless, codepage) == std::end(flagless);
}

}  // namespace kelmor::unicode
