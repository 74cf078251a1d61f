#include "kelmor/internet/ssl.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "kelmor/format.h"
#include "kelmor/unicode.h"

namespace kelmor::internet::transport::tcp {
namespace {

// The server passes the same bits, although two of them mean something else on its side.
constexpr ULONG request_flags = ISC_REQ_REPLAY_DETECT | ISC_REQ_SEQUENCE_DETECT |
                                ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                ISC_REQ_EXTENDED_ERROR | ISC_REQ_STREAM;

struct releaser {
  void operator()(PCCERT_CONTEXT certificate) const { CertFreeCertificateContext(certificate); }
  void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
  void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
using unique_certificate = std::unique_ptr<const CERT_CONTEXT, releaser>;
using unique_chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, releaser>;
using unique_store = std::unique_ptr<void, releaser>;

template <class Exception, class Status>
[[noreturn]] void raise_status(const char* call, Status status) {
  throw Exception(format("%s returned status 0x%.8x", call, status));
}

template <class Exception>
void check(const char* call, SECURITY_STATUS status) {
  if (status != SEC_E_OK) raise_status<Exception>(call, status);
}

template <std::size_t Count>
SecBufferDesc describe(SecBuffer (&buffers)[Count]) {
  return {SECBUFFER_VERSION, Count, buffers};
}

SecBuffer buffer_over(std::vector<char>& bytes, ULONG type) {
  return {static_cast<ULONG>(bytes.size()), type, bytes.data()};
}

// What one call of a handshake has for the peer, in memory that the package allocates.
class output_token {
 public:
  output_token() = default;
  output_token(const output_token&) = delete;
  output_token& operator=(const output_token&) = delete;
  ~output_token() {
    if (buffer_.pvBuffer) FreeContextBuffer(buffer_.pvBuffer);
  }

  SecBufferDesc* description() { return &description_; }
  void send_over(base& stream) const {
    if (buffer_.pvBuffer) stream.send_all(buffer_.pvBuffer, buffer_.cbBuffer);
  }

 private:
  SecBuffer buffer_{0, SECBUFFER_TOKEN, nullptr};
  SecBufferDesc description_{SECBUFFER_VERSION, 1, &buffer_};
};

// With a certificate they are a server's.
SECURITY_STATUS acquire_credentials(PCCERT_CONTEXT certificate, CredHandle& handle) {
  char package[] = UNISP_NAME_A;
  ALG_ID algorithms[] = {CALG_RSA_KEYX, CALG_DH_EPHEM};
  SCHANNEL_CRED settings{};
  settings.dwVersion = SCHANNEL_CRED_VERSION;
  settings.cSupportedAlgs = std::size(algorithms);
  settings.palgSupportedAlgs = algorithms;
  settings.dwFlags = SCH_CRED_NO_DEFAULT_CREDS;
  if (certificate) {
    settings.cCreds = 1;
    settings.paCred = &certificate;
  }
  return AcquireCredentialsHandleA(nullptr, package,
                                   certificate ? SECPKG_CRED_INBOUND : SECPKG_CRED_OUTBOUND,
                                   nullptr, &settings, nullptr, nullptr, &handle, nullptr);
}

unique_chain build_server_chain(PCCERT_CONTEXT certificate) {
  char server_authentication[] = szOID_PKIX_KP_SERVER_AUTH;
  char* usages[] = {server_authentication};
  CERT_CHAIN_PARA wanted{};
  wanted.cbSize = sizeof wanted;
  wanted.RequestedUsage = {USAGE_MATCH_TYPE_AND, {std::size(usages), usages}};

  // The certificate's own store holds the intermediates that the server sent.
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  if (!CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &wanted, 0,
                               nullptr, &chain)) {
    raise_status<ssl::context>("CertGetCertificateChain", GetLastError());
  }
  return unique_chain(chain);
}

// Returns 0 or the policy's objection.
DWORD apply_server_policy(PCCERT_CHAIN_CONTEXT chain, std::wstring name) {
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA server{};
  server.cbSize = sizeof server;
  server.dwAuthType = AUTHTYPE_SERVER;
  server.pwszServerName = name.empty() ? nullptr : name.data();
  CERT_CHAIN_POLICY_PARA policy{sizeof policy, 0, &server};
  CERT_CHAIN_POLICY_STATUS verdict{};
  verdict.cbSize = sizeof verdict;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &verdict)) {
    raise_status<ssl::context>("CertVerifyCertificateChainPolicy", GetLastError());
  }
  return verdict.dwError;
}

}  // namespace

