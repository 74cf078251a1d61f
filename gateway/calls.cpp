#include "calls.h"

namespace brux {

// The count changes under engine_lock, here and below, so that it cannot straddle a shut-down.
brux_status create_session(slot<session_factory> entry_points::*entry, uint64_t a1, uint32_t a2,
                           uint64_t a3) {
  const kelmor::const_scope admitted(&binding.session_gate);
  const kelmor::const_scope in_use(&binding.engine_lock);
  if (!binding.module) return BRUX_E_ENGINE_UNAVAILABLE;

  const brux_status status = (binding.engine.*entry)(a1, a2, a3);
  if (status == BRUX_OK) binding.sessions.add();
  return status;
}

// Does not pass session_gate: the worker that holds it is waiting for exactly this call.
brux_status destroy_session(uint32_t session) {
  const kelmor::const_scope in_use(&binding.engine_lock);
  if (!binding.module) return BRUX_E_ENGINE_UNAVAILABLE;

  const brux_status status = binding.engine.DOVL_Session_Destroy(session);
  if (status == BRUX_OK) binding.sessions.remove();
  return status;
}

}  // namespace brux
