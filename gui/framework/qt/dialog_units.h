// SPDX-License-Identifier: MIT
// Dialog units on Qt: the dialog font and the base units through which a
// template's sizes and positions become pixels.
#pragma once

#include <QFont>
#include <QRect>

#include "resources.h"

namespace carrier {

// Horizontal and vertical dialog base units in pixels.
struct BaseUnits {
    int x;
    int y;
};

// The template's font, or the narrow sans serif that stands in for it, at
// the screen's resolution. Only an extended template gives a weight and a
// slant; a standard one names the face and size alone.
QFont dialog_font(const DialogTemplate& dialog);
// Base units as the platform measures them: the average width of "A" to "Z"
// and "a" to "z", rounded, and the font's height.
BaseUnits base_units(const QFont& font);
QRect map_dialog_rect(short x, short y, short cx, short cy, BaseUnits units);

}  // namespace carrier
