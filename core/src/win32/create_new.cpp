// SPDX-License-Identifier: MIT
#include "create_new.h"

#include "console_events.h"
#include "file_ops.h"
#include "kabo/result.h"
#include "replacement.h"

namespace kabo {

Outcome create_new(const std::wstring& path, std::span<const unsigned char> contents)
{
    Replacement fresh;
    // No old file exists to rewrite, so that outcome becomes a failure here.
    if (const Outcome made = fresh.create(folder_of(path)); !made.done())
        return made.rewrites() ? destination_unopenable : made;  // the folder takes no new file
    if (const Outcome written = fresh.write(contents, KeptAttributes{}); !written.done()) return written;
    // Taken only after the write, so console events wait just for the naming; destroyed before
    // `fresh`, once the result is known.
    const HeldConsoleEvents held;
    return fresh.link_as(path);
}

}  // namespace kabo
