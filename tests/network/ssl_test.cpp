// Real SChannel against OpenSSL. These tests share certificates that they put into the machine's
// stores, so they run as one program, and only in a Wine prefix.
#include "kelmor/internet/ssl.h"

#include <gmock/gmock.h>

#include <optional>

#include "kelmor/radix.h"
#include "support/files.h"
#include "support/hook.h"
#include "support/loopback.h"
#include "support/thrown.h"

namespace kelmor::internet::transport::tcp {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

const std::string context_error = "internet.transport.security.context";

// A certificate in one of the machine's stores, for the length of a scope.
class installed_certificate {
 public:
  installed_certificate(const char* store_name, PCCERT_CONTEXT certificate)
      : store_(CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0,
                             CERT_SYSTEM_STORE_LOCAL_MACHINE, store_name)) {
    EXPECT_TRUE(
        CertAddCertificateContextToStore(store_, certificate, CERT_STORE_ADD_ALWAYS, &stored_));
    CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    CertFreeCertificateContext(certificate);
  }
  ~installed_certificate() {
    CertDeleteCertificateFromStore(stored_);
    CertCloseStore(store_, 0);
  }

 private:
  HCERTSTORE store_;
  PCCERT_CONTEXT stored_ = nullptr;
};

PCCERT_CONTEXT from_der(const std::string& bytes) {
  return CertCreateCertificateContext(X509_ASN_ENCODING,
                                      reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<DWORD>(bytes.size()));
}

PCCERT_CONTEXT from_pfx(std::string bytes) {
  CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  HCERTSTORE store = PFXImportCertStore(&blob, L"test", CRYPT_USER_KEYSET | CRYPT_EXPORTABLE);
  PCCERT_CONTEXT certificate = CertEnumCertificatesInStore(store, nullptr);
  CertCloseStore(store, 0);
  return certificate;
}

int bytes_waiting(SOCKET socket) {
  char bytes[4096];
  return recv(socket, bytes, sizeof bytes, MSG_PEEK);
}

struct certificates {
  certificates() {
    support::unix_process(folder.path(), "'" MAKE_CERTIFICATES "'").read_until("all made");
    root.emplace("Root", from_der(support::read_bytes(folder / "root.der")));
    own.emplace("MY", from_pfx(support::read_bytes(folder / "trusted.pfx")));
  }

  support::scratch_folder folder;
  std::optional<installed_certificate> root, own;
};

class tls : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (support::under_wine()) shared.emplace();
  }
  static void TearDownTestSuite() { shared.reset(); }
  void SetUp() override {
    if (!shared) GTEST_SKIP() << "would change this machine's certificate stores";
  }

  // Starts a server that prints what it receives and sends what it is given, and connects to it.
  void connect(base& client, const std::string& certificate, const std::string& options = "") {
    server.emplace(shared->folder.path(),
                   "openssl s_server -accept 127.0.0.1:0 -tls1_2 -key key.pem -cert " +
                       certificate + ".pem " + options);
    const support::ip4 address(INADDR_LOOPBACK, server->read_port("ACCEPT 127.0.0.1:", "\n"));
    client.open(address);
    client.connect(address);
  }

  // Hex without line ends, in which the server finds none of its commands.
  void expect_data_to_flow(std::size_t size = 10) {
    const std::string message = coding::translate::encode_hex(support::noise(size / 2));
    stream.write('<' + message + '>');
    server->read_until("<");
    EXPECT_TRUE(server->read_until(">") == message);

    server->write(message);
    std::string received;
    for (std::string piece; received.size() < size; received += piece) stream.read_all(piece);
    EXPECT_TRUE(received == message);
  }

  static inline std::optional<certificates> shared;
  environment sockets;
  std::optional<support::unix_process> server;
  const ssl::credentials anonymous;
  ssl stream;
};

TEST_F(tls, carries_several_records_each_way) {
  connect(stream, "trusted");
  stream.connect_handshake(anonymous, "localhost");
  std::vector<ULONG> records;
  const HOOK(EncryptMessage)
      spy([&](auto real, CtxtHandle* handle, ULONG quality, SecBufferDesc* message, ULONG number) {
        records.push_back(message->pBuffers[1].cbBuffer);
        return real(handle, quality, message, number);
      });
  stream.flush();
  expect_data_to_flow(40000);
  EXPECT_THAT(records, ElementsAre(16384, 16384, 40002 - 2 * 16384));

  server.reset();
  EXPECT_THROW(stream.fill(), base::connection_failed);
}

