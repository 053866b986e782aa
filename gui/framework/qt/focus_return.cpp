// SPDX-License-Identifier: MIT
#include "qt/focus_return.h"

#include <QApplication>

namespace carrier {

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()), control_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn()
{
    if (window_ == nullptr || !window_->isVisible()) return;
    window_->activateWindow();
    if (control_ != nullptr && control_->isVisible() && control_->isEnabled())
        control_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace carrier
