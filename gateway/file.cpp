#include "file.h"

#include <array>
#include <optional>

namespace brux {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

template <class Consumer>
DWORD read_in_pieces(const std::wstring& path, Consumer consume) {
  const kelmor::unique_handle file = open_file(path, GENERIC_READ, share_all);
  if (!file) return GetLastError();

  std::array<char, 32768> piece;
  DWORD count = 0;
  while (ReadFile(file.get(), piece.data(), piece.size(), &count, nullptr)) {
    if (count == 0) return ERROR_SUCCESS;
    consume(std::string_view(piece.data(), count));
  }
  return GetLastError();
}

bool is_missing(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

std::optional<std::array<DWORD, 3>> identity_of(const std::wstring& path) {
  const kelmor::unique_handle file = open_file(path, FILE_READ_ATTRIBUTES, share_all);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return std::array{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

kelmor::unique_handle open_file(const std::wstring& path, DWORD access, DWORD sharing,
                                DWORD disposition, DWORD flags) {
  HANDLE file = CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
  return kelmor::unique_handle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

kelmor::unique_handle pin_file(const std::wstring& path) {
  kelmor::unique_handle file =
      open_file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return nullptr;
  return info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? nullptr : std::move(file);
}

bool may_be_same_file(const std::wstring& first, const std::wstring& second) {
  if (is_missing(first) || is_missing(second)) return false;
  const auto one = identity_of(first);
  const auto other = identity_of(second);
  return !one || !other || one == other;
}

DWORD read_file(const std::wstring& path, std::string& bytes) {
  return read_in_pieces(path, [&](std::string_view piece) { bytes += piece; });
}

bool file_holds(const std::wstring& path, std::string_view bytes) {
  bool equal = true;
  const DWORD error = read_in_pieces(path, [&](std::string_view piece) {
    equal = equal && bytes.starts_with(piece);
    if (equal) bytes.remove_prefix(piece.size());
  });
  return error == ERROR_SUCCESS && equal && bytes.empty();
}

bool write_whole(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool overwrite_file(const std::wstring& path, std::string_view bytes) {
  const kelmor::unique_handle file = open_file(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
  return file && write_whole(file.get(), bytes) && SetEndOfFile(file.get());
}

DWORD copy_file(const std::wstring& source, const std::wstring& target) {
  return CopyFileW(source.c_str(), target.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace brux
