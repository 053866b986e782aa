// SPDX-License-Identifier: MIT
// CWnd beneath Win32: the window is the platform's, and so is its default
// processing.
#include "cwnd.h"

#include "resources.h"
#include "win32/dialog_window.h"
#include "win32/native.h"

// Forwards what a program asks of a window, its system menu and its painting to the carrier's
// Win32 calls. GetSafeHwnd() is the common gate: it is nullptr until the carrier window exists and
// has a handle, and most queries then fall back to 0, FALSE or nullptr.
BOOL CMenu::AppendMenu(UINT flags, UINT id, LPCTSTR text)
{
    m_items.push_back({flags, id, text != nullptr ? text : ""});
    // Without a platform menu behind it the item is only recorded. If the platform refuses the
    // item, FALSE is returned but the entry stays in m_items.
    if (m_hMenu != nullptr && !carrier::append_menu(m_hMenu, flags, id, m_items.back().text)) return FALSE;
    return TRUE;
}

CWnd::CWnd() = default;

// Here, where the carrier is a complete type.
CWnd::~CWnd() = default;

HWND CWnd::GetSafeHwnd() const { return m_window != nullptr ? m_window->hwnd() : nullptr; }

HWND CWnd::GetDlgItem(int id) const { return carrier::dialog_item(GetSafeHwnd(), id); }

const ControlTemplate* CWnd::GetControlTemplate(int id) const
{
    if (m_window == nullptr) return nullptr;
    for (const ControlTemplate& control : m_window->dialog_template().controls)
        if (control.id == id) return &control;
    return nullptr;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = GetSafeHwnd();
    return window != nullptr ? carrier::default_window_proc(window, message, wParam, lParam) : 0;
}

CMenu* CWnd::GetSystemMenu(BOOL)
{
    HWND window = GetSafeHwnd();
    if (window == nullptr || (m_window->dialog_template().style & WS_SYSMENU) == 0) return nullptr;
    // The handle is fetched anew on each call, into a member: the returned pointer is good only as
    // long as this CWnd.
    m_systemMenu.m_hMenu = carrier::system_menu(window);
    return m_systemMenu.m_hMenu != nullptr ? &m_systemMenu : nullptr;
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    if (HWND window = GetSafeHwnd(); window != nullptr) carrier::accept_files(window, accept != FALSE);
}

BOOL CWnd::IsIconic() const { return GetSafeHwnd() != nullptr && carrier::is_iconic(GetSafeHwnd()) ? TRUE : FALSE; }

void CWnd::GetClientRect(CRect* rect) const
{
    int width = 0;
    int height = 0;
    // With no window both sizes stay 0 and the caller gets an empty rectangle.
    if (GetSafeHwnd() != nullptr) carrier::client_size(GetSafeHwnd(), width, height);
    *rect = CRect{0, 0, width, height};
}

// Holds the paint session for exactly as long as the CPaintDC lives, so the device context must
// not be used after that.
struct CPaintDC::Painting {
    explicit Painting(HWND window) : session(window) {}
    carrier::PaintSession session;
};

CPaintDC::CPaintDC(CWnd* window) : m_painting(std::make_unique<Painting>(window->GetSafeHwnd())) {}

CPaintDC::~CPaintDC() = default;

HDC CPaintDC::GetSafeHdc() { return m_painting->session.dc(); }

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    return icon != nullptr && carrier::draw_icon(GetSafeHdc(), x, y, icon) ? TRUE : FALSE;
}
