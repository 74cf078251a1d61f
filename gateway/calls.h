// Calls into the process's engine on behalf of any thread. Each returns the engine's status, or
// BRUX_E_ENGINE_UNAVAILABLE if there is no engine.
#pragma once

#include "globals.h"

namespace brux {

template <class Function, class... Arguments>
brux_status call_engine(slot<Function> entry_points::*entry, Arguments... arguments) {
  const kelmor::const_scope in_use(&binding.engine_lock);
  if (!binding.module) return BRUX_E_ENGINE_UNAVAILABLE;
  return (binding.engine.*entry)(arguments...);
}

using session_factory = brux_status(uint64_t, uint32_t, uint64_t);

brux_status create_session(slot<session_factory> entry_points::*entry, uint64_t a1, uint32_t a2,
                           uint64_t a3);
brux_status destroy_session(uint32_t session);

}  // namespace brux
