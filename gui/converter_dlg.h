// SPDX-License-Identifier: MIT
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

    // Puts the full path of `path` into field `field` (IDC_SOURCE or
    // IDC_DESTINATION) as a pick does, when it names an existing file that is
    // not a folder; otherwise changes nothing and returns FALSE.
    BOOL OfferFile(const CString& path, int field);

protected:
    HICON m_hIcon;
    // Whether the Save As dialog asked before the destination was chosen;
    // a destination chosen otherwise (a drop) is asked about before it is
    // replaced.
    bool m_destinationConfirmed = false;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnSelectSource();
    void OnSelectDestination();
    void OnConvert();
    void OnDropFiles(HDROP hDropInfo);
    // Puts `path` into field `field` (IDC_SOURCE or IDC_DESTINATION) and its member.
    void SetPath(int field, const CString& path);
    // The path field whose box holds `point`, in client pixels; 0 for none.
    int FieldOfBoxAt(CPoint point) const;

    DECLARE_MESSAGE_MAP()
};
