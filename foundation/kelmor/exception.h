// The root of everything the library throws, and the template that derives classes from it.
// Catch by class: the texts are for people. An object belongs to one thread at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>

namespace kelmor {

class exception : public std::exception {
 public:
  explicit exception(std::string message);
  // A literal comes here, even without arguments, so a '%' in it is a conversion.
  explicit exception(const char* pattern, ...);

  // "name[message]", valid until the next call; a fixed text if that cannot be built.
  const char* what() const noexcept override;
  virtual const char* message() const;
  // The short names from the family's root down to this class, joined by dots.
  virtual const char* name() const;

 protected:
  void extend_name(const char* short_name);

  // Mutable for a class that fills them in on first use.
  mutable std::string message_;
  mutable std::string name_;

 private:
  mutable std::string text_;
};

// A string literal as a template argument.
template <std::size_t Size>
struct literal {
  constexpr literal(const char (&source)[Size]) { std::copy_n(source, Size, text); }
  char text[Size]{};
};

// An exception class below Parent:  using timed_out = family<generic, "timed_out">;
template <class Parent, literal ShortName>
class family : public Parent {
 public:
  explicit family(const std::string& message) : Parent(message) {
    this->extend_name(ShortName.text);
  }
};

}  // namespace kelmor
