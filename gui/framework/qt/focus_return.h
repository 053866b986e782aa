// SPDX-License-Identifier: MIT
// Where the keyboard goes back to when a nested dialog closes.
#pragma once

#include <QPointer>
#include <QWidget>

namespace carrier {

// Remembers the active window and its focused control when a nested dialog
// (a picker, a message box, a dialog of the program) opens, and makes both
// active and focused again when it goes, however the dialog was closed:
// Qt leaves the keyboard nowhere after some ways of closing a file dialog.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

}  // namespace carrier
