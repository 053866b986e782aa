// SPDX-License-Identifier: MIT
// Fixtures for the tests: a private folder per test, files in it, and
// bitmaps built byte by byte.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kabo_test {

using Bytes = std::vector<unsigned char>;

// A fresh folder, removed with everything in it when the object goes.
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
std::vector<std::string> list_folder(const std::string& folder);

void write_file(const std::string& path, const Bytes& contents);
Bytes read_file(const std::string& path);
bool exists(const std::string& path);
struct stat status_of(const std::string& path);  // lstat

// `size` bytes of a repeating pattern, distinct from any bitmap header.
Bytes pattern(std::size_t size);

struct BitmapFields {
    std::int32_t width = 16;
    std::int32_t height = 16;
    std::uint16_t bits_per_pixel = 1;
    std::uint32_t compression = 0;
};

// A complete Windows bitmap with palette and pixel rows; a 200 x 200 bitmap
// of 1 bit per pixel is 5662 bytes, one of 8 bits 41078 bytes.
Bytes make_bitmap(const BitmapFields& fields);

}  // namespace kabo_test
