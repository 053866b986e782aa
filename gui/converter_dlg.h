// The main dialog: source and destination pickers, the description and
// the Convert command.
#pragma once

#include "cdialog.h"
#include "resource.h"

// Where a minimised window draws its icon: centred, rounding up, in
// integer arithmetic that truncates toward zero.
CPoint MinimizedIconOrigin(const CRect& client, int iconWidth, int iconHeight);

// Whether the Convert command takes `source` for a melody: its last three
// characters are exactly "mid".
bool IsMidiPath(const CString& source);

class CConverterDlg : public CDialog {
public:
    explicit CConverterDlg(CWnd* pParent = nullptr);

    enum { IDD = IDD_CONVERTER_DIALOG };
    CString m_source;
    CString m_destination;
    CString m_description;

protected:
    HICON m_hIcon;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnSelectSource();
    void OnSelectDestination();
    void OnConvert();

    DECLARE_MESSAGE_MAP()
};
