// SPDX-License-Identifier: MIT
#include "error_messages.h"

#include "kabo/result.h"

// Maps a result code to its English message through one switch, with no state. Each result is a
// string literal, so the pointer stays valid while the program runs and the caller must not free
// it. A code without a case gives an empty string, not null.
const char* ErrorMessage(int code)
{
    switch (code) {
    case kabo::bitmap_too_large: return "The maximum logo size is 200x200!";
    case kabo::bitmap_compressed:
        return "Only uncompressed bitmaps can be used! Save the bitmap with no compression set and try again.";
    case kabo::bitmap_wrong_depth:
        // Adjacent literals join into one string, so the space that ends the first piece separates
        // "colors" from "(4bpp)".
        return "The color settings are wrong. You can only use bitmaps with 2 colors (1bpp b/w), 16 colors "
               "(4bpp) or 256 colors (8bpp). All other color settings will not be accepted by the phone.";
    case kabo::source_unreadable: return "Can't open source file!";
    case kabo::destination_unopenable: return "Can't open destination file!";
    case kabo::no_source: return "Please select a source file!";
    case kabo::no_destination: return "Please select a destination file!";
    case kabo::no_description: return "Please enter a describtion!";
    case kabo::destination_unwritable: return "Can't write destination file!";
    case kabo::same_file: return "Source and destination are the same file!";
    // The limit is part of the literal and follows no constant, so changing it means editing this
    // text too.
    case kabo::source_too_big: return "The file is too big! At most 10240 bytes fit into the database.";
    default: return "";  // code 1 among them: the dialog opens with no message
    }
}
