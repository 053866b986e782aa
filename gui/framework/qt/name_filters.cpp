// SPDX-License-Identifier: MIT
#include "qt/name_filters.h"

namespace carrier {

// Splits the filter at its bars and reads the parts in pairs, so that a last part without a
// partner is dropped; a null filter gives an empty list. "Text|*.txt;*.*||" becomes the single
// entry "Text (*.txt *)".
QStringList name_filters(const char* filter)
{
    QStringList name_filters;
    if (filter == nullptr) return name_filters;
    const QStringList parts = QString::fromUtf8(filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;  // the closing "||"
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == "*.*") pattern = "*";  // also names without a dot
        }
        name_filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return name_filters;
}

}  // namespace carrier
