// CDialog: a window built from a dialog template and run modally, with its
// data exchange between controls and members.
#pragma once

#include "cwnd.h"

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

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    bool build_window(UINT templateId);
    int result_ = -1;
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {
    }
    // The edit control `id`, remembered as the last control for checks.
    QWidget* PrepareEditCtrl(int id);
    // Puts the focus on the last control, its whole text selected, and
    // marks the exchange as failed.
    void Fail();
    bool Failed() const { return failed_; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

private:
    bool failed_ = false;
};

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
