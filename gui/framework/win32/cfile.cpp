// SPDX-License-Identifier: MIT
// What a program asks of a file by its name, from Win32.
#include "cfile.h"

#include "win32/native.h"

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status)
{
    const auto found = carrier::file_status(fileName != nullptr ? fileName : "");
    if (!found) return FALSE;
    status.m_attribute = found->directory ? directory : normal;
    status.m_szFullName = CString(found->full_name);
    return TRUE;
}
