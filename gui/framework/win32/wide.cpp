// SPDX-License-Identifier: MIT
#include "wide.h"

#include <windows.h>

namespace carrier {

std::wstring wide(const std::string& utf8_text)
{
    if (utf8_text.empty()) return {};
    const int size = static_cast<int>(utf8_text.size());
    std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), size, nullptr, 0)),
                     L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

std::string utf8(const std::wstring& wide_text)
{
    if (wide_text.empty()) return {};
    const int size = static_cast<int>(wide_text.size());
    std::string out(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), size, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

std::string toCodePage(const std::wstring& text, unsigned code_page)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::string out(static_cast<std::size_t>(WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text.data(), size,
                                                                 nullptr, 0, "?", nullptr)),
                    '\0');
    WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text.data(), size, out.data(), static_cast<int>(out.size()),
                        "?", nullptr);
    return out;
}

std::wstring fromCodePage(const std::string& bytes, unsigned code_page)
{
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0)),
                     L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

bool fitsCodePage(const std::wstring& text, unsigned code_page)
{
    if (text.empty()) return true;
    BOOL defaulted = FALSE;
    WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                        nullptr, &defaulted);
    return defaulted == FALSE;
}

std::wstring longPath(const std::wstring& path)
{
    if (path.size() < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0) return path;
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = full.empty() ? 0 : GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()),
                                                             full.data(), nullptr);
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace carrier
