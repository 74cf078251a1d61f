// The checks that a candidate must pass. The caller keeps the file from changing meanwhile.
#pragma once

#include <string>

#include "brux.h"

namespace brux {

// Windows judges the Authenticode signature, and the running engine the signer. Requires that
// engine_lock is not held.
brux_status verify_signer(const std::wstring& path);

// The candidate judges whether it can take over from the running build. This runs its code, so
// verify_signer comes first.
brux_status verify_compatibility(const std::wstring& path, const std::wstring& running_build);

}  // namespace brux
