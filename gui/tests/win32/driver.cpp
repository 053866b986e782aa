// SPDX-License-Identifier: MIT
// Drives a dialog program under test as a user would, from a process of its
// own: finds top-level windows by their titles, reads their controls by id,
// and types into them through the platform's input queue.
//
//   driver wait TITLE            until a window of that title is shown (20 s at most)
//   driver gone TITLE            until no window of that title is left
//   driver text TITLE ID         prints the text of control ID
//   driver items TITLE ID        prints the entries of combo box ID, one a line
//   driver visible TITLE ID      prints 1 when control ID is shown, else 0
//   driver enabled TITLE         prints 1 when the window takes input, else 0
//   driver owner TITLE           prints the title of the window's owner
//   driver keys TITLE KEY...     brings the window to the front and presses the keys:
//                                tab, space, return, escape, up, alt+space, or text:TEXT
//   driver close TITLE           what the close box sends: WM_SYSCOMMAND SC_CLOSE
//   driver question TITLE yes|no prints the text of a message box over the window TITLE, then answers it
//   driver run COMMAND_LINE      starts the command line as it stands, as Explorer or a deployment
//                                tool starts a registered command, and ends with its status
//   driver hold FILE COMMAND_LINE  the same while FILE is open without sharing, as an editor may hold it
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform_probe.h"

namespace {

using probe::utf8;
using probe::wide;

HWND shown(const std::wstring& title)
{
    HWND window = FindWindowW(nullptr, title.c_str());
    return window != nullptr && IsWindowVisible(window) != FALSE ? window : nullptr;
}

// Waits for `done` to hold, checking every 20 ms, for 20 s at most.
template <typename Condition>
bool wait_for(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A shown message box owned by `owner`: a window with the box's text
// control. Its title is the platform's to choose.
HWND message_box(HWND owner)
{
    struct Search {
        HWND owner;
        HWND found = nullptr;
    } search{owner};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(context);
            if (IsWindowVisible(window) == FALSE || GetWindow(window, GW_OWNER) != wanted.owner ||
                GetDlgItem(window, 0xFFFF) == nullptr)
                return TRUE;
            wanted.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND find_or_fail(const std::wstring& title)
{
    HWND window = nullptr;
    if (!wait_for([&] { return (window = shown(title)) != nullptr; }))
        std::fprintf(stderr, "driver: no window \"%s\"\n", utf8(title).c_str());
    return window;
}

INPUT key(WORD virtual_key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

bool press(const std::string& name)
{
    std::vector<INPUT> inputs;
    const auto tap = [&](WORD virtual_key) {
        inputs.push_back(key(virtual_key, false));
        inputs.push_back(key(virtual_key, true));
    };
    if (name == "tab")
        tap(VK_TAB);
    else if (name == "space")
        tap(VK_SPACE);
    else if (name == "return")
        tap(VK_RETURN);
    else if (name == "escape")
        tap(VK_ESCAPE);
    else if (name == "up")
        tap(VK_UP);
    else if (name == "alt+space") {
        inputs.push_back(key(VK_MENU, false));
        tap(VK_SPACE);
        inputs.push_back(key(VK_MENU, true));
    }
    else if (name.rfind("text:", 0) == 0) {
        for (const wchar_t unit : wide(name.substr(5))) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE;
            inputs.push_back(input);
            input.ki.dwFlags |= KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
    }
    else {
        std::fprintf(stderr, "driver: unknown key %s\n", name.c_str());
        return false;
    }
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

std::string control_text(HWND control)
{
    std::wstring buffer(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    buffer.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()))));
    return utf8(buffer);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fputs("usage: driver wait|gone|text|items|visible|enabled|owner|keys|close|question|run|hold TITLE ...\n",
                   stderr);
        return 2;
    }
    const std::wstring command = argv[1];
    const std::wstring title = argv[2];
    HANDLE held = INVALID_HANDLE_VALUE;
    if (command == L"hold" && argc == 4) {
        held = CreateFileW(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "driver: cannot hold %s\n", utf8(argv[2]).c_str());
            return 125;
        }
    }
    if (command == L"run" || held != INVALID_HANDLE_VALUE) {
        std::wstring line = held != INVALID_HANDLE_VALUE ? std::wstring(argv[3]) : title;
        kabo_test::ChildProcess started;
        if (!started.start(line, false)) {
            std::fprintf(stderr, "driver: cannot start %s\n", utf8(line).c_str());
            return 125;
        }
        const int status = started.wait();
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        // Whole: Wine hands Linux only the low byte of a status.
        std::printf("status %d\n", status);
        return status;
    }
    if (command == L"wait") return find_or_fail(title) != nullptr ? 0 : 1;
    if (command == L"gone") return wait_for([&] { return shown(title) == nullptr; }) ? 0 : 1;
    HWND window = find_or_fail(title);
    if (window == nullptr) return 1;
    if (command == L"question" && argc == 4) {
        HWND box = nullptr;
        if (!wait_for([&] { return (box = message_box(window)) != nullptr; })) {
            std::fprintf(stderr, "driver: no message box over \"%s\"\n", utf8(title).c_str());
            return 1;
        }
        std::printf("%s\n", control_text(GetDlgItem(box, 0xFFFF)).c_str());
        const WPARAM answer = std::wstring(argv[3]) == L"yes" ? IDYES : IDNO;
        return PostMessageW(box, WM_COMMAND, answer, 0) != FALSE ? 0 : 1;
    }
    if (command == L"text" && argc == 4) {
        HWND control = GetDlgItem(window, std::stoi(argv[3]));
        if (control == nullptr) return 1;
        std::printf("%s\n", control_text(control).c_str());
        return 0;
    }
    if (command == L"items" && argc == 4) {
        HWND combo = GetDlgItem(window, std::stoi(argv[3]));
        if (combo == nullptr) return 1;
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            item.resize(
                static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            std::printf("%s\n", utf8(item).c_str());
        }
        return 0;
    }
    if (command == L"visible" && argc == 4) {
        HWND control = GetDlgItem(window, std::stoi(argv[3]));
        std::printf("%d\n", control != nullptr && IsWindowVisible(control) != FALSE ? 1 : 0);
        return 0;
    }
    if (command == L"enabled") {
        std::printf("%d\n", IsWindowEnabled(window) != FALSE ? 1 : 0);
        return 0;
    }
    if (command == L"owner") {
        HWND owner = GetWindow(window, GW_OWNER);
        wchar_t owner_title[256] = {};
        if (owner != nullptr) GetWindowTextW(owner, owner_title, 256);
        std::printf("%s\n", utf8(owner_title).c_str());
        return 0;
    }
    if (command == L"close") return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE ? 0 : 1;
    if (command == L"keys") {
        SetForegroundWindow(window);
        if (!wait_for([&] { return GetForegroundWindow() == window; })) {
            std::fprintf(stderr, "driver: \"%s\" does not come to the front\n", utf8(title).c_str());
            return 1;
        }
        for (int i = 3; i < argc; ++i)
            if (!press(utf8(argv[i]))) return 1;
        return 0;
    }
    std::fputs("driver: unknown command\n", stderr);
    return 2;
}
