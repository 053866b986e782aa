// SPDX-License-Identifier: MIT
// CFile: here only what a program asks of a file by its name.
#pragma once

#include "cstring.h"

struct CFileStatus {
    BYTE m_attribute = 0;  // CFile::directory or CFile::normal
    CString m_szFullName;  // the absolute path, in the file system's encoding
};

class CFile {
public:
    enum Attribute : BYTE { normal = 0x00, directory = 0x10 };

    // FALSE when nothing of that name exists; else fills `status`.
    static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
};
