#include "staging_file.h"

#include "file.h"

namespace brux {

staging_file::~staging_file() {
  if (!ours_ || DeleteFileW(path_.c_str())) return;
  make_writable();
  DeleteFileW(path_.c_str());
}

kelmor::unique_handle staging_file::create() {
  make_writable();
  kelmor::unique_handle file = open_file(path_, GENERIC_WRITE, 0, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_SEQUENTIAL_SCAN);
  ours_ = file != nullptr;
  return file;
}

DWORD staging_file::copy_from(const std::wstring& source) {
  // Copying a file onto itself fails, and then that file is the caller's and must stay.
  const bool may_be_source = may_be_same_file(source, path_);
  if (!may_be_source) make_writable();
  const DWORD error = copy_file(source, path_);
  ours_ = error == ERROR_SUCCESS || !may_be_source;
  if (error == ERROR_SUCCESS) make_writable();
  return error;
}

// A copy takes over the read-only attribute of its source, and a dead updater may have left it so.
void staging_file::make_writable() const {
  SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace brux
