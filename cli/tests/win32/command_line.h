// SPDX-License-Identifier: MIT
// A command line made of arguments, for the test starters that launch the
// converter with CreateProcessW.
#pragma once

#include <string>

namespace kabo_test {

// One argument quoted as CommandLineToArgvW reads it back.
inline std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

}  // namespace kabo_test
