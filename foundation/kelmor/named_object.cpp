#include "kelmor/named_object.h"

#include "kelmor/handle.h"

namespace kelmor {

bool has_global_namespace() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return !GetVersionExA(&version) || version.dwMajorVersion >= 5;
}

world_access::world_access(DWORD rights) {
  SID everyone{};  // has room for the one sub-authority of S-1-1-0
  DWORD size = sizeof everyone;
  auto* const list = reinterpret_cast<ACL*>(list_);
  if (!CreateWellKnownSid(WinWorldSid, nullptr, &everyone, &size) ||
      !InitializeAcl(list, sizeof list_, ACL_REVISION) ||
      !AddAccessAllowedAce(list, ACL_REVISION, rights, &everyone) ||
      !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor_, TRUE, list, FALSE)) {
    raise_last_error("building an access list returned 0x%08x");
  }
}

}  // namespace kelmor
