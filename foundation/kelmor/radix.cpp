#include "kelmor/radix.h"

#include <cstdlib>
#include <optional>

#include "kelmor/format.h"

namespace kelmor::coding::translate {
namespace {

constexpr unsigned hex_bits = 4, hex_mask = 15;
constexpr unsigned base64_bits = 6, base64_mask = 63;
constexpr unsigned uu_bits = 6, uu_mask = 63;

// Inverts the alphabet, and gives the extra characters consecutive entries from `first_extra` on.
constexpr decode_table invert(std::string_view alphabet, std::string_view extras,
                              std::int16_t first_extra) {
  decode_table table{};
  table.fill(invalid_symbol);
  std::int16_t value = 0;
  for (const char symbol : alphabet) table[static_cast<unsigned char>(symbol)] = value++;
  for (const char symbol : extras) table[static_cast<unsigned char>(symbol)] = first_extra++;
  return table;
}

// Nothing for a character that is to be skipped.
std::optional<unsigned> symbol_value(char character, const decode_table& table, bool strict) {
  const auto byte = static_cast<unsigned char>(character);
  const std::int16_t entry = table[byte];
  if (entry >= 0) return static_cast<unsigned>(entry);
  if (entry == invalid_symbol && strict) {
    throw invalid_codeword(format("Invalid Codeword 0x%.2X", byte));
  }
  return std::nullopt;
}

}  // namespace

constexpr decode_table hex_decode_table = invert(hex_alphabet, "ABCDEF", 10);
constexpr decode_table base64_decode_table = invert(base64_alphabet, "=", skipped_symbol);
constexpr decode_table uu_decode_table = invert(uu_alphabet, "`", 0);

void encode_integer(std::uint64_t value, std::string& target, std::string_view alphabet,
                    unsigned bits, unsigned mask) {
  do {
    target.insert(target.begin(), alphabet[value & mask]);
    value >>= bits;
  } while (value != 0);
}

void encode_bytes(std::string_view source, std::string& target, std::string_view alphabet,
                  unsigned bits, unsigned mask) {
  unsigned accumulator = 0;
  unsigned pending = 0;
  for (const char byte : source) {
    accumulator = (accumulator << 8) | static_cast<unsigned char>(byte);
    pending += 8;
    while (pending >= bits) {
      pending -= bits;
      target += alphabet[(accumulator >> pending) & mask];
    }
  }
  if (pending > 0) target += alphabet[(accumulator << (bits - pending)) & mask];
}

void decode_integer(std::string_view text, std::uint64_t& value, const decode_table& table,
                    unsigned bits, bool strict) {
  for (const char character : text) {
    if (const auto symbol = symbol_value(character, table, strict)) {
      value = (value << bits) + *symbol;
    }
  }
}

void decode_bytes(std::string_view text, std::string& target, const decode_table& table,
                  unsigned bits, bool strict) {
  unsigned accumulator = 0;
  unsigned pending = 0;
  for (const char character : text) {
    const auto symbol = symbol_value(character, table, strict);
    if (!symbol) continue;
    accumulator = (accumulator << bits) + *symbol;
    pending += bits;
    if (pending >= 8) {
      pending -= 8;
      target += static_cast<char>(accumulator >> pending);
    }
  }
}

std::string decode_bytes(std::string_view text, const decode_table& table, unsigned bits,
                         bool strict) {
  std::string bytes;
  bytes.reserve(bits * text.size() / 8);
  decode_bytes(text, bytes, table, bits, strict);
  return bytes;
}

std::string encode_hex(std::uint64_t value) {
  std::string text;
  text.reserve(2 * sizeof value);
  encode_hex(value, text);
  return text;
}

void encode_hex(std::uint64_t value, std::string& target) {
  encode_integer(value, target, hex_alphabet, hex_bits, hex_mask);
}

std::string encode_hex(std::string_view bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  encode_hex(bytes, text);
  return text;
}

void encode_hex(std::string_view bytes, std::string& target) {
  encode_bytes(bytes, target, hex_alphabet, hex_bits, hex_mask);
}

void decode_hex(std::string_view text, std::uint64_t& value) {
  decode_integer(text, value, hex_decode_table, hex_bits, false);
}

void decode_hex(std::string_view text, std::string& target, bool strict) {
  decode_bytes(text, target, hex_decode_table, hex_bits, strict);
}

std::string decode_hex(std::string_view text) {
  return decode_bytes(text, hex_decode_table, hex_bits, true);
}

std::string encode_base64(std::uint64_t value, bool fill) {
  std::string text;
  encode_base64(value, text, fill);
  return text;
}

void encode_base64(std::uint64_t value, std::string& target, bool fill) {
  encode_integer(value, target, base64_alphabet, base64_bits, base64_mask);
  while (fill && target.size() % 4 != 0) target += '=';
}

std::string encode_base64(std::string_view bytes) {
  std::string text;
  encode_base64(bytes, text);
  return text;
}

void encode_base64(std::string_view bytes, std::string& target) {
  encode_bytes(bytes, target, base64_alphabet, base64_bits, base64_mask);
}

void decode_base64(std::string_view text, std::uint64_t& value, bool strict) {
  decode_integer(text, value, base64_decode_table, base64_bits, strict);
}

void decode_base64(std::string_view text, std::string& target, bool strict) {
  decode_bytes(text, target, base64_decode_table, base64_bits, strict);
}

std::string decode_base64(std::string_view text, bool strict) {
  return decode_bytes(text, base64_decode_table, base64_bits, strict);
}

std::string encode_uu(std::uint64_t value) {
  std::string text;
  encode_uu(value, text);
  return text;
}

void encode_uu(std::uint64_t value, std::string& target) {
  encode_integer(value, target, uu_alphabet, uu_bits, uu_mask);
}

std::string encode_uu(std::string_view bytes) {
  std::string text;
  encode_uu(bytes, text);
  return text;
}

void encode_uu(std::string_view bytes, std::string& target) {
  encode_bytes(bytes, target, uu_alphabet, uu_bits, uu_mask);
}

void decode_uu(std::string_view text, std::uint64_t& value, bool strict) {
  decode_integer(text, value, uu_decode_table, uu_bits, strict);
}

void decode_uu(std::string_view text, std::string& target, bool strict) {
  decode_bytes(text, target, uu_decode_table, uu_bits, strict);
}

std::string decode_uu(std::string_view text, bool strict) {
  return decode_bytes(text, uu_decode_table, uu_bits, strict);
}

void decode_decimal(const std::string& text, std::uint64_t& value) {
  value = static_cast<std::uint64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

}  // namespace kelmor::coding::translate
