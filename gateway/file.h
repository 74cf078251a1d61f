// The few file operations that an update needs. A DWORD result is a Windows error code.
#pragma once

#include <string>
#include <string_view>

#include "kelmor/handle.h"

namespace brux {

// Null on failure, with the reason in the last error.
kelmor::unique_handle open_file(const std::wstring& path, DWORD access, DWORD sharing,
                                DWORD disposition = OPEN_EXISTING, DWORD flags = 0);

// Denies everybody writing, deleting and renaming while the handle is open. Null on failure, and
// for a link, which could be pointed elsewhere meanwhile.
kelmor::unique_handle pin_file(const std::wstring& path);

// False only if it is certain that the paths do not lead to one file, however they are spelt.
bool may_be_same_file(const std::wstring& first, const std::wstring& second);

// Appends the whole file to `bytes`.
DWORD read_file(const std::wstring& path, std::string& bytes);
// Whether the file can be read and holds exactly these bytes. Allocates nothing.
bool file_holds(const std::wstring& path, std::string_view bytes);

// One write, which counts as failed if it is short.
bool write_whole(HANDLE file, std::string_view bytes);
// Truncates only after writing, so that it never gives up disk space that it needs.
bool overwrite_file(const std::wstring& path, std::string_view bytes);
// Overwrites the target.
DWORD copy_file(const std::wstring& source, const std::wstring& target);

}  // namespace brux
