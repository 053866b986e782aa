// SPDX-License-Identifier: MIT
// CDialog: a window built from a dialog template and run modally.
#pragma once

#include "cwnd.h"
#include "data_exchange.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the window from the template, disables the owner and runs
    // until EndDialog; returns the value given to it, -1 when the window
    // cannot be built.
    virtual int DoModal();
    // Builds and shows the window without a modal loop; gone with the object
    // or DestroyWindow.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL DestroyWindow();
    void EndDialog(int result);

    // Dialog units to pixels, by the base units of the dialog's font.
    void MapDialogRect(CRect* rect) const;

    // A command that no map of the dialog binds goes on to the application.
    BOOL OnCmdMsg(UINT id) override;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    bool BuildWindow(UINT templateId);

    int m_nModalResult = -1;
};
