// SPDX-License-Identifier: MIT
#include "kabo/database.h"

#include <algorithm>

#include "bitmap_check.h"
#include "pdb_writer.h"

namespace kabo {

static_assert(database_front_size == record_data_offset);

int build_database(std::span<const unsigned char> source, const char* description, int is_midi, std::time_t now,
                   std::span<unsigned char, max_database_size> database, std::size_t& size)
{
    if (is_midi == 0) {
        if (int result = check_bitmap(source); result != ok) return result;
    }
    if (source.size() > static_cast<std::size_t>(max_record_size)) return source_too_big;

    write_pdb_header(database.first<pdb_header_size>(), description, is_midi, now);
    write_record_entry(database.subspan<pdb_header_size, record_entry_size>(), record_data_offset);
    std::copy(source.begin(), source.end(), database.begin() + record_data_offset);
    size = record_data_offset + source.size();
    return ok;
}

}  // namespace kabo
