// SPDX-License-Identifier: MIT
#include "converter_dlg.h"

#include <string>

#include "about_dlg.h"
#include "cfile.h"
#include "cfiledialog.h"
#include "cwinapp.h"
#include "error_dlg.h"
#include "kabo/convert.h"
#include "resources.h"
#include "shellapi.h"

namespace {

// Runs the main dialog. Paths come from the two file dialogs, from dropped files or from a caller
// of OfferFile, and all pass through SetPath; OnConvert then checks the three fields and hands
// them to kabo::convert_file. UpdateData(TRUE) copies the controls into the members and
// UpdateData(FALSE) copies them back, so code that changes a member must do both or lose typed
// text. m_destinationConfirmed remembers that replacing the current destination was agreed to, and
// a new destination path clears it.
constexpr int max_description = 31;  // bytes of the database name

// Labels and patterns alternate between bars, a semicolon joins patterns of one entry, and two
// bars end the list.
constexpr const char* source_filter =
    "Alle Dateien (*.bmp, *.mid)|*.bmp;*.mid|Bitmap (*.bmp)|*.bmp|Midi (*.mid)|*.mid||";
constexpr const char* destination_filter = "PalmDatabase (*.pdb)|*.pdb|Alle Dateien (*.*)|*.*||";

}  // namespace

// Centres the icon and rounds an odd remainder up: a client width of 37 and an icon of 32 give (37
// - 32 + 1) / 2 = 3.
CPoint MinimizedIconOrigin(const CRect& client, int iconWidth, int iconHeight)
{
    return {(client.Width() - iconWidth + 1) / 2, (client.Height() - iconHeight + 1) / 2};
}

bool IsMidiPath(const CString& source)
{
    const std::string& path = source.str();
    // The size test comes first because size() - 3 would wrap around for shorter paths.
    return path.size() >= 3 && path.compare(path.size() - 3, 3, "mid") == 0;
}

BEGIN_MESSAGE_MAP(CConverterDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_SELECT_SOURCE, OnSelectSource)
    ON_BN_CLICKED(IDC_SELECT_DESTINATION, OnSelectDestination)
    ON_BN_CLICKED(IDC_CONVERT, OnConvert)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

CConverterDlg::CConverterDlg(CWnd* pParent) : CDialog(CConverterDlg::IDD, pParent)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CConverterDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SOURCE, m_source);
    DDX_Text(pDX, IDC_DESTINATION, m_destination);
    DDX_Text(pDX, IDC_DESCRIPTION, m_description);
    // Follows the DDX_Text of the same member, as MFC asks of a DDV call.
    DDV_MaxChars(pDX, m_description, max_description);
}

BOOL CConverterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // FALSE yields this window's own copy of the system menu, which may be changed without
    // touching other windows.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE); pSysMenu != nullptr) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    DragAcceptFiles();
    return TRUE;  // the focus goes to the first tab stop, "Convert"
}

void CConverterDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of a system command itself, so they are masked off;
    // IDM_ABOUTBOX must therefore have them zero.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    }
    else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CConverterDlg::OnPaint()
{
    // A minimised dialog paints its own icon, after having the background erased; otherwise the
    // base class paints.
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect rect;
        GetClientRect(&rect);
        const CPoint at = MinimizedIconOrigin(rect, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        dc.DrawIcon(at.x, at.y, m_hIcon);
    }
    else {
        CDialog::OnPaint();
    }
}

HCURSOR CConverterDlg::OnQueryDragIcon() { return m_hIcon; }

void CConverterDlg::OnSelectSource()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, source_filter);
    if (dlg.DoModal() == IDOK) SetPath(IDC_SOURCE, dlg.GetPathName());
}

void CConverterDlg::OnSelectDestination()
{
    CFileDialog dlg(FALSE, "pdb", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, destination_filter);
    if (dlg.DoModal() == IDOK) {
        SetPath(IDC_DESTINATION, dlg.GetPathName());
        // Set after SetPath, which clears the flag for every new destination.
        m_destinationConfirmed = true;  // the dialog asked before an existing file
    }
}

