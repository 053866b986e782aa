// SPDX-License-Identifier: MIT
#include "cstring.h"

#include "resources.h"

// Replaces the text even on failure, so an unknown id clears the old one.
BOOL CString::LoadString(UINT id)
{
    const char* text = AfxFindString(id);
    text_ = text != nullptr ? text : "";
    return text != nullptr ? TRUE : FALSE;
}
