#include "trust.h"

#include <windows.h>

#include <softpub.h>
#include <wintrust.h>

#include <vector>

#include "calls.h"

namespace brux {
namespace {

// One run of Windows' Authenticode policy, and the state that it leaves.
class verification {
 public:
  explicit verification(const std::wstring& path) {
    file_.cbStruct = sizeof file_;
    file_.pcwszFilePath = path.c_str();
    data_.cbStruct = classic_size;
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    data_.dwProvFlags = WTD_SAFER_FLAG;
    trusted_ = perform(WTD_STATEACTION_VERIFY) == 0;
  }
  verification(const verification&) = delete;
  verification& operator=(const verification&) = delete;
  ~verification() { perform(WTD_STATEACTION_CLOSE); }

  // Null unless the signature holds. It lives as long as this object.
  PCCERT_CONTEXT signer_certificate() const {
    if (!trusted_) return nullptr;
    CRYPT_PROVIDER_DATA* const provider = WTHelperProvDataFromStateData(data_.hWVTStateData);
    if (!provider) return nullptr;
    CRYPT_PROVIDER_SGNR* const signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer) return nullptr;
    const CRYPT_PROVIDER_CERT* const own = WTHelperGetProvCertFromChain(signer, 0);
    return own ? own->pCert : nullptr;
  }

 private:
  // The record as every 64-bit Windows knows it, without what Windows 8 appended.
  static constexpr DWORD classic_size = 80;
  static_assert(classic_size <= sizeof(WINTRUST_DATA));

  LONG perform(DWORD action) {
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    data_.dwStateAction = action;
    return WinVerifyTrust(nullptr, &policy, &data_);
  }

  WINTRUST_FILE_INFO file_{};
  WINTRUST_DATA data_{};
  bool trusted_ = false;
};

}  // namespace

brux_status verify_signer(const std::wstring& path) {
  const verification signature(path);
  const PCCERT_CONTEXT signer = signature.signer_certificate();
  DWORD size = 0;
  if (!signer ||
      !CertGetCertificateContextProperty(signer, CERT_SHA1_HASH_PROP_ID, nullptr, &size)) {
    return BRUX_E_UNTRUSTED;
  }
  std::vector<uint8_t> thumbprint(size);
  if (!CertGetCertificateContextProperty(signer, CERT_SHA1_HASH_PROP_ID, thumbprint.data(),
                                         &size)) {
    return BRUX_E_UNTRUSTED;
  }
  return call_engine(&entry_points::DOVL_Engine_VerifyThumbprint, thumbprint.data(), size);
}

brux_status verify_compatibility(const std::wstring& path, const std::wstring& running_build) {
  engine_binding candidate;
  candidate.engine_path = path;
  const provisional_load never_kept(candidate);
  if (candidate.load() != BRUX_OK) return BRUX_E_CANDIDATE_UNLOADABLE;

  const brux_status verdict = candidate.engine.DOVL_Engine_VerifyCompatibility(
      running_build.c_str(), static_cast<uint32_t>(running_build.size()));
  // If this fails, the guard tries again: left loaded, the file would block every later update.
  candidate.unload();
  return verdict;
}

}  // namespace brux
