// SPDX-License-Identifier: MIT
// A dialog template made into Qt widgets, as the platform's dialog manager
// makes it into windows: the window's flags and frame from its styles, and
// each control from its item.
#pragma once

#include <QWidget>

#include <functional>

#include "qt/dialog_units.h"
#include "qt/window_manager.h"
#include "resources.h"

namespace carrier {

// The window's flags and the frame it asks of the window manager.
Qt::WindowFlags window_flags(const DialogTemplate& dialog);
Frame frame_of(const DialogTemplate& dialog);

// The control of `control`, in `dialog` at its place (`units` the dialog's
// base units), with its focus policy, visibility and accessible name. A
// push button calls `clicked` with its id.
QWidget* build_control(QWidget& dialog, const ControlTemplate& control, BaseUnits units,
                       const std::function<void(int id)>& clicked);

}  // namespace carrier
