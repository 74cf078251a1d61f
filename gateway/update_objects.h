// The four named objects through which all processes that loaded one engine file agree on
// replacing it. swap.cpp shows them at work.
#pragma once

#include <memory>
#include <string>

#include "kelmor/event.h"
#include "kelmor/real_mutex.h"

namespace brux {

struct update_objects {
  explicit update_objects(const std::string& suffix);

  kelmor::real_mutex update_lock;  // held for the whole of an update or a shut-down
  kelmor::event pending_event;     // set while an install wants the file let go
  kelmor::event ready_event;       // auto-reset: one more worker has let go
  kelmor::event completed_event;   // set from the end of one install to the start of the next
};

// Creates the objects of an engine file, or opens them as they are. Raises kelmor::exception.
std::shared_ptr<update_objects> open_update_objects(const std::wstring& engine_path);

}  // namespace brux
