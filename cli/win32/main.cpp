// SPDX-License-Identifier: MIT
// The converter's start on Windows: the wide command line, so that any name
// the user can type opens; paths go on as UTF-8, which the core's file
// functions take, and the description in the ANSI code page, the character
// set of the database name.
#include <windows.h>

#include <string>
#include <vector>

#include "run.h"

namespace {

std::string converted(const wchar_t* text, UINT code_page)
{
    const int size = WideCharToMultiByte(code_page, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size - 1));
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // The name as the caller wrote it: "MIDIKABO.EXE", "C:\tools\BmpKabo_Silent".
    const std::string name = argc > 0 ? converted(argv[0], CP_UTF8) : std::string("bmpkabo.exe");
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) texts.push_back(converted(argv[i], i == 3 ? CP_ACP : CP_UTF8));
    std::vector<const char*> arguments;
    for (const std::string& text : texts) arguments.push_back(text.c_str());
    return run_converter(name, arguments);
}
