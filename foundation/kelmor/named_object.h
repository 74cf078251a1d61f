// What kelmor::event and kelmor::real_mutex share to make an object visible machine-wide.
#pragma once

#include <windows.h>

#include <cstddef>

namespace kelmor {

// Whether this Windows understands the "Global\" prefix.
bool has_global_namespace();

// Security attributes that grant the given rights, and no others, to every account.
class world_access {
 public:
  explicit world_access(DWORD rights);
  world_access(const world_access&) = delete;
  world_access& operator=(const world_access&) = delete;

  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  alignas(DWORD) std::byte list_[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sizeof(SID)]{};
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{sizeof attributes_, &descriptor_, FALSE};
};

}  // namespace kelmor
