#include "kelmor/internet/error_map.h"

#include <exception>

#include "kelmor/format.h"
#include "kelmor/internet/environment.h"
#include "kelmor/internet/transport.h"

namespace kelmor::internet {
namespace {

// The environment's own calls pair these two the other way round.
constexpr error_rule subsystem_errors[] = {
    {WSAENETDOWN, raise<environment::subsystem_not_ready>},
    {WSANOTINITIALISED, raise<environment::subsystem_failed>},
};

void raise_if_listed(const char* call, int code, std::span<const error_rule> rules) {
  for (const error_rule& rule : rules) {
    if (rule.code == code) rule.raise(format("%s() failed", call));
  }
}

}  // namespace

void raise_error(const char* call, int code, std::span<const error_rule> rules, raiser otherwise) {
  raise_if_listed(call, code, rules);
  otherwise(format("%s() returned status 0x%.8x", call, code));
  std::terminate();  // a raiser does not return, which its type cannot say
}

void raise_transport_error(const char* call, std::span<const error_rule> rules) {
  const int code = WSAGetLastError();
  raise_if_listed(call, code, subsystem_errors);
  raise_error(call, code, rules, raise<transport::generic>);
}

}  // namespace kelmor::internet
