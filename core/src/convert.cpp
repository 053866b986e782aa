// SPDX-License-Identifier: MIT
#include "kabo/convert.h"

#include <array>
#include <span>

#include "file_io.h"
#include "kabo/database.h"

namespace kabo {

int convert_file(const char* source, const char* destination, const char* description, int is_midi)
{
    return convert_file(source, destination, description, is_midi, std::time(nullptr));
}

int convert_file(const char* source, const char* destination, const char* description, int is_midi, std::time_t now)
{
    std::array<unsigned char, source_read_limit> read;
    std::size_t read_size = 0;
    FileIdentity source_identity{};
    if (int result = read_source(source, read, read_size, source_identity); result != ok) return result;

    std::array<unsigned char, max_database_size> database;
    std::size_t database_size = 0;
    if (int result = build_database(std::span(read).first(read_size), description, is_midi, now, database,
                                    database_size);
        result != ok)
        return result;
    return write_database_file(destination, source_identity, std::span(database).first(database_size));
}

}  // namespace kabo
