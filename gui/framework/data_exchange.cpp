// SPDX-License-Identifier: MIT
// The checks of dialog data exchange, the same on every carrier; moving a
// field's text is the carrier's (qt/data_exchange.cpp, win32/data_exchange.cpp).
#include "data_exchange.h"

#include <string>

#include "carrier.h"
#include "cwinapp.h"
#include "cwnd.h"

// Carries the state that links a field's transfer to its check. PrepareEditCtrl records the
// control, and DDV_MaxChars and Fail then act on that last one, so a check must directly follow
// its own field's transfer.
HWND CDataExchange::PrepareEditCtrl(int id)
{
    m_idLastControl = id;
    m_bEditLastControl = TRUE;
    return m_pDlgWnd->GetDlgItem(id);
}

void CDataExchange::Fail()
{
    m_bFailed = true;
    if (m_bEditLastControl == FALSE) return;
    if (HWND control = m_pDlgWnd->GetDlgItem(m_idLastControl); control != nullptr) carrier::focus_and_select(control);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    // After one failure later checks do nothing, so the user gets a single prompt and the focus
    // stays on the first bad field.
    if (pDX->Failed()) return;
    // A text of exactly maxChars passes.
    if (pDX->m_bSaveAndValidate != FALSE && value.GetLength() > maxChars) {
        CString prompt;
        prompt.LoadString(AFX_IDP_PARSE_STRING_SIZE);
        std::string text = prompt.str();
        if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, std::to_string(maxChars));
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    else if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl != FALSE) {
        // Also reached when saving a text that fits, which just sets the limit again.
        if (HWND control = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl); control != nullptr)
            carrier::limit_text(control, maxChars);
    }
}
