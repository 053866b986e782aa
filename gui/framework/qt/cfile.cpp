// SPDX-License-Identifier: MIT
// What a program asks of a file by its name, from POSIX.
#include "cfile.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status)
{
    // The name's own bytes throughout: a name that is not valid UTF-8 is a
    // name like any other.
    if (fileName == nullptr || *fileName == '\0') return FALSE;
    struct stat found {};
    if (::stat(fileName, &found) != 0) return FALSE;
    status.m_attribute = S_ISDIR(found.st_mode) ? directory : normal;
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(fileName, failed).lexically_normal();
    status.m_szFullName = failed ? fileName : full.string().c_str();
    return TRUE;
}
