// SPDX-License-Identifier: MIT
#include "about_dlg.h"

// Shows the About box, with no fields or messages of its own.
CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD) {}

void CAboutDlg::DoDataExchange(CDataExchange*) {}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
