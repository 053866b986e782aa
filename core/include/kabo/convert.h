// SPDX-License-Identifier: MIT
// The conversion core: one bitmap or melody in, one single-record Palm
// database out.
#pragma once

#include <ctime>

namespace kabo {

// Result codes, one numbering for both front ends. 0 is success; there is
// no code 4. Codes 8 to 10 are produced by the dialog program itself, before
// it calls convert_file.
enum Result : int {
    ok = 0,
    bitmap_header_incomplete = 1,  // shorter than the 14 + 40 header bytes
    bitmap_too_large = 2,          // wider or higher than 200 pixels
    bitmap_compressed = 3,         // compression field not 0
    bitmap_wrong_depth = 5,        // not 1, 4 or 8 bits per pixel
    source_unreadable = 6,         // source cannot be opened or read
    destination_unopenable = 7,    // destination cannot be opened for writing
    no_source = 8,
    no_destination = 9,
    no_description = 10,
    destination_unwritable = 11,  // destination could not be written completely
    same_file = 12,               // source and destination are one file
    source_too_big = 13,          // more than max_record_size bytes
};

// The largest source that fits into the one record.
inline constexpr long max_record_size = 10240;

// Converts the file at `source` into a single-record Palm database at
// `destination`, named after the first 31 bytes of `description`.
// A non-zero `is_midi` copies the source unexamined as a melody (type "SMID");
// zero admits it as a bitmap first (type "S25L").
// Returns ok, or one of the codes 1, 2, 3, 5, 6, 7, 11, 12, 13. On any failure
// an existing destination file is left exactly as it was and nothing new is
// left behind; the one exception is an I/O error in the middle of rewriting
// a destination in place, where it cannot be replaced by a rename (see
// write_database_file). The three texts are NUL-terminated and used unchanged.
int convert_file(const char* source, const char* destination, const char* description, int is_midi);

// As above, with `now` as the conversion time written into the three dates.
int convert_file(const char* source, const char* destination, const char* description, int is_midi, std::time_t now);

}  // namespace kabo
