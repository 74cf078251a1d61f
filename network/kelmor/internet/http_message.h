// The request and the response of the HTTP client, as plain values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "kelmor/internet/address.h"
#include "kelmor/text.h"

namespace kelmor::internet::http {

// An entry keeps the spelling of its name from when it was first stored.
using header_map = std::map<std::string, std::string, iless>;

// "http://" may be left out of the text, and no other scheme is known.
struct url_parts {
  explicit url_parts(std::string url);

  std::string host;  // in lower case
  std::uint16_t port = 80;
  std::string target;  // path and query, without the fragment
};

// The constructors take text in the ANSI code page, and ask the server to close the connection
// after its answer. To send characters which that code page lacks, `escape` their UTF-8 first.
struct request {
  request() = default;
  // Sets no "Host".
  request(const address::ip4& server, const std::string& target);
  // Resolves the host at once.
  explicit request(std::string url);

  address::ip4 endpoint;
  std::string path;  // as it goes on the request line
  header_map headers;
  std::string body;

 private:
  explicit request(const url_parts& url);
};

struct response {
  std::uint32_t status = 0;
  header_map headers;
  std::string body;  // without chunk framing
};

// Escapes spaces, control characters below them and all beyond ASCII. It leaves '%' alone, so
// escaping twice does no harm.
std::string escape(std::string_view text);
// Leaves a malformed escape as it is, and takes "%%" for '%' unless it ends the text.
std::string unescape(std::string_view text);

}  // namespace kelmor::internet::http
