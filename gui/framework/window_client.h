// SPDX-License-Identifier: MIT
// What a carrier's dialog window hands on to the dialog it carries, the same
// beneath every carrier: its initialisation, the messages a message map may
// bind, dropped files, and the system menu where the carrier opens it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMenu;
class CWnd;

namespace carrier {

// The framework's side of a dialog window.
class WindowClient {
public:
    virtual ~WindowClient() = default;
    // WM_INITDIALOG: true to put the focus on the first tab stop.
    virtual bool initialise() = 0;
    // A message that a message map may bind, with what the handler returned.
    virtual std::intptr_t handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // WM_DROPFILES: the files (in the file system's encoding, UTF-8 on
    // Windows) and where they were dropped, in client pixels.
    virtual void drop(const std::vector<std::string>& files, int x, int y) = 0;
    // The window's system menu, for a carrier that opens it itself; nullptr
    // for a window without one.
    virtual CMenu* system_menu() = 0;
};

// The client that hands everything to `window`'s message map, and the
// initialisation to `initialise` (the dialog's OnInitDialog).
std::unique_ptr<WindowClient> message_map_client(CWnd& window, std::function<bool()> initialise);

}  // namespace carrier
