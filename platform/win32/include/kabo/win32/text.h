// SPDX-License-Identifier: MIT
// Texts and paths between UTF-8 and the platform's UTF-16, in one place for
// every part of the Windows build, so that all of them read a name alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kabo::win32 {

// UTF-8 to UTF-16; nothing where the bytes are not UTF-8.
std::optional<std::wstring> utf16_from_utf8(std::string_view text);

// UTF-16 to UTF-8. A lone surrogate (which an NTFS name may hold) keeps
// its own three bytes, which utf16_from_utf8 refuses: a path holding one
// opens nothing, rather than a name with U+FFFD in its place.
std::string utf8_from_utf16(std::wstring_view text);

// UTF-8 to UTF-16 for what is shown and handed back: a lone surrogate's
// three bytes become that surrogate again (utf8_from_utf16 reversed), any
// other byte that is not UTF-8 becomes U+FFFD.
std::wstring utf16_keeping_lone_surrogates(std::string_view text);

// How a character without a byte in a code page is written.
enum class Unmappable {
    question_mark,  // '?'
    best_fit,       // the platform's nearest character ("Ł" as "L"), else '?'
};

// To and from a code page of one byte a character (the ANSI code page,
// Windows-1252).
std::string to_code_page(std::wstring_view text, unsigned code_page, Unmappable unmappable);
std::wstring from_code_page(std::string_view bytes, unsigned code_page);

// The longest path that the file functions take without the \\?\ form:
// MAX_PATH less room for an 8.3 name, the limit of a folder's path.
inline constexpr std::size_t long_path_limit = 248;

// The whole path of `path`, as GetFullPathNameW makes it (from the current
// folder); `path` itself where that fails.
std::wstring full_path(const std::wstring& path);

// The whole path of `path`; in the \\?\ (or \\?\UNC\) form, which the file
// functions take at any length, where it is `limit` characters or longer.
// Shorter ones stay in their usual form, so that device names such as CON
// and NUL keep working; one already in the \\?\ or \\.\ form is kept.
std::wstring long_path(const std::wstring& path, std::size_t limit = long_path_limit);

}  // namespace kabo::win32
