// SPDX-License-Identifier: MIT
// What the framework's handles are beneath Qt: a window is its widget, an
// icon a shared QIcon, a device context the painter of a paint handler.
#pragma once

class QFileDialog;
class QIcon;
class QPainter;
class QWidget;

using HWND = QWidget*;
using HICON = const QIcon*;  // shared, owned by the resources: never released
using HDC = QPainter*;

namespace carrier {
class DialogWindow;
// What a test's file dialog runner is handed.
using PickerDialog = QFileDialog;
}  // namespace carrier
