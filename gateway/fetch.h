// Getting a candidate engine from its source into the staging file.
#pragma once

#include <string>

#include "brux.h"
#include "staging_file.h"

namespace brux {

struct engine_version {
  std::wstring version;
  std::wstring build;
};

// The source is an "http://" address, whose server is told the running version, or else a path.
// Failures that have no status of their own are raised.
brux_status fetch(const std::wstring& source, const engine_version& running, staging_file& staging);

}  // namespace brux
