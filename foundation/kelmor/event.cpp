#include "kelmor/event.h"

#include "kelmor/named_object.h"

namespace kelmor {

event::event(const std::string& name, bool manual_reset) {
  constexpr DWORD rights = SYNCHRONIZE | EVENT_MODIFY_STATE;
  world_access access(rights);
  const std::string object_name = has_global_namespace() ? "Global\\" + name : name;

  // Creating asks for full access, which an existing object grants to nobody.
  handle_.reset(CreateEventA(access.attributes(), manual_reset, FALSE, object_name.c_str()));
  if (!handle_) handle_.reset(OpenEventA(rights, FALSE, object_name.c_str()));
  if (!handle_) raise_last_error("OpenEvent returned 0x%08x");
}

event::event(bool initially_set) : handle_(CreateEventA(nullptr, TRUE, initially_set, nullptr)) {}

void event::set() {
  if (!SetEvent(handle_.get())) raise_last_error("SetEvent returned 0x%08x");
}

void event::reset() {
  if (!ResetEvent(handle_.get())) raise_last_error("ResetEvent returned 0x%08x");
}

bool event::wait(std::uint32_t milliseconds) { return wait_for(handle_.get(), milliseconds); }

}  // namespace kelmor
