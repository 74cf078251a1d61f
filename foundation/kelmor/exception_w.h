// A kelmor::exception whose message is in UTF-16, for code that builds on the library.
#pragma once

#include <string>

#include "kelmor/exception.h"

namespace kelmor {

class exception_w : public exception {
 public:
  explicit exception_w(std::wstring message);
  explicit exception_w(const wchar_t* pattern, ...);

  // In the ANSI code page, with its default character for those it lacks. The conversion is made
  // on first use; if it fails these two raise, and what() gives its fixed text.
  const char* message() const override;
  const char* name() const override;

  // Valid until the next call.
  virtual const wchar_t* what_w() const;
  virtual const wchar_t* message_w() const;
  virtual const wchar_t* name_w() const;

 private:
  void narrow() const;

  mutable std::wstring wide_text_;
  std::wstring wide_message_;
  std::wstring wide_name_;
  mutable bool narrowed_ = false;
};

}  // namespace kelmor
