// SPDX-License-Identifier: MIT
// The error report: a warning icon, the message for a result code and OK.
#pragma once

#include "cdialog.h"
#include "error_messages.h"
#include "resource.h"

class CErrorDlg : public CDialog {
public:
    CErrorDlg(CWnd* pParent, int code);

    enum { IDD = IDD_ERROR_DIALOG };
    CString m_message;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
