// SPDX-License-Identifier: MIT
// CWnd beneath Qt: the window is the dialog's widget.
#include "cwnd.h"

#include <QPainter>

#include "qt/dialog_window.h"

// Carries window calls and messages over to the DialogWindow in m_window, and paints through a
// QPainter. Until that window exists, handles are null and most calls do nothing, so they can be
// made early. Messages that a dialog does not handle itself end in DefWindowProc(), which turns
// them into calls on the window.
BOOL CMenu::AppendMenu(UINT flags, UINT id, LPCTSTR text)
{
    m_items.push_back({flags, id, text != nullptr ? text : ""});
    return TRUE;
}

CWnd::CWnd() = default;

// Here, where the carrier is a complete type.
CWnd::~CWnd() = default;

HWND CWnd::GetSafeHwnd() const { return m_window.get(); }

HWND CWnd::GetDlgItem(int id) const { return m_window != nullptr ? m_window->control(id) : nullptr; }

const ControlTemplate* CWnd::GetControlTemplate(int id) const
{
    return m_window != nullptr ? m_window->control_template(id) : nullptr;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_window == nullptr) return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        // The low four bits of a system command are the system's own and do not tell commands
        // apart: 0xF063 is compared as 0xF060.
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        // Closing becomes the cancel command, the same one that Escape sends through
        // DialogWindow::reject(), so a dialog has one place to handle both.
        case SC_CLOSE: SendMessage(WM_COMMAND, IDCANCEL, 0); break;
        case SC_MINIMIZE: m_window->showMinimized(); break;
        default: break;
        }
        return 0;
    // Has an effect just while the window's paintEvent() is running, which holds the event that
    // this needs.
    case WM_PAINT: m_window->paint_default(); return 0;
    case WM_ICONERASEBKGND:
        if (auto* painter = reinterpret_cast<QPainter*>(wParam); painter != nullptr)
            m_window->erase_background(*painter);
        // Nonzero tells the sender that the background has been dealt with.
        return 1;
    case WM_SETICON:
        // One picture serves both sizes; the platform scales it.
        if (auto icon = reinterpret_cast<HICON>(lParam); icon != nullptr) m_window->setWindowIcon(*icon);
        return 0;
    default: return 0;
    }
}

CMenu* CWnd::GetSystemMenu(BOOL)
{
    if (m_window == nullptr || !m_window->has_system_menu()) return nullptr;
    // Filled on the first call alone: entries the program appends to the returned menu stay, and
    // the standard ones are not added twice.
    if (m_systemMenu.Items().empty()) {
        // The platform's own entries of a fixed-size window that can be minimised.
        m_systemMenu.AppendMenu(MF_STRING, SC_MINIMIZE, "Minimieren");
        m_systemMenu.AppendMenu(MF_STRING, SC_CLOSE, "Schließen\tAlt+F4");
    }
    return &m_systemMenu;
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    if (m_window != nullptr) m_window->setAcceptDrops(accept != FALSE);
}

BOOL CWnd::IsIconic() const { return m_window != nullptr && m_window->isMinimized(); }

void CWnd::GetClientRect(CRect* rect) const
{
    const QSize size = m_window != nullptr ? m_window->size() : QSize();
    *rect = CRect{0, 0, size.width(), size.height()};
}

struct CPaintDC::Painting {
    QPainter painter;
};

CPaintDC::CPaintDC(CWnd* window) : m_painting(std::make_unique<Painting>())
{
    // Qt lets a widget be painted just during its paint event, so this object belongs inside a
    // WM_PAINT handler.
    m_painting->painter.begin(window->GetSafeHwnd());
}

// Destroying the painter ends the painting.
CPaintDC::~CPaintDC() = default;

HDC CPaintDC::GetSafeHdc() { return &m_painting->painter; }

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    if (icon == nullptr) return FALSE;
    QPainter& painter = m_painting->painter;
    const int size = GetSystemMetrics(SM_CXICON);
    // Keeps the icon sharp on a scaled screen: a size of 32 at a ratio of 2.0 asks for 64 device
    // pixels, still drawn 32 wide.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(x, y, icon->pixmap(QSize(size, size), ratio));
    return TRUE;
}