ssl::credentials::credentials() {
  check<security>("AcquireCredentialsHandle", acquire_credentials(nullptr, handle_));
}

ssl::credentials::credentials(const std::string& subject) {
  unique_store store(CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0,
                                   CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG,
                                   "MY"));
  if (!store) raise_status<store_failed>("CertOpenSystemStore", GetLastError());

  unique_certificate certificate(
      CertFindCertificateInStore(store.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                 CERT_FIND_SUBJECT_STR_A, subject.c_str(), nullptr));
  if (!certificate) {
    raise_status<certificate_not_found>("CertFindCertificateInStore", GetLastError());
  }
  const SECURITY_STATUS status = acquire_credentials(certificate.get(), handle_);
  certificate.reset();

  // Not forced: the credentials may still refer to the certificate.
  if (!CertCloseStore(store.release(), 0)) {
    const DWORD error = GetLastError();
    if (status == SEC_E_OK) FreeCredentialsHandle(&handle_);
    raise_status<store_failed>("CertCloseStore", error);
  }
  check<security>("AcquireCredentialsHandle", status);
}

ssl::credentials::~credentials() { FreeCredentialsHandle(&handle_); }

ssl::~ssl() { discard_context(); }

// Feeds the peer's messages to step(input, output) and sends its answers, to the final status.
template <class Step>
SECURITY_STATUS ssl::negotiate(Step step) {
  for (SECURITY_STATUS status = SEC_I_CONTINUE_NEEDED;;) {
    if (ciphertext_.empty() || status == SEC_E_INCOMPLETE_MESSAGE) receive_more();
    SecBuffer buffers[] = {buffer_over(ciphertext_, SECBUFFER_TOKEN),
                           {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc input = describe(buffers);
    output_token token;
    const SECURITY_STATUS previous = std::exchange(status, step(&input, token.description()));
    token.send_over(*this);  // after a failure, this is the alert

    if (status == SEC_E_INCOMPLETE_MESSAGE) continue;
    // The peer asked for a certificate. Asked again, the package goes on without one, or never
    // will.
    if (status == SEC_I_INCOMPLETE_CREDENTIALS && previous != status) continue;
    keep_unconsumed(buffers);
    if (status != SEC_I_CONTINUE_NEEDED) return status;
  }
}

void ssl::connect_handshake(const credentials& client, const std::string& target_name) {
  discard_context();
  CredHandle identity = client.handle();
  ULONG granted = 0;
  {
    std::string name = target_name;
    output_token hello;
    const SECURITY_STATUS status = InitializeSecurityContextA(
        &identity, nullptr, name.data(), request_flags, 0, SECURITY_NATIVE_DREP, nullptr, 0,
        &context_handle_, hello.description(), &granted, nullptr);
    if (status != SEC_I_CONTINUE_NEEDED) raise_status<context>("InitializeSecurityContext", status);
    hello.send_over(*this);
  }

  const SECURITY_STATUS status = negotiate([&](SecBufferDesc* input, SecBufferDesc* output) {
    return InitializeSecurityContextA(&identity, &context_handle_, nullptr, request_flags, 0,
                                      SECURITY_NATIVE_DREP, input, 0, nullptr, output, &granted,
                                      nullptr);
  });
  if (status == SEC_E_WRONG_PRINCIPAL) throw wrong_principal("");
  check<context>("InitializeSecurityContext", status);
  verify_server(target_name);
  establish();
}

void ssl::accept_handshake(const credentials& server) {
  discard_context();
  CredHandle identity = server.handle();
  ULONG granted = 0;
  CtxtHandle* existing = nullptr;
  const SECURITY_STATUS status = negotiate([&](SecBufferDesc* input, SecBufferDesc* output) {
    const SECURITY_STATUS result =
        AcceptSecurityContext(&identity, existing, input, request_flags, SECURITY_NATIVE_DREP,
                              &context_handle_, output, &granted, nullptr);
    if (result == SEC_I_CONTINUE_NEEDED) existing = &context_handle_;
    return result;
  });
  check<context>("AcceptSecurityContext", status);
  establish();
}

void ssl::adopt(base& other) {
  if (had_peer_ && &other != this) forget_connection();
  discard_context();
  ciphertext_ = take_over(other);
}

void ssl::flush() {
  require_established();
  const ULONG header = stream_sizes_.cbHeader;
  const ULONG trailer = stream_sizes_.cbTrailer;
  while (!output_.empty()) {
    const auto size =
        static_cast<ULONG>(std::min<std::size_t>(output_.size(), stream_sizes_.cbMaximumMessage));
    std::vector<char> record(header + size + trailer);
    char* const data = record.data() + header;
    output_.take(data, size);

    SecBuffer buffers[] = {{header, SECBUFFER_STREAM_HEADER, record.data()},
                           {size, SECBUFFER_DATA, data},
                           {trailer, SECBUFFER_STREAM_TRAILER, data + size},
                           {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc message = describe(buffers);
    check<security>("EncryptMessage", EncryptMessage(&context_handle_, 0, &message, 0));
    send_all(record.data(), buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
  }
}

void ssl::fill() {
  require_established();
  const std::size_t queued = input_.size();
  for (SECURITY_STATUS status = SEC_E_OK; input_.size() == queued;) {
    if (ciphertext_.empty() || status == SEC_E_INCOMPLETE_MESSAGE) receive_more();
    SecBuffer buffers[4] = {buffer_over(ciphertext_, SECBUFFER_DATA)};
    SecBufferDesc message = describe(buffers);
    status = DecryptMessage(&context_handle_, &message, 0, nullptr);
    if (status == SEC_E_INCOMPLETE_MESSAGE) continue;
    check<security>("DecryptMessage", status);

    // The plaintext lies within the ciphertext, so it is taken first.
    for (const SecBuffer& buffer : std::span(buffers).subspan(1)) {
      if (buffer.BufferType == SECBUFFER_DATA) {
        input_.put({static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer});
      }
    }
    keep_unconsumed(buffers);
  }
}

void ssl::receive_more() {
  char block[4096];
  const std::uint32_t count = receive_some(block, sizeof block);
  ciphertext_.insert(ciphertext_.end(), block, block + count);
}

void ssl::forget_connection() {
  discard_context();
  ciphertext_.clear();
  input_.clear();
  output_.clear();
  had_peer_ = false;
}

// The package cannot be relied on to have done this.
void ssl::verify_server(const std::string& target_name) {
  // Windows would compare only what comes before the zero.
  if (target_name.find('\0') != std::string::npos) throw wrong_principal("");

  PCCERT_CONTEXT presented = nullptr;
  check<context>(
      "QueryContextAttributes(SECPKG_ATTR_REMOTE_CERT_CONTEXT)",
      QueryContextAttributesA(&context_handle_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &presented));
  const unique_certificate certificate(presented);
  const unique_chain chain = build_server_chain(certificate.get());

  const DWORD objection = apply_server_policy(chain.get(), unicode::to_wide(target_name, CP_ACP));
  if (objection == static_cast<DWORD>(CERT_E_CN_NO_MATCH)) throw wrong_principal("");
  if (objection) raise_status<context>("CertVerifyCertificateChainPolicy", objection);
  // The policy alone may let an unknown issuer pass.
  if (const DWORD flaws = chain->TrustStatus.dwErrorStatus) {
    raise_status<context>("CertGetCertificateChain", flaws);
  }
}

void ssl::establish() {
  check<context>(
      "QueryContextAttributes(SECPKG_ATTR_CONNECTION_INFO)",
      QueryContextAttributesA(&context_handle_, SECPKG_ATTR_CONNECTION_INFO, &connection_info_));
  check<context>(
      "QueryContextAttributes(SECPKG_ATTR_STREAM_SIZES)",
      QueryContextAttributesA(&context_handle_, SECPKG_ATTR_STREAM_SIZES, &stream_sizes_));
  established_ = true;
  had_peer_ = true;
}

// The package crashes on no_context rather than refusing it.
void ssl::discard_context() {
  if (context_handle_.dwLower != no_context.dwLower ||
      context_handle_.dwUpper != no_context.dwUpper) {
    DeleteSecurityContext(&context_handle_);
  }
  context_handle_ = no_context;
  established_ = false;
}

void ssl::require_established() {
  if (established_) return;
  output_.clear();  // what was refused must not go out after some later handshake
  throw security("no handshake has been completed");
}

void ssl::keep_unconsumed(std::span<const SecBuffer> buffers) {
  const auto extra = std::ranges::find(buffers, ULONG{SECBUFFER_EXTRA}, &SecBuffer::BufferType);
  ciphertext_.erase(ciphertext_.begin(),
                    ciphertext_.end() - (extra == buffers.end() ? 0 : extra->cbBuffer));
}

}  // namespace kelmor::internet::transport::tcp
