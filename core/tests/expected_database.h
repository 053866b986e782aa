// SPDX-License-Identifier: MIT
// What a correct conversion writes, for the core's own tests.
#pragma once

#include <span>

#include "kabo/convert.h"
#include "pdb_writer.h"
#include "test_files.h"

namespace kabo_test {

inline constexpr std::time_t june_2001 = 991353600;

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

// Converts as the tests do: at june_2001.
inline int convert(const std::string& source, const std::string& destination, int is_midi,
                   const char* description = "Logo")
{
    return kabo::convert_file(source.c_str(), destination.c_str(), description, is_midi, june_2001);
}

}  // namespace kabo_test
