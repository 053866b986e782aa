// SPDX-License-Identifier: MIT
// The destination on Windows: replaced only by a whole new file that keeps
// the old one's attributes and creation time, refused or written in place
// as another program's sharing modes allow a write, refused when read-only,
// and reachable by any name, also beyond MAX_PATH.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kabo/convert.h"
#include "test_bitmaps.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
using kabo_test::make_bitmap;

// Runs kabo::convert_file against real files and checks three things: the returned code, the
// destination's bytes and the number of files in the folder. ReplaceTest prepares a new folder
// with a source bitmap and an old destination for each test; the tests then change the
// destination's attributes, hold it open or aim at another path before they convert. A refusal
// must leave the old bytes, a success must give a header of 86 bytes followed by the bitmap.
// Folder cleans up afterwards, whatever the test's outcome.
class Folder {
public:
    Folder()
    {
        // Counts up within the process, and the process id keeps parallel runs apart, so no two
        // live folders share a name.
        static int made = 0;
        path_ = fs::temp_directory_path() /
                ("kabo-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
        fs::create_directories(path_);
    }
    ~Folder()
    {
        // Failures to start the walk or to delete land here instead of being thrown out of a
        // destructor, which would end the process.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(path_, ignored);
    }
    fs::path operator/(const fs::path& name) const { return path_ / name; }
    // Lists only the top level, by bare names, so a folder counts as one entry.
    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().wstring());
        return names;
    }

private:
    fs::path path_;
};

// Truncates what is there, and the stream closes on return, so the file can be opened again at
// once.
void write_file(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty, so a comparison with the expected bytes fails
// instead of throwing.
Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result is copied out of the temporary before that is destroyed; the cast serves both the
// char and the char8_t form of u8string.
std::string utf8(const fs::path& path) { return reinterpret_cast<const char*>(path.u8string().c_str()); }

// "Logo" becomes the database name that the first bytes of the result are checked for; the final 0
// says that the source is no MIDI file.
int convert(const fs::path& source, const fs::path& destination)
{
    return kabo::convert_file(utf8(source).c_str(), utf8(destination).c_str(), "Logo", 0);
}

// Drops the first 86 bytes, so the argument must be at least that long.
Bytes database_record(const Bytes& database) { return Bytes(database.begin() + 86, database.end()); }

struct ReplaceTest : ::testing::Test {
    // Declared before the paths because their initialisers use it.
    Folder folder;
    fs::path source = folder / "logo.bmp";
    fs::path destination = folder / "logo.pdb";
    Bytes bitmap = make_bitmap({});
    // A converted file begins with "Logo", so this filler cannot be taken for one.
    Bytes old = Bytes(300, 'o');
    void SetUp() override
    {
        write_file(source, bitmap);
        write_file(destination, old);
    }
};

TEST_F(ReplaceTest, NewDestinationIsWholeAndAlone)
{
    // Without the old file the conversion has to create the destination rather than replace it.
    fs::remove(destination);
    ASSERT_EQ(convert(source, destination), kabo::ok);
    const Bytes written = read_file(destination);
    // Asserted rather than expected, because the iterators below need these bytes to exist.
    ASSERT_EQ(written.size(), 86 + bitmap.size());
    EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "Logo");
    EXPECT_EQ(database_record(written), bitmap);
    EXPECT_EQ(folder.entries().size(), 2u);  // no temporary left
}

