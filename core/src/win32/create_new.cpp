// SPDX-License-Identifier: MIT
#include "create_new.h"

#include "console_events.h"
#include "file_ops.h"
#include "kabo/convert.h"
#include "kabo/win32/text.h"
#include "replacement.h"

namespace kabo {

// Fills a temporary in the target's own folder, then moves it to the target name once complete.
int create_new(const std::wstring& path, std::span<const unsigned char> contents)
{
    const std::wstring target = win32::long_path(path);
    Temporary temporary = make_temporary(folder_of(target));
    if (!temporary.file) return destination_unopenable;
    if (!fill(temporary, contents, KeptAttributes{})) return destination_unwritable;
    // Ctrl+C waits until return, so it cannot end the program between keeping the temporary and
    // moving or removing it.
    const HeldConsoleEvents held;
    if (!keep(temporary)) return destination_unwritable;
    if (move_into_place(temporary.path, target)) return ok;
    // Saved first, since remove_own may change the last error.
    const DWORD error = GetLastError();
    remove_own(temporary.path);
    return is_name_taken(error) ? start_over : destination_unopenable;  // made meanwhile
}

}  // namespace kabo
