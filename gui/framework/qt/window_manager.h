// SPDX-License-Identifier: MIT
// Talking to an X11 window manager about a window's frame, where Qt does
// not say it: which buttons and functions the frame offers, and how large
// the frame will be. Nothing happens on other platforms.
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace carrier {

// What a template's styles ask of the frame.
struct Frame {
    bool title = false;
    bool system_menu = false;  // and with it the close box
    bool minimize_box = false;
    bool maximize_box = false;
    bool resizable = false;
};

// Sets _MOTIF_WM_HINTS, functions and decorations alike, on `window`, which
// has its native window but is not yet shown: Qt 6.4 sends no decorations
// for a dialog with a title and no buttons, so window managers add them all.
void announce_frame(QWidget& window, const Frame& frame);

// Sets WM_CLASS on `window`, which has its native window but is not yet
// shown: the program's name as the instance, the desktop entry's id as the
// class, which desktops match against the entry's StartupWMClass (Qt
// would give the program's name as both).
void announce_class(QWidget& window);

// Asks the window manager for the frame it will put around `window`, not
// yet shown (_NET_REQUEST_FRAME_EXTENTS), and waits a moment for the
// answer. In Qt's own pixels; null margins where no window manager frames
// windows or says its frames; nothing where the window manager tells the
// frame only once the window is shown (kwin_x11).
std::optional<QMargins> expected_frame(QWidget& window);

// Places `window` so that its frame (`frame` around it) is centred: a
// dialog on its owner's frame, a main window on the work area of its
// screen.
void place_centred(QWidget& window, const QMargins& frame);

// For a window just shown whose frame was not told before: centres the
// window again once the window manager has put its frame around it.
void place_centred_once_framed(QWidget& window);

// Whether the window manager says `window` is the active window (X11's
// _NET_ACTIVE_WINDOW); false on other platforms.
bool active_in_window_manager(const QWidget& window);

}  // namespace carrier
