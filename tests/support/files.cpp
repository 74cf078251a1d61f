#include "support/files.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace support {

namespace fs = std::filesystem;

scratch_folder::scratch_folder() {
  do {
    path_ = fs::temp_directory_path() / ("Brux-" + std::to_string(std::random_device()()));
  } while (!fs::create_directory(path_));
}

scratch_folder::~scratch_folder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path built(const fs::path& name) {
  std::wstring program(32768, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  return fs::path(program).parent_path() / name;
}

fs::path built_engine(const std::string& name) { return built("engines") / (name + ".dll"); }

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  if (!(out << bytes << std::flush)) throw std::runtime_error("cannot write " + file.string());
}

std::string noise(std::size_t size) {
  std::string bytes(size, '\0');
  std::ranges::generate(
      bytes, [random = std::mt19937()]() mutable { return static_cast<char>(random()); });
  return bytes;
}

}  // namespace support
