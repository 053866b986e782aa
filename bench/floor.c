// SPDX-License-Identifier: MIT
/* The least any converter must do: one read of the source and one write of
 * the 86-byte front plus the source into a new or replaced file. */
#include <fcntl.h>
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
    if (write(out, buffer, (size_t)n + 86) != n + 86) return 1;
    return close(out) != 0;
}
