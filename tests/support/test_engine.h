/* What tests know of the test engine.
 *
 * Its state is one number, the total, which DOVL_Spam_GetProbability(session, amount, report) adds
 * to. A session is created into the uint32_t that the third argument points to. Destroying session
 * 0 succeeds and does nothing.
 *
 * If the program exports on_engine_call, the engine shows it every call first, and its own loading
 * and unloading as "attach" and "detach". An answer other than 0 becomes the call's result. */
#pragma once

#include <stddef.h>
#include <stdint.h>

struct engine_call {
  uint32_t version;
  const char* name;
  const uint64_t* arguments;
  size_t argument_count;
};

struct engine_report {
  uint32_t version;
  uint32_t total;
};

enum engine_status {
  engine_not_initialized = 0x500,
  engine_step_failed,
  engine_bad_state,
  engine_bad_session,
  engine_unknown_signer
};
