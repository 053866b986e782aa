// SPDX-License-Identifier: MIT
// Reading the source: from a pipe too, and never the destination itself.
#include "kabo/convert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

// Both tests run whole conversions with an unusual source. The first feeds a bitmap and a MIDI
// source through a pipe and expects the same database as from a file. The second gives one file
// several names and requires same_file for each, with the file, its links and the folder left as
// they were.
TEST(Source, ReadsSourcesThatCannotSeek)
{
    for (int is_midi : {0, 1}) {
        TempDir dir;
        const Bytes source = is_midi ? pattern(10240) : make_bitmap({200, 200, 1, 0});
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // Both sources fit into the pipe's buffer, so no second writer is needed.
        ASSERT_EQ(write(ends[1], source.data(), source.size()), static_cast<ssize_t>(source.size()));
        // The pipe reports its end only when no writing end is open; left open, the conversion
        // would wait for more.
        close(ends[1]);
        const std::string through_pipe = "/dev/fd/" + std::to_string(ends[0]);
        EXPECT_EQ(convert(through_pipe, dir / "out.pdb", is_midi), kabo::ok);
        close(ends[0]);
        EXPECT_EQ(read_file(dir / "out.pdb"), database_of(source, "Logo", is_midi));
    }
}

TEST(Source, RefusesToWriteOverItsOwnSource)
{
    TempDir dir;
    const Bytes bitmap = make_bitmap({40, 40, 4, 0});
    write_file(dir / "logo.bmp", bitmap);
    mkdir((dir / "sub").c_str(), 0755);
    // A hard link shares the inode but not the path, so comparing path texts, even resolved ones,
    // would miss it.
    ASSERT_EQ(link((dir / "logo.bmp").c_str(), (dir / "hard.bmp").c_str()), 0);
    ASSERT_EQ(symlink("logo.bmp", (dir / "soft.bmp").c_str()), 0);

    for (const std::string& destination :
         {dir / "logo.bmp", dir / "./logo.bmp", dir / "sub/../logo.bmp", dir / "hard.bmp", dir / "soft.bmp"}) {
        EXPECT_EQ(convert(dir / "logo.bmp", destination, 0), kabo::same_file) << destination;
        // Here the source itself is named through the link and converted as the other kind, so the
        // refusal depends on neither.
        EXPECT_EQ(convert(dir / "soft.bmp", destination, 1), kabo::same_file) << destination;
    }
    EXPECT_EQ(read_file(dir / "logo.bmp"), bitmap);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hard.bmp", "logo.bmp", "soft.bmp", "sub"}));
    // The link must not have been replaced by a plain file.
    EXPECT_TRUE(S_ISLNK(status_of(dir / "soft.bmp").st_mode));
}

}  // namespace
