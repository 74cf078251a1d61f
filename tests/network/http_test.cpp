#include "kelmor/internet/http.h"

#include <gmock/gmock.h>

#include "kelmor/format.h"
#include "kelmor/unicode.h"
#include "support/files.h"
#include "support/hook.h"
#include "support/loopback.h"
#include "support/thrown.h"

namespace kelmor::internet::http {
namespace {

using support::scripted_server;
using testing::ElementsAre;
using testing::Pair;

const std::string ok = "HTTP/1.1 200 OK\r\n";
const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";

// Writes each step down, and refuses the one whose turn it is told.
struct recording_monitor : monitor_type {
  using text = const std::string&;
  using u32 = std::uint32_t;

  bool on_request(text method, text path) override { return note(method + ' ' + path); }
  bool on_status(u32 status) override { return note(std::to_string(status)); }
  bool on_request_header(text name, text value) override { return note(name + '>' + value); }
  bool on_response_header(text name, text value) override { return note(name + '<' + value); }
  bool on_send_body(text body, u32 a, u32 b, u32 c) override {
    return note(format("send %s %u %u %u", body.c_str(), a, b, c));
  }
  bool on_receive_body(text body, u32 a, u32 b, u32 c) override {
    return note(format("receive %s %u %u %u", body.c_str(), a, b, c));
  }
  bool note(text step) {
    steps.push_back(step);
    return steps.size() != refuse_at;
  }

