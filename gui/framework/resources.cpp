// SPDX-License-Identifier: MIT
#include "resources.h"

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
