// SPDX-License-Identifier: MIT
#include "wide.h"

#include "kabo/win32/text.h"

namespace carrier {

using namespace kabo::win32;

// A name with a lone surrogate comes back as it was, for the core to refuse.
std::wstring wide(const std::string& utf8_text) { return utf16_keeping_lone_surrogates(utf8_text); }

std::string utf8(const std::wstring& wide_text) { return utf8_from_utf16(wide_text); }

}  // namespace carrier
