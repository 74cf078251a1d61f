// An HTTP/1.1 client: one exchange over one plain connection, with no proxy and no redirects. Any
// number may run at once. A server that is silent for 30 seconds counts as gone.
//
// A connection that fails is raised as `closed`; other transport and environment exceptions pass.
#pragma once

#include <cstdint>
#include <string>

#include "kelmor/exception.h"
#include "kelmor/internet/http_message.h"

namespace kelmor::internet::http {

using generic = family<kelmor::exception, "http">;
using closed = family<generic, "closed">;
using aborted = family<generic, "aborted">;
using invalid_response = family<generic, "invalid_response">;

// Is told of each step, on the calling thread. Answering false ends the exchange with `aborted`.
// Lengths are modulo 2^32.
class monitor_type {
 public:
  virtual ~monitor_type() = default;

  virtual bool on_request(const std::string& method, const std::string& path);
  // Also for an interim answer.
  virtual bool on_status(std::uint32_t status);
  virtual bool on_request_header(const std::string& name, const std::string& value);
  virtual bool on_response_header(const std::string& name, const std::string& value);
  // Once, before a body that is not empty is sent in one piece.
  virtual bool on_send_body(const std::string& body, std::uint32_t sent, std::uint32_t piece,
                            std::uint32_t total);
  // After each piece. `announced` is 0 without a "Content-Length".
  virtual bool on_receive_body(const std::string& body, std::uint32_t received, std::uint32_t piece,
                               std::uint32_t announced);
};

// Adds no header. A body that is not chunked is read until the server closes, so the request should
// ask it to.
response execute(const std::string& method, const request& query, monitor_type& monitor);

response get(const request& query, monitor_type& monitor);
response get(const request& query);
response head(const request& query, monitor_type& monitor);
response head(const request& query);
// These send the body's true "Content-Length".
response post(const request& query, monitor_type& monitor);
response post(const request& query);

}  // namespace kelmor::internet::http
