// SPDX-License-Identifier: MIT
// libFuzzer target over convert_file. An input is one conversion:
//   byte 0     bit 0: convert as a melody; bit 1: replace an existing file
//   byte 1     length L of the description (mod 64)
//   L bytes    the description (a NUL in it ends it early)
//   the rest   the source file
// Every outcome is checked: the result is one a conversion of a readable
// source into a writable folder can give, a refusal leaves the old file (or
// none) and nothing else behind, and a written database has the 86-byte
// front and the source as its record.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kabo/convert.h"
#include "pdb_writer.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr std::time_t when = 991353600;  // 2001-06-01, date bytes B7 3C 8B 80
const Bytes old_database(300, 'o');

// A private folder for the run, removed when the fuzzer ends. Kept in a
// plain array so that it outlives every destructor that runs at exit.
const char* work_folder()
{
    static char folder[256] = {};
    if (folder[0] == '\0') {
        const std::string base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::snprintf(folder, sizeof folder, "%s/kabo-fuzz-XXXXXX", base.c_str());
        if (mkdtemp(folder) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return folder;
}

void put(const std::string& path, const unsigned char* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || (size > 0 && std::fwrite(data, size, 1, f) != 1) || std::fclose(f) != 0) std::abort();
}

Bytes get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int32_t le32(const unsigned char* p)
{
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                     std::uint32_t{p[3]} << 24);
}

// What the admission rules say of a bitmap's first bytes.
int expected_admission(const unsigned char* source, std::size_t size)
{
    if (size < 54) return kabo::bitmap_header_incomplete;
    if (le32(source + 18) > 200 || le32(source + 22) > 200) return kabo::bitmap_too_large;
    if (le32(source + 30) != 0) return kabo::bitmap_compressed;
    const unsigned bits = source[28] | source[29] << 8;
    if (bits != 1 && bits != 4 && bits != 8) return kabo::bitmap_wrong_depth;
    return kabo::ok;
}

void require(bool held, const char* what)
{
    if (!held) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const int is_midi = data[0] & 1;
    const bool replacing = (data[0] & 2) != 0;
    const std::size_t described = std::min<std::size_t>(data[1] % 64, size - 2);
    const std::string description(reinterpret_cast<const char*>(data + 2), described);
    const unsigned char* source = data + 2 + described;
    const std::size_t source_size = size - 2 - described;

    const std::string folder = work_folder();
    const std::string source_path = folder + "/source";
    const std::string destination = folder + "/out.pdb";
    put(source_path, source, source_size);
    if (replacing) put(destination, old_database.data(), old_database.size());

    const int result = kabo::convert_file(source_path.c_str(), destination.c_str(), description.c_str(), is_midi, when);

    int expected = is_midi ? kabo::ok : expected_admission(source, source_size);
    if (expected == kabo::ok && source_size > static_cast<std::size_t>(kabo::max_record_size))
        expected = kabo::source_too_big;
    require(result == expected, "the result is not what the rules give");

    const std::size_t entries = static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    if (result != kabo::ok) {
        require(entries == (replacing ? 2u : 1u), "a refusal left a file behind or took one away");
        if (replacing) require(get(destination) == old_database, "a refusal changed the old file");
    }
    else {
        require(entries == 2, "a stray file beside the database");
        const Bytes db = get(destination);
        require(db.size() == 86 + source_size, "the database is not 86 bytes plus the source");
        const std::size_t name_length = std::min<std::size_t>(std::strlen(description.c_str()), 31);
        require(std::memcmp(db.data(), description.data(), name_length) == 0, "name differs from the description");
        for (std::size_t i = name_length; i < 32; ++i) require(db[i] == 0, "the name is not NUL-padded");
        static const unsigned char date[] = {0xB7, 0x3C, 0x8B, 0x80};
        for (std::size_t at : {36u, 40u, 44u}) require(std::memcmp(db.data() + at, date, 4) == 0, "wrong date");
        for (std::size_t at : {32u, 33u, 34u, 35u}) require(db[at] == 0, "attributes or version not 0");
        for (std::size_t at = 48; at < 60; ++at) require(db[at] == 0, "modification number or info IDs not 0");
        require(std::memcmp(db.data() + 60, is_midi ? "SMIDKZT6" : "S25LKZT6", 8) == 0, "wrong type or creator");
        for (std::size_t at = 68; at < 76; ++at) require(db[at] == 0, "seed or next list not 0");
        static const unsigned char tail[] = {0, 1, 0, 0, 0, 86, 0, 'K', 'Z', 'T'};
        require(std::memcmp(db.data() + 76, tail, sizeof tail) == 0, "record count or entry wrong");
        require(source_size == 0 || std::memcmp(db.data() + 86, source, source_size) == 0, "record is not the source");
    }
    std::remove(destination.c_str());
    std::remove(source_path.c_str());
    return 0;
}
