// SPDX-License-Identifier: MIT
#include "create_new.h"

#include "console_events.h"
#include "file_ops.h"
#include "kabo/convert.h"
#include "kabo/win32/text.h"
#include "replacement.h"

namespace kabo {

int create_new(const std::wstring& path, std::span<const unsigned char> contents)
{
    const std::wstring target = win32::long_path(path);
    Replacement fresh;
    if (!fresh.create(folder_of(target))) return destination_unopenable;
    if (!fresh.write(contents, KeptAttributes{})) return destination_unwritable;
    const HeldConsoleEvents held;
    return fresh.link_as(target);
}

}  // namespace kabo
