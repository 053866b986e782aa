// SPDX-License-Identifier: MIT
// CDialog's shared members; building, running and ending the window are
// the carrier's (qt/cdialog.cpp, win32/cdialog.cpp).
#include "cdialog.h"

#include "cwinapp.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, CDialog::OnOK)
    ON_COMMAND(IDCANCEL, CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() { DestroyWindow(); }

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
