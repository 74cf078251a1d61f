// The boundary at which exceptions become status codes.
#pragma once

#include <new>

#include "brux.h"

namespace brux {

template <class Operation>
brux_status catching_all(Operation operation) noexcept {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    return BRUX_E_OUT_OF_MEMORY;
  } catch (...) {
    return BRUX_E_UNEXPECTED;
  }
}

}  // namespace brux
