// The file beside the engine in which a candidate waits while it is checked and installed.
#pragma once

#include <string>

#include "kelmor/handle.h"

namespace brux {

class staging_file {
 public:
  explicit staging_file(const std::wstring& engine_path) : path_(engine_path + L".tmp") {}
  staging_file(const staging_file&) = delete;
  staging_file& operator=(const staging_file&) = delete;
  // Deletes the file, if this object has put anything there or tried to.
  ~staging_file();

  const std::wstring& path() const { return path_; }

  // An empty file to write to; null on failure.
  kelmor::unique_handle create();
  // Returns a Windows error code.
  DWORD copy_from(const std::wstring& source);

 private:
  void make_writable() const;

  std::wstring path_;
  bool ours_ = false;
};

}  // namespace brux
