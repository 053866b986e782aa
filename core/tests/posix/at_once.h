// SPDX-License-Identifier: MIT
// Many conversions onto one destination at the same moment.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "expected_database.h"
#include "isolation.h"
#include "kabo/convert.h"
#include "test_files.h"

namespace kabo_test {

// Starts `count` conversions onto `destination` at once, each from its own
// source of its own length, and reports any that failed and whether the
// destination ended as one whole database of them.
inline void convert_at_once(Findings& found, const TempDir& dir, const std::string& destination, int count)
{
    std::vector<std::string> sources;
    for (int i = 0; i < count; ++i) {
        sources.push_back(dir / ("ring" + std::to_string(i) + ".mid"));
        write_file(sources.back(), pattern(static_cast<std::size_t>(100 + 37 * i)));
    }
    int start[2];
    if (pipe(start) != 0) return found.expect(false, "no pipe");
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(100);  // the end of the pipe starts them all
            _exit(convert(sources[static_cast<std::size_t>(i)], destination, 1));
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    int failed = 0;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != kabo::ok) ++failed;
    }
    found.expect(failed == 0, std::to_string(failed) + " of " + std::to_string(count) + " conversions failed");
    const Bytes final = read_file(destination);
    bool whole = false;
    for (int i = 0; i < count && !whole; ++i)
        whole = final == database_of(pattern(static_cast<std::size_t>(100 + 37 * i)), "Logo", 1);
    found.expect(whole, "the destination is none of the databases (" + std::to_string(final.size()) + " bytes)");
}

}  // namespace kabo_test
