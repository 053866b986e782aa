// SPDX-License-Identifier: MIT
// Windows-1252, the character set of the database name: its bytes and
// characters, and which characters a description given by a user may hold.
// Every front end with a description field (the dialog program's carriers,
// the web page) asks here.
#pragma once

#include <optional>

namespace kabo {

// The byte that stands for `c`; nothing where Windows-1252 has none.
std::optional<unsigned char> to_windows1252(char32_t c);
// The character of `byte`; U+FFFD for the five bytes that have none.
char32_t from_windows1252(unsigned char byte);

// The byte of `c` in a description that a user types, pastes or drops: a
// character of Windows-1252 that is not a control character (below 0x20,
// or 0x7F). The phone shows the name as text, where a control character
// shows nothing, or breaks it; nothing where `c` cannot be in a description.
std::optional<unsigned char> description_byte(char32_t c);

}  // namespace kabo
