// SPDX-License-Identifier: MIT
// The platform calls that the framework's Win32 members make, with texts
// in UTF-8 (the file system's encoding of this carrier) and without
// <windows.h>, whose macros would clash with the framework's names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "carrier_types.h"

struct HMENU__;

namespace carrier {

// DefWindowProcW: the platform's default processing of a message.
std::intptr_t defaultWindowProc(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
HWND dialogItem(HWND dialog, int id);

std::string windowText(HWND window);
void setWindowText(HWND window, const std::string& text);
// The text in Windows-1252, one byte a character; characters without a
// byte there become '?', which the fields that use it never hold.
std::string windowTextWindows1252(HWND window);
void setWindowTextWindows1252(HWND window, const std::string& bytes);
void setFocusSelectingAll(HWND edit);
void limitEditText(HWND edit, int characters);

// MessageBoxW; its answer (IDOK, IDYES, ...).
int messageBox(HWND owner, const std::string& text, const std::string& caption, unsigned type);
// The window that has the user's attention in this program, if any.
HWND activeWindow();

bool isIconic(HWND window);
void clientSize(HWND window, int& width, int& height);
void mapDialogRect(HWND dialog, int& left, int& top, int& right, int& bottom);
int systemMetric(int index);
// Icon resource `id` of the program at `size` pixels, shared: never released.
HICON loadIcon(unsigned id, int size);
HMENU__* systemMenu(HWND window);
bool appendMenu(HMENU__* menu, unsigned flags, unsigned id, const std::string& text);
void acceptFiles(HWND window, bool accept);

// BeginPaint to EndPaint.
class PaintSession {
public:
    explicit PaintSession(HWND window);
    ~PaintSession();
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_ = nullptr;
    alignas(8) unsigned char paint_[72];  // PAINTSTRUCT
};
bool drawIcon(HDC dc, int x, int y, HICON icon);

// Dispatches messages until WM_QUIT, with the dialog manager's keys for
// the active dialog; the exit code that WM_QUIT carries.
int runMessageLoop();

// The program's arguments after its name, and its file name without
// folder and extension.
std::vector<std::string> commandLineArguments();
std::string programBaseName();

struct FileStatus {
    bool directory = false;
    std::string full_name;  // absolute, as GetFullPathNameW gives it
};
std::optional<FileStatus> fileStatus(const std::string& name);

// The question the platform's Save As dialog asks before it replaces
// `path`, in its words for `language` (German or else English): true for Yes.
bool confirmReplace(HWND owner, const std::string& path, unsigned language);

}  // namespace carrier
