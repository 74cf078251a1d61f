// Bringing the process's engine and its worker up and down. brux.h has the contract.
#pragma once

#include <string_view>

#include "brux.h"

namespace brux {

brux_status initialize(std::wstring_view path);
brux_status shut_down();

}  // namespace brux
