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
std::intptr_t default_window_proc(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
HWND dialog_item(HWND dialog, int id);

std::string window_text(HWND window);
void set_window_text(HWND window, const std::string& text);
// The text in Windows-1252, one byte a character; characters without a
// byte there become '?', which the fields that use it never hold.
std::string window_text_windows1252(HWND window);
void set_window_text_windows1252(HWND window, const std::string& bytes);
// Three of the framework's carrier calls (carrier.h), made here, where
// <windows.h> is seen.
void focus_and_select(HWND control);
void limit_text(HWND control, int max_chars);
int run_message_loop();

// MessageBoxW; its answer (IDOK, IDYES, ...).
int message_box(HWND owner, const std::string& text, const std::string& caption, unsigned type);
// The window that has the user's attention in this program, if any.
HWND active_window();

bool is_iconic(HWND window);
void client_size(HWND window, int& width, int& height);
void map_dialog_rect(HWND dialog, int& left, int& top, int& right, int& bottom);
int system_metric(int index);
// Icon resource `id` of the program at `size` pixels, shared: never released.
HICON load_icon(unsigned id, int size);
HMENU__* system_menu(HWND window);
bool append_menu(HMENU__* menu, unsigned flags, unsigned id, const std::string& text);
void accept_files(HWND window, bool accept);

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
bool draw_icon(HDC dc, int x, int y, HICON icon);

// The program's arguments after its name, and its file name without
// folder and extension.
std::vector<std::string> command_line_arguments();
std::string program_base_name();

struct FileStatus {
    bool directory = false;
    std::string full_name;  // absolute, as GetFullPathNameW gives it
};
std::optional<FileStatus> file_status(const std::string& name);

// The question the platform's Save As dialog asks before it replaces
// `path`, in its words for `language` (German or else English), titled as
// `owner`, since it is asked outside any Save As: true for Yes.
bool confirm_replace(HWND owner, const std::string& path, unsigned language);

}  // namespace carrier
