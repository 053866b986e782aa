// SPDX-License-Identifier: MIT
// A replaced destination keeps the old file's attributes and creation time.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "destination_fixture.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
// The suite is named by the concern; the fixture is the shared one.
using KeepAttributes = kabo_test::BitmapAndOldDestination;

TEST_F(KeepAttributes, ReplacedKeepsAttributesAndCreationTime)
{
    const std::wstring name = destination.wstring();
    FILETIME created{};
    created.dwHighDateTime = 0x01d00000;  // in 2014
    {
        HANDLE file = CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(SetFileTime(file, &created, nullptr, nullptr));
        CloseHandle(file);
    }
    // After the time: Wine 10's SetFileTime drops the hidden attribute.
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &before));
    ASSERT_EQ(before.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    const bool keeps_creation_times = before.ftCreationTime.dwHighDateTime == created.dwHighDateTime;
    ASSERT_EQ(kabo_test::convert(source, destination), kabo::ok);
    EXPECT_EQ(kabo_test::database_record(kabo_test::read_file(destination)), bitmap);
    WIN32_FILE_ATTRIBUTE_DATA now{};
    ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &now));
    EXPECT_EQ(now.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(dir.entries().size(), 2u);
    if (!keeps_creation_times) GTEST_SKIP() << "this file system keeps no creation time (Wine on Linux)";
    EXPECT_EQ(now.ftCreationTime.dwHighDateTime, created.dwHighDateTime);
    EXPECT_EQ(now.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
}

}  // namespace
