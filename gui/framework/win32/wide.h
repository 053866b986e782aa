// SPDX-License-Identifier: MIT
// Texts between the framework's UTF-8 and the platform's UTF-16, in the
// carrier's words for the conversions of kabo/win32/text.h.
#pragma once

#include <string>

namespace carrier {

// Nothing where `utf8_text` is not UTF-8.
std::wstring wide(const std::string& utf8_text);
std::string utf8(const std::wstring& wide_text);
// To and from a code page of one byte a character (Windows-1252); a
// character without a byte there becomes '?'.
std::string toCodePage(const std::wstring& text, unsigned code_page);
std::wstring fromCodePage(const std::string& bytes, unsigned code_page);
// Whether every character of `text` has a byte in `code_page`.
bool fitsCodePage(const std::wstring& text, unsigned code_page);
// The \\?\ form of a path too long for the file functions otherwise, by
// the same rule as the core's.
std::wstring longPath(const std::wstring& path);

}  // namespace carrier
