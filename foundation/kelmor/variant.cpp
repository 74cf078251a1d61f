#include "kelmor/variant.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "kelmor/format.h"
#include "kelmor/unicode.h"

namespace kelmor {
namespace {

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// What does not fit, NaN included, becomes the top bit alone, as the processor has it.
std::uint64_t truncate_as_signed(float value) {
  if (!(value > -0x1p63f && value < 0x1p63f)) return top_bit;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

std::uint64_t truncate_as_unsigned(float value) {
  return value > 0x1p63f ? truncate_as_signed(value - 0x1p63f) | top_bit
                         : truncate_as_signed(value);
}

float to_float(std::uint64_t value) {
  const auto as_signed = static_cast<float>(static_cast<std::int64_t>(value));
  return value & top_bit ? as_signed + 0x1p64f : as_signed;
}

std::uint32_t clamp_to_32_bits(std::uint64_t bits) {
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(bits), INT32_MIN, INT32_MAX));
}

}  // namespace

variant::variant(const std::string& text) : payload_(std::make_unique<std::string>(text)) {}

variant::variant(const std::wstring& text) : payload_(std::make_unique<std::wstring>(text)) {}

variant::variant(const variant& other) {
  switch (other.type()) {
    case empty: break;
    case integer: payload_ = other.number(); break;
    case floating: payload_ = other.real(); break;
    case narrow_string: payload_ = std::make_unique<std::string>(other.narrow()); break;
    case wide_string: payload_ = std::make_unique<std::wstring>(other.wide()); break;
  }
}

const void* variant::data() const {
  switch (type()) {
    case empty: break;
    case integer: return &std::get<integer>(payload_);
    case floating: return &std::get<floating>(payload_);
    case narrow_string: return narrow().data();
    case wide_string: return wide().data();
  }
  return nullptr;
}

std::size_t variant::size() const {
  switch (type()) {
    case empty: return 0;
    case integer: return sizeof(std::uint64_t);
    case floating: return sizeof(float);
    case narrow_string: return narrow().size();
    case wide_string: return wide().size() * sizeof(wchar_t);
  }
  throw type_mismatch("size() failed");
}

bool variant::operator<(const variant& other) const {
  if (type() == other.type()) {
    switch (type()) {
      case empty: return false;
      case integer: return number() < other.number();
      case floating: return real() < other.real();
      case narrow_string: return narrow() < other.narrow();
      case wide_string: return wide() < other.wide();
    }
  }
  throw type_mismatch("operator <() failed");
}

bool variant::as_boolean() const {
  switch (type()) {
    case empty: return false;
    case integer: return number() != 0;
    case floating: return real() != 0;
    case narrow_string: return narrow() == "1";
    case wide_string: return wide() == L"1";
  }
  throw generic("as_boolean() failed");
}

std::uint32_t variant::as_integer() const {
  switch (type()) {
    case empty: return 0;
    case integer: return static_cast<std::uint32_t>(number());
    case floating: return static_cast<std::uint32_t>(truncate_as_signed(real()));
    case narrow_string:
    case wide_string: return clamp_to_32_bits(as_large());
  }
  throw generic("as_integer() failed");
}

// strtoll clamps in every runtime; atoi and its kin wrap in some.
std::uint64_t variant::as_large() const {
  switch (type()) {
    case empty: return 0;
    case integer: return number();
    case floating: return truncate_as_unsigned(real());
    case narrow_string:
      return static_cast<std::uint64_t>(std::strtoll(narrow().c_str(), nullptr, 10));
    case wide_string: return static_cast<std::uint64_t>(std::wcstoll(wide().c_str(), nullptr, 10));
  }
  throw generic("as_large() failed");
}

float variant::as_floating() const {
  float value = 0;
  switch (type()) {
    case empty: return 0;
    case integer: return to_float(number());
    case floating: return real();
    case narrow_string: return sscanf_s(narrow().c_str(), "%f", &value) == 1 ? value : 0;
    case wide_string: return swscanf_s(wide().c_str(), L"%f", &value) == 1 ? value : 0;
  }
  throw generic("as_floating() failed");
}

std::string variant::as_string() const {
  switch (type()) {
    case empty: return {};
    case integer: return format("%I64d", number());
    case floating: return format("%f", double{real()});
    case narrow_string: return narrow();
    case wide_string: return unicode::to_multibyte(wide(), CP_ACP, true);
  }
  throw generic("as_string() failed");
}

std::wstring variant::as_wstring() const {
  return type() == wide_string ? wide() : unicode::to_wide(as_string(), CP_ACP);
}

}  // namespace kelmor
