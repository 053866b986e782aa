// SPDX-License-Identifier: MIT
// A record of what the program's windows do, for tests that drive the real
// program from outside and must wait for it rather than for a fixed time.
#pragma once

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <QObject>

#include <memory>

class QWidget;

namespace carrier {

// One line per event, flushed at once: "focus WINDOW: CONTROL" when the
// keyboard moves (CONTROL is the control's accessible name, else its object
// name, else a button's text, else its class), followed by "described
// WINDOW: CONTROL: DESCRIPTION" where the control then has an accessible
// description, "active WINDOW" when another window of the program
// becomes active ("none" when none is), "shown WINDOW" and "hidden WINDOW"
// when a window or a popup (such as a completion list) is mapped or goes,
// "size WINDOW: WIDTHxHEIGHT" when a window is given another size, "state
// WINDOW: STATE" (normal, minimized, maximized, fullscreen) when the
// platform reports its state.
class EventTrace : public QObject {
public:
    // The trace that the environment variable KABO_EVENT_TRACE asks for (a
    // file that the lines are appended to); nullptr when it is not set or
    // the file cannot be opened.
    static std::unique_ptr<EventTrace> from_environment();

    explicit EventTrace(const QString& path);
    bool is_open() const { return file_.isOpen(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void note(const QString& line);
    void note_active_window();  // when it is not the one noted last

    QFile file_;
    bool noted_active_ = false;
    QPointer<QWidget> active_;
};

}  // namespace carrier
