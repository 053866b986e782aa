// SPDX-License-Identifier: MIT
#include "run.h"

#include <cctype>
#include <cstdio>

#include "kabo/convert.h"

namespace {

// Turns a program name and its arguments into one conversion, one optional line of output and an
// exit status. The name settles the kind and whether anything is printed; three arguments then go
// to the library, and its result code is looked up as a line and a status. With another number of
// arguments the usage is shown instead and nothing is converted.
constexpr const char* bitmap_usage =
    "\n"
    "bmpkabo v2.1 by the KABO developers\n"
    "\n"
    "This program is part of the Zellix package.\n"
    "Documentation: the manual page bmpkabo(1)\n"
    "\n"
    "syntax: bmpkabo <bmp file> <pdb file> <description text>\n"
    "\n"
    "example: 1) bmpkabo zorbo.bmp zorbo.pdb \"Zorbo Quillet\"\n"
    "         2) bmpkabo tibo.bmp tibo.pdb Tibo\n"
    "\n"
    "run \"bmpkabo\" as \"bmpkabo_silent\" for no output\n"
    "\n";

constexpr const char* midi_usage =
    "\n"
    "midikabo v2.1 by the KABO developers\n"
    "\n"
    "This program is part of the Zellix package.\n"
    "Documentation: the manual page midikabo(1)\n"
    "\n"
    "syntax: midikabo <midi file> <pdb file> <description text>\n"
    "\n"
    "example: 1) midikabo rock.mid rock.pdb \"Rock Song\"\n"
    "         2) midikabo dingdong.mid dingdong.pdb DingDong\n"
    "\n"
    "run \"midikabo\" as \"midikabo_silent\" for no output\n"
    "\n";

struct Outcome {
    const char* line;  // nullptr: nothing is printed
    int exit_status;
};

Outcome outcome_of(int result)
{
    switch (result) {
    case kabo::ok: return {nullptr, 0};
    // Fails without a line, so the status is the one sign of it.
    case kabo::bitmap_header_incomplete: return {nullptr, 1};
    case kabo::bitmap_too_large: return {"Err: BMP file too big - you won't see the whole image anyway\n", 2};
    case kabo::bitmap_compressed: return {"Err: only uncompresses images are allowed\n", 3};
    case kabo::bitmap_wrong_depth:
        return {"Err: only images with a color depth of 1, 4 or 8 bits per pixel are allowed\n", 5};
    case kabo::source_unreadable:
    case kabo::destination_unopenable: return {"Err: can't open BMP or PDB file\n", 1};
    case kabo::destination_unwritable: return {"Err: can't write PDB file\n", 1};
    case kabo::same_file: return {"Err: source and destination are the same file\n", 1};
    case kabo::source_too_big: return {"Err: file too big - at most 10240 bytes fit into a PDB file\n", 1};
    // A code not listed above still counts as a failure, with nothing to print.
    default: return {nullptr, 1};
    }
}

}  // namespace

int run_converter(std::string name, std::span<const char* const> arguments)
{
    // tolower is defined for unsigned char values and EOF; a byte above 127 in a signed char would
    // be negative without the inner cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole name is searched, folders included: "/opt/midikabo/bin/bmpkabo" selects melodies.
    // "bmpkabo-silent" has no underscore and so is not silent.
    const bool silent = name.find("kabo_silent") != std::string::npos;
    const int is_midi = name.find("midikabo") != std::string::npos ? 1 : 0;

    // Checked before any path is used; a wrong count ends with status 0, not an error.
    if (arguments.size() != 3) {
        if (!silent) std::fputs(is_midi != 0 ? midi_usage : bitmap_usage, stdout);
        return 0;
    }

    const Outcome outcome =
        outcome_of(kabo::convert_file(arguments[0], arguments[1], arguments[2], is_midi));
    if (!silent && outcome.line != nullptr) std::fputs(outcome.line, stdout);
    return outcome.exit_status;
}
