// SPDX-License-Identifier: MIT
// Where the keyboard goes back to when a nested dialog closes.
#pragma once

#include <QPointer>
#include <QTimer>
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

// For the run of the program: when Qt has lost the active window although
// the window manager says one of the program's windows is active, gives it
// back. Qt drops the report that the main window is active again after a
// picker closes with its completion list showing; the keyboard still
// reaches the window, but Qt, and through it a screen reader, then know of
// no active window and no focused control.
class ActiveWindowKeeper : public QObject {
public:
    ActiveWindowKeeper();

private:
    bool restore();

    QTimer checks_;
    int checked_ = 0;
};

}  // namespace carrier