TEST_F(tls, gathers_fragments_and_follows_a_chain) {
  connect(stream, "indirect", "-cert_chain intermediate.pem");
  const auto fragments = support::receiving_at_most(7);
  stream.connect_handshake(anonymous, "localhost");
  expect_data_to_flow(1000);
}

TEST_F(tls, refuses_a_server_it_cannot_trust_and_stays_unusable) {
  struct row {
    std::string certificate, name, thrown;
  };
  for (const auto& [certificate, name, thrown] : {
           row{"trusted", "", "nothing"},
           row{"trusted", "elsewhere", "internet.transport.security.wrong_principal[]"},
           row{"trusted", {"localhost\0x", 11}, "internet.transport.security.wrong_principal[]"},
           row{"expired", "localhost", context_error},
           row{"wrong_usage", "localhost", context_error},
           row{"self_signed", "localhost", context_error},
           row{"unknown_issuer", "localhost", context_error},
           row{"unknown_issuer", "", context_error},
       }) {
    SCOPED_TRACE(certificate + " as " + name);
    connect(stream, certificate);
    EXPECT_THAT(THROWN(stream.connect_handshake(anonymous, name)), StartsWith(thrown));
    if (thrown != "nothing") {
      EXPECT_THROW(stream.write("secret"), ssl::security);
    }
  }
}

TEST_F(tls, carries_nothing_over_to_another_connection) {
  connect(stream, "trusted");
  stream.connect_handshake(anonymous, "localhost");
  server->write("0123\n");
  stream.receive_more();

  connect(stream, "trusted");
  EXPECT_THROW(stream.write("secret"), ssl::security);
  stream.connect_handshake(anonymous, "localhost");
  stream.write("hello");
  EXPECT_THAT(server->read_until("hello"), testing::Not(testing::HasSubstr("secret")));
}

TEST_F(tls, keeps_data_that_arrives_with_the_end_of_the_handshake) {
  connect(stream, "trusted");
  // The server ends the handshake after our second flight. We let its data queue up behind that.
  int flights = 0;
  const HOOK(send) hook([&](auto real, SOCKET socket, auto... rest) {
    const int sent = real(socket, rest...);
    if (socket == stream.handle() && ++flights == 2) {
      server->read_until("CIPHER is");
      const int ending = bytes_waiting(socket);
      server->write("0123\n");
      while (bytes_waiting(socket) == ending) SwitchToThread();
    }
    return sent;
  });
  stream.connect_handshake(anonymous, "localhost");
  const FAILING(recv) nothing_more(SOCKET_ERROR, WSAECONNRESET);
  std::string text;
  stream.read_all(text);
  EXPECT_EQ(text, "0123\n");
}

TEST_F(tls, waits_on_after_a_record_without_plaintext) {
  connect(stream, "trusted");
  stream.connect_handshake(anonymous, "localhost");
  server->write("0");
  bool emptied = false;
  const HOOK(DecryptMessage)
      hook([&](auto real, CtxtHandle* handle, SecBufferDesc* message, auto... rest) {
        const SECURITY_STATUS status = real(handle, message, rest...);
        if (status == SEC_E_OK && !std::exchange(emptied, true)) {
          message->pBuffers[1].cbBuffer = 0;
          server->write("1");
        }
        return status;
      });
  std::string text;
  stream.read_all(text);
  EXPECT_EQ(text, "1");
}

TEST_F(tls, credentials_have_their_direction_and_our_key_exchanges) {
  std::vector<ULONG> directions;
  const HOOK(AcquireCredentialsHandleA)
      spy([&](auto real, char* principal, char* package, ULONG direction, void* logon, void* data,
              auto... rest) {
        const auto* settings = static_cast<SCHANNEL_CRED*>(data);
        EXPECT_THAT(std::vector(settings->palgSupportedAlgs,
                                settings->palgSupportedAlgs + settings->cSupportedAlgs),
                    ElementsAre(0xA400, 0xAA02));
        directions.push_back(direction);
        return real(principal, package, direction, logon, data, rest...);
      });
  const ssl::credentials of_client, of_server("test trusted");
  EXPECT_THAT(directions, ElementsAre(SECPKG_CRED_OUTBOUND, SECPKG_CRED_INBOUND));
}

