#include "kelmor/internet/http_message.h"

#include <utility>

#include "kelmor/radix.h"
#include "kelmor/unicode.h"
#include "kelmor/variant.h"

namespace kelmor::internet::http {

namespace translate = coding::translate;

url_parts::url_parts(std::string url) {
  constexpr std::string_view scheme = "http://";
  if (starts_with(to_lower(url), scheme)) url.erase(0, scheme.size());
  url = url.substr(0, url.find('#'));

  const std::string authority = url.substr(0, url.find_first_of("/?"));
  const std::size_t colon = authority.find(':');
  host = to_lower(authority.substr(0, colon));
  if (colon != std::string::npos) {
    port = static_cast<std::uint16_t>(variant(authority.substr(colon + 1)).as_integer());
  }

  target = url.substr(authority.size());
  if (!starts_with(target, "/")) target = '/' + target;
}

request::request(const address::ip4& server, const std::string& target)
    : endpoint(server),
      path(escape(unicode::ansi_to_utf8(target))),
      headers{{"Connection", "close"}} {}

request::request(std::string url) : request(url_parts(std::move(url))) {}

request::request(const url_parts& url) : request(address::ip4(url.host, url.port), url.target) {
  headers["Host"] = url.host;
}

std::string escape(std::string_view text) {
  std::string result;
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if (value > ' ' && value < 0x80) {
      result += byte;
    } else {
      result += '%';
      translate::encode_hex({&byte, 1}, result);
    }
  }
  return result;
}

std::string unescape(std::string_view text) {
  std::string result;
  for (std::size_t at = 0; at < text.size(); ++at) {
    result += text[at];
    if (text[at] != '%' || at + 2 >= text.size()) continue;
    if (text[at + 1] == '%') {
      ++at;
      continue;
    }
    try {
      result.back() = translate::decode_hex(text.substr(at + 1, 2)).front();
      at += 2;
    } catch (const translate::generic&) {
      // Not an escape after all.
    }
  }
  return result;
}

}  // namespace kelmor::internet::http
