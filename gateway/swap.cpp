#include "swap.h"

#include <algorithm>

#include "file.h"
#include "globals.h"
#include "status.h"

namespace brux {
namespace {

constexpr std::uint32_t drain_limit_ms = 30000;
constexpr std::uint32_t updater_check_ms = 500;

constexpr int copy_tries = 30;
constexpr std::uint32_t copy_pause_ms = 1000;
constexpr std::uint32_t install_limit_ms = 30000;

// Enough to outlast another program, a backup or a virus scanner say, that has the file open.
constexpr int busy_file_tries = 30;
constexpr std::uint32_t busy_file_pause_ms = 100;

class deadline {
 public:
  explicit deadline(std::uint32_t milliseconds) : end_(GetTickCount64() + milliseconds) {}

  std::uint32_t remaining_ms() const {
    return static_cast<std::uint32_t>(end_ - std::min(end_, GetTickCount64()));
  }

 private:
  ULONGLONG end_;
};

// ---- The updater's side ----

void begin_install(update_objects& objects) {
  objects.completed_event.reset();
  objects.ready_event.reset();
  objects.pending_event.set();
}

void end_install(update_objects& objects) {
  objects.pending_event.reset();
  objects.completed_event.set();
}

// Repeats the copy for as long as some process has the file loaded. Only a pause in which nobody
// let go counts as a try, so that any number of hosts may let go one by one.
DWORD copy_once_let_go(update_objects& objects, const std::wstring& staging_path,
                       const std::wstring& engine_path) {
  const deadline limit(install_limit_ms);
  for (int tries = 0;;) {
    const DWORD error = copy_file(staging_path, engine_path);
    const std::uint32_t pause = std::min(copy_pause_ms, limit.remaining_ms());
    if (error != ERROR_SHARING_VIOLATION || pause == 0) return error;
    if (!objects.ready_event.wait(pause) && ++tries == copy_tries) return error;
  }
}

// Every host's engine hangs on this, so it outlasts a late worker or a virus scanner at the file.
void restore(const std::wstring& engine_path, const std::string& old_bytes) {
  for (int tries = 0; tries < busy_file_tries; ++tries) {
    if (file_holds(engine_path, old_bytes) || overwrite_file(engine_path, old_bytes)) return;
    Sleep(busy_file_pause_ms);
  }
}

brux_status replace_file(update_objects& objects, const std::wstring& staging_path,
                         const std::wstring& engine_path, const std::string& old_bytes) {
  SetFileAttributesW(engine_path.c_str(), FILE_ATTRIBUTE_NORMAL);
  const DWORD error = copy_once_let_go(objects, staging_path, engine_path);
  if (error == ERROR_SUCCESS) return BRUX_OK;

  // Any copy that was not turned away at the door may have stopped half-way.
  if (error != ERROR_SHARING_VIOLATION && !old_bytes.empty()) restore(engine_path, old_bytes);
  return BRUX_E_FILE_IO;
}

// ---- The worker's side ----

// A live updater holds update_lock until it has ended its install. If the lock can be had, there
// is none, and the install is ours to end.
void end_install_if_orphaned(update_objects& objects) {
  if (!objects.update_lock.try_lock(0)) return;
  const kelmor::scope held(&objects.update_lock, false);
  end_install(objects);
}

// Requires session_gate held exclusively. Gives up early once the install is over, since its
// updater may have died, and then new sessions must not be kept waiting for it.
bool drain_sessions(update_objects& objects) {
  const deadline limit(drain_limit_ms);
  while (!binding.sessions.wait_for_none(worker_poll_ms)) {
    if (worker_turnstile->stop_requested() || !objects.pending_event.wait(0)) return false;
    end_install_if_orphaned(objects);
    if (limit.remaining_ms() == 0) return false;
  }
  return true;
}

// Requires the engine unloaded.
void sit_out_install(update_objects& objects) {
  objects.ready_event.set();
  while (!objects.completed_event.wait(updater_check_ms)) {
    end_install_if_orphaned(objects);
    // Also true if the updater died between its last two signals and another has the lock now.
    if (!objects.pending_event.wait(0)) return;
  }
}

bool try_load() {
  // Without the dot, Windows would add ".dll" to a name that has no extension, and load that file.
  std::wstring& path = binding.engine_path;
  if (path.find(L'.', path.rfind(L'\\')) == std::wstring::npos) path += L'.';

  provisional_load loading(binding);
  if (binding.load() != BRUX_OK) return false;
  loading.keep();
  return true;
}

// A late worker may find the next install writing the file, and then sits that one out too. Only
// the failures that no install explains count as tries.
brux_status reload_after_install(update_objects& objects) {
  sit_out_install(objects);
  for (int tries = 0; !try_load();) {
    if (objects.pending_event.wait(busy_file_pause_ms)) {
      sit_out_install(objects);
      tries = 0;
    } else if (++tries == busy_file_tries) {
      return BRUX_E_ENGINE_UNAVAILABLE;
    }
  }
  return BRUX_OK;
}

// Requires engine_lock held exclusively.
brux_status swap_engine(update_objects& objects) {
  const entry_points& engine = binding.engine;
  const wchar_t* text = nullptr;
  std::uint32_t length = 0;
  if (const brux_status failure = engine.DOVL_Engine_GetState(&text, &length)) return failure;
  const std::wstring state(text, length);  // the engine's own copy goes with its shut-down

  if (const brux_status failure = engine.DOVL_Engine_Shutdown()) return failure;
  if (const brux_status failure = binding.unload()) return failure;
  if (const brux_status failure = reload_after_install(objects)) return failure;
  if (const brux_status failure = engine.DOVL_Engine_Initialize()) return failure;
  return engine.DOVL_Engine_SetState(state.c_str(), length);
}

brux_status serve_installs() {
  const kelmor::scope running(&*worker_turnstile);
  update_objects& objects = *binding.objects;
  bool swap_owed = false;  // an install was seen, and sessions were in the way
  while (!worker_turnstile->stop_requested()) {
    const bool pending = objects.pending_event.wait(worker_poll_ms);
    if (!pending && !(swap_owed && binding.sessions.wait_for_none(0))) continue;

    const kelmor::scope no_new_sessions(&binding.session_gate);
    swap_owed = !drain_sessions(objects);
    if (swap_owed) continue;

    const kelmor::scope exclusive(&binding.engine_lock);
    if (const brux_status failure = swap_engine(objects)) return failure;
  }
  return BRUX_OK;
}

}  // namespace

DWORD WINAPI update_worker(void*) { return catching_all(serve_installs); }

brux_status install(update_objects& objects, const std::wstring& staging_path,
                    const std::wstring& engine_path) {
  // In memory, because another account could plant a backup file for us to restore.
  std::string old_bytes;
  const DWORD error = read_file(engine_path, old_bytes);
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) return BRUX_E_FILE_IO;

  try {
    begin_install(objects);
    const brux_status status = replace_file(objects, staging_path, engine_path, old_bytes);
    end_install(objects);
    return status;
  } catch (...) {
    end_install(objects);
    throw;
  }
}

void end_abandoned_install(update_objects& objects) {
  if (objects.pending_event.wait(0)) end_install(objects);
}

}  // namespace brux
