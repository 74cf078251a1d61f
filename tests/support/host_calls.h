// The calls that a host makes to brux.dll with the test engine behind it.
#pragma once

#include <filesystem>
#include <ostream>

#include "brux.h"
#include "support/test_engine.h"

namespace support {

struct scan_result {
  brux_status status = BRUX_OK;
  uint32_t version = 0;
  uint32_t total = 0;

  bool operator==(const scan_result&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const scan_result& result) {
    return out << result.status << ' ' << result.version << ' ' << result.total;
  }
};

inline scan_result running(uint32_t version, uint32_t total) { return {BRUX_OK, version, total}; }
inline constexpr scan_result no_engine{BRUX_E_ENGINE_UNAVAILABLE};

inline brux_status initialize(const std::filesystem::path& engine) {
  return BRUX_Engine_Initialize(engine.c_str(), static_cast<uint32_t>(engine.native().size()));
}

inline brux_status update(const std::filesystem::path& source) {
  return BRUX_Engine_Update(source.c_str(), static_cast<uint32_t>(source.native().size()));
}

inline brux_status open_session(uint32_t& session) {
  return BRUX_Session_CreateFromMemory(0, 0, reinterpret_cast<uintptr_t>(&session));
}

// Adds the amount to the engine's total.
inline scan_result scan(uint32_t amount = 0, uint32_t session = 0) {
  engine_report report{};
  const brux_status status =
      BRUX_Spam_GetProbability(session, amount, reinterpret_cast<uintptr_t>(&report));
  return {status, report.version, report.total};
}

// As scan, within a session of its own.
inline scan_result scan_in_session(uint32_t amount = 0) {
  uint32_t session = 0;
  if (const brux_status failure = open_session(session)) return {failure};
  const scan_result result = scan(amount, session);
  if (const brux_status failure = BRUX_Session_Destroy(session)) return {failure};
  return result;
}

}  // namespace support
