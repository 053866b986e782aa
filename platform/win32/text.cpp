// SPDX-License-Identifier: MIT
#include "kabo/win32/text.h"

#include <windows.h>

namespace kabo::win32 {

std::optional<std::wstring> utf16_from_utf8(std::string_view text)
{
    // MultiByteToWideChar fails on a length of 0, so without this line an empty text would come
    // back as nothing, just as malformed bytes do.
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    // Without a buffer this call only measures. MB_ERR_INVALID_CHARS makes it return 0 for
    // malformed bytes, so the second call converts text already found valid.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), length);
    return result;
}

std::string utf8_from_utf16(std::wstring_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t code = text[at];
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        // A pair becomes one character, and ++at steps over its low half so that the loop does not
        // read it again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (high && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++at] - 0xDC00);
        // A lone surrogate keeps its three bytes (as WTF-8 writes it),
        // which no strict reader of UTF-8 takes: the name is never another.
        if (code < 0x80) {
            result += static_cast<char>(code);
        }
        else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000) {
            // A lone D800 comes through here as ED A0 80.
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
        else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

std::wstring utf16_keeping_lone_surrogates(std::string_view text)
{
    std::wstring result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte's top bits give the length. A stray continuation byte, or a lead of F8 and
        // above, gets 0 and so fails `whole`.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool whole = length != 0 && at + length <= text.size();
        for (std::size_t i = 1; whole && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms and values beyond Unicode are no characters.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, which is below least[2] = 0x80, and is refused. Surrogate values are
        // not: ED A0 80 passes as D800.
        if (!whole || code < least[length] || code > 0x10FFFF) {
            result += L'\xFFFD';
            // Only one byte is skipped, so a good character right after a broken one survives: E2
            // 41 gives U+FFFD and then "A".
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            result += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            result += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else {
            result += static_cast<wchar_t>(code);
        }
        at += length;
    }
    return result;
}

std::string to_code_page(std::wstring_view text, unsigned code_page, Unmappable unmappable)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const DWORD flags = unmappable == Unmappable::best_fit ? 0 : WC_NO_BEST_FIT_CHARS;
    // Where measuring fails, the result stays empty and the second call, given no room, writes
    // nothing.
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

std::wstring full_path(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring buffer(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
    // The first call counts the terminating null and the second does not: C:\a gives 5, then 4. A
    // length of `size` or more means the path grew between the calls, as when the current folder
    // changes, and the buffer does not hold it.
    return length != 0 && length < size ? buffer.substr(0, length) : path;
}

std::wstring long_path(const std::wstring& path, std::size_t limit)
{
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    const std::wstring full = full_path(path);
    // The limit is held against the whole path, so a short relative name in a deep folder can
    // still need the prefix. The platform does not resolve "." or ".." behind \\?\, so the path
    // has to be made whole first.
    if (full.size() < limit) return full;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace kabo::win32
