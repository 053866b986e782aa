// SPDX-License-Identifier: MIT
// The platform's dialog window that carries a CDialog: built by the dialog
// manager from an in-memory template, forwarding what the framework's
// message maps bind to a WindowClient.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../window_client.h"  // by its path: this folder sees none of the framework's headers
#include "carrier_types.h"

struct DialogTemplate;

namespace carrier {

class DialogWindow {
public:
    // `windows1252_fields`: the edit controls that take only characters
    // that Windows-1252 has.
    DialogWindow(std::unique_ptr<WindowClient> client, const DialogTemplate& dialog,
                 std::vector<std::uint16_t> template_words, std::vector<int> windows1252_fields);
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // DialogBoxIndirectParamW: the value given to end(), -1 when the window
    // cannot be built.
    int run_modal(HWND owner);
    // CreateDialogIndirectParamW, then shown.
    bool create(HWND owner);
    void end(int result);

    HWND hwnd() const { return hwnd_; }
    const DialogTemplate& dialog_template() const { return dialog_; }

    // For the dialog procedure.
    std::intptr_t dispatch(HWND hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam, bool& handled);

private:
    void keep_windows1252(HWND edit);

    std::unique_ptr<WindowClient> client_;
    const DialogTemplate& dialog_;
    std::vector<std::uint16_t> words_;
    std::vector<int> windows1252_fields_;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
};

}  // namespace carrier
