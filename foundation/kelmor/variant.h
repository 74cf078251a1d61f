// An immutable value of one of five kinds that converts to any of the others.
//
// Text converts by its leading number, clamped to the signed range of the result's width, and is 0
// without one. Between narrow and wide it converts strictly in the ANSI code page, and may raise
// the kelmor::unicode exceptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "kelmor/exception.h"

namespace kelmor {

class variant {
 public:
  using generic = family<kelmor::exception, "variant">;
  using type_mismatch = family<generic, "type_mismatch">;

  enum tag : std::int32_t { empty, integer, floating, narrow_string, wide_string };

  variant() = default;
  explicit variant(std::uint64_t value) : payload_(value) {}
  explicit variant(std::uint32_t value) : variant(std::uint64_t{value}) {}
  explicit variant(bool value) : variant(std::uint64_t{value}) {}
  explicit variant(float value) : payload_(value) {}
  explicit variant(const std::string& text);
  explicit variant(const std::wstring& text);
  // Null is the empty text.
  explicit variant(const char* text) : variant(std::string(text ? text : "")) {}
  explicit variant(const wchar_t* text) : variant(std::wstring(text ? text : L"")) {}
  variant(const variant& other);
  variant& operator=(const variant&) = delete;

  tag type() const { return static_cast<tag>(payload_.index()); }
  // The bytes of the content, without a terminator; null if there is no content.
  const void* data() const;
  std::size_t size() const;

  // Raises type_mismatch unless both are of one kind.
  bool operator<(const variant& other) const;

  bool as_boolean() const;  // of all texts, only "1" is true
  std::uint32_t as_integer() const;
  std::uint64_t as_large() const;
  float as_floating() const;
  std::string as_string() const;  // writes an integer as signed
  std::wstring as_wstring() const;

 private:
  std::uint64_t number() const { return std::get<integer>(payload_); }
  float real() const { return std::get<floating>(payload_); }
  const std::string& narrow() const { return *std::get<narrow_string>(payload_); }
  const std::wstring& wide() const { return *std::get<wide_string>(payload_); }

  // In the order of `tag`. The strings are on the heap to keep this to a tag and one word.
  std::variant<std::monostate, std::uint64_t, float, std::unique_ptr<std::string>,
               std::unique_ptr<std::wstring>>
      payload_;
};

}  // namespace kelmor
