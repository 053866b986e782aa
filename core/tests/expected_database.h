// SPDX-License-Identifier: MIT
// What a correct conversion writes, for the core's own tests.
#pragma once

#include <ctime>
#include <filesystem>
#include <span>
#include <string>

#include "kabo/convert.h"
#include "pdb_writer.h"
#include "test_files.h"

namespace kabo_test {

inline constexpr std::time_t june_2001 = 991353600;  // 2001-06-01 00:00:00 UTC

// The database that converting `source` at june_2001 must give.
inline Bytes database_of(const Bytes& source, const char* description, int is_midi)
{
    Bytes out(kabo::record_data_offset);
    kabo::write_pdb_header(std::span(out).first<kabo::pdb_header_size>(), description, is_midi, june_2001);
    kabo::write_record_entry(std::span(out).subspan<kabo::pdb_header_size, kabo::record_entry_size>(),
                             kabo::record_data_offset);
    out.insert(out.end(), source.begin(), source.end());
    return out;
}

// A path as the conversion takes it, in UTF-8: on POSIX the name's own
// bytes, on Windows its UTF-16 converted.
inline std::string utf8(const std::filesystem::path& path)
{
    return reinterpret_cast<const char*>(path.u8string().c_str());
}

// Converts as the tests do: at june_2001.
inline int convert(const std::filesystem::path& source, const std::filesystem::path& destination, int is_midi,
                   const char* description = "Logo")
{
    return kabo::convert_file(utf8(source).c_str(), utf8(destination).c_str(), description, is_midi, june_2001);
}

}  // namespace kabo_test
