// SPDX-License-Identifier: MIT
#include "keep_attributes.h"

#include "kabo/result.h"

namespace kabo {

KeptAttributes attributes_of(HANDLE old_file)
{
    KeptAttributes kept;
    kept.known = GetFileInformationByHandleEx(old_file, FileBasicInfo, &kept.basic, sizeof kept.basic) != FALSE;
    return kept;
}

Outcome give_attributes(HANDLE file, const KeptAttributes& kept)
{
    if (!kept.known) return ok;
    // Times left at zero are not changed, so the new file keeps its own write and access times.
    FILE_BASIC_INFO basic{};
    basic.CreationTime = kept.basic.CreationTime;
    basic.FileAttributes = kept.basic.FileAttributes & ~(FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_READONLY);
    // Zero would mean no change: an old file with only READONLY set masks to 0 and gets NORMAL
    // instead.
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    return ok;
}

}  // namespace kabo
