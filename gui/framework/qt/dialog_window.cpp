// SPDX-License-Identifier: MIT
#include "qt/dialog_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

#include <vector>

#include "cwnd.h"
#include "qt/accessible_text.h"
#include "qt/dialog_template.h"
#include "qt/window_manager.h"
#include "qt/window_states.h"

namespace carrier {

DialogWindow::DialogWindow(std::unique_ptr<WindowClient> client, const DialogTemplate& dialog, QWidget* parent)
    : QDialog(parent, window_flags(dialog)), client_(std::move(client)), template_(dialog)
{
    const QFont font = dialog_font(dialog);
    setFont(font);
    units_ = base_units(font);
    setWindowTitle(QString::fromUtf8(dialog.caption));
    const QRect client_area = map_dialog_rect(dialog.x, dialog.y, dialog.cx, dialog.cy, units_);
    setFixedSize(client_area.size());
    state_guard_ = new WindowStateGuard(*this, (dialog.style & WS_MINIMIZEBOX) != 0);
    if ((dialog.style & WS_SYSMENU) == 0) {
        // Without a system menu the caption shows no icon either.
        QPixmap nothing(16, 16);
        nothing.fill(Qt::transparent);
        setWindowIcon(QIcon(nothing));
    }

    // The focus chain follows the template, tab stops or not, so that Tab
    // from a control that was only clicked goes on in template order.
    const auto clicked = [this](int id) { client_->handle(WM_COMMAND, static_cast<WPARAM>(id), 0); };
    std::vector<QWidget*> widgets;
    QWidget* previous = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = build_control(*this, control, units_, clicked);
        controls_.emplace_back(&control, widget);
        widgets.push_back(widget);
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
    describe_buttons_by_their_fields(widgets);
}

const std::pair<const ControlTemplate*, QWidget*>* DialogWindow::find(int id) const
{
    for (const auto& entry : controls_)
        if (entry.first->id == id) return &entry;
    return nullptr;
}

QWidget* DialogWindow::control(int id) const
{
    const auto* entry = find(id);
    return entry != nullptr ? entry->second : nullptr;
}

const ControlTemplate* DialogWindow::control_template(int id) const
{
    const auto* entry = find(id);
    return entry != nullptr ? entry->first : nullptr;
}

void DialogWindow::setVisible(bool visible)
{
    const bool first = visible && !placed_;
    std::optional<QMargins> frame;
    if (first) {
        placed_ = true;
        announce_frame(*this, frame_of(template_));
        announce_class(*this);
        frame = expected_frame(*this);
        place_centred(*this, frame.value_or(QMargins()));
    }
    QDialog::setVisible(visible);
    if (first && !frame) place_centred_once_framed(*this);
}

void DialogWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DialogWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DialogWindow::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        // The bytes the URL names, also where they are not valid UTF-8.
        files.push_back(url.isLocalFile()
                            ? QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString()
                            : std::string());
    const QPoint at = event->position().toPoint();
    event->acceptProposedAction();
    client_->drop(files, at.x(), at.y());
}

void DialogWindow::run_modal()
{
    QEventLoop loop;
    modal_loop_ = &loop;
    const QMetaObject::Connection ended = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    disconnect(ended);
    modal_loop_ = nullptr;
}

void DialogWindow::hideEvent(QHideEvent* event)
{
    // Hidden by the program, as QDialog's own loop ends: not where the
    // window manager hides it (a minimise), nor for the moment of a re-map.
    if (modal_loop_ != nullptr && !event->spontaneous() && !state_guard_->remapping()) modal_loop_->quit();
    QDialog::hideEvent(event);
}

void DialogWindow::reject()
{
    // Escape: the platform's IDCANCEL command, which the dialog handles.
    client_->handle(WM_COMMAND, IDCANCEL, 0);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The close box and Alt+F4 are the system command Close.
    event->ignore();
    if (isVisible()) client_->handle(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWindow::paintEvent(QPaintEvent* event)
{
    painting_ = event;
    client_->handle(WM_PAINT, 0, 0);
    painting_ = nullptr;
}

void DialogWindow::initialise()
{
    if (!client_->initialise()) return;
    for (const ControlTemplate& control : template_.controls) {
        if ((control.style & WS_TABSTOP) != 0) {
            this->control(control.id)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DialogWindow::paint_default()
{
    if (painting_ != nullptr) QDialog::paintEvent(painting_);
}

void DialogWindow::erase_background(QPainter& painter) { painter.fillRect(rect(), palette().window()); }

void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // No program can extend its window's menu on X11: the system menu
    // opens where the dialog is clicked with the right button instead (or
    // the keyboard's Menu key is pressed).
    open_system_menu(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

void DialogWindow::open_system_menu(QPoint at, bool by_keyboard)
{
    const CMenu* system_menu = client_->system_menu();
    if (system_menu == nullptr) return;
    QMenu menu(this);
    for (const CMenu::Item& item : system_menu->Items()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
    }
    // Opened by the keyboard, the menu starts on its first item, as the
    // platform's system menu does: a screen reader has something to say at
    // once, and Enter takes it.
    QAction* first = nullptr;
    for (QAction* action : menu.actions())
        if (first == nullptr && !action->isSeparator() && action->isEnabled()) first = action;
    if (by_keyboard && first != nullptr)
        connect(&menu, &QMenu::aboutToShow, &menu, [&menu, first] { menu.setActiveAction(first); });
    if (QAction* chosen = menu.exec(at); chosen != nullptr) client_->handle(WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The keyboard's way to a context menu where no Menu key is: on
        // whichever control has the focus, at that control.
        QWidget* focused = focusWidget() != nullptr ? focusWidget() : this;
        open_system_menu(focused->mapToGlobal(QPoint(0, focused->height())), true);
        return;
    }
    if (event->key() == Qt::Key_F1) {
        // Help is a command like any other: the dialog routes it on to the application.
        client_->handle(WM_COMMAND, ID_HELP, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace carrier
