// SPDX-License-Identifier: MIT
#include "platform_probe.h"

#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "kabo/win32/text.h"

namespace probe {

// Text that is not UTF-8 comes back as an empty string, so a caller cannot tell it from text that
// was empty.
std::wstring wide(const std::string& text) { return kabo::win32::utf16_from_utf8(text).value_or(std::wstring()); }

std::string utf8(const std::wstring& text) { return kabo::win32::utf8_from_utf16(text); }

Control control(HWND dialog, int id, int nth)
{
    Control found;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // Only the low 16 bits are compared, so an id of -1 matches a control stored as 0xFFFF.
        // `nth` is counted down on matching ids alone, because the left side short-circuits: with
        // `nth` 1 the first match is passed over and the second taken.
        if ((GetDlgCtrlID(child) & 0xFFFF) != (id & 0xFFFF) || nth-- > 0) continue;
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        found.found = true;
        found.window = child;
        found.class_name = utf8(name);
        found.style = static_cast<std::uint32_t>(GetWindowLongW(child, GWL_STYLE));
        found.ex_style = static_cast<std::uint32_t>(GetWindowLongW(child, GWL_EXSTYLE));
        RECT rect{};
        GetWindowRect(child, &rect);
        // A RECT is read as two points here, and the null source window means screen coordinates,
        // so both corners end up in the dialog's client pixels.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        found.rect = {rect.left, rect.top, rect.right, rect.bottom};
        break;
    }
    return found;
}

Rect clientRect(HWND dialog)
{
    RECT rect{};
    GetClientRect(dialog, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Rect map_dialog_rect(HWND dialog, Rect units)
{
    RECT rect{units.left, units.top, units.right, units.bottom};
    MapDialogRect(dialog, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::uint32_t style(HWND window) { return static_cast<std::uint32_t>(GetWindowLongW(window, GWL_STYLE)); }

std::string text(HWND window)
{
    // The reported length leaves out the terminator, hence the one extra unit. WM_GETTEXT then
    // returns what it really copied, again without the terminator, and the resize cuts the buffer
    // to that.
    std::wstring buffer(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    buffer.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()))));
    return utf8(buffer);
}

bool showsIcon(HWND control) { return SendMessageW(control, STM_GETICON, 0, 0) != 0; }

bool hasWindowIcon(HWND window, bool big)
{
    return SendMessageW(window, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0) != 0;
}

void setText(HWND window, const std::string& text)
{
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide(text).c_str()));
}

std::pair<int, int> base_units(HWND dialog)
{
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height, so a 4 by 8 rectangle maps to exactly one base unit each way: for a 6 by 13 font,
    // 4*6/4 = 6 and 8*13/8 = 13.
    RECT rect{0, 0, 4, 8};
    MapDialogRect(dialog, &rect);
    return {rect.right, rect.bottom};
}

std::vector<MenuItem> system_menu(HWND window)
{
    std::vector<MenuItem> items;
    // FALSE asks for the menu as the window has it now; TRUE would reset it to the default and
    // lose the program's own entries. A window without a system menu gives null, which ends the
    // loop at once and returns an empty list.
    HMENU menu = GetSystemMenu(window, FALSE);
    for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        wchar_t label[128] = {};
        info.dwTypeData = label;
        info.cch = 128;
        // TRUE makes `i` a position rather than a command id, so separators are reached too. The
        // label is cut at 127 characters and stays empty where no text is written to it.
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        items.push_back({(info.fType & MFT_SEPARATOR) != 0, info.wID, utf8(label)});
    }
    return items;
}

