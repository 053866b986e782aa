// SPDX-License-Identifier: MIT
#include "create_new.h"

#include "console_events.h"
#include "file_ops.h"
#include "kabo/result.h"
#include "replacement.h"

namespace kabo {

int create_new(const std::wstring& path, std::span<const unsigned char> contents)
{
    Replacement fresh;
    switch (fresh.create(folder_of(path))) {
    case Replacement::Creation::made: break;
    case Replacement::Creation::refused: return destination_unopenable;
    case Replacement::Creation::failed: return destination_unwritable;
    }
    if (!fresh.write(contents, KeptAttributes{})) return destination_unwritable;
    const HeldConsoleEvents held;
    return fresh.link_as(path);
}

}  // namespace kabo
