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

bool is_same_file(const std::wstring& first, const std::wstring& second) {
  const auto identity = identity_of(first);
  return identity && identity == identity_of(second);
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

DWORD overwrite_file(const std::wstring& path, std::string_view bytes) {
  const kelmor::unique_handle file = open_file(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file) return GetLastError();
  return write_whole(file.get(), bytes) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

DWORD copy_file(const std::wstring& source, const std::wstring& target) {
  return CopyFileW(source.c_str(), target.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace brux
