// A TCP stream under TLS, by SChannel. Connect, accept or adopt a connection, shake hands, and then
// read and write plaintext as on any stream; before that, both raise `security`.
//
// No closure alert is sent, and a peer's request to renegotiate is raised as `security`. Keys
// are exchanged by RSA or ephemeral Diffie-Hellman, not by elliptic curves.
#pragma once

#include "kelmor/internet/tcp.h"

#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>

#include <span>
#include <string>
#include <vector>

namespace kelmor::internet::transport::tcp {

class ssl : public base {
 public:
  using security = family<generic, "security">;
  using context = family<security, "context">;
  using wrong_principal = family<security, "wrong_principal">;

  class credentials {
   public:
    using store_failed = family<security, "store_failed">;
    using certificate_not_found = family<security, "certificate_not_found">;

    // A client's, without a certificate.
    credentials();
    // A server's, with the first certificate in the machine's "MY" store whose subject contains the
    // text.
    explicit credentials(const std::string& subject);
    credentials(const credentials&) = delete;
    credentials& operator=(const credentials&) = delete;
    ~credentials();

    CredHandle handle() const { return handle_; }

   private:
    CredHandle handle_{};
  };

  ~ssl() override;

  // Returns only if the server's certificate leads to a trusted root and, unless `target_name` is
  // empty, bears that name. Revocation is not checked.
  void connect_handshake(const credentials& client, const std::string& target_name);
  void accept_handshake(const credentials& server);

  // Swaps sockets with the other stream, and takes its unread input as the start of the handshake.
  // Plaintext still queued from or for an earlier TLS peer is dropped, unless `other` is this
  // stream.
  void adopt(base& other);

  void flush() override;
  void fill() override;
  // Waits for more ciphertext.
  void receive_more();

 private:
  static constexpr CtxtHandle no_context{~ULONG_PTR{0}, ~ULONG_PTR{0}};

  void forget_connection() override;
  template <class Step>
  SECURITY_STATUS negotiate(Step step);
  void verify_server(const std::string& target_name);
  void establish();
  void discard_context();
  void require_established();
  void keep_unconsumed(std::span<const SecBuffer> buffers);

  SecPkgContext_ConnectionInfo connection_info_{};
  std::vector<char> ciphertext_;  // received and not yet consumed by the package
  CtxtHandle context_handle_ = no_context;
  SecPkgContext_StreamSizes stream_sizes_{};
  bool established_ = false;
  bool had_peer_ = false;  // the queues belong to a TLS connection, even if its context is gone
};

}  // namespace kelmor::internet::transport::tcp
