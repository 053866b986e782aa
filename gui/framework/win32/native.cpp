// SPDX-License-Identifier: MIT
#include "native.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "kabo/win32/text.h"
#include "system_library.h"
#include "wide.h"

namespace carrier {

// Puts UTF-8 strings and plain types in front of the Win32 calls: text passes through wide() on
// its way to the platform and utf8() on its way back, or through code page 1252 for the
// Windows-1252 pair. Nearly everything here is stateless; a PaintSession alone holds something
// open, from its construction to its destruction. run_message_loop drives the thread's messages
// until WM_QUIT, and command_line_arguments looks its shell32 function up at run time, so it copes
// with a null result.
std::intptr_t default_window_proc(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND dialog_item(HWND dialog, int id) { return dialog != nullptr ? GetDlgItem(dialog, id) : nullptr; }

namespace {

std::wstring wide_window_text(HWND window)
{
    // The reported length leaves out the closing NUL, which GetWindowTextW also writes: a text of
    // 2 characters needs a buffer of 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The reported length may exceed the real one, so the string is cut to the count actually
    // copied; 0 leaves it empty.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

std::string window_text(HWND window) { return utf8(wide_window_text(window)); }

void set_window_text(HWND window, const std::string& text) { SetWindowTextW(window, wide(text).c_str()); }

std::string window_text_windows1252(HWND window)
{
    return kabo::win32::to_code_page(wide_window_text(window), 1252, kabo::win32::Unmappable::question_mark);
}

void set_window_text_windows1252(HWND window, const std::string& bytes)
{
    SetWindowTextW(window, kabo::win32::from_code_page(bytes, 1252).c_str());
}

void focus_and_select(HWND control)
{
    SetFocus(control);
    // From 0 to -1 selects the whole text, so that typing replaces it.
    SendMessageW(control, EM_SETSEL, 0, -1);
}

void limit_text(HWND control, int max_chars)
{
    // This limits what the user enters, not what set_window_text puts there; 0 means the control's
    // largest limit, not none.
    SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(max_chars), 0);
}

int message_box(HWND owner, const std::string& text, const std::string& caption, unsigned type)
{
    return MessageBoxW(owner, wide(text).c_str(), wide(caption).c_str(), type);
}

HWND active_window() { return GetActiveWindow(); }

bool is_iconic(HWND window) { return IsIconic(window) != FALSE; }

void client_size(HWND window, int& width, int& height)
{
    RECT client{};
    GetClientRect(window, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

void map_dialog_rect(HWND dialog, int& left, int& top, int& right, int& bottom)
{
    RECT rect{left, top, right, bottom};
    // Dialog units become pixels by the dialog's own font, so `dialog` must be a real dialog box.
    MapDialogRect(dialog, &rect);
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
}

int system_metric(int index) { return GetSystemMetrics(index); }

HICON load_icon(unsigned id, int size)
{
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED));
}

// FALSE yields the window's own copy of the menu, open to changes; TRUE would reset it to the
// default.
HMENU__* system_menu(HWND window) { return GetSystemMenu(window, FALSE); }

bool append_menu(HMENU__* menu, unsigned flags, unsigned id, const std::string& text)
{
    return AppendMenuW(menu, flags, id, (flags & MF_SEPARATOR) != 0 ? nullptr : wide(text).c_str()) != FALSE;
}

// What DragAcceptFiles sets, without loading shell32 at the start.
void accept_files(HWND window, bool accept)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // The call replaces the whole value, so the other extended styles are read first and carried
    // over.
    SetWindowLongPtrW(window, GWL_EXSTYLE, accept ? style | WS_EX_ACCEPTFILES : style & ~LONG_PTR{WS_EX_ACCEPTFILES});
}

PaintSession::PaintSession(HWND window) : window_(window)
{
    // The header reserves raw bytes because it cannot see PAINTSTRUCT; the build stops here if
    // they are too few.
    static_assert(sizeof(PAINTSTRUCT) <= sizeof(paint_));
    dc_ = BeginPaint(window_, reinterpret_cast<PAINTSTRUCT*>(paint_));
}

PaintSession::~PaintSession()
{
    // A null dc_ means that BeginPaint failed, and then no EndPaint is due.
    if (dc_ != nullptr) EndPaint(window_, reinterpret_cast<PAINTSTRUCT*>(paint_));
}

bool draw_icon(HDC dc, int x, int y, HICON icon) { return DrawIcon(dc, x, y, icon) != FALSE; }

// Until WM_QUIT, with the dialog manager's keys for the active dialog; the
// exit code that WM_QUIT carries.
int run_message_loop()
{
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, so a plain test for non-zero would go
    // on after a failure.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // IsDialogMessageW has already dispatched what it accepts; going on would process the
        // message twice.
        if (HWND active = GetActiveWindow(); active != nullptr && IsDialogMessageW(active, &message) != FALSE) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

namespace {

// Whether anything follows the program's name, which CommandLineToArgvW
// ends at the closing quote or else at the first blank: most starts have
// nothing there, and shell32 is left unloaded.
bool has_arguments(const wchar_t* line)
{
    // Blanks inside quotes belong to the name: "C:\a b\k.exe" x is skipped up to x and gives true,
    // and without the x it gives false.
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        // A quote that is never closed leaves `line` on the NUL, which must not be stepped over.
        if (*line == L'"') ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return *line != L'\0';
}

}  // namespace

std::vector<std::string> command_line_arguments()
{
    if (!has_arguments(GetCommandLineW())) return {};
    const auto split = system_function<decltype(CommandLineToArgvW)>(L"shell32.dll", "CommandLineToArgvW");
    if (split == nullptr) return {};
    int count = 0;
    // The list and its texts are one block, released by a single LocalFree.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(split(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::string> after_name;
    for (int i = 1; arguments != nullptr && i < count; ++i) after_name.push_back(utf8(arguments.get()[i]));
    return after_name;
}

std::string program_base_name()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A full buffer means that the path was cut off, so only a smaller length is accepted;
        // otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t folder = path.find_last_of(L"\\/");
    std::wstring name = folder == std::wstring::npos ? path : path.substr(folder + 1);
    // Only the last extension goes, so a.b.exe becomes a.b; a name whose only dot comes first
    // stays whole.
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot != 0) name.resize(dot);
    return utf8(name);
}

std::optional<FileStatus> file_status(const std::string& name)
{
    if (name.empty()) return std::nullopt;
    const std::wstring path = kabo::win32::long_path(wide(name));
    WIN32_FILE_ATTRIBUTE_DATA found{};
    // This also fails for a file whose attributes cannot be read, so an empty result does not
    // prove that the name is free.
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found) == FALSE) return std::nullopt;
    FileStatus status;
    status.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.full_name = utf8(kabo::win32::full_path(wide(name)));
    return status;
}

bool confirm_replace(HWND owner, const std::string& path, unsigned language)
{
    std::wstring name = wide(path);
    if (const std::size_t folder = name.find_last_of(L"\\/"); folder != std::wstring::npos) name.erase(0, folder + 1);
    // The primary language is the low ten bits, so 0x0407 and 0x0C07 both give 0x07, German.
    const bool german = PRIMARYLANGID(language) == LANG_GERMAN;
    const std::wstring question =
        name + (german ? L" ist bereits vorhanden.\nMöchten Sie sie ersetzen?" : L" already exists.\nDo you want to replace it?");
    const std::wstring caption = wide(window_text(GetAncestor(owner, GA_ROOT)));
    // No is the default button, so a hasty Enter replaces nothing; a box that fails to open counts
    // as No too.
    return MessageBoxW(owner, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace carrier
