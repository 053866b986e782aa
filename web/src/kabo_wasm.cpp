// SPDX-License-Identifier: MIT
// The page's way into the conversion: buffers in the module's memory that
// the script fills and reads, one call that converts, and the error
// report's messages. No C library runs here: the module imports nothing.
#include <array>
#include <cstddef>
#include <ctime>

#include "error_messages.h"
#include "kabo/database.h"

namespace {

std::array<unsigned char, kabo::source_read_limit> source;
std::array<unsigned char, kabo::max_database_size> database;
std::array<char, 32> description;  // up to 31 bytes, then a NUL
std::size_t database_size = 0;

}  // namespace

extern "C" {

__attribute__((export_name("source_buffer"))) unsigned char* source_buffer() { return source.data(); }
__attribute__((export_name("database_buffer"))) const unsigned char* database_buffer() { return database.data(); }
__attribute__((export_name("description_buffer"))) char* description_buffer() { return description.data(); }
__attribute__((export_name("database_length"))) std::size_t database_length() { return database_size; }

// Converts the first `source_size` bytes of the source buffer (at most its
// size) with the description buffer's text, `now` as seconds since 1970.
// The result code; on success database_length() bytes of the database
// buffer are the database.
__attribute__((export_name("convert"))) int convert(std::size_t source_size, int is_midi, double now)
{
    description.back() = '\0';
    database_size = 0;
    if (source_size > source.size()) source_size = source.size();
    return kabo::build_database(std::span<const unsigned char>(source.data(), source_size), description.data(),
                                is_midi, static_cast<std::time_t>(now), database, database_size);
}

// The error report's message for `code`, NUL-terminated; empty for none.
__attribute__((export_name("message"))) const char* message(int code) { return ErrorMessage(code); }

}  // extern "C"
