// SPDX-License-Identifier: MIT
#include "window_client.h"

#include <utility>

#include "cwnd.h"
#include "shellapi.h"

namespace carrier {
namespace {

// Adapts a CWnd to the WindowClient interface, so that a carrier's window reaches the dialog
// without knowing its class. Messages and drops both end in the window's SendMessage, while
// initialisation goes to the stored callback. The window is held by reference and must outlive the
// client.
class MessageMapRouting : public WindowClient {
public:
    MessageMapRouting(CWnd& window, std::function<bool()> initialise)
        : window_(window), initialise_(std::move(initialise))
    {}
    bool initialise() override { return initialise_(); }
    std::intptr_t handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        return window_.SendMessage(message, wParam, lParam);
    }
    void drop(const std::vector<std::string>& files, int x, int y) override
    {
        // The message carries the address of this local, so a handler must copy what it wants to
        // keep beyond the call.
        const DropInfo dropped{files, CPoint{x, y}};
        window_.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&dropped), 0);
    }
    CMenu* system_menu() override { return window_.GetSystemMenu(FALSE); }

private:
    CWnd& window_;
    std::function<bool()> initialise_;
};

}  // namespace

std::unique_ptr<WindowClient> message_map_client(CWnd& window, std::function<bool()> initialise)
{
    return std::make_unique<MessageMapRouting>(window, std::move(initialise));
}

}  // namespace carrier
