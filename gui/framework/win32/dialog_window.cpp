// SPDX-License-Identifier: MIT
#include "dialog_window.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "kabo/windows1252.h"
#include "system_library.h"
#include "wide.h"

namespace carrier {

namespace {

// Connects a platform dialog to its DialogWindow. The object's address travels as the creation
// parameter, is stored in the window at WM_INITDIALOG and is read back for every message, which
// then goes through dispatch() to the client. Both run_modal() and create() build from words_, and
// hwnd_ is valid from WM_INITDIALOG to WM_NCDESTROY. The DialogWindow must therefore stay alive
// and in place while its window exists.
INT_PTR CALLBACK dialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    auto* window = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet and are left to
    // the dialog manager.
    if (window == nullptr) return FALSE;
    bool handled = false;
    const std::intptr_t result = window->dispatch(hwnd, message, wParam, lParam, handled);
    if (!handled) return FALSE;
    // These few messages give their result directly; all others through DWLP_MSGRESULT.
    if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return result;
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

// Over the owner, or in the middle of the monitor's work area for a window
// of its own, and always whole on the monitor.
void centre(HWND hwnd)
{
    RECT window{};
    GetWindowRect(hwnd, &window);
    HWND owner = GetWindow(hwnd, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT area = monitor.rcWork;
    // A hidden or minimised owner has no useful place on the screen, so the work area stands in
    // for it.
    if (owner != nullptr && IsWindowVisible(owner) != FALSE && IsIconic(owner) == FALSE) GetWindowRect(owner, &area);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    LONG x = area.left + (area.right - area.left - width) / 2;
    LONG y = area.top + (area.bottom - area.top - height) / 2;
    // The maximum is taken last, so a dialog larger than the work area keeps its left and top
    // edges, with the caption, in view.
    x = std::max(monitor.rcWork.left, std::min(x, monitor.rcWork.right - width));
    y = std::max(monitor.rcWork.top, std::min(y, monitor.rcWork.bottom - height));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

DialogWindow::DialogWindow(std::unique_ptr<WindowClient> client, const DialogTemplate& dialog,
                           std::vector<std::uint16_t> template_words, std::vector<int> windows1252_fields)
    : client_(std::move(client)),
      dialog_(dialog),
      words_(std::move(template_words)),
      windows1252_fields_(std::move(windows1252_fields))
{}

DialogWindow::~DialogWindow()
{
    // A modal window is destroyed by the platform before run_modal() returns. For a modeless one,
    // this call sends WM_NCDESTROY back into dispatch() while the members still exist.
    if (hwnd_ != nullptr && !modal_) DestroyWindow(hwnd_);
}

int DialogWindow::run_modal(HWND owner)
{
    modal_ = true;
    // Blocks in the platform's own message loop until EndDialog, whose result it returns; -1 means
    // that the dialog could not be built.
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words_.data()), owner,
                                dialogProcedure, reinterpret_cast<LPARAM>(this));
    hwnd_ = nullptr;
    return static_cast<int>(result);
}

bool DialogWindow::create(HWND owner)
{
    modal_ = false;
    // hwnd_ is set during this call, when WM_INITDIALOG reaches dispatch().
    HWND created = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                              reinterpret_cast<LPCDLGTEMPLATEW>(words_.data()), owner,
                                              dialogProcedure, reinterpret_cast<LPARAM>(this));
    if (created == nullptr) return false;
    // A modeless dialog whose template lacks WS_VISIBLE would otherwise stay hidden.
    ShowWindow(created, SW_SHOW);
    return true;
}

void DialogWindow::end(int result)
{
    if (hwnd_ != nullptr) EndDialog(hwnd_, result);
}

void DialogWindow::keep_windows1252(HWND edit)
{
    // Typing and pasting alike: what a description cannot take
    // (kabo/windows1252.h) leaves the field again, with the platform's
    // warning sound; a tab stands between words, as a blank.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    DWORD caret = 0;
    SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    std::wstring kept;
    DWORD kept_before_caret = 0;
    bool refused = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character, never in Windows-1252.
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
        const wchar_t c = text[i] == L'\t' ? L' ' : text[i];
        const bool taken = !pair && kabo::description_byte(c).has_value();
        if (taken) {
            kept += c;
            if (i < caret) ++kept_before_caret;
        }
        refused = refused || !taken;
        if (pair) ++i;
    }
    if (kept == text) return;
    SetWindowTextW(edit, kept.c_str());
    SendMessageW(edit, EM_SETSEL, kept_before_caret, kept_before_caret);
    if (refused) MessageBeep(MB_ICONWARNING);
}

std::intptr_t DialogWindow::dispatch(HWND hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                     bool& handled)
{
    handled = true;
    switch (message) {
    case WM_INITDIALOG:
        hwnd_ = hwnd;
        centre(hwnd);  // before the platform first shows it
        return client_->initialise() ? TRUE : FALSE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE &&
            std::find(windows1252_fields_.begin(), windows1252_fields_.end(), LOWORD(wParam)) !=
                windows1252_fields_.end()) {
            keep_windows1252(reinterpret_cast<HWND>(lParam));
        }
        return client_->handle(message, wParam, lParam);
    case WM_SYSCOMMAND:
    case WM_PAINT:
    case WM_QUERYDRAGICON: return client_->handle(message, wParam, lParam);
    case WM_DROPFILES: {
        auto* drop = reinterpret_cast<HDROP>(wParam);
        const auto query_file = system_function<decltype(DragQueryFileW)>(L"shell32.dll", "DragQueryFileW");
        const auto query_point = system_function<decltype(DragQueryPoint)>(L"shell32.dll", "DragQueryPoint");
        const auto finish = system_function<decltype(DragFinish)>(L"shell32.dll", "DragFinish");
        // Without shell32 no drop can have come.
        if (query_file == nullptr || query_point == nullptr || finish == nullptr) return 0;
        std::vector<std::string> files;
        const UINT count = query_file(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring name(query_file(drop, i, nullptr, 0) + 1, L'\0');
            name.resize(query_file(drop, i, name.data(), static_cast<UINT>(name.size())));
            files.push_back(utf8(name));
        }
        POINT at{};
        query_point(drop, &at);  // outside the client area too, where it may be negative
        client_->drop(files, at.x, at.y);
        finish(drop);
        return 0;
    }
    case WM_NCDESTROY: hwnd_ = nullptr; handled = false; return 0;
    default: handled = false; return 0;
    }
}

}  // namespace carrier
