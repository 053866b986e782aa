// SPDX-License-Identifier: MIT
#include "cwnd.h"

#include "qt/dialog_window.h"

BOOL CMenu::AppendMenu(UINT flags, UINT id, LPCTSTR text)
{
    m_items.push_back({flags, id, text != nullptr ? text : ""});
    return TRUE;
}

CWnd::CWnd() = default;

// Here, where the carrier is a complete type.
CWnd::~CWnd() = default;

QWidget* CWnd::GetSafeHwnd() const { return m_window.get(); }

QWidget* CWnd::GetDlgItem(int id) const { return m_window != nullptr ? m_window->control(id) : nullptr; }

const ControlTemplate* CWnd::GetControlTemplate(int id) const
{
    return m_window != nullptr ? m_window->control_template(id) : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Message outer = m_currentMessage;
    m_currentMessage = {message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    m_currentMessage = outer;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        return OnCmdMsg(static_cast<UINT>(wParam)) ? 0 : DefWindowProc(message, wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0);
    if (entry == nullptr) return DefWindowProc(message, wParam, lParam);
    if (entry->pfnUintLparam != nullptr) (this->*entry->pfnUintLparam)(static_cast<UINT>(wParam), lParam);
    if (entry->pfnCursor != nullptr) return reinterpret_cast<LRESULT>((this->*entry->pfnCursor)());
    if (entry->pfnDrop != nullptr) (this->*entry->pfnDrop)(reinterpret_cast<HDROP>(wParam));
    if (entry->pfn != nullptr) (this->*entry->pfn)();
    return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_window == nullptr) return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_CLOSE: SendMessage(WM_COMMAND, IDCANCEL, 0); break;
        case SC_MINIMIZE: m_window->showMinimized(); break;
        default: break;
        }
        return 0;
    case WM_PAINT: m_window->paint_default(); return 0;
    case WM_ICONERASEBKGND:
        if (auto* painter = reinterpret_cast<QPainter*>(wParam); painter != nullptr)
            m_window->erase_background(*painter);
        return 1;
    case WM_SETICON:
        // One picture serves both sizes; the platform scales it.
        if (auto icon = reinterpret_cast<HICON>(lParam); icon != nullptr) m_window->setWindowIcon(*icon);
        return 0;
    default: return 0;
    }
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_currentMessage.message, m_currentMessage.wParam, m_currentMessage.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

void CWnd::OnPaint() { Default(); }

CMenu* CWnd::GetSystemMenu(BOOL)
{
    if (m_window == nullptr || !m_window->has_system_menu()) return nullptr;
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

CPaintDC::CPaintDC(CWnd* window) : m_painter(window->GetSafeHwnd()) {}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    if (icon == nullptr) return FALSE;
    const int size = GetSystemMetrics(SM_CXICON);
    const qreal ratio = m_painter.device() != nullptr ? m_painter.device()->devicePixelRatioF() : 1.0;
    m_painter.drawPixmap(x, y, icon->pixmap(QSize(size, size), ratio));
    return TRUE;
}
