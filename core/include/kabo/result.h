// SPDX-License-Identifier: MIT
// What a conversion gives back, for every front end.
#pragma once

namespace kabo {

// Result codes, one numbering for every front end. 0 is success; there is
// no code 4. Codes 8 to 10 are produced by the dialog program (and the web
// page) itself, before it converts.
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

}  // namespace kabo
