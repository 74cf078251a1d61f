// Replacing the engine of every host on the machine. brux.h has the contract.
#pragma once

#include <string_view>

#include "brux.h"

namespace brux {

brux_status update(std::wstring_view source);

}  // namespace brux
