// SPDX-License-Identifier: MIT
// CDialog's shared members; building and running the window are the
// carrier's (qt/cdialog.cpp, win32/cdialog.cpp).
#include "cdialog.h"

#include "cwinapp.h"
#include "dialog_window.h"  // the carrier's: every one ends its window with end()

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, CDialog::OnOK)
    ON_COMMAND(IDCANCEL, CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() { DestroyWindow(); }

BOOL CDialog::DestroyWindow()
{
    const bool existed = m_window != nullptr;
    m_window.reset();
    m_systemMenu = CMenu();  // the menu belongs to the window
    return existed ? TRUE : FALSE;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    if (m_window != nullptr) m_window->end(result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE) == FALSE) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT id)
{
    if (CWnd::OnCmdMsg(id) != FALSE) return TRUE;
    // The last chance goes to the application, as the framework's standard
    // commands (ID_HELP) expect.
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->OnCmdMsg(id) : FALSE;
}
