// SPDX-License-Identifier: MIT
/* The least any converter must do: one read of the source and one write of
 * the 86-byte front plus the source into a new or replaced file, flushed to
 * the disk as the converter flushes it: the file's data, then its folder. */
#include <fcntl.h>
#include <libgen.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    static char buffer[86 + 10240];
    if (argc != 3) return 2;
    int in = open(argv[1], O_RDONLY);
    if (in < 0) return 1;
    ssize_t n = read(in, buffer + 86, sizeof buffer - 86);
    close(in);
    if (n < 0) return 1;
    int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) return 1;
    if (write(out, buffer, (size_t)n + 86) != n + 86 || fdatasync(out) != 0 || close(out) != 0) return 1;
    static char path[4096];
    strncpy(path, argv[2], sizeof path - 1);
    int folder = open(dirname(path), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0) return 1;
    return close(folder) != 0;
}
