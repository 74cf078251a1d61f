#include "kelmor/internet/http.h"

#include <algorithm>

#include "kelmor/internet/tcp.h"
#include "kelmor/radix.h"
#include "kelmor/tokens.h"
#include "kelmor/variant.h"

namespace kelmor::internet::http {
namespace {

namespace tcp = transport::tcp;
namespace translate = coding::translate;

constexpr DWORD receive_timeout_ms = 30000;
// The most that is set aside on the server's word alone.
constexpr std::uint32_t reservation_limit = 64u << 20;

void proceed_if(bool monitor_agrees) {
  if (!monitor_agrees) throw aborted("");
}

std::uint32_t low_32_bits(std::size_t size) { return static_cast<std::uint32_t>(size); }

std::uint64_t parse_chunk_size(const std::string& line) {
  constexpr std::size_t most_digits = 16;
  const tokenize words(std::string_view(line).substr(0, line.find(';')), " \t");
  if (words.size() != 1) throw invalid_response(line);

  std::string_view digits = words.front();
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > most_digits) throw invalid_response(line);
  try {
    std::uint64_t size = 0;
    translate::decode_integer(digits, size, translate::hex_decode_table, 4, true);
    return size;
  } catch (const translate::invalid_codeword&) {
    throw invalid_response(line);
  }
}

class exchange {
 public:
  exchange(const address::ip4& server, monitor_type& monitor) : monitor_(monitor) {
    stream_.open(server);
    stream_.connect(server);
    if (setsockopt(stream_.handle(), SOL_SOCKET, SO_RCVTIMEO,
                   reinterpret_cast<const char*>(&receive_timeout_ms),
                   sizeof receive_timeout_ms) == SOCKET_ERROR) {
      transport::raise_setsockopt_error();
    }
  }

  response run(const std::string& method, const request& query) && {
    send(method, query);
    do {
      read_status();
      read_headers();
    } while (answer_.status == 100);

    // These answers may announce the length of a body that they do not carry.
    if (method != "HEAD" && answer_.status != 204 && answer_.status != 304) read_body();
    return std::move(answer_);
  }

 private:
  void send(const std::string& method, const request& query) {
    proceed_if(monitor_.on_request(method, query.path));
    stream_.write_line(method + ' ' + query.path + " HTTP/1.1", false);
    for (const auto& [name, value] : query.headers) {
      proceed_if(monitor_.on_request_header(name, value));
      stream_.write_line(name + ": " + value, false);
    }
    stream_.write_line("", true);

    if (query.body.empty()) return;
    const std::uint32_t length = low_32_bits(query.body.size());
    proceed_if(monitor_.on_send_body(query.body, 0, length, length));
    stream_.write(query.body);
  }

  std::string next_nonempty_line() {
    std::string line;
    while (line.empty()) stream_.read_line(line);
    return line;
  }

  void read_status() {
    const std::string line = next_nonempty_line();
    const tokenize fields(line, " ");
    if (!starts_with(line, "HTTP/1") || fields.size() < 2) throw invalid_response(line);
    answer_.status = variant(fields[1]).as_integer();
    proceed_if(monitor_.on_status(answer_.status));
  }

  void read_headers() {
    answer_.headers.clear();
    std::string line;
    for (stream_.read_line(line); !line.empty(); stream_.read_line(line)) {
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;

      const std::string name = line.substr(0, colon);
      const std::string value =
          line.substr(std::min(line.find_first_not_of(' ', colon + 1), line.size()));
      proceed_if(monitor_.on_response_header(name, value));
      answer_.headers[name] = value;
    }
  }

  const std::string* header(const std::string& name) const {
    const auto found = answer_.headers.find(name);
    return found == answer_.headers.end() ? nullptr : &found->second;
  }

  void read_body() {
    const std::string* const length = header("Content-Length");
    if (length) announced_ = variant(*length).as_integer();
    // Anything larger was a negative number.
    if (announced_ <= INT32_MAX) answer_.body.reserve(std::min(announced_, reservation_limit));

    const std::string* const encoding = header("Transfer-Encoding");
    if (!encoding)
      return read_until_close(announced_ != 0 || (length && starts_with(*length, "0")));
    if (!iequals()(*encoding, "chunked")) throw invalid_response("unsupported transfer-encoding");
    read_chunks();
  }

  void read_until_close(bool length_was_announced) {
    const bool orderly = receive_to_end();
    if (length_was_announced && answer_.body.size() == announced_) return;
    if (announced_ != 0 || !orderly) throw closed("");
  }

  // False if the end was a reset or a silence.
  bool receive_to_end() {
    try {
      for (std::string piece;;) {
        stream_.read_all(piece);
        append(piece);
      }
    } catch (const tcp::base::connection_closed&) {
      // Some stacks let recv report a reset as a close, but then refuse even an empty send. A
      // server that resets right after its close is thereby distrusted too, which errs safely.
      return ::send(stream_.handle(), "", 0, 0) != SOCKET_ERROR;
    } catch (const tcp::base::connection_failed&) {
      return false;
    }
  }

  // Trailers are left unread.
  void read_chunks() {
    std::string piece;
    while (std::uint64_t missing = parse_chunk_size(next_nonempty_line())) {
      for (; missing > 0; missing -= piece.size()) {
        stream_.read(piece, missing);
        append(piece);
      }
    }
  }

  void append(const std::string& piece) {
    answer_.body += piece;
    proceed_if(monitor_.on_receive_body(answer_.body, low_32_bits(answer_.body.size()),
                                        low_32_bits(piece.size()), announced_));
  }

  monitor_type& monitor_;
  tcp::raw stream_;
  response answer_;
  std::uint32_t announced_ = 0;
};

response unwatched(response (*method)(const request&, monitor_type&), const request& query) {
  monitor_type indifferent;
  return method(query, indifferent);
}

}  // namespace

bool monitor_type::on_request(const std::string&, const std::string&) { return true; }

bool monitor_type::on_status(std::uint32_t) { return true; }

bool monitor_type::on_request_header(const std::string&, const std::string&) { return true; }

bool monitor_type::on_response_header(const std::string&, const std::string&) { return true; }

bool monitor_type::on_send_body(const std::string&, std::uint32_t, std::uint32_t, std::uint32_t) {
  return true;
}

bool monitor_type::on_receive_body(const std::string&, std::uint32_t, std::uint32_t,
                                   std::uint32_t) {
  return true;
}

response execute(const std::string& method, const request& query, monitor_type& monitor) {
  try {
    return exchange(query.endpoint, monitor).run(method, query);
  } catch (const tcp::base::connection_failed&) {
    throw closed("");
  }
}

response get(const request& query, monitor_type& monitor) { return execute("GET", query, monitor); }

response get(const request& query) { return unwatched(get, query); }

response head(const request& query, monitor_type& monitor) {
  return execute("HEAD", query, monitor);
}

response head(const request& query) { return unwatched(head, query); }

response post(const request& query, monitor_type& monitor) {
  request with_length = query;
  with_length.headers["Content-Length"] = variant(low_32_bits(query.body.size())).as_string();
  return execute("POST", with_length, monitor);
}

response post(const request& query) { return unwatched(post, query); }

}  // namespace kelmor::internet::http
