// SPDX-License-Identifier: MIT
// What a replaced destination keeps of the old file: its attributes, less
// those a new database must not have, and its creation time.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "destination_fixture.h"
#include "handle.h"
#include "keep_attributes.h"
#include "print_outcome.h"

namespace {

using namespace kabo_test;

// The suite is named by the concern; the fixture is the shared one.
using KeepAttributes = BitmapAndOldDestination;

DWORD attributes_at(const fs::path& path) { return GetFileAttributesW(path.c_str()); }

// What this file system keeps of `wanted` on a file of its own.
DWORD kept_here(const fs::path& path, DWORD wanted)
{
    if (!SetFileAttributesW(path.c_str(), wanted)) return 0;
    return attributes_at(path) & wanted;
}

// Each attribute the old file has is the new one's too, where the file
// system keeps it at all; "temporary" never (the database is meant to
// stay). Under Wine on Linux the file system keeps what its DOS attribute
// store holds.
TEST_F(KeepAttributes, ReplacedKeepsTheOldFilesAttributes)
{
    const fs::path probe = folder / "probe";
    write_file(probe, {});
    for (const DWORD wanted : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                               DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
                               DWORD{FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN}}) {
        const DWORD possible = kept_here(probe, wanted);
        if ((possible & ~DWORD{FILE_ATTRIBUTE_ARCHIVE}) == 0) continue;  // nothing this file system keeps
        write_file(destination, old);
        ASSERT_TRUE(SetFileAttributesW(destination.c_str(), wanted)) << wanted;
        ASSERT_EQ(convert(source, destination, 0), kabo::ok) << wanted;
        EXPECT_EQ(database_record(read_file(destination)), bitmap);
        EXPECT_EQ(attributes_at(destination) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
                  possible & ~DWORD{FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ARCHIVE})
            << "old attributes " << wanted;
        SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.entries().size(), 3u);  // the bitmap, the database, the probe
}

// The two halves on their own: what is read of a file is what is given to
// another, and a default (a file that replaces none) gives nothing.
TEST_F(KeepAttributes, ReadFromOneGivenToAnother)
{
    ASSERT_TRUE(SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_HIDDEN));
    if ((attributes_at(destination) & FILE_ATTRIBUTE_HIDDEN) == 0)
        GTEST_SKIP() << "this file system keeps no attributes";
    const kabo::Handle old_file(CreateFileW(destination.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    const kabo::KeptAttributes kept = kabo::attributes_of(old_file.get());
    ASSERT_TRUE(kept.known);
    write_file(folder / "new", {});
    {
        const kabo::Handle fresh(
            CreateFileW((folder / "new").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(kabo::give_attributes(fresh.get(), kabo::KeptAttributes{}), kabo::ok);
        EXPECT_EQ(attributes_at(folder / "new") & FILE_ATTRIBUTE_HIDDEN, 0u);
        EXPECT_EQ(kabo::give_attributes(fresh.get(), kept), kabo::ok);
    }
    EXPECT_EQ(attributes_at(folder / "new") & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW((folder / "new").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(KeepAttributes, ReplacedKeepsTheCreationTime)
{
    const std::wstring name = destination.wstring();
    FILETIME created{};
    created.dwHighDateTime = 0x01d00000;  // in 2014
    {
        const kabo::Handle file(CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        ASSERT_TRUE(SetFileTime(file.get(), &created, nullptr, nullptr));
    }
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &before));
    if (before.ftCreationTime.dwHighDateTime != created.dwHighDateTime)
        GTEST_SKIP() << "this file system keeps no creation time (Wine on Linux)";
    ASSERT_EQ(convert(source, destination, 0), kabo::ok);
    WIN32_FILE_ATTRIBUTE_DATA now{};
    ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &now));
    EXPECT_EQ(now.ftCreationTime.dwHighDateTime, created.dwHighDateTime);
    EXPECT_EQ(now.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
}

}  // namespace
