// SPDX-License-Identifier: MIT
#include "pdb_writer.h"

#include <algorithm>
#include <cstring>

namespace kabo {
namespace {

// Shifting instead of copying memory makes the result independent of the host's byte order; 0x1234
// is stored as 12 34.
void put_be16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void put_be32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The parameter type admits only five-char arrays, so a code of another length fails to compile;
// the literal's NUL is not copied.
void put_code(unsigned char* p, const char (&code)[5]) { std::memcpy(p, code, 4); }

constexpr std::size_t name_field_size = 32;

}  // namespace

std::uint32_t palm_date(std::time_t now)
{
    // The sum wraps as unsigned, so times before 1970 work too: -1 gives 2082844799. The cast
    // drops the high half: 2212122496 gives 0.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) + palm_epoch_offset);
}

int write_pdb_header(std::span<unsigned char, pdb_header_size> out, const char* description, int is_midi,
                     std::time_t now)
{
    unsigned char* h = out.data();
    // Header fields not set below, and the name's padding, rely on this zero fill.
    std::fill(out.begin(), out.end(), 0);
    // The last byte of the name field always stays 0, so the name is terminated.
    std::memcpy(h, description, strnlen(description, name_field_size - 1));  // name
    const std::uint32_t date = palm_date(now);
    put_be32(h + 36, date);                            // creationDate
    put_be32(h + 40, date);                            // modificationDate
    put_be32(h + 44, date);                            // lastBackupDate
    // Both literals have five chars, so the conditional remains an array that put_code accepts.
    put_code(h + 60, is_midi != 0 ? "SMID" : "S25L");  // type
    put_code(h + 64, "KZT6");                          // creator
    put_be16(h + 76, 1);                               // numRecords
    return 0;
}

// Every byte is written (4 + 1 + 3 = 8), so `out` needs no clearing first.
int write_record_entry(std::span<unsigned char, record_entry_size> out, std::uint32_t offset)
{
    unsigned char* e = out.data();
    put_be32(e, offset);           // localChunkID
    e[4] = 0;                      // attributes
    std::memcpy(e + 5, "KZT", 3);  // uniqueID
    return 0;
}

}  // namespace kabo
