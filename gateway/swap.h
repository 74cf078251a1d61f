// Both sides of the protocol that replaces an engine file while processes have it loaded.
//
// The updater announces an install and tries to overwrite the file until Windows lets it, which is
// when the last process has unloaded it. Each process has a worker that answers the announcement
// by unloading its engine, and reloads it once the install is over. Nobody counts the others.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "brux.h"
#include "update_objects.h"

namespace brux {

// The longest that an idle or draining worker takes to notice a request to stop.
inline constexpr std::uint32_t worker_poll_ms = 100;

// The thread of the process's worker. Ends with 0 when worker_turnstile asks it to, and otherwise
// with the status of the step that failed.
DWORD WINAPI update_worker(void*);

// Copies the staging file over the engine file; a copy that stops half-way is undone.
// Requires update_lock and no other lock, since this process's own worker takes part.
brux_status install(update_objects& objects, const std::wstring& staging_path,
                    const std::wstring& engine_path);

// For whoever has just obtained update_lock: frees the workers that a dead updater left waiting.
void end_abandoned_install(update_objects& objects);

}  // namespace brux
