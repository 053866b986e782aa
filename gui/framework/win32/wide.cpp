// SPDX-License-Identifier: MIT
#include "wide.h"

#include "kabo/win32/text.h"

namespace carrier {

using namespace kabo::win32;

// Hands both conversions to kabo::win32; callers cannot tell a failed decode from an empty text.
std::wstring wide(const std::string& utf8_text) { return utf16_from_utf8(utf8_text).value_or(std::wstring()); }

std::string utf8(const std::wstring& wide_text) { return utf8_from_utf16(wide_text); }

}  // namespace carrier
