// The gateway's process-wide objects. They exist from the loading of the DLL to its unloading.
#pragma once

#include <optional>

#include "engine_binding.h"
#include "kelmor/turnstile.h"

namespace brux {

extern engine_binding binding;

// Never empty. A turnstile serves for one start and one stop, so each worker gets a new one.
extern std::optional<kelmor::turnstile> worker_turnstile;

}  // namespace brux
