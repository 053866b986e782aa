// SPDX-License-Identifier: MIT
// The converter's start on Windows: the wide command line, so that any name
// the user can type opens; paths go on as UTF-8, which the core's file
// functions take, and the description in the ANSI code page, the character
// set of the database name.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kabo/win32/text.h"
#include "run.h"

int wmain(int argc, wchar_t** argv)
{
    // The C runtime writes an unbuffered stdout piece by piece, a system call
    // each; one buffer flushed at exit makes the usage text one write.
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    using kabo::win32::to_code_page;
    using kabo::win32::Unmappable;
    using kabo::win32::utf8_from_utf16;
    // The name as the caller wrote it: "MIDIKABO.EXE", "C:\tools\BmpKabo_Silent".
    const std::string name = argc > 0 ? utf8_from_utf16(argv[0]) : std::string("bmpkabo.exe");
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i)
        texts.push_back(i == 3 ? to_code_page(argv[i], CP_ACP, Unmappable::best_fit) : utf8_from_utf16(argv[i]));
    std::vector<const char*> arguments;
    for (const std::string& text : texts) arguments.push_back(text.c_str());
    return run_converter(name, arguments);
}
