// SPDX-License-Identifier: MIT
// Fixtures for the tests on every platform: a private folder per test and
// files in it, with the bitmaps of test_bitmaps.h.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "test_bitmaps.h"

namespace kabo_test {

// A fresh folder, removed with everything in it when the object goes, also
// what a test left without write permission or read-only.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// Names of everything in `folder`, sorted.
std::vector<std::string> list_folder(const std::filesystem::path& folder);

void write_file(const std::filesystem::path& path, const Bytes& contents);
Bytes read_file(const std::filesystem::path& path);
bool exists(const std::filesystem::path& path);  // also a dangling symbolic link

// What another program does to a name once the converter has opened it:
// nothing; renames the file to `moved` and puts a file holding `other` in
// its place; or removes it.
enum class Meanwhile { nothing, renamed_and_taken, removed };
void change_meanwhile(Meanwhile change, const std::filesystem::path& name, const std::filesystem::path& moved,
                      const Bytes& other);

}  // namespace kabo_test
