#include "support/hook.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace support {
namespace {

template <class T>
T* at(HMODULE module, ULONGLONG offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(module) + offset);
}

}  // namespace

void** import_slot(const char* function) {
  HMODULE module = GetModuleHandleW(L"brux.dll");
  if (!module) module = GetModuleHandleW(nullptr);

  const auto headers_offset = static_cast<DWORD>(at<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      at<IMAGE_NT_HEADERS>(module, headers_offset)
          ->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

  for (auto* dll = at<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); dll->Name; ++dll) {
    auto* slot = at<void*>(module, dll->FirstThunk);
    for (auto* name = at<ULONGLONG>(module, dll->OriginalFirstThunk); *name; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(*name)) continue;
      const char* text = at<char>(module, *name + offsetof(IMAGE_IMPORT_BY_NAME, Name));
      if (std::strcmp(text, function) == 0) return slot;
    }
  }
  throw std::logic_error(std::string(function) + " is not imported");
}

void overwrite(void** slot, void* value) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  InterlockedExchangePointer(slot, value);
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace support
