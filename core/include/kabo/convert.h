// SPDX-License-Identifier: MIT
// The conversion core: one bitmap or melody file in, one single-record
// Palm database file out: the portable conversion (kabo/database.h) with
// the platform's file handling around it.
#pragma once

#include <ctime>

#include "kabo/result.h"

namespace kabo {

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