TEST_F(tls, is_unusable_before_a_handshake) {
  EXPECT_THROW(stream.write("x"), ssl::security);
  EXPECT_THROW(stream.fill(), ssl::security);
  const FAILING(InitializeSecurityContextA) failure(SEC_E_INTERNAL_ERROR, 0);
  EXPECT_EQ(THROWN(stream.connect_handshake(anonymous, "")),
            context_error + "[InitializeSecurityContext returned status 0x80090304]");
}

TEST_F(tls, asks_once_more_when_credentials_are_incomplete) {
  for (const int refusals : {1, 2}) {
    connect(stream, "trusted");
    int left = refusals;
    const HOOK(InitializeSecurityContextA)
        hook([&](auto real, CredHandle* identity, CtxtHandle* existing, auto... rest) {
          return existing && left-- > 0 ? SEC_I_INCOMPLETE_CREDENTIALS
                                        : real(identity, existing, rest...);
        });
    EXPECT_EQ(THROWN(stream.connect_handshake(anonymous, "localhost")),
              refusals == 1
                  ? "nothing"
                  : context_error + "[InitializeSecurityContext returned status 0x00090320]");
  }
}

TEST_F(tls, reports_the_failures_of_the_package) {
  for (const int nth : {1, 2, 3}) {
    connect(stream, "trusted");
    const FAILING(QueryContextAttributesA) failure(SEC_E_INTERNAL_ERROR, 0, nth);
    EXPECT_THAT(THROWN(stream.connect_handshake(anonymous, "")),
                StartsWith(context_error + "[QueryContextAttributes(SECPKG_ATTR_"));
  }
  {
    connect(stream, "trusted");
    const FAILING(InitializeSecurityContextA) failure(SEC_E_WRONG_PRINCIPAL, 0, 2);
    EXPECT_THROW(stream.connect_handshake(anonymous, "localhost"), ssl::wrong_principal);
  }

  connect(stream, "trusted");
  stream.connect_handshake(anonymous, "localhost");
  server->write("0\n");
  const FAILING(EncryptMessage) encrypting(SEC_E_INTERNAL_ERROR, 0);
  const FAILING(DecryptMessage) decrypting(SEC_I_RENEGOTIATE, 0);
  EXPECT_EQ(THROWN(stream.write("x")),
            "internet.transport.security[EncryptMessage returned status 0x80090304]");
  EXPECT_EQ(THROWN(stream.fill()),
            "internet.transport.security[DecryptMessage returned status 0x00090321]");
}

TEST_F(tls, adopts_a_plain_connection) {
  raw plain;
  connect(plain, "trusted");
  stream.write_line("queued", false);
  stream.adopt(plain);
  EXPECT_EQ(plain.handle(), INVALID_SOCKET);
  stream.adopt(stream);
  stream.connect_handshake(anonymous, "localhost");
  stream.write("hello");
  EXPECT_THAT(server->read_until("hello"), testing::HasSubstr("queued"));
  expect_data_to_flow();
}

TEST_F(tls, drops_the_plaintext_of_its_last_connection_when_it_adopts_another) {
  for (const bool context_is_gone : {false, true}) {
    SCOPED_TRACE(context_is_gone);
    connect(stream, "trusted");
    stream.connect_handshake(anonymous, "localhost");
    server->write("old\n");
    stream.fill();
    stream.write_line("secret", false);
    if (context_is_gone) stream.adopt(stream);

    raw plain;
    connect(plain, "trusted");
    stream.adopt(plain);
    stream.connect_handshake(anonymous, "localhost");
    stream.write("hello");
    EXPECT_THAT(server->read_until("hello"), testing::Not(testing::HasSubstr("secret")));
    expect_data_to_flow();
  }
}

