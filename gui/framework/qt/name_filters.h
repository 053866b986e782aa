// SPDX-License-Identifier: MIT
// File dialog filters in the platform's notation, as Qt reads them.
#pragma once

#include <QStringList>

namespace carrier {

// "Text|patterns|...||" as Qt's name filters: each display text followed by
// its patterns in parentheses, where Qt reads them; "*.*" is every file.
QStringList name_filters(const char* filter);

}  // namespace carrier
