// SPDX-License-Identifier: MIT
// CWnd's message dispatch, the same on every carrier; the window itself
// and default processing are the carrier's (qt/cwnd.cpp, win32/cwnd.cpp).
#include "cwnd.h"

#include "data_exchange.h"

// Dispatches window messages through the message maps. SendMessage records the message and passes
// it to WindowProc, which runs the bound handler or falls back to DefWindowProc. A handler can
// call Default to have the recorded message processed by the platform as well.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Message outer = m_currentMessage;
    m_currentMessage = {message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    // A handler may send another message; without this, its later Default call would pass on the
    // inner message.
    m_currentMessage = outer;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Commands go through the virtual OnCmdMsg, which lets CDialog offer unbound ones to the
    // application.
    if (message == WM_COMMAND) {
        return OnCmdMsg(static_cast<UINT>(wParam)) ? 0 : DefWindowProc(message, wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0);
    if (entry == nullptr) return DefWindowProc(message, wParam, lParam);
    // The pointer that is set tells the handler's signature; only the cursor handler supplies a
    // result, the others yield 0.
    if (entry->pfnUintLparam != nullptr) (this->*entry->pfnUintLparam)(static_cast<UINT>(wParam), lParam);
    if (entry->pfnCursor != nullptr) return reinterpret_cast<LRESULT>((this->*entry->pfnCursor)());
    if (entry->pfnDrop != nullptr) (this->*entry->pfnDrop)(reinterpret_cast<HDROP>(wParam));
    if (entry->pfn != nullptr) (this->*entry->pfn)();
    return 0;
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_currentMessage.message, m_currentMessage.wParam, m_currentMessage.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

void CWnd::OnPaint() { Default(); }

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}
