// SPDX-License-Identifier: MIT
#include "qt/window_states.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "qt/wayland.h"

namespace carrier {
namespace {

constexpr Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

WindowStateGuard::WindowStateGuard(QWidget& window, bool minimizable)
    : QObject(&window), window_(window), fixed_(window.maximumSize()), minimizable_(minimizable)
{
    window_.installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowStateGuard::focus_moved);
}

void WindowStateGuard::watch_native_window()
{
    QWindow* native = window_.windowHandle();
    if (native == nullptr || native == watched_) return;
    watched_ = native;
    native->installEventFilter(this);
    connect(native, &QWindow::windowStateChanged, this, &WindowStateGuard::state_asked);
}

bool WindowStateGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        if (event->type() == QEvent::Show) watch_native_window();
        if (event->type() == QEvent::Hide) been_active_ = false;
        if (event->type() == QEvent::Resize) keep_fixed_size();
        // Where the program placed it; what the platform reports may be the
        // first step of a filling state (jwm moves the window before it says
        // that it fills the screen).
        if (event->type() == QEvent::Move && !event->spontaneous()) normal_position_ = window_.geometry().topLeft();
    }
    // What the platform reports arrives as a spontaneous event on the native
    // window; a state asked for in the program changes it without one.
    if (watched == watched_ && event->type() == QEvent::WindowStateChange && event->spontaneous()) {
        state_reported(watched_->windowStates());
    }
    if (watched == watched_ && event->type() == QEvent::Expose) follow_frame();
    return false;
}

void WindowStateGuard::state_asked(Qt::WindowState state)
{
    if (requesting_) return;
    // Asked for by Qt's title bar or the window manager: a Wayland compositor
    // that maximises a window insists that its next frames have the
    // maximised size, so the window may have any size until the compositor
    // has taken the state back.
    if ((state & filling) != 0) lift_size();
    else if (state == Qt::WindowMinimized && !minimizable_) QTimer::singleShot(0, this, &WindowStateGuard::bring_back);
}

void WindowStateGuard::state_reported(Qt::WindowStates states)
{
    platform_maximized_ = (states & filling) != 0;
    if (platform_maximized_) {
        // Only now: asked for before the compositor has maximised, the
        // normal state may be lost on the way (weston 10 drops it).
        lift_size();
        QTimer::singleShot(0, this, [this] {
            if (watched_ == nullptr || !platform_maximized_) return;
            requesting_ = true;
            watched_->setWindowStates(Qt::WindowNoState);
            requesting_ = false;
        });
    }
    else if ((states & Qt::WindowMinimized) != 0 && !minimizable_) {
        QTimer::singleShot(0, this, &WindowStateGuard::bring_back);
    }
    else if (size_lifted_) {
        size_lifted_ = false;
        if (!qt_draws_frame_) window_.setMaximumSize(fixed_);
        // The native window may still have the filling state's place and
        // size (the widget never heard of them): both are set again at once.
        if (normal_position_ && watched_ != nullptr && !on_wayland())
            watched_->setGeometry(QRect(*normal_position_, fixed_));
        keep_fixed_size();
    }
}

void WindowStateGuard::focus_moved(QWindow* focus)
{
    if (watched_ == nullptr || !window_.isVisible() || window_.windowModality() == Qt::NonModal) return;
    if (focus == watched_) {
        been_active_ = true;
        return;
    }
    // Only once it has been active: the owner may still hear of its own
    // activation after the dialog has been shown.
    if (focus == nullptr || !been_active_) return;
    for (QWidget* owner = window_.parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
        if (owner->window()->windowHandle() == focus) {
            QTimer::singleShot(0, this, &WindowStateGuard::bring_back);
            return;
        }
    }
}

void WindowStateGuard::follow_frame()
{
    // A Wayland compositor may maximise a window by itself (a key binding, a
    // double-click, a tiling rule) and tells the client only in the same
    // configure that Qt answers at once: a window whose native maximum is
    // its fixed size is clamped to it, and a frame smaller than the
    // maximised state ends the program. So where Qt draws the frame, the
    // window has no native maximum (the guard keeps its size); where the
    // compositor draws it, minimum = maximum tells it to offer no maximise.
    if (!on_wayland() || watched_ == nullptr) return;
    const bool qt_draws = !watched_->frameMargins().isNull();
    if (qt_draws == qt_draws_frame_) return;
    qt_draws_frame_ = qt_draws;
    if (qt_draws_frame_) window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    else if (!size_lifted_) window_.setMaximumSize(fixed_);
}

void WindowStateGuard::lift_size()
{
    if (size_lifted_) return;
    size_lifted_ = true;
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void WindowStateGuard::keep_fixed_size()
{
    // Never while the platform may still hold the window maximised: a
    // smaller frame then ends the program on Wayland.
    if (platform_maximized_ || size_lifted_) return;
    if (window_.size() != fixed_) window_.resize(fixed_);
}

void WindowStateGuard::bring_back()
{
    if (!window_.isVisible()) return;
    if (on_wayland()) {
        // Nothing in the protocol undoes a minimise that the client asked
        // for: the window is mapped anew, by QWidget's own call (not the
        // dialog's, which places it again). A modal dialog's loop goes on
        // meanwhile: remapping() tells it that the hide is not its end.
        requesting_ = true;
        remapping_ = true;
        window_.QWidget::setVisible(false);
        window_.QWidget::setVisible(true);
        remapping_ = false;
        requesting_ = false;
    }
    else {
        // The window comes back at once, and so do its owners.
        for (QWidget* window = &window_; window != nullptr;
             window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
            if (window->isMinimized()) window->showNormal();
        }
        window_.raise();
    }
    window_.activateWindow();
}

}  // namespace carrier
