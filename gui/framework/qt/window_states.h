// SPDX-License-Identifier: MIT
// Keeps a fixed-size dialog window in its normal state, whatever the window
// manager, the compositor or Qt's own Wayland title bar offers: that title
// bar draws maximise and minimise buttons on every window, whatever its
// flags say. A modal window comes back to the front when the owner it
// blocks is activated, as it does where its owner is disabled (Windows):
// a compositor may hide it without telling the program (KWin's minimise
// on Wayland). A window manager that fills the screen with a window of its
// own accord (jwm takes a fixed-size window whose size times its resize
// increment covers the screen for a full-screen one, and Qt gives every
// window an increment of the scale) gets it back in its normal state, where
// it was.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWindow>

#include <optional>

class QWidget;

namespace carrier {

class WindowStateGuard : public QObject {
public:
    // `window` has its fixed size already; `minimizable` says whether its
    // template has a minimise box.
    WindowStateGuard(QWidget& window, bool minimizable);

    // Whether the window is being mapped anew to undo a minimise (on
    // Wayland): hidden for a moment, not for good.
    bool remapping() const { return remapping_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch_native_window();
    void state_asked(Qt::WindowState state);
    void state_reported(Qt::WindowStates states);
    void lift_size();
    void keep_fixed_size();
    void bring_back();
    void follow_frame();
    void focus_moved(QWindow* focus);

    QWidget& window_;
    const QSize fixed_;
    const bool minimizable_;
    QPointer<QWindow> watched_;
    bool requesting_ = false;           // our own state request is under way
    bool size_lifted_ = false;          // while a maximised state is answered
    bool platform_maximized_ = false;   // as the platform last reported
    bool qt_draws_frame_ = false;       // on Wayland, Qt's own title bar
    bool been_active_ = false;          // since it was last shown
    bool remapping_ = false;
    // Where the program last placed the window: where it goes back to when
    // a filling state is taken back.
    std::optional<QPoint> normal_position_;
};

}  // namespace carrier
