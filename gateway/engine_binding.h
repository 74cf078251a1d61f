// One engine library, its entry points, and what keeps it in place while it is called.
//
// Lock order: lifecycle_lock, update_lock, session_gate, engine_lock. A thread that holds a later
// one may try update_lock, but never wait for it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "entry_points.h"
#include "kelmor/handle.h"
#include "kelmor/mutex.h"
#include "kelmor/rw.h"
#include "session_counter.h"
#include "update_objects.h"

namespace brux {

// Destruction leaves a loaded engine and a running worker alone: it happens under the loader lock.
struct engine_binding {
  // Both require engine_lock held exclusively, or a binding that no other thread knows.
  //
  // Binds the library at engine_path, which becomes the module's file name in lower case. A
  // failure may leave the library loaded: see provisional_load.
  brux_status load();
  // Changes nothing if the library cannot be freed.
  brux_status unload();

  kelmor::rw engine_lock;  // shared for a call into the engine; guards the four below
  HMODULE module = nullptr;
  std::wstring engine_path;
  entry_points engine;
  // Present whenever the process has an engine; changed only while it has no worker. An update
  // keeps its own reference, since it can outlast the engine.
  std::shared_ptr<update_objects> objects;

  kelmor::rw session_gate;  // shared to create a session, exclusive to keep new ones out
  session_counter sessions;

  kelmor::mutex lifecycle_lock;  // one initialisation or shut-down at a time; guards the thread
  kelmor::unique_handle worker_thread;
};

// Leaves the binding without an engine at the end of a scope, unless told to keep it.
class provisional_load {
 public:
  explicit provisional_load(engine_binding& target) : target_(&target) {}
  provisional_load(const provisional_load&) = delete;
  provisional_load& operator=(const provisional_load&) = delete;
  ~provisional_load();

  void keep() { target_ = nullptr; }

 private:
  engine_binding* target_;
};

}  // namespace brux
