#include "engine_binding.h"

#include <bit>

namespace brux {
namespace {

HMODULE load_without_dialogs(const std::wstring& path) {
  const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  HMODULE module = LoadLibraryW(path.c_str());
  SetErrorMode(previous_mode);
  return module;
}

template <class Function>
bool resolve(HMODULE module, const char* name, slot<Function>& entry) {
  entry = std::bit_cast<slot<Function>>(GetProcAddress(module, name));
  return entry != nullptr;
}

// False if any is missing.
bool resolve_all(HMODULE module, entry_points& engine) {
  bool complete = true;
#define BRUX_RESOLVE(name, type) complete &= resolve(module, #name, engine.name);
  BRUX_ENTRY_POINTS(BRUX_RESOLVE)
#undef BRUX_RESOLVE
  return complete;
}

// Empty on failure.
std::wstring file_name_of(HMODULE module) {
  for (DWORD capacity = MAX_PATH;; capacity *= 2) {
    std::wstring name(capacity, L'\0');
    name.resize(GetModuleFileNameW(module, name.data(), capacity));
    if (name.size() < capacity) return name;
  }
}

// The names of the update objects derive from the result, so it must not depend on any locale.
std::wstring fold_ascii(std::wstring text) {
  for (wchar_t& unit : text) {
    if (unit >= L'A' && unit <= L'Z') unit += L'a' - L'A';
  }
  return text;
}

void forget_engine(engine_binding& binding) {
  binding.module = nullptr;
  binding.engine = {};
}

}  // namespace

brux_status engine_binding::load() {
  if (!module) module = load_without_dialogs(engine_path);
  if (!module || !resolve_all(module, engine)) return BRUX_E_ENGINE_UNAVAILABLE;

  const std::wstring file_name = file_name_of(module);
  if (file_name.empty()) return BRUX_E_ENGINE_UNAVAILABLE;
  engine_path = fold_ascii(file_name);
  return BRUX_OK;
}

brux_status engine_binding::unload() {
  if (!FreeLibrary(module)) return BRUX_E_UNEXPECTED;
  forget_engine(*this);
  return BRUX_OK;
}

provisional_load::~provisional_load() {
  // A library that will not go is leaked: half bound, it would crash the next call.
  if (target_ && target_->module && target_->unload() != BRUX_OK) forget_engine(*target_);
}

}  // namespace brux
