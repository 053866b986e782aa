// SPDX-License-Identifier: MIT
// The fixed front of a single-record Palm database: the 78-byte database
// header and the 8-byte record list entry. All numbers are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

namespace kabo {

inline constexpr std::size_t pdb_header_size = 78;
inline constexpr std::size_t record_entry_size = 8;
// The record data follows the entry directly, with no filler bytes.
inline constexpr std::uint32_t record_data_offset = pdb_header_size + record_entry_size;

// Seconds from 1904-01-01 to 1970-01-01: Palm dates count from 1904.
inline constexpr std::uint32_t palm_epoch_offset = 2082844800u;

// `now` as a Palm date, kept modulo 2^32.
std::uint32_t palm_date(std::time_t now);

// Fills `out` with the database header: the name is the description's bytes
// up to its NUL, at most 31 of them, NUL-padded; type "SMID" for a non-zero
// `is_midi`, else "S25L"; creator "KZT6"; one record; `now` as all three dates.
// Returns 0.
int write_pdb_header(std::span<unsigned char, pdb_header_size> out, const char* description, int is_midi,
                     std::time_t now);

// Fills `out` with the one record list entry: the record data at `offset`,
// no attributes, unique ID "KZT". Returns 0.
int write_record_entry(std::span<unsigned char, record_entry_size> out, std::uint32_t offset);

}  // namespace kabo
