// Hex, base64 and uuencode, over integers and byte strings, and the engine that they share.
//
// Encoding a value inserts its symbols before what the target holds; encoding or decoding bytes
// appends. Decoding into a value shifts the symbols into what it holds, so clear it first. Strict
// decoding raises invalid_codeword at a character outside the alphabet and leaves what it had
// decoded so far; otherwise such characters are skipped. Input and target must not overlap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kelmor/exception.h"

namespace kelmor::coding::translate {

using generic = family<kelmor::exception, "translate">;
using invalid_codeword = family<generic, "invalid_codeword">;

inline constexpr std::string_view hex_alphabet = "0123456789abcdef";
inline constexpr std::string_view base64_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view uu_alphabet =
    R"( !"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_)";

// For each byte, its value as a symbol or one of the two marks.
using decode_table = std::array<std::int16_t, 256>;
inline constexpr std::int16_t invalid_symbol = -1;
inline constexpr std::int16_t skipped_symbol = -2;  // even when strict

extern const decode_table hex_decode_table;     // either case
extern const decode_table base64_decode_table;  // skips '='
extern const decode_table uu_decode_table;      // '`' is a second zero

// The engine, for symbols of 1 to 8 bits.
void encode_integer(std::uint64_t value, std::string& target, std::string_view alphabet,
                    unsigned bits, unsigned mask);
void encode_bytes(std::string_view source, std::string& target, std::string_view alphabet,
                  unsigned bits, unsigned mask);
void decode_integer(std::string_view text, std::uint64_t& value, const decode_table& table,
                    unsigned bits, bool strict);
// Bits that do not make up a last whole byte are dropped.
void decode_bytes(std::string_view text, std::string& target, const decode_table& table,
                  unsigned bits, bool strict);
std::string decode_bytes(std::string_view text, const decode_table& table, unsigned bits,
                         bool strict);

std::string encode_hex(std::uint64_t value);
void encode_hex(std::uint64_t value, std::string& target);
std::string encode_hex(std::string_view bytes);
void encode_hex(std::string_view bytes, std::string& target);
void decode_hex(std::string_view text, std::uint64_t& value);  // never strict
void decode_hex(std::string_view text, std::string& target, bool strict);
std::string decode_hex(std::string_view text);  // always strict

// `fill` pads the whole target with '=' to a multiple of four. The byte forms never pad.
std::string encode_base64(std::uint64_t value, bool fill);
void encode_base64(std::uint64_t value, std::string& target, bool fill);
std::string encode_base64(std::string_view bytes);
void encode_base64(std::string_view bytes, std::string& target);
void decode_base64(std::string_view text, std::uint64_t& value, bool strict);
void decode_base64(std::string_view text, std::string& target, bool strict);
std::string decode_base64(std::string_view text, bool strict);

std::string encode_uu(std::uint64_t value);
void encode_uu(std::uint64_t value, std::string& target);
std::string encode_uu(std::string_view bytes);
void encode_uu(std::string_view bytes, std::string& target);
void decode_uu(std::string_view text, std::uint64_t& value, bool strict);
void decode_uu(std::string_view text, std::string& target, bool strict);
std::string decode_uu(std::string_view text, bool strict);

// Replaces the value with the bits of the signed number that strtoll reads.
void decode_decimal(const std::string& text, std::uint64_t& value);

}  // namespace kelmor::coding::translate
