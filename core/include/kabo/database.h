// SPDX-License-Identifier: MIT
// The conversion itself, with no file: the first bytes of a bitmap or a
// melody in, the single-record Palm database's bytes out. Every front end
// runs it: the file converters through convert_file, the web page directly.
#pragma once

#include <cstddef>
#include <ctime>
#include <span>

#include "kabo/result.h"

namespace kabo {

// How much of a source is read: one byte more than fits tells a source that
// is too big.
inline constexpr std::size_t source_read_limit = static_cast<std::size_t>(max_record_size) + 1;

// The database's front (header and record entry) and its largest size.
inline constexpr std::size_t database_front_size = 86;
inline constexpr std::size_t max_database_size = database_front_size + static_cast<std::size_t>(max_record_size);

// Builds in `database` the single-record database of the source whose first
// bytes are `source` (at most source_read_limit of them need be given: more
// is too big all the same), named after the first 31 bytes of
// `description`, with `now` as its three dates. A non-zero `is_midi` takes
// the source unexamined as a melody; zero admits it as a bitmap first.
// Checks in this order, as convert_file does after reading: the bitmap's
// headers (codes 1, 2, 3, 5), then the size (13).
// Returns ok and sets `size` to the database's length, or the code, with
// `database` then undefined and `size` untouched.
int build_database(std::span<const unsigned char> source, const char* description, int is_midi, std::time_t now,
                   std::span<unsigned char, max_database_size> database, std::size_t& size);

}  // namespace kabo
