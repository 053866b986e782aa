// SPDX-License-Identifier: MIT
#include "shellapi.h"

#include <algorithm>
#include <cstring>

// Answers the questions a drop handler asks from the DropInfo behind the handle; a null handle
// gives 0 or FALSE.
UINT DragQueryFile(HDROP drop, UINT index, LPTSTR buffer, UINT size)
{
    if (drop == nullptr) return 0;
    // Asked before the range check, which would otherwise take this value for an index past the
    // end and return 0.
    if (index == 0xFFFFFFFF) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& file = drop->files[index];
    if (buffer == nullptr || size == 0) return static_cast<UINT>(file.size());
    // One place is kept for the NUL: with `size` 4, a name of 10 bytes gives 3 copied bytes.
    const std::size_t copied = std::min<std::size_t>(file.size(), size - 1);
    std::memcpy(buffer, file.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, CPoint* point)
{
    if (drop == nullptr || point == nullptr) return FALSE;
    *point = drop->point;
    return drop->point.x >= 0 && drop->point.y >= 0 ? TRUE : FALSE;
}

void DragFinish(HDROP) {}
