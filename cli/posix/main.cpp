// SPDX-License-Identifier: MIT
// The converter's start on POSIX systems: arguments are bytes, as the file
// functions take them.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "run.h"

namespace {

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
    const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0);
    return run_converter(program_name(argc, argv), arguments);
}
