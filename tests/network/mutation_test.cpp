// Damaged input must end in a result or in the library's exception for it. Anything else fails the
// test: another exception, a trap of the run-time checks, or the time limit.
#include "support/mutation.h"

#include <gtest/gtest.h>

#include "kelmor/charset.h"
#include "kelmor/escaping.h"
#include "kelmor/internet/http.h"
#include "kelmor/lines.h"
#include "kelmor/tokens.h"
#include "kelmor/variant.h"
#include "support/files.h"
#include "support/loopback.h"

namespace kelmor {
namespace {

namespace http = internet::http;
using namespace coding::translate;

TEST(mutated, http_responses) {
  const std::string valid[] = {
      "HTTP/1.1 200 OK\r\nServer: x\r\nContent-Length: 11\r\n\r\nhello world",
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 302 Found\r\nLocation: http://a/b\r\n\r\nmoved",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
      "chunked\r\n\r\n5;a=b\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\n",
  };
  constexpr std::size_t rounds = 3000;
  std::mt19937 random(1);
  std::vector<std::string> replies;
  while (replies.size() < rounds) {
    replies.push_back(support::mutate(valid[replies.size() % std::size(valid)], random));
  }
  const support::scripted_server server([&](const std::string& request) -> std::string_view {
    return replies.at(std::stoul(request.substr(request.find('/') + 1)));
  });

  std::size_t refused = 0;
  for (std::size_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE(testing::PrintToString(replies[round]));
    try {
      const http::response answer =
          http::get(http::request(server.url('/' + std::to_string(round))));
      EXPECT_LT(answer.body.size(), replies[round].size());
    } catch (const http::generic&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, rounds / 10);
  EXPECT_LT(refused, rounds * 9 / 10);
}

TEST(mutated, input_of_decoders) {
  using text = const std::string&;
  const std::string bytes = support::noise(40);
  const std::pair<std::string, std::function<void(text)>> decoders[] = {
      {encode_hex(bytes), [](text input) { decode_hex(input); }},
      {encode_base64(bytes), [](text input) { decode_base64(input, input.size() % 2); }},
      {encode_uu(bytes), [](text input) { decode_uu(input, input.size() % 2); }},
      {encode_url(bytes), [](text input) { decode_url(input); }},
      {encode_url(bytes), [](text input) { http::unescape(input); }},
      {encode_quoted_printable(bytes), [](text input) { decode_quoted_printable(input); }},
      {"http://host:80/path?query#fragment", [](text input) { http::url_parts{input}; }},
      {"ISO-8859-15", [](text input) { unicode::codepage_from_name(input); }},
      {"\x82\xA0\x82\xA2 abc", [](text input) { unicode::to_wide(input, 932); }},
      {"a+AOk-b", [](text input) { unicode::to_wide(input, CP_UTF7); }},
      {"a \"b c\" d", [](text input) { quoted_split(input, " "); }},
      {" -12345.678e9", [](text input) { variant(variant(input).as_floating()).as_large(); }},
      {"ffffffffffffffff",
       [value = std::uint64_t{}](text input) mutable { decode_hex(input, value); }},
      {"-9223372036854775807",
       [](text input) {
         std::uint64_t value = variant(input).as_integer();
         decode_decimal(input, value);
       }},
      {"a\r\nb\n\rc",
       [](text input) {
         line_reader reader(input);
         std::list<std::string> lines;
         reader.set_end_of_input();
         read_lines(reader, lines);
       }},
  };
  std::mt19937 random(2);
  int refused = 0;
  for (const auto& [valid, decode] : decoders) {
    for (int round = 0; round < 1000; ++round) {
      const std::string input = support::mutate(valid, random);
      SCOPED_TRACE(testing::PrintToString(input));
      try {
        decode(input);
      } catch (const exception&) {
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace kelmor
