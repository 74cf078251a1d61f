// How the network layer turns an error code into an exception. For its own use.
#pragma once

#include <span>
#include <string>

namespace kelmor::internet {

using raiser = void (*)(const std::string& message);

template <class Exception>
void raise(const std::string& message) {
  throw Exception(message);
}

struct error_rule {
  int code;
  raiser raise;
};

// Raises by the code's rule, with "call() failed"; or, if it has none, by `otherwise`, with a
// message that holds the code.
[[noreturn]] void raise_error(const char* call, int code, std::span<const error_rule> rules,
                              raiser otherwise);

// The same for a transport's call, which has just failed, with the rules that all those share.
[[noreturn]] void raise_transport_error(const char* call, std::span<const error_rule> rules = {});

}  // namespace kelmor::internet