void CConverterDlg::OnConvert()
{
    // The outcome is not tested: the field cannot hold more than 31 characters.
    UpdateData(TRUE);

    int result = kabo::ok;
    // The first empty field decides the message: source, then destination, then description.
    if (m_source.IsEmpty()) {
        result = kabo::no_source;
    }
    else if (m_destination.IsEmpty()) {
        result = kabo::no_destination;
    }
    else if (m_description.IsEmpty()) {
        result = kabo::no_description;
    }
    else {
        // Nothing is replaced that no one agreed to replace.
        CFileStatus existing;
        // Asks only if the file exists and no one has agreed yet. A no returns without an error
        // box and leaves the fields as they are.
        if (!m_destinationConfirmed && CFile::GetStatus(m_destination, existing) != FALSE) {
            if (CFileDialog::ConfirmReplace(m_destination, this) == FALSE) return;
            // Survives a failed conversion, so another try at the same destination does not ask
            // again.
            m_destinationConfirmed = true;
        }
        const int is_midi = IsMidiPath(m_source) ? 1 : 0;
        result = kabo::convert_file(m_source, m_destination, m_description, is_midi);
        if (result == kabo::ok) {
            // Success empties all three fields and withdraws the agreement, so it cannot carry
            // over to the next file.
            m_source.Empty();
            m_destination.Empty();
            m_description.Empty();
            m_destinationConfirmed = false;
            UpdateData(FALSE);
            return;
        }
    }
    // Reached with an empty field or a failed conversion; the entries stay for another try.
    CErrorDlg dlg(nullptr, result);
    dlg.DoModal();
}

// Takes a path only if it exists and is no folder; otherwise returns FALSE with the fields
// unchanged. The full name from the status is stored, not the path as given.
BOOL CConverterDlg::OfferFile(const CString& path, int field)
{
    CFileStatus status;
    if (CFile::GetStatus(path, status) == FALSE || (status.m_attribute & CFile::directory) != 0) return FALSE;
    SetPath(field, status.m_szFullName);
    return TRUE;
}

void CConverterDlg::SetPath(int field, const CString& path)
{
    // Read the fields first, so that a description typed since the last
    // exchange survives the pick. Before the window exists there are none.
    const bool shown = GetSafeHwnd() != nullptr;
    if (shown) UpdateData(TRUE);
    (field == IDC_DESTINATION ? m_destination : m_source) = path;
    if (field == IDC_DESTINATION) m_destinationConfirmed = false;
    if (shown) UpdateData(FALSE);
}

// Finds the group box under a point in client coordinates and returns the source or destination
// field that lies in it, or 0. Containment is tested on the template in dialog units; only the box
// is mapped to pixels, for the comparison with the point.
int CConverterDlg::FieldOfBoxAt(CPoint point) const
{
    const DialogTemplate* dialog = AfxFindDialogTemplate(IDD);
    if (dialog == nullptr) return 0;
    // The control must lie wholly within the box, edges included: x 14 and width 150 end at 164,
    // inside a box from 7 to 207.
    const auto inside = [](const ControlTemplate& box, const ControlTemplate& control) {
        return control.x >= box.x && control.y >= box.y && control.x + control.cx <= box.x + box.cx &&
               control.y + control.cy <= box.y + box.cy;
    };
    for (const ControlTemplate& box : dialog->controls) {
        if (box.control_class != ControlClass::button || (box.style & BS_TYPEMASK) != BS_GROUPBOX) continue;
        CRect area{box.x, box.y, box.x + box.cx, box.y + box.cy};
        MapDialogRect(&area);
        // Right and bottom edges lie outside, so adjoining boxes never both claim a point.
        if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom) continue;
        for (const ControlTemplate& field : dialog->controls)
            if ((field.id == IDC_SOURCE || field.id == IDC_DESTINATION) && inside(box, field)) return field.id;
    }
    return 0;
}

void CConverterDlg::OnDropFiles(HDROP hDropInfo)
{
    // One file, as a pick gives; several are refused together.
    if (DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0) == 1) {
        // The first call returns the length without the terminator. The second is given one more,
        // which fits because a std::string keeps room for its own final null: "a.pdb" gives 5,
        // then 6.
        std::string name(DragQueryFile(hDropInfo, 0, nullptr, 0), '\0');
        DragQueryFile(hDropInfo, 0, name.data(), static_cast<UINT>(name.size() + 1));
        CPoint at;
        DragQueryPoint(hDropInfo, &at);
        int field = FieldOfBoxAt(at);
        if (field == 0) {
            // Dropped elsewhere: a database is a destination, anything else a source.
            const bool database = name.size() >= 4 && (name.compare(name.size() - 4, 4, ".pdb") == 0 ||
                                                       name.compare(name.size() - 4, 4, ".PDB") == 0);
            field = database ? IDC_DESTINATION : IDC_SOURCE;
        }
        if (!name.empty()) OfferFile(CString(name), field);
    }
    // Frees the drop's memory, so every path through the handler must get here, refused drops
    // included.
    DragFinish(hDropInfo);
}