  std::vector<std::string> steps;
  std::size_t refuse_at = 0;
};

struct body_watcher : monitor_type {
  explicit body_watcher(std::function<void(const std::string&)> action) : act(std::move(action)) {}
  bool on_receive_body(const std::string& body, std::uint32_t, std::uint32_t,
                       std::uint32_t) override {
    act(body);
    return true;
  }
  std::function<void(const std::string&)> act;
};

TEST(http_request, takes_a_url_apart) {
  const environment sockets;
  struct row {
    std::string url;
    std::uint16_t port;
    std::string path;
  };
  for (const auto& [url, port, path] : {
           row{"HTTP://LocalHost", 80, "/"},
           row{"localhost:8080/A:b?c=/d#e?f", 8080, "/A:b?c=/d"},
           row{"http://localhost?v=1:2/3", 80, "/?v=1:2/3"},
           row{"http://localhost:81?v=/", 81, "/?v=/"},
           row{"http://localhost#x/y", 80, "/"},
           row{"http://localhost:/", 0, "/"},
           row{"http://localhost:65617/", 81, "/"},
           row{"http://localhost/a b\r\n\x7F%41", 80, "/a%20b%0d%0a\x7F%41"},
           row{unicode::to_multibyte(L"localhost/\xE9", CP_ACP, true), 80, "/%c3%a9"},
       }) {
    SCOPED_TRACE(url);
    const request built(url);
    EXPECT_TRUE(built.endpoint == address::ip4(INADDR_LOOPBACK, port));
    EXPECT_EQ(built.path, path);
    EXPECT_THAT(built.headers, ElementsAre(Pair("Connection", "close"), Pair("Host", "localhost")));
  }
  EXPECT_THAT(request(address::ip4(), "/").headers, ElementsAre(Pair("Connection", "close")));
  EXPECT_THROW(request("http://bad..name/"), address::host_not_found);
}

TEST(http_request, unescaping_leaves_what_is_malformed) {
  using row = std::pair<const char*, const char*>;
  for (const auto& [text, plain] :
       {row{"a%20%c3%A9", "a \xC3\xA9"}, row{"%2541", "%41"}, row{"%%41", "%41"}, row{"a%%", "a%%"},
        row{"%z%41%4", "%zA%4"}}) {
    EXPECT_EQ(unescape(text), plain);
  }
}

TEST(http_exchange, sends_exactly_the_request) {
  const scripted_server server(ok + "\r\n");
  request query(server.url("/a?b"));
  get(query);
  head(query);
  post(query);
  query.headers["Content-Length"] = "99";
  query.body = std::string("x\0y", 3);
  post(query);

  const std::string start = " /a?b HTTP/1.1\r\nConnection: close\r\n";
  const std::string end = "Host: 127.0.0.1\r\n\r\n";
  EXPECT_THAT(server.requests(),
              ElementsAre("GET" + start + end, "HEAD" + start + end,
                          "POST" + start + "Content-Length: 0\r\n" + end,
                          "POST" + start + "Content-Length: 3\r\n" + end + query.body));
}

TEST(http_exchange, reads_each_framing_however_it_is_split) {
  struct row {
    const char* name;
    std::string reply;
    std::uint32_t status;
    std::string body;
  };
  const std::string binary = "\r\n" + support::noise(300);
  for (const auto& [name, reply, status, body] : {
           row{"until close", "\r\nHTTP/1.0  404\r\n\r\n" + binary, 404, binary},
           row{"announced", ok + "content-length: 302\r\n\r\n" + binary, 200, binary},
           row{"announced as 0", ok + "Content-Length: 0\r\n\r\nabc", 200, "abc"},
           row{"bare line feeds", "HTTP/1.1 200\nA: b\n\nabc", 200, "abc"},
           row{"interim", "HTTP/1.1 100\r\nContent-Length: 9\r\n\r\n" + ok + "\r\nabc", 200, "abc"},
           row{"odd headers", ok + "Empty:\r\nno colon\r\nA: b\r\n\r\nabc", 200, "abc"},
           row{"no content", "HTTP/1.1 204\r\nContent-Length: 9\r\n\r\n", 204, ""},
           row{"not modified", "HTTP/1.1 304\r\nTransfer-Encoding: chunked\r\n\r\n", 304, ""},
           row{"chunks",
               ok + "transfer-encoding: CHUNKED\r\n\r\n12E\r\n" + binary +
                   "\r\n 00000000000000003 ;face=1\r\nabc\r\n0;e\r\nTrailer: x\r\n\r\n",
               200, binary + "abc"},
       }) {
    const scripted_server server(reply);
    for (const int most : {1, 2, 7, 8192}) {
      SCOPED_TRACE(testing::Message() << name << ", in pieces of " << most);
      const auto cut = support::receiving_at_most(most);
      const response answer = get(request(server.url()));
      EXPECT_EQ(answer.status, status);
      EXPECT_EQ(answer.body, body);
    }
  }
}

TEST(http_exchange, stores_headers_as_they_came) {
  const scripted_server server(
      ok + "twice: 1\r\nEmpty:  \r\nTWICE:2 \r\nColon: :x:\r\n" + "Content-Length: 9\r\n\r\n",
      scripted_server::stay_open);
  EXPECT_THAT(head(request(server.url())).headers,
              ElementsAre(Pair("Colon", ":x:"), Pair("Content-Length", "9"), Pair("Empty", ""),
                          Pair("twice", "2 ")));
}

TEST(http_exchange, rejects_broken_answers) {
  using row = std::pair<std::string, std::string>;
  for (const auto& [reply, thrown] : {
           row{"http/1.1 200\r\n\r\n", "invalid_response[http/1.1 200]"},
           row{"HTTP/2 200\r\n\r\n", "invalid_response[HTTP/2 200]"},
           row{"HTTP/1.1 \r\n\r\n", "invalid_response[HTTP/1.1 ]"},
           row{ok + "Transfer-Encoding: gzip\r\n\r\n",
               "invalid_response[unsupported transfer-encoding]"},
           row{chunked + "zz\r\n", "invalid_response[zz]"},
           row{chunked + "0x\r\n", "invalid_response[0x]"},
           row{chunked + "0 1\r\n", "invalid_response[0 1]"},
           row{chunked + ";a\r\n", "invalid_response[;a]"},
           row{chunked + "10000000000000000\r\n", "invalid_response[10000000000000000]"},
           row{"", "closed[]"},
           row{ok + "A: b\r\n", "closed[]"},
           row{ok + "Content-Length: 4\r\n\r\nabc", "closed[]"},
           row{ok + "Content-Length: 2\r\n\r\nabc", "closed[]"},
           row{ok + "Content-Length: -1\r\n\r\nabc", "closed[]"},
           row{chunked + "ffffffffffffffff\r\nabc", "closed[]"},
           row{chunked + "3\r\nabc\r\n", "closed[]"},
       }) {
    const scripted_server server(reply);
    EXPECT_EQ(THROWN(get(request(server.url()))), "http." + thrown) << reply;
  }
}

TEST(http_exchange, only_an_announced_length_excuses_a_reset_or_a_silence) {
  using row = std::pair<std::string, std::string>;
  for (const auto& [length, thrown] :
       {row{"", "http.closed[]"}, row{"Content-Length: 0\r\n", "http.closed[]"},
        row{"Content-Length: 4\r\n", "http.closed[]"}, row{"Content-Length: 3\r\n", "nothing"}}) {
    SCOPED_TRACE(length);
    const scripted_server server(ok + length + "\r\nabc", scripted_server::stay_open);
    const request query(server.url());
    {
      const FAILING(recv) reset_after_the_reply(SOCKET_ERROR, WSAECONNRESET, 2);
      EXPECT_EQ(THROWN(get(query)), thrown);
    }

    SOCKET client = INVALID_SOCKET;
    const HOOK(connect)
        spy([&](auto real, SOCKET socket, auto... rest) { return real(client = socket, rest...); });
    body_watcher impatient([&](const std::string&) {
      DWORD limit = 0;
      int size = sizeof limit;
      getsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&limit), &size);
      EXPECT_EQ(limit, 30000u);
      support::set_receive_timeout(client, 20);
    });
    EXPECT_EQ(THROWN(get(query, impatient)), thrown);
  }
}

