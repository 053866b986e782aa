// SPDX-License-Identifier: MIT
// Texts between the framework's UTF-8 and the platform's UTF-16, in the
// carrier's words for the conversions of kabo/win32/text.h; code pages and
// long paths come from there directly.
#pragma once

#include <string>

namespace carrier {

// Nothing where `utf8_text` is not UTF-8.
std::wstring wide(const std::string& utf8_text);
std::string utf8(const std::wstring& wide_text);

}  // namespace carrier
