#include "lifecycle.h"

#include "globals.h"
#include "kelmor/exception.h"
#include "swap.h"

namespace brux {
namespace {

// Requires lifecycle_lock. False if the thread did not start, or ended before it got to work.
bool start_worker() {
  worker_turnstile.emplace();
  binding.worker_thread.reset(CreateThread(nullptr, 0, update_worker, nullptr, 0, nullptr));
  if (!binding.worker_thread) return false;

  while (!worker_turnstile->wait_entered(worker_poll_ms)) {
    if (kelmor::wait_for(binding.worker_thread.get(), 0)) return false;
  }
  return true;
}

// Requires lifecycle_lock. Waits for the thread and not just for the turnstile: a worker that has
// left it is still running this library's code, which the host may be about to free.
void stop_worker() {
  if (!binding.worker_thread) return;
  worker_turnstile->stop_and_wait(0);
  kelmor::wait_for(binding.worker_thread.get(), INFINITE);
  binding.worker_thread.reset();
}

// Requires engine_lock held exclusively. Leaves both an engine and its objects, or no engine.
brux_status load_engine(std::wstring_view path) {
  provisional_load loading(binding);
  binding.engine_path = path;
  if (const brux_status failure = binding.load()) return failure;
  try {
    binding.objects = open_update_objects(binding.engine_path);
  } catch (const kelmor::exception&) {
    return BRUX_E_ENGINE_UNAVAILABLE;
  }
  loading.keep();
  return BRUX_OK;
}

// Null without an engine.
std::shared_ptr<update_objects> objects_of_loaded_engine() {
  const kelmor::scope exclusive(&binding.engine_lock);
  return binding.module ? binding.objects : nullptr;
}

}  // namespace

brux_status initialize(std::wstring_view path) {
  const kelmor::scope lifecycle(&binding.lifecycle_lock);
  const kelmor::scope exclusive(&binding.engine_lock);
  if (binding.module) return BRUX_E_ALREADY_INITIALIZED;
  stop_worker();  // one that lost its engine in a swap, and is ending by itself

  if (const brux_status failure = load_engine(path)) return failure;
  if (const brux_status failure = binding.engine.DOVL_Engine_Initialize()) return failure;
  if (start_worker()) return BRUX_OK;

  // Without a worker, this process would hold the file against every update on the machine.
  const provisional_load discarded(binding);
  binding.engine.DOVL_Engine_Shutdown();
  return BRUX_E_ENGINE_UNAVAILABLE;
}

brux_status shut_down() {
  const kelmor::scope lifecycle(&binding.lifecycle_lock);
  const auto objects = objects_of_loaded_engine();
  const kelmor::scope no_updates(objects ? &objects->update_lock : nullptr);
  if (objects) end_abandoned_install(*objects);

  // Before taking engine_lock, which a worker on its way to a swap needs in order to get out.
  stop_worker();

  const kelmor::scope exclusive(&binding.engine_lock);
  if (!binding.module) return BRUX_E_ENGINE_UNAVAILABLE;
  if (const brux_status failure = binding.engine.DOVL_Engine_Shutdown()) return failure;
  if (const brux_status failure = binding.unload()) return failure;
  binding.objects.reset();
  binding.sessions.clear();
  return BRUX_OK;
}

}  // namespace brux
