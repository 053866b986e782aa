// SPDX-License-Identifier: MIT
// bmpkabo / midikabo: converts one bitmap or melody from the command line.
// The name it is started under chooses the kind and silent mode; the result
// is its exit status and at most one line on standard output.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "kabo/convert.h"

namespace {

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
    default: return {nullptr, 1};
    }
}

// With descriptor 0, 1 or 2 closed, a file opened later would take its place
// and a message meant for the terminal could land in the database.
void occupy_closed_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) {
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) close(null);
        }
    }
}

// Started with no arguments at all, the converter goes by its own file name.
std::string program_name(int argc, char** argv)
{
    if (argc > 0 && argv[0] != nullptr) return argv[0];
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    occupy_closed_standard_descriptors();

    std::string name = program_name(argc, argv);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool silent = name.find("kabo_silent") != std::string::npos;
    const int is_midi = name.find("midikabo") != std::string::npos ? 1 : 0;

    if (argc != 4) {
        if (!silent) std::fputs(is_midi != 0 ? midi_usage : bitmap_usage, stdout);
        return 0;
    }

    const Outcome outcome = outcome_of(kabo::convert_file(argv[1], argv[2], argv[3], is_midi));
    if (!silent && outcome.line != nullptr) std::fputs(outcome.line, stdout);
    return outcome.exit_status;
}