TEST_F(ReplaceTest, ReplacedKeepsAttributesAndCreationTime)
{
    const std::wstring name = destination.wstring();
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    FILETIME created{};
    // The low half stays zero, which gives both halves a known value to compare after the
    // conversion.
    created.dwHighDateTime = 0x01d00000;  // in 2014
    {
        // Opened with no more access than SetFileTime needs, and closed before the conversion, so
        // that the test's own handle cannot stand in its way.
        HANDLE file = CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(SetFileTime(file, &created, nullptr, nullptr));
        CloseHandle(file);
    }
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &before));
    // Where the time is not stored, the file still reports its real creation, whose high half
    // differs from the one set.
    const bool keeps_creation_times = before.ftCreationTime.dwHighDateTime == created.dwHighDateTime;
    ASSERT_EQ(convert(source, destination), kabo::ok);
    EXPECT_EQ(database_record(read_file(destination)), bitmap);
    WIN32_FILE_ATTRIBUTE_DATA now{};
    ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &now));
    // Hidden must have survived and temporary must not have come with the new file; archive is
    // left out of the mask.
    EXPECT_EQ(now.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(folder.entries().size(), 2u);
    // Placed after the content and attribute checks, so these still count where creation times are
    // not kept.
    if (!keeps_creation_times) GTEST_SKIP() << "this file system keeps no creation time (Wine on Linux)";
    EXPECT_EQ(now.ftCreationTime.dwHighDateTime, created.dwHighDateTime);
    EXPECT_EQ(now.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
}

// Another program holds the destination open with these sharing modes.
struct Holder {
    DWORD sharing;
    int result;
    bool replaced;  // else unchanged
};

// Joins the prepared folder with a parameter, so each sharing mode starts from an untouched old
// destination.
class HeldOpenTest : public ReplaceTest, public ::testing::WithParamInterface<Holder> {};

TEST_P(HeldOpenTest, ConvertsAsItsSharingAllowsAWrite)
{
    const Holder holder = GetParam();
    // Windows checks a later open against the sharing given here, so FILE_SHARE_WRITE decides
    // whether the destination can be opened for writing.
    HANDLE held = CreateFileW(destination.wstring().c_str(), GENERIC_READ, holder.sharing, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(convert(source, destination), holder.result);
    // Kept until the conversion is over. Without delete sharing an open handle would also stop the
    // cleanup from removing the file.
    CloseHandle(held);
    if (holder.replaced)
        EXPECT_EQ(database_record(read_file(destination)), bitmap);
    else
        EXPECT_EQ(read_file(destination), old);
    EXPECT_EQ(folder.entries().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sharing, HeldOpenTest,
                         ::testing::Values(Holder{FILE_SHARE_READ, kabo::destination_unopenable, false},
                                           Holder{FILE_SHARE_READ | FILE_SHARE_WRITE, kabo::ok, true},
                                           Holder{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kabo::ok,
                                                  true}));

TEST_F(ReplaceTest, ReadOnlyDestinationIsRefusedUnchanged)
{
    ASSERT_TRUE(SetFileAttributesW(destination.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    // An open for writing shows whether the read-only attribute has any effect for this user;
    // where it has none, the test says nothing and is skipped.
    HANDLE probe = CreateFileW(destination.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        GTEST_SKIP() << "this user may write read-only files here (Wine run as root)";
    }
    EXPECT_EQ(convert(source, destination), kabo::destination_unopenable);
    EXPECT_EQ(read_file(destination), old);
    EXPECT_EQ(folder.entries().size(), 2u);
}

// The source is read back as well, because the right code alone would not show that the file had
// been emptied before the two names were compared.
TEST_F(ReplaceTest, SourceAsDestinationIsRefused)
{
    EXPECT_EQ(convert(source, source), kabo::same_file);
    EXPECT_EQ(read_file(source), bitmap);
}

TEST_F(ReplaceTest, NamesOutsideTheCodePageAndBeyondMaxPathWork)
{
    const fs::path base = folder / fs::u8path("\xe6\x97\xa5\xe6\x9c\xac \xd0\x9b\xd0\xbe\xd0\xb3\xd0\xbe");  // 日本 Лого
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
    // Built from an absolute path, since names with this prefix are taken literally and cannot be
    // relative.
    std::wstring long_folder = L"\\\\?\\" + fs::absolute(base).wstring();
    fs::path deep = base;
    // Each turn adds 41 characters to both forms, 246 in all. The folders are made through the
    // long form, which CreateDirectoryW accepts beyond its usual limit.
    for (int i = 0; i < 6; ++i) {
        long_folder += L"\\" + std::wstring(40, L'd');
        deep /= std::wstring(40, L'd');
        ASSERT_TRUE(CreateDirectoryW(long_folder.c_str(), nullptr));
    }
    const std::wstring name = fs::u8path("\xd0\x9b\xd0\xbe\xd0\xb3\xd0\xbe.pdb").wstring();
    const fs::path target = deep / name;
    // Guards the purpose of the test: with a shorter path the conversions below would prove
    // nothing about long names.
    ASSERT_GT(target.wstring().size(), std::size_t{MAX_PATH});
    ASSERT_EQ(convert(source, target), kabo::ok);
    ASSERT_EQ(convert(source, target), kabo::ok);  // and replaced
    const std::wstring long_target = long_folder + L"\\" + name;
    // Checked through the prefixed name, so the result does not depend on how the conversion
    // itself reaches long paths.
    HANDLE file = CreateFileW(long_target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    CloseHandle(file);
    EXPECT_EQ(size.QuadPart, static_cast<LONGLONG>(86 + bitmap.size()));
    // Removed through the long form, which the folder's own removal may not use.
    DeleteFileW(long_target.c_str());
    // Goes from the deepest folder outwards, as only empty ones can be removed, and stops at base.
    for (int i = 0; i < 6; ++i) {
        RemoveDirectoryW(long_folder.c_str());
        long_folder.resize(long_folder.find_last_of(L'\\'));
    }
}

}  // namespace
