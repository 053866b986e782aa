// SPDX-License-Identifier: MIT
// The page's way into the conversion: buffers in the module's memory that
// the script fills and reads, one call that converts, the error report's
// messages, the result codes the page gives itself, and which characters a
// description takes. No C library runs here: the module imports nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "error_messages.h"
#include "kabo/database.h"
#include "kabo/result.h"
#include "kabo/windows1252.h"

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

// The codes of the checks that the page makes itself, as the dialog
// program makes them, and of its source and destination failures.
__attribute__((export_name("code_no_source"))) int code_no_source() { return kabo::no_source; }
__attribute__((export_name("code_no_destination"))) int code_no_destination() { return kabo::no_destination; }
__attribute__((export_name("code_no_description"))) int code_no_description() { return kabo::no_description; }
__attribute__((export_name("code_source_unreadable"))) int code_source_unreadable() { return kabo::source_unreadable; }
__attribute__((export_name("code_destination_unwritable"))) int code_destination_unwritable()
{
    return kabo::destination_unwritable;
}
__attribute__((export_name("code_bitmap_header_incomplete"))) int code_bitmap_header_incomplete()
{
    return kabo::bitmap_header_incomplete;
}

// The byte of the character `c` in a description; -1 where a description
// cannot hold it.
__attribute__((export_name("description_byte"))) int description_byte(std::uint32_t c)
{
    const auto byte = kabo::description_byte(c);
    return byte ? *byte : -1;
}

}  // extern "C"
