// THROWN(statement) is the what() of the exception that the statement raises, or "nothing". For
// the library's exceptions that is "dotted.name[message]", which pins down class and message.
#pragma once

#include <exception>
#include <string>

#define THROWN(...) support::thrown_by([&] { __VA_ARGS__; })

namespace support {

template <class Statement>
std::string thrown_by(Statement statement) {
  try {
    statement();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "nothing";
}

}  // namespace support
