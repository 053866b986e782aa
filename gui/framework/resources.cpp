// SPDX-License-Identifier: MIT
#include "resources.h"

// Finds the program's resources by id with a scan from the front of each list in the resource
// script, so the first match wins and an unknown id gives nullptr.
const DialogTemplate* AfxFindDialogTemplate(UINT id)
{
    for (const DialogTemplate& t : AfxGetResourceScript().dialogs)
        if (t.id == id) return &t;
    return nullptr;
}

const char* AfxFindString(UINT id)
{
    for (const StringResource& s : AfxGetResourceScript().strings)
        if (s.id == id) return s.text;
    return nullptr;
}

const IconResource* AfxFindIcon(UINT id)
{
    for (const IconResource& icon : AfxGetResourceScript().icons)
        if (icon.id == id) return &icon;
    return nullptr;
}

int AfxIconPaletteIndex(char pixel)
{
    if (pixel >= '0' && pixel <= '9') return pixel - '0';
    // Only capitals count as hex digits: 'C' gives 12, while 'c' gives -1 just as '.' does.
    if (pixel >= 'A' && pixel <= 'F') return pixel - 'A' + 10;
    return -1;
}
