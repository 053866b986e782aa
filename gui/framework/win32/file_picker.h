// SPDX-License-Identifier: MIT
// The common Open and Save As dialogs, as CFileDialog configures them.
#pragma once

#include <cstdint>
#include <string>

#include "carrier_types.h"

namespace carrier {

struct PickerDialog {
    bool open = true;
    std::uint32_t flags = 0;        // OFN_ flags
    std::string filter;             // "Name|*.a;*.b|...||", as the program gives it
    std::string default_extension;  // without the dot
    std::string file_name;          // where the dialog starts
    HWND owner = nullptr;
    std::string chosen;  // the full path the user confirmed, UTF-8
};

// GetOpenFileNameW or GetSaveFileNameW: true when the user confirmed a
// file, which is then in `dialog.chosen`.
bool run_picker(PickerDialog& dialog);

}  // namespace carrier
