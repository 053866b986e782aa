// SPDX-License-Identifier: MIT
// Files dropped on a window: what its WM_DROPFILES handler can ask.
#pragma once

#include <string>
#include <vector>

#include "afxtypes.h"

struct DropInfo {
    std::vector<std::string> files;  // in the file system's encoding; empty for what is no local file
    CPoint point;                    // where the drop happened, in the window's client pixels
};

// With `index` 0xFFFFFFFF the number of files; with no buffer the length of
// file `index`; otherwise copies it, NUL-terminated and cut to `size` - 1
// characters, and returns the number copied.
UINT DragQueryFile(HDROP drop, UINT index, LPTSTR buffer, UINT size);
// TRUE when the drop was inside the client area.
BOOL DragQueryPoint(HDROP drop, CPoint* point);
// The drop's data belongs to the framework, which releases it.
void DragFinish(HDROP drop);
