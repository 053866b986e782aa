// SPDX-License-Identifier: MIT
// What the dialog tests ask of the platform about a window, without
// <windows.h> in the tests that also see the framework's names.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "carrier_types.h"

namespace probe {

// UTF-8 and UTF-16, as the platform converts them.
std::wstring wide(const std::string& text);
std::string utf8(const std::wstring& text);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Control {
    bool found = false;
    HWND window = nullptr;
    std::string class_name;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    Rect rect;  // in the dialog's client pixels
};

// The control `id` of `dialog`; `nth` counts the controls with the same id
// (IDC_STATIC) in their order. A DIALOG template keeps 16 bits of an id.
Control control(HWND dialog, int id, int nth = 0);
Rect clientRect(HWND dialog);
// The dialog's own mapping of dialog units, as MapDialogRect gives it.
Rect map_dialog_rect(HWND dialog, Rect units);
std::uint32_t style(HWND window);
std::string text(HWND window);
// Whether a static control shows an icon (STM_GETICON), or a window has
// one for its title bar (WM_GETICON, ICON_BIG or ICON_SMALL).
bool showsIcon(HWND control);
bool hasWindowIcon(HWND window, bool big);
void setText(HWND window, const std::string& text);
// The base units of the dialog's font: what 4 horizontal and 8 vertical
// dialog units are in pixels.
std::pair<int, int> base_units(HWND dialog);

struct MenuItem {
    bool separator = false;
    unsigned id = 0;
    std::string text;
};
std::vector<MenuItem> system_menu(HWND window);

// Sends `window` a WM_DROPFILES as Explorer does: files (UTF-8) dropped at
// `x`, `y` of its client area.
void dropFiles(HWND window, const std::vector<std::string>& files, int x, int y);

inline constexpr std::uint32_t clip_siblings = 0x04000000;  // WS_CLIPSIBLINGS
inline constexpr std::uint32_t look_3d = 0x0004;            // DS_3DLOOK
inline constexpr std::uint32_t client_edge = 0x0200;        // WS_EX_CLIENTEDGE
inline constexpr int answer_yes = 6;  // IDYES
inline constexpr int answer_no = 7;   // IDNO

// Answers the next message box captioned `caption` that appears within 20 s
// with `button` (IDYES, IDNO...), from a thread of its own; what the box said.
class MessageBoxAnswer {
public:
    MessageBoxAnswer(const std::string& caption, int button);
    ~MessageBoxAnswer();
    // Waits for the answer; the box's text, empty when none appeared.
    std::string said();

private:
    struct State;
    State* state_;
};

// The version resource of a program: its fixed part and its strings.
struct Version {
    bool found = false;
    std::uint16_t file_version[4] = {};
    std::uint16_t product_version[4] = {};
    std::uint32_t flags_mask = 0, flags = 0, os = 0, type = 0, subtype = 0;
    std::string string_table;
    std::vector<std::pair<std::string, std::string>> strings;  // in the resource's order
    std::uint16_t language = 0, code_page = 0;
};
Version versionOf(const std::string& program);
// The sizes of the pictures of icon resource `id` in `program`.
std::vector<int> iconSizes(const std::string& program, unsigned id);
// The program's manifest (resource 1 of type RT_MANIFEST), empty without one.
std::string manifestOf(const std::string& program);

}  // namespace probe
