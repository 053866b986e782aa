// SPDX-License-Identifier: MIT
// A folder of its own for each test of the Windows destination, and the
// conversion called with names as the console start passes them (UTF-8).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kabo/convert.h"
#include "kabo/database.h"
#include "test_bitmaps.h"

namespace kabo_test {

namespace fs = std::filesystem;

class Folder {
public:
    Folder()
    {
        // Shared by every Folder of the process, so the first two in process 1234 end in 1234-0
        // and 1234-1; the process id keeps apart test programs that run side by side.
        static int made = 0;
        path_ = fs::temp_directory_path() /
                ("kabo-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
        fs::create_directories(path_);
    }
    ~Folder()
    {
        std::error_code ignored;
        // Attributes are reset before the removal, since a read-only file can resist deletion on
        // Windows.
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(path_, ignored);
    }
    fs::path operator/(const fs::path& name) const { return path_ / name; }
    // Gives bare names, without the contents of subfolders and in no set order, so compare the
    // count or sort first.
    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().wstring());
        return names;
    }

private:
    fs::path path_;
};

inline void write_file(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that is missing or cannot be opened reads as no bytes, just like an empty one.
inline Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cast serves both C++17, where u8string holds char, and C++20, where it holds char8_t.
inline std::string utf8(const fs::path& path) { return reinterpret_cast<const char*>(path.u8string().c_str()); }

inline int convert(const fs::path& source, const fs::path& destination)
{
    return kabo::convert_file(utf8(source).c_str(), utf8(destination).c_str(), "Logo", 0);
}

// The database must hold at least database_front_size bytes, or the range would start past its
// end.
inline Bytes database_record(const Bytes& database)
{
    return Bytes(database.begin() + kabo::database_front_size, database.end());
}

// A bitmap and an old destination of 300 bytes.
struct BitmapAndOldDestination : ::testing::Test {
    // Declared ahead of source and destination because their initialisers use it, and members are
    // built in the order of declaration.
    Folder folder;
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
