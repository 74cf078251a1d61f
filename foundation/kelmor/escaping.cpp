#include "kelmor/escaping.h"

#include "kelmor/text.h"

namespace kelmor::coding::translate {
namespace {

bool is_one_of(char byte, std::string_view set) { return set.find(byte) != std::string_view::npos; }

// Not by std::locale: its first use takes a TLS index that a DLL never gives back.
bool is_alphanumeric(char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z');
}

void append_escaped(char marker, char byte, std::string& target) {
  std::string digits = encode_hex({&byte, 1});
  target += marker;
  target += make_upper(digits);
}

void append_unescaped(char marker, std::string_view text, std::string& target) {
  while (!text.empty()) {
    if (text.front() == marker && text.size() > 2) {
      target += decode_hex(text.substr(1, 2));
      text.remove_prefix(3);
    } else {
      target += text.front();
      text.remove_prefix(1);
    }
  }
}

std::string into_new_string(void (*append)(std::string_view, std::string&),
                            std::string_view input) {
  std::string result;
  result.reserve(input.size());
  append(input, result);
  return result;
}

}  // namespace

std::string encode_url(std::string_view source) { return into_new_string(encode_url, source); }

void encode_url(std::string_view source, std::string& target) {
  for (const char byte : source) {
    if (is_alphanumeric(byte) || is_one_of(byte, "-._")) {
      target += byte;
    } else {
      append_escaped('%', byte, target);
    }
  }
}

std::string decode_url(std::string_view text) { return into_new_string(decode_url, text); }

void decode_url(std::string_view text, std::string& target) { append_unescaped('%', text, target); }

std::string encode_quoted_printable(std::string_view source) {
  return into_new_string(encode_quoted_printable, source);
}

void encode_quoted_printable(std::string_view source, std::string& target) {
  for (const char byte : source) encode_quoted_printable(byte, target);
}

void encode_quoted_printable(char byte, std::string& target) {
  if (byte >= ' ' && byte <= '~' && !is_one_of(byte, "=\"?_")) {
    target += byte;
  } else {
    append_escaped('=', byte, target);
  }
}

std::string decode_quoted_printable(std::string_view text) {
  return into_new_string(decode_quoted_printable, text);
}

void decode_quoted_printable(std::string_view text, std::string& target) {
  append_unescaped('=', text, target);
}

}  // namespace kelmor::coding::translate
