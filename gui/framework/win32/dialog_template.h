// SPDX-License-Identifier: MIT
// A dialog template as the platform's dialog manager reads it from memory:
// DLGTEMPLATE or DLGTEMPLATEEX with its items, in 16-bit words.
#pragma once

#include <cstdint>
#include <vector>

struct DialogTemplate;

namespace carrier {

// The template's words, DWORD-aligned where the platform wants them; the
// buffer must be kept for as long as the dialog is being built. An SS_ICON
// control names its icon resource by number.
std::vector<std::uint16_t> dialog_template_words(const DialogTemplate& dialog);

}  // namespace carrier