TEST_F(tls, server_credentials_come_from_the_machine_store) {
  std::vector<DWORD> closings;
  const HOOK(CertCloseStore) spy([&](auto real, HCERTSTORE store, DWORD flags) {
    closings.push_back(flags);
    const BOOL closed = real(store, flags);
    SetLastError(ERROR_BUSY);
    return closed && closings.size() < 3;
  });
  const std::string security = "internet.transport.security.";
  EXPECT_NO_THROW(ssl::credentials("TEST trusted"));
  EXPECT_EQ(
      THROWN(ssl::credentials("nobody")),
      security + "certificate_not_found[CertFindCertificateInStore returned status 0x80092004]");
  EXPECT_EQ(THROWN(ssl::credentials("test trusted")),
            security + "store_failed[CertCloseStore returned status 0x000000aa]");
  EXPECT_THAT(closings, ElementsAre(0, 0, 0));

  const FAILING(CertOpenStore) opening(nullptr, ERROR_ACCESS_DENIED);
  EXPECT_EQ(THROWN(ssl::credentials("test trusted")),
            security + "store_failed[CertOpenSystemStore returned status 0x00000005]");
}

// Wine cannot accept, so in these tests one call is a stand-in.
using tls_accept = tls;

TEST_F(tls_accept, feeds_the_package_and_sends_its_alert) {
  support::listener door;
  raw peer, plain;
  peer.open(door.address);
  peer.connect(door.address);
  plain.accept(door.socket);
  peer.write("ab");
  plain.fill();
  stream.adopt(plain);

  std::vector<std::string> inputs;
  char alert[] = "alert";
  std::vector<void*> freed;
  const HOOK(FreeContextBuffer) spy([&](auto, void* buffer) { return freed.push_back(buffer), 0; });
  const HOOK(AcceptSecurityContext)
      stand_in([&](auto, CredHandle*, CtxtHandle* existing, SecBufferDesc* input, ULONG flags,
                   ULONG, CtxtHandle*, SecBufferDesc* output, auto...) {
        EXPECT_EQ(flags, 0xC11Cu);
        const SecBuffer& token = input->pBuffers[0];
        inputs.push_back((existing ? "again " : "first ") +
                         std::string(static_cast<char*>(token.pvBuffer), token.cbBuffer));
        switch (inputs.size()) {
          case 1: peer.write("cde"); return SEC_E_INCOMPLETE_MESSAGE;
          case 2: input->pBuffers[1] = {2, SECBUFFER_EXTRA, nullptr}; return SEC_I_CONTINUE_NEEDED;
          case 3: peer.write("f"); return SEC_I_CONTINUE_NEEDED;
          default: output->pBuffers[0] = {5, SECBUFFER_TOKEN, alert}; return SEC_E_ILLEGAL_MESSAGE;
        }
      });
  EXPECT_EQ(THROWN(stream.accept_handshake(ssl::credentials("test trusted"))),
            context_error + "[AcceptSecurityContext returned status 0x80090326]");
  EXPECT_THAT(inputs, ElementsAre("first ab", "first abcde", "again de", "again f"));
  EXPECT_THAT(freed, ElementsAre(static_cast<void*>(alert)));
  std::string sent;
  peer.read_all(sent);
  EXPECT_EQ(sent, "alert");
}

// The loop does not care which side it plays: here the stand-in plays the client's, on real
// records.
TEST_F(tls_accept, establishes_a_stream) {
  struct with_opening_byte : raw {
    with_opening_byte() { input_.put("!"); }
  } plain;
  connect(plain, "trusted");
  stream.adopt(plain);
  const auto fragments = support::receiving_at_most(100);
  const HOOK(AcceptSecurityContext)
      stand_in([&](auto, CredHandle*, CtxtHandle* existing, SecBufferDesc* input, ULONG flags,
                   ULONG representation, CtxtHandle* created, auto... rest) {
        CredHandle identity = anonymous.handle();
        return InitializeSecurityContextA(&identity, existing, nullptr, flags, 0, representation,
                                          existing ? input : nullptr, 0, created, rest...);
      });
  stream.accept_handshake(ssl::credentials("test trusted"));
  expect_data_to_flow(1000);
}

}  // namespace
}  // namespace kelmor::internet::transport::tcp
