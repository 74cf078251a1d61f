#include "kelmor/md5.h"

#include <bit>
#include <cstring>
#include <fstream>

#include "kelmor/exception.h"
#include "kelmor/radix.h"

namespace kelmor {
namespace {

static_assert(std::endian::native == std::endian::little, "words are copied as they lie in memory");

constexpr std::size_t block_size = 64;

constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int rotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

std::uint64_t fold(std::string_view text, std::uint64_t hash, std::uint64_t factor) {
  for (const char byte : text) {
    hash = hash * factor + static_cast<std::uint64_t>(static_cast<std::int8_t>(byte));
  }
  return hash;
}

}  // namespace

md5::md5(std::string_view data) { update(data); }

md5 md5::from_file(const std::string& file_name) {
  md5 result;
  std::ifstream file(file_name, std::ios::binary);
  std::array<char, 8192> piece;
  while (file.read(piece.data(), piece.size()).gcount() > 0) {
    result.update(piece.data(), static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad() || !file.eof()) throw exception("cannot read " + file_name);
  return result;
}

void md5::update(const void* data, std::size_t size) {
  update({static_cast<const char*>(data), size});
}

void md5::update(std::string_view data) {
  if (finished_) throw exception("the digest is final");
  bit_count_ += 8 * data.size();

  if (!pending_.empty()) {
    const std::string_view head = data.substr(0, block_size - pending_.size());
    pending_ += head;
    data.remove_prefix(head.size());
    if (pending_.size() < block_size) return;
    transform(pending_.data());
  }
  for (; data.size() >= block_size; data.remove_prefix(block_size)) transform(data.data());
  pending_ = data;
}

void md5::finalize() {
  if (finished_) return;
  std::string trailer = pending_ + '\x80';
  while ((trailer.size() + sizeof bit_count_) % block_size != 0) trailer += '\0';
  trailer.append(reinterpret_cast<const char*>(&bit_count_), sizeof bit_count_);

  pending_.clear();
  update(trailer);
  finished_ = true;
}

std::string md5::digest() {
  finalize();
  return {reinterpret_cast<const char*>(state_.data()), sizeof state_};
}

std::string md5::digest_base64() { return coding::translate::encode_base64(digest()); }

std::string md5::digest_hex() { return coding::translate::encode_hex(digest()); }

void md5::transform(const char* block) {
  std::uint32_t words[16];
  std::memcpy(words, block, sizeof words);

  auto [a, b, c, d] = state_;
  for (unsigned i = 0; i < 64; ++i) {
    const unsigned round = i / 16;
    std::uint32_t sum = a + sines[i];
    switch (round) {
      case 0: sum += ((b & c) | (~b & d)) + words[i]; break;
      case 1: sum += ((b & d) | (c & ~d)) + words[(5 * i + 1) % 16]; break;
      case 2: sum += (b ^ c ^ d) + words[(3 * i + 5) % 16]; break;
      default: sum += (c ^ (b | ~d)) + words[(7 * i) % 16]; break;
    }
    a = d;
    d = c;
    c = b;
    b += std::rotl(sum, rotations[round][i % 4]);
  }
  state_ = {state_[0] + a, state_[1] + b, state_[2] + c, state_[3] + d};
}

std::uint64_t polynomial_hash(std::string_view text, std::uint64_t start) {
  return fold(text, start, 13);
}

std::uint64_t additive_hash(std::string_view text, std::uint64_t start) {
  return fold(text, start, 1);
}

}  // namespace kelmor