// Builds the block that WM_DROPFILES carries: a DROPFILES header, each name with its terminator,
// and one more null that ends the list. Files "a" and "bc" give a, 0, b, c, 0, 0: six units, 12
// bytes after the header. The message is sent, not posted, so the window has handled the drop when
// this returns.
void dropFiles(HWND window, const std::vector<std::string>& files, int x, int y)
{
    std::wstring names;
    for (const std::string& file : files) names += wide(file) + L'\0';
    names += L'\0';
    const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND memory is movable and zeroed, so it has to be locked for a pointer and unlocked before
    // it is handed over.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // An offset from the start of the header, not a pointer: the names follow the header directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = POINT{x, y};
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // The receiver releases it with DragFinish.
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

// Shared by the answering thread and the object's owner. `said` needs no lock because the thread
// alone writes it and the owner reads it after joining.
struct MessageBoxAnswer::State {
    std::thread thread;
    std::string said;
};

MessageBoxAnswer::MessageBoxAnswer(const std::string& caption, int button) : state_(new State)
{
    // The box holds the thread that shows it until it is answered, so the search runs on another.
    // The thread reaches `state_` through `this`, so the object has to stay in place until the
    // join.
    state_->thread = std::thread([this, title = wide(caption), button] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // A message box is the dialog with the caption whose text is its
            // static control 0xFFFF: its owner may have the same caption.
            for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", title.c_str()); box != nullptr;
                 box = FindWindowExW(nullptr, box, L"#32770", title.c_str())) {
                if (IsWindowVisible(box) == FALSE || GetDlgItem(box, 0xFFFF) == nullptr) continue;
                // The text is read before the answer is posted, since the box and its control go
                // away once it is answered.
                state_->said = text(GetDlgItem(box, 0xFFFF));
                PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

MessageBoxAnswer::~MessageBoxAnswer()
{
    // Joined before the delete because the thread still writes into the state. When no box appears
    // this can wait out the rest of the 20 s.
    if (state_->thread.joinable()) state_->thread.join();
    delete state_;
}

std::string MessageBoxAnswer::said()
{
    // The first call waits for the thread; later ones find it already joined and return the same
    // text.
    if (state_->thread.joinable()) state_->thread.join();
    return state_->said;
}

Version versionOf(const std::string& program)
{
    Version version;
    const std::wstring path = wide(program);
    DWORD ignored = 0;
    // The size is 0 for a file without a version resource, which leaves the buffer empty and
    // `found` false.
    std::vector<char> data(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    if (data.empty() || GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()) == FALSE)
        return version;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers that VerQueryValueW gives lead into `data`, so they hold only as long as that
    // buffer does.
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) == FALSE) return version;
    version.found = true;
    version.file_version[0] = HIWORD(fixed->dwFileVersionMS);
    version.file_version[1] = LOWORD(fixed->dwFileVersionMS);
    version.file_version[2] = HIWORD(fixed->dwFileVersionLS);
    version.file_version[3] = LOWORD(fixed->dwFileVersionLS);
    version.product_version[0] = HIWORD(fixed->dwProductVersionMS);
    version.product_version[1] = LOWORD(fixed->dwProductVersionMS);
    version.product_version[2] = HIWORD(fixed->dwProductVersionLS);
    version.product_version[3] = LOWORD(fixed->dwProductVersionLS);
    version.flags_mask = fixed->dwFileFlagsMask;
    version.flags = fixed->dwFileFlags;
    version.os = fixed->dwFileOS;
    version.type = fixed->dwFileType;
    version.subtype = fixed->dwFileSubtype;
    WORD* translation = nullptr;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) !=
            FALSE &&
        length >= 4) {
        // One language and code page pair takes 4 bytes; where the resource lists several, the
        // first is used.
        version.language = translation[0];
        version.code_page = translation[1];
    }
    // The string table, walked as the resource holds it: a String block per value.
    const auto* block = reinterpret_cast<const BYTE*>(data.data());
    // Blocks and values start on 4-byte boundaries: 5 becomes 8, and 8 stays 8.
    const auto align = [](std::size_t at) { return (at + 3) & ~std::size_t{3}; };
    // A block opens with three 16-bit words, its length, its value's length and its type, so the
    // key starts 6 bytes in.
    const auto key_of = [&](std::size_t at) { return reinterpret_cast<const wchar_t*>(block + at + 6); };
    const auto end_of_key = [&](std::size_t at) { return align(at + 6 + (std::wcslen(key_of(at)) + 1) * 2); };
    const auto size_of = [&](std::size_t at) { return *reinterpret_cast<const WORD*>(block + at); };
    const std::size_t root_end = size_of(0);
    // The children follow the root's fixed part. The key VS_VERSION_INFO takes 32 bytes with its
    // terminator, so it ends at 38, the fixed part starts at 40, and with its 52 bytes the first
    // child is at 92.
    std::size_t at = align(end_of_key(0) + sizeof(VS_FIXEDFILEINFO));
    while (at < root_end) {
        const std::size_t child_end = at + size_of(at);
        if (std::wcscmp(key_of(at), L"StringFileInfo") == 0) {
            // StringFileInfo has no value of its own, so its first table comes right after the
            // key. That one table is read, and its key is kept as the table's name.
            std::size_t table = end_of_key(at);
            version.string_table = utf8(key_of(table));
            for (std::size_t entry = end_of_key(table); entry < table + size_of(table);
                 entry = align(entry + size_of(entry))) {
                const WORD value_length = *reinterpret_cast<const WORD*>(block + entry + 2);
                std::wstring value;
                // A value length of 0 means there is no text to read, and the value stays empty.
                if (value_length > 0) value = reinterpret_cast<const wchar_t*>(block + end_of_key(entry));
                version.strings.emplace_back(utf8(key_of(entry)), utf8(value));
            }
        }
        // A block's length does not count the padding after it, so the next sibling is found by
        // rounding up.
        at = align(child_end);
    }
    return version;
}

std::vector<int> iconSizes(const std::string& program, unsigned id)
{
    std::vector<int> sizes;
    // Mapped as data, the program's code is not run and only its resources are read.
    HMODULE module = LoadLibraryExW(wide(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return sizes;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14)); found != nullptr) {
        // GRPICONDIR: reserved, type, count, then 14-byte entries with the width first.
        const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        const WORD count = *reinterpret_cast<const WORD*>(group + 4);
        for (WORD i = 0; i < count; ++i) {
            const BYTE width = group[6 + 14 * i];
            // The width is a single byte, in which 256 does not fit and is written as 0.
            sizes.push_back(width == 0 ? 256 : width);
        }
    }
    FreeLibrary(module);
    return sizes;
}

std::string manifestOf(const std::string& program)
{
    std::string manifest;
    HMODULE module = LoadLibraryExW(wide(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return manifest;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); found != nullptr)
        manifest.assign(static_cast<const char*>(LockResource(LoadResource(module, found))),
                        SizeofResource(module, found));
    // The resource's memory belongs to the module, so the bytes are copied into the string before
    // it is freed.
    FreeLibrary(module);
    return manifest;
}

}  // namespace probe
