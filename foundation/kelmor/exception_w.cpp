#include "kelmor/exception_w.h"

#include <windows.h>

#include <utility>

#include "kelmor/format.h"
#include "kelmor/unicode.h"

namespace kelmor {

exception_w::exception_w(std::wstring message)
    : exception(std::string()), wide_message_(std::move(message)) {}

exception_w::exception_w(const wchar_t* pattern, ...) : exception(std::string()) {
  std::va_list arguments;
  va_start(arguments, pattern);
  wide_message_ = vwformat(pattern, arguments);
  va_end(arguments);
}

const char* exception_w::message() const {
  narrow();
  return message_.c_str();
}

const char* exception_w::name() const {
  narrow();
  return name_.c_str();
}

const wchar_t* exception_w::what_w() const {
  wide_text_ = wide_name_ + L'[' + wide_message_ + L']';
  return wide_text_.c_str();
}

const wchar_t* exception_w::message_w() const { return wide_message_.c_str(); }

const wchar_t* exception_w::name_w() const { return wide_name_.c_str(); }

void exception_w::narrow() const {
  if (narrowed_) return;
  name_ = unicode::to_multibyte(wide_name_, CP_ACP, false);
  message_ = unicode::to_multibyte(wide_message_, CP_ACP, false);
  narrowed_ = true;
}

}  // namespace kelmor
