// SPDX-License-Identifier: MIT
// CWnd: a window with a message map, carried by the platform's window; and
// the menu and painting helpers that windows use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cstring.h"
#include "msgmap.h"

class CDataExchange;
struct ControlTemplate;

// A menu as a list of items; a window's system menu opens as its context menu.
class CMenu {
public:
    struct Item {
        UINT flags;
        UINT id;
        std::string text;
    };
    BOOL AppendMenu(UINT flags, UINT id = 0, LPCTSTR text = nullptr);
    const std::vector<Item>& Items() const { return m_items; }

    HMENU m_hMenu = nullptr;  // the platform's menu that the items also go to, if any

private:
    std::vector<Item> m_items;
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // The window while it exists, else nullptr.
    HWND GetSafeHwnd() const;
    HWND GetDlgItem(int id) const;
    // The template entry that control `id` was built from.
    const ControlTemplate* GetControlTemplate(int id) const;

    // Runs the handler that the message map binds to `message`, else the
    // platform's default processing.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The window's own system menu; nullptr for a window without one.
    CMenu* GetSystemMenu(BOOL revert);
    BOOL IsIconic() const;
    // Files dropped from a file manager reach the WM_DROPFILES handler.
    void DragAcceptFiles(BOOL accept = TRUE);
    void GetClientRect(CRect* rect) const;
    // Runs DoDataExchange towards the members (TRUE) or the controls (FALSE);
    // FALSE when a check failed, after the user has been told.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();

    std::unique_ptr<carrier::DialogWindow> m_window;
    CMenu m_systemMenu;

private:
    struct Message {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    Message m_currentMessage;
};

// Painting on a window inside its paint handler.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    HDC GetSafeHdc();
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    struct Painting;  // the carrier's
    std::unique_ptr<Painting> m_painting;
};
