// SPDX-License-Identifier: MIT
#include "cfile.h"

#include <QFile>
#include <QFileInfo>

// Looks a name up through Qt and reports its kind and absolute path; on FALSE, `status` keeps its
// old contents.
BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status)
{
    if (fileName == nullptr || *fileName == '\0') return FALSE;
    const QFileInfo file(QFile::decodeName(fileName));
    if (!file.exists()) return FALSE;
    // Anything that exists and is not a folder counts as normal.
    status.m_attribute = file.isDir() ? directory : normal;
    status.m_szFullName = QFile::encodeName(file.absoluteFilePath()).constData();
    return TRUE;
}
