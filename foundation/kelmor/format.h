// printf-style formatting into a new string, with the Windows runtime's conventions ("%I64d").
// The result may be of any length and keeps the zero characters that "%c" produces. A format that
// the runtime cannot carry out raises kelmor::exception.
#pragma once

#include <cstdarg>
#include <string>

namespace kelmor {

std::string format(const char* pattern, ...);
std::string vformat(const char* pattern, std::va_list arguments);

std::wstring wformat(const wchar_t* pattern, ...);
std::wstring vwformat(const wchar_t* pattern, std::va_list arguments);

}  // namespace kelmor
