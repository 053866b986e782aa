// SPDX-License-Identifier: MIT
#include "kabo/convert.h"

#include <array>
#include <span>

#include "bitmap_check.h"
#include "file_io.h"
#include "pdb_writer.h"

namespace kabo {

int convert_file(const char* source, const char* destination, const char* description, int is_midi)
{
    return convert_file(source, destination, description, is_midi, std::time(nullptr));
}

int convert_file(const char* source, const char* destination, const char* description, int is_midi, std::time_t now)
{
    // The whole database is assembled in one buffer: header, entry, then the
    // record data. One byte more than fits tells a source that is too big.
    std::array<unsigned char, record_data_offset + max_record_size + 1> file;
    const std::span<unsigned char> whole(file);
    const auto record = whole.subspan(record_data_offset);

    std::size_t record_size = 0;
    FileIdentity source_identity{};
    if (int result = read_source(source, record, record_size, source_identity); result != ok) return result;
    if (is_midi == 0) {
        if (int result = check_bitmap(record.first(record_size)); result != ok) return result;
    }
    if (record_size > static_cast<std::size_t>(max_record_size)) return source_too_big;

    write_pdb_header(whole.first<pdb_header_size>(), description, is_midi, now);
    write_record_entry(whole.subspan<pdb_header_size, record_entry_size>(), record_data_offset);
    return write_database_file(destination, source_identity, whole.first(record_data_offset + record_size));
}

}  // namespace kabo
