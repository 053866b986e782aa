// SPDX-License-Identifier: MIT
#include "msgmap.h"

// Ends each chain of message maps and searches it. The root map holds only the terminator and has
// no base, which stops the walk in FindMessageEntry.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        // Derived maps come first, so their entry hides a base's for the same message or command.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nMessage != 0; ++entry) {
            // The id counts only for WM_COMMAND; other messages match by number alone.
            if (entry->nMessage == message && (message != WM_COMMAND || entry->nID == id)) return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, id);
    if (entry == nullptr || entry->pfn == nullptr) return FALSE;
    (this->*entry->pfn)();
    return TRUE;
}
