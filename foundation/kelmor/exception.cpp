#include "kelmor/exception.h"

#include <utility>

#include "kelmor/format.h"

namespace kelmor {

exception::exception(std::string message) : message_(std::move(message)) {}

exception::exception(const char* pattern, ...) {
  std::va_list arguments;
  va_start(arguments, pattern);
  message_ = vformat(pattern, arguments);
  va_end(arguments);
}

const char* exception::what() const noexcept {
  try {
    text_ = std::string(name()) + '[' + message() + ']';
    return text_.c_str();
  } catch (const std::exception&) {
    return "[text unavailable]";
  }
}

const char* exception::message() const { return message_.c_str(); }

const char* exception::name() const { return name_.c_str(); }

void exception::extend_name(const char* short_name) {
  if (!name_.empty()) name_ += '.';
  name_ += short_name;
}

}  // namespace kelmor
