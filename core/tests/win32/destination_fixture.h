// SPDX-License-Identifier: MIT
// The fixture of the Windows destination's tests: a bitmap and an old
// destination in a folder of their own (the shared TempDir).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expected_database.h"
#include "kabo/database.h"
#include "test_files.h"

namespace kabo_test {

namespace fs = std::filesystem;

inline Bytes database_record(const Bytes& database)
{
    return Bytes(database.begin() + kabo::database_front_size, database.end());
}

// A bitmap and an old destination of 300 bytes.
struct BitmapAndOldDestination : ::testing::Test {
    TempDir dir;
    fs::path folder = fs::path(dir.path()).make_preferred();
    fs::path source = folder / "logo.bmp";
    fs::path destination = folder / "logo.pdb";
    Bytes bitmap = make_bitmap({});
    Bytes old = Bytes(300, 'o');
    void SetUp() override
    {
        write_file(source, bitmap);
        write_file(destination, old);
    }
};

}  // namespace kabo_test
