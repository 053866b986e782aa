// SPDX-License-Identifier: MIT
#include "qt/event_trace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

namespace carrier {
namespace {

// The title wins. An untitled window goes by its Qt class name, with "popup " in front for popups,
// so an untitled QMenu reads "popup QMenu". Null gives "none", which is how note_active_window()
// reports that no window is active.
QString window_name(const QWidget* window)
{
    if (window == nullptr) return QStringLiteral("none");
    if (!window->windowTitle().isEmpty()) return window->windowTitle();
    const QString kind = (window->windowType() == Qt::Popup) ? QStringLiteral("popup ") : QString();
    return kind + QString::fromLatin1(window->metaObject()->className());
}

// `control` must not be null: the focus handler calls this only after checking `now`.
QString control_name(const QWidget* control)
{
    if (!control->accessibleName().isEmpty()) return control->accessibleName();
    if (!control->objectName().isEmpty()) return control->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control);
        button != nullptr && !button->text().isEmpty())
        return button->text();
    return QString::fromLatin1(control->metaObject()->className());
}

// States are flags that can be set together, and the first match in this order wins: fullscreen
// with maximized gives "fullscreen".
QString state_name(Qt::WindowStates states)
{
    if ((states & Qt::WindowFullScreen) != 0) return QStringLiteral("fullscreen");
    if ((states & Qt::WindowMaximized) != 0) return QStringLiteral("maximized");
    if ((states & Qt::WindowMinimized) != 0) return QStringLiteral("minimized");
    return QStringLiteral("normal");
}

}  // namespace

std::unique_ptr<EventTrace> EventTrace::from_environment()
{
    const QString path = qEnvironmentVariable("KABO_EVENT_TRACE");
    // The constructor connects to QApplication's signals through qApp, so a run without a
    // QApplication gets no trace even when the variable is set.
    if (path.isEmpty() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    auto trace = std::make_unique<EventTrace>(path);
    // A constructor cannot return failure. One that could not open its file has connected nothing,
    // and the object is dropped here.
    if (!trace->is_open()) return nullptr;
    return trace;
}

EventTrace::EventTrace(const QString& path) : file_(path)
{
    // Append keeps the lines of earlier runs in the same file.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        note(now == nullptr ? QStringLiteral("focus none")
                            : QStringLiteral("focus %1: %2").arg(window_name(now->window()), control_name(now)));
        // What a screen reader that follows the focus hears with it.
        if (now != nullptr && !now->accessibleDescription().isEmpty())
            note(QStringLiteral("described %1: %2: %3")
                     .arg(window_name(now->window()), control_name(now), now->accessibleDescription()));
    });
    // The QWindow passed is ignored, as note_active_window() asks QApplication for the active
    // widget itself.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow*) { note_active_window(); });
    // On the application object, the filter sees events for widgets and native windows alike,
    // hence the casts of `watched` in eventFilter().
    qApp->installEventFilter(this);
}

bool EventTrace::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Also where the active window changes without the platform's word.
    if (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) note_active_window();
    if (type == QEvent::Show || type == QEvent::Hide) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // Child widgets get Show and Hide too; only windows are noted.
        if (widget != nullptr && widget->isWindow())
            note((type == QEvent::Show ? QStringLiteral("shown ") : QStringLiteral("hidden ")) + window_name(widget));
    }
    // As the platform reports it to the native window: a state that the
    // program asks for is noted once the platform has taken it.
    if (type == QEvent::WindowStateChange && event->spontaneous()) {
        // Only the QWindow counts here, so the same change delivered to its widget adds no second
        // line.
        const auto* native = qobject_cast<const QWindow*>(watched);
        if (native != nullptr && native->isTopLevel())
            note(QStringLiteral("state %1: %2").arg(native->title(), state_name(native->windowStates())));
    }
    if (type == QEvent::Resize) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        const QSize size = static_cast<const QResizeEvent*>(event)->size();
        if (widget != nullptr && widget->isWindow())
            note(QStringLiteral("size %1: %2x%3").arg(window_name(widget)).arg(size.width()).arg(size.height()));
    }
    // False lets the event go on to its receiver; true would swallow it.
    return false;
}

void EventTrace::note_active_window()
{
    QWidget* active = QApplication::activeWindow();
    // Several signals and events can report one change, so repeats are dropped. `noted_active_`
    // tells "nothing noted yet" from "none noted": the first call writes "active none" even though
    // `active_` starts out null.
    if (noted_active_ && active == active_) return;
    noted_active_ = true;
    active_ = active;
    note(QStringLiteral("active ") + window_name(active));
}

void EventTrace::note(const QString& line)
{
    // One write a line, so that a reader never sees half of one.
    file_.write((line + QLatin1Char('\n')).toUtf8());
}

}  // namespace carrier
