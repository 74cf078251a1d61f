// Measures what the calling thread holds through operator new, which this program replaces.
#pragma once

#include <cstddef>
#include <functional>

// The most bytes that the job had allocated at any one moment.
std::size_t peak_heap_of(const std::function<void()>& job);