TEST(http_exchange, a_length_without_digits_excuses_nothing) {
  const scripted_server server(ok + "Content-Length: none\r\n\r\n", scripted_server::stay_open);
  const FAILING(recv) reset_after_the_reply(SOCKET_ERROR, WSAECONNRESET, 2);
  EXPECT_THROW(get(request(server.url())), closed);
}

TEST(http_exchange, a_real_reset_does_not_pass_for_the_end_of_the_body) {
  if (!support::under_wine()) GTEST_SKIP() << "needs a Unix Python";
  const support::scratch_folder folder;
  support::write_bytes(folder / "reset.py", R"(
import socket, struct
listener = socket.create_server(("127.0.0.1", 0))
print("port", listener.getsockname()[1], flush=True)
client, _ = listener.accept()
client.recv(4096)
client.sendall(b"HTTP/1.1 200 OK\r\n\r\nabc")
input()
client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
client.close()
print("done")
)");
  support::unix_process server(folder.path(), "python3 reset.py");
  const request query(address::ip4(INADDR_LOOPBACK, server.read_port("port ", "\n")), "/");
  body_watcher resetting([&](const std::string&) {
    server.write("\n");
    server.read_until("done");
  });
  EXPECT_EQ(THROWN(get(query, resetting)), "http.closed[]");
}

TEST(http_exchange, reserves_the_announced_length_up_to_a_limit) {
  using row = std::pair<std::string, std::size_t>;
  for (const auto& [length, reserved] : {row{"100000", 100000}, row{"2000000000", 64 << 20}}) {
    const scripted_server server(ok + "Content-Length: " + length + "\r\n\r\nabc");
    std::size_t capacity = 0;
    body_watcher watcher([&](const std::string& body) { capacity = body.capacity(); });
    EXPECT_THROW(get(request(server.url()), watcher), closed);
    EXPECT_EQ(capacity, reserved);
  }
}

TEST(http_exchange, turns_only_failed_connections_into_closed) {
  const environment sockets;
  support::tcp_stream deaf;
  EXPECT_THROW(get(request(support::bind_to_loopback(deaf), "/")), closed);

  const scripted_server server(ok + "\r\n");
  const FAILING(setsockopt) failure(SOCKET_ERROR, WSAENOTSOCK);
  EXPECT_THROW(get(request(server.url())), transport::not_a_socket);
}

TEST(http_exchange, tells_the_monitor_each_step_and_stops_where_it_says) {
  const scripted_server server("HTTP/1.1 100\r\n\r\n" + chunked + "2\r\nab\r\n1\r\nc\r\n0\r\n");
  request query(server.url("/p"));
  query.body = "xyz";
  recording_monitor whole;
  post(query, whole);
  EXPECT_THAT(whole.steps,
              ElementsAre("POST /p", "Connection>close", "Content-Length>3", "Host>127.0.0.1",
                          "send xyz 0 3 3", "100", "200", "Transfer-Encoding<chunked",
                          "receive ab 2 2 0", "receive abc 3 1 0"));

  for (std::size_t turn = 1; turn <= whole.steps.size(); ++turn) {
    recording_monitor monitor;
    monitor.refuse_at = turn;
    EXPECT_EQ(THROWN(post(query, monitor)), "http.aborted[]");
    EXPECT_EQ(monitor.steps.size(), turn);
  }
}

}  // namespace
}  // namespace kelmor::internet::http
