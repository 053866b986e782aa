// SPDX-License-Identifier: MIT
#include "wide.h"

#include "kabo/win32/text.h"

namespace carrier {

using namespace kabo::win32;

std::wstring wide(const std::string& utf8_text) { return utf16_from_utf8(utf8_text).value_or(std::wstring()); }

std::string utf8(const std::wstring& wide_text) { return utf8_from_utf16(wide_text); }

std::string toCodePage(const std::wstring& text, unsigned code_page)
{
    return to_code_page(text, code_page, Unmappable::question_mark);
}

std::wstring fromCodePage(const std::string& bytes, unsigned code_page) { return from_code_page(bytes, code_page); }

bool fitsCodePage(const std::wstring& text, unsigned code_page) { return fits_code_page(text, code_page); }

std::wstring longPath(const std::wstring& path) { return long_path(path); }

}  // namespace carrier
