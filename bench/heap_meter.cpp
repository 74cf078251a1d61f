#include "heap_meter.h"

#include <malloc.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

std::atomic<DWORD> metered_thread = 0;
std::size_t held = 0;
std::size_t peak = 0;

bool is_metered(const void* block) { return block && GetCurrentThreadId() == metered_thread; }

}  // namespace

void* operator new(std::size_t size) {
  void* const block = malloc(size);
  if (!block) throw std::bad_alloc();
  if (is_metered(block)) peak = std::max(peak, held += _msize(block));
  return block;
}

void operator delete(void* block) noexcept {
  if (is_metered(block)) held -= _msize(block);
  free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

std::size_t peak_heap_of(const std::function<void()>& job) {
  held = peak = 0;
  metered_thread = GetCurrentThreadId();
  job();
  metered_thread = 0;
  return peak;
}
