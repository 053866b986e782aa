// SPDX-License-Identifier: MIT
#include "kabo/win32/text.h"

#include <windows.h>

namespace kabo::win32 {

// Converts text between UTF-16 and UTF-8 or a Windows code page, and turns paths into absolute
// ones, prefixed once they reach a limit. The converters return early on empty input, because the
// API rejects a length of zero, then call it twice with the same arguments: first with no buffer
// to learn the size, then to fill a string of exactly that size. On failure utf16_from_utf8 gives
// nullopt, while the other converters give an empty string.
std::optional<std::wstring> utf16_from_utf8(std::string_view text)
{
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), length);
    return result;
}

std::string utf8_from_utf16(std::wstring_view text)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

std::string to_code_page(std::wstring_view text, unsigned code_page, Unmappable unmappable)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Without best fit, a character with no exact counterpart becomes "?" instead of a look-alike.
    const DWORD flags = unmappable == Unmappable::best_fit ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(code_page, flags, text.data(), size, nullptr, 0, "?", nullptr);
    std::string result(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(code_page, flags, text.data(), size, result.data(), length, "?", nullptr);
    return result;
}

std::wstring from_code_page(std::string_view bytes, unsigned code_page)
{
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), size, result.data(), length);
    return result;
}

bool fits_code_page(std::wstring_view text, unsigned code_page)
{
    if (text.empty()) return true;
    BOOL defaulted = FALSE;
    // Nothing is written; the call only reports whether a character would need the default.
    // Look-alikes count as not fitting.
    WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                        nullptr, &defaulted);
    return defaulted == FALSE;
}

std::wstring long_path(const std::wstring& path, std::size_t limit)
{
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    std::wstring full = path;
    // This size counts the terminating null, but the later length does not: "C:\a" gives 5, then
    // 4. So length < size means the buffer sufficed.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size != 0) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
        if (length != 0 && length < size) full = buffer.substr(0, length);
    }
    if (full.size() < limit) return full;
    // A share loses its two leading backslashes: \\server\share becomes \\?\UNC\server\share.
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace kabo::win32
