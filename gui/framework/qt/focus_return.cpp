// SPDX-License-Identifier: MIT
#include "qt/focus_return.h"

#include <QApplication>
#include <QWindow>

#include "qt/window_manager.h"

namespace carrier {

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()), control_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn()
{
    if (window_ == nullptr || !window_->isVisible()) return;
    // A popup of the closed dialog that is still open (the completion list
    // of a picker typed into) makes Qt drop the window manager's report that
    // the window is active again, and Qt then has no active window at all.
    for (int open = 0; open < 8; ++open) {  // popups may stack; none refuses for long
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr || !popup->close()) break;
    }
    window_->activateWindow();
    if (control_ != nullptr && control_->isVisible() && control_->isEnabled())
        control_->setFocus(Qt::ActiveWindowFocusReason);
}

ActiveWindowKeeper::ActiveWindowKeeper()
{
    // The window manager names the active window a moment after Qt has
    // lost it: asked a few times over two seconds, not for longer.
    checks_.setInterval(50);
    connect(&checks_, &QTimer::timeout, this, [this] {
        if (QApplication::activeWindow() != nullptr || ++checked_ > 40 || restore()) checks_.stop();
    });
    // Qt may lose the active widget while its platform window keeps the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr || QApplication::activeWindow() != nullptr) return;
        checked_ = 0;
        checks_.start();
    });
}

bool ActiveWindowKeeper::restore()
{
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || (modal != nullptr && window != modal)) continue;
        if (active_in_window_manager(*window)) {
            // Qt's own call for a window whose activation it missed: asking
            // the window manager (activateWindow(), which Qt 6.5 names as
            // the call's successor) changes nothing there.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(window);
            QT_WARNING_POP
            return true;
        }
    }
    return false;
}

}  // namespace carrier
