#include "kelmor/real_mutex.h"

#include "kelmor/named_object.h"

namespace kelmor {
namespace {

std::string qualify(const std::string& name) {
  const std::size_t backslash = name.rfind('\\');
  if (backslash == std::string::npos) return has_global_namespace() ? "Global\\" + name : name;
  return has_global_namespace() ? name : name.substr(backslash + 1);
}

}  // namespace

real_mutex::real_mutex(const std::string& name) {
  constexpr DWORD rights = SYNCHRONIZE | MUTEX_MODIFY_STATE;
  world_access access(rights);
  const std::string object_name = qualify(name);

  handle_.reset(CreateMutexA(access.attributes(), FALSE, object_name.c_str()));
  if (!handle_) handle_.reset(OpenMutexA(rights, FALSE, object_name.c_str()));
  if (!handle_) raise_last_error("OpenMutex returned 0x%08x");
}

bool real_mutex::try_lock(std::uint32_t milliseconds) {
  return wait_for(handle_.get(), milliseconds);
}

void real_mutex::lock() { try_lock(INFINITE); }

void real_mutex::unlock() {
  if (!ReleaseMutex(handle_.get())) raise_last_error("ReleaseMutex returned 0x%08x");
}

}  // namespace kelmor
