// The MD5 digest of RFC 1321 and two small text hashes: good for deriving names, not for security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmor {

class md5 {
 public:
  explicit md5(std::string_view data = {});
  // Raises kelmor::exception if the file cannot be opened or read to its end.
  static md5 from_file(const std::string& file_name);

  // Raises kelmor::exception once the digest is final.
  void update(const void* data, std::size_t size);
  void update(std::string_view data);
  // Ends the message. Only the first call does anything; the three digests make it themselves.
  void finalize();

  std::string digest();         // 16 bytes
  std::string digest_base64();  // 22 characters, not padded
  std::string digest_hex();     // 32 characters, lower case

 private:
  void transform(const char* block);

  std::array<std::uint32_t, 4> state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::uint64_t bit_count_ = 0;
  std::string pending_;  // the incomplete block
  bool finished_ = false;
};

// Both take each byte as signed: hash = hash * 13 + byte, and hash = hash + byte.
std::uint64_t polynomial_hash(std::string_view text, std::uint64_t start);
std::uint64_t additive_hash(std::string_view text, std::uint64_t start);

}  // namespace kelmor
