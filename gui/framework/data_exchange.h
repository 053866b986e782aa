// SPDX-License-Identifier: MIT
// Dialog data exchange: a dialog's controls to its members and back, with
// the checks that run on the way to the members.
#pragma once

#include "cstring.h"

class CWnd;

// The framework's prompt for a field whose text is too long ("%1" is the
// limit), shown by DDV_MaxChars.
inline constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 61716;

// One run of DoDataExchange, in one direction.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    // The edit control `id`, remembered as the last control for checks.
    HWND PrepareEditCtrl(int id);
    // Puts the focus on the last control, its whole text selected, and
    // marks the exchange as failed.
    void Fail();
    bool Failed() const { return m_bFailed; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

private:
    bool m_bFailed = false;
};

// Towards the member, the field's whole text; towards the field, the
// member's value (a field that already shows it is left alone).
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// Towards the member, refuses a text longer than `maxChars` with the
// framework's prompt; towards the field, limits what can be typed.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
