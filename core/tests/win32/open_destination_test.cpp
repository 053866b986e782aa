// SPDX-License-Identifier: MIT
// Opening the destination: refused when read-only, and reachable by any
// name, also beyond MAX_PATH, never by another.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "destination_fixture.h"
#include "kabo/win32/text.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
// The suite is named by the concern; the fixture is the shared one.
using OpenDestination = kabo_test::BitmapAndOldDestination;

TEST_F(OpenDestination, ReadOnlyDestinationIsRefusedUnchanged)
{
    ASSERT_TRUE(SetFileAttributesW(destination.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE probe =
        CreateFileW(destination.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        GTEST_SKIP() << "this user may write read-only files here (Wine run as root)";
    }
    EXPECT_EQ(kabo_test::convert(source, destination, 0), kabo::destination_unopenable);
    EXPECT_EQ(kabo_test::read_file(destination), old);
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST_F(OpenDestination, NamesOutsideTheCodePageAndBeyondMaxPathWork)
{
    const fs::path base = folder / fs::path(u8"\u65e5\u672c \u041b\u043e\u0433\u043e");  // 日本 Лого
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
    std::wstring long_folder = L"\\\\?\\" + fs::absolute(base).wstring();
    fs::path deep = base;
    for (int i = 0; i < 6; ++i) {
        long_folder += L"\\" + std::wstring(40, L'd');
        deep /= std::wstring(40, L'd');
        ASSERT_TRUE(CreateDirectoryW(long_folder.c_str(), nullptr));
    }
    const std::wstring name = fs::path(u8"\u041b\u043e\u0433\u043e.pdb").wstring();  // Лого.pdb
    const fs::path target = deep / name;
    ASSERT_GT(target.wstring().size(), std::size_t{MAX_PATH});
    ASSERT_EQ(kabo_test::convert(source, target, 0), kabo::ok);
    ASSERT_EQ(kabo_test::convert(source, target, 0), kabo::ok);  // and replaced
    const std::wstring long_target = long_folder + L"\\" + name;
    HANDLE file = CreateFileW(long_target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    CloseHandle(file);
    EXPECT_EQ(size.QuadPart, static_cast<LONGLONG>(kabo::database_front_size + bitmap.size()));
    // Removed through the long form, which the folder's own removal may not use.
    DeleteFileW(long_target.c_str());
    for (int i = 0; i < 6; ++i) {
        RemoveDirectoryW(long_folder.c_str());
        long_folder.resize(long_folder.find_last_of(L'\\'));
    }
}

// NTFS lets a name hold a lone surrogate; where one reaches the core (from
// the command line or the dialog's field), that very name cannot be opened:
// refused, and neither it nor a name with U+FFFD in its place is made.
TEST_F(OpenDestination, NameWithALoneSurrogateIsRefusedNotReplacedByAnother)
{
    const std::wstring lone = std::wstring(L"ring") + wchar_t(0xD800) + L".pdb";
    const std::string path = kabo::win32::utf8_from_utf16((folder / lone).wstring());
    EXPECT_EQ(kabo::win32::utf16_keeping_lone_surrogates(path), (folder / lone).wstring());
    EXPECT_EQ(kabo::convert_file(kabo_test::utf8(source).c_str(), path.c_str(), "Logo", 0),
              kabo::destination_unopenable);
    EXPECT_EQ(kabo::convert_file(path.c_str(), kabo_test::utf8(folder / "new.pdb").c_str(), "Logo", 0),
              kabo::source_unreadable);
    EXPECT_EQ(dir.entries().size(), 2u);  // the source and the old destination alone
}

}  // namespace
