// SPDX-License-Identifier: MIT
// Message maps: tables that bind a window message or a command identifier
// to a member function, searched from the most derived class to its bases.
#pragma once

#include "afxtypes.h"

class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_UINT_LPARAM = void (CCmdTarget::*)(UINT, LPARAM);
using AFX_PMSG_HCURSOR = HCURSOR (CCmdTarget::*)();
using AFX_PMSG_HDROP = void (CCmdTarget::*)(HDROP);

// One binding; exactly one of the handlers is set, by its signature.
// A table ends with an entry whose message is 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nID;  // the command identifier, for WM_COMMAND
    AFX_PMSG pfn = nullptr;
    AFX_PMSG_UINT_LPARAM pfnUintLparam = nullptr;
    AFX_PMSG_HCURSOR pfnCursor = nullptr;
    AFX_PMSG_HDROP pfnDrop = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

    // The first entry for `message` (and, for WM_COMMAND, `id`) in this
    // class's map or a base's; nullptr when none binds it.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT id) const;
    // Runs the handler of command `id`; FALSE when no map binds it. A
    // window passes on what its own maps do not take.
    virtual BOOL OnCmdMsg(UINT id);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
                                                  \
public:                                           \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                   \
    {                                                                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                          \
    {                                                                              \
        0, 0                                                                       \
    }                                                                              \
    }                                                                              \
    ;                                                                              \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &map;                                                                   \
    }

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, (id), static_cast<AFX_PMSG>(&memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) {WM_COMMAND, (id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, nullptr, static_cast<AFX_PMSG_UINT_LPARAM>(&ThisClass::OnSysCommand)},
#define ON_WM_PAINT() {WM_PAINT, 0, static_cast<AFX_PMSG>(&ThisClass::OnPaint)},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, nullptr, nullptr, static_cast<AFX_PMSG_HCURSOR>(&ThisClass::OnQueryDragIcon)},
#define ON_WM_DROPFILES() \
    {WM_DROPFILES, 0, nullptr, nullptr, nullptr, static_cast<AFX_PMSG_HDROP>(&ThisClass::OnDropFiles)},
