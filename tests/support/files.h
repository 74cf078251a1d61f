// Files for tests to work on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// A new, empty folder that is removed with its content.
class scratch_folder {
 public:
  scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  ~scratch_folder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file in the folder of the running program.
std::filesystem::path built(const std::filesystem::path& name);
// One of the build's engine libraries, by the name of its target.
std::filesystem::path built_engine(const std::string& name);

std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, std::string_view bytes);

// Every byte value, in no period that a buffer size could hide.
std::string noise(std::size_t size);

}  // namespace support
