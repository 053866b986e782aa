// SPDX-License-Identifier: MIT
#include "error_dlg.h"

// The constructor turns the result code into text before any window exists; the data exchange then
// shows it.
BEGIN_MESSAGE_MAP(CErrorDlg, CDialog)
END_MESSAGE_MAP()

CErrorDlg::CErrorDlg(CWnd* pParent, int code) : CDialog(CErrorDlg::IDD, pParent) { m_message = ErrorMessage(code); }

void CErrorDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_MESSAGE, m_message); }
