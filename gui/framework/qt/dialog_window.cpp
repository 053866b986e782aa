// SPDX-License-Identifier: MIT
#include "qt/dialog_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <vector>

#include "cwnd.h"
#include "qt/icon_images.h"
#include "qt/message_edit.h"
#include "qt/window_manager.h"
#include "qt/window_states.h"
#include "qt/windows1252.h"

namespace carrier {
namespace {

// The property of a button that names the read-only field it fills.
constexpr const char* filled_field = "carrier_filled_field";

void describe_by_field(QWidget& button, const QLineEdit& field, const QString& text)
{
    const QString description = text.isEmpty() ? QString() : field.accessibleName() + ": " + text;
    if (button.accessibleDescription() != description) button.setAccessibleDescription(description);
}

}  // namespace
namespace {

Qt::WindowFlags window_flags(const DialogTemplate& dialog)
{
    Qt::WindowFlags flags = (dialog.ex_style & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if ((dialog.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if ((dialog.style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((dialog.style & WS_SYSMENU) != 0 && (dialog.style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

Frame frame_of(const DialogTemplate& dialog)
{
    Frame frame;
    frame.title = (dialog.style & WS_CAPTION) == WS_CAPTION;
    frame.system_menu = (dialog.style & WS_SYSMENU) != 0;
    frame.minimize_box = frame.system_menu && (dialog.style & WS_MINIMIZEBOX) != 0;
    frame.maximize_box = frame.system_menu && (dialog.style & WS_MAXIMIZEBOX) != 0;
    return frame;  // a dialog template's window is never resizable
}

QLabel* icon_control(QWidget* parent, UINT icon_id)
{
    auto* label = new QLabel(parent);
    if (const IconResource* icon = AfxFindIcon(icon_id); icon != nullptr && !icon->images.empty()) {
        label->setPixmap(sharp_pixmap(to_image(icon->images.front()), parent->devicePixelRatioF()));
    }
    return label;
}

QWidget* edit_control(QWidget* parent, const ControlTemplate& control)
{
    const bool read_only = (control.style & ES_READONLY) != 0;
    const bool border = (control.style & WS_BORDER) != 0;
    if ((control.style & ES_MULTILINE) != 0) {
        QPlainTextEdit* edit = read_only ? new MessageEdit(parent) : new QPlainTextEdit(parent);
        edit->setReadOnly(read_only);
        if (!border) {
            // Without a border the text reads like a label on the dialog.
            edit->setFrameShape(QFrame::NoFrame);
            edit->viewport()->setAutoFillBackground(false);
            edit->setBackgroundRole(QPalette::Window);
        }
        edit->document()->setDocumentMargin(0);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        if ((control.style & WS_VSCROLL) == 0) edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setTextInteractionFlags(read_only ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                : Qt::TextEditorInteraction);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(read_only);
    edit->setFrame(border);
    if (control.encoding == TextEncoding::windows1252) edit->setValidator(new Windows1252Validator(edit));
    return edit;
}

}  // namespace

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
    QWidget* previous = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = create_control(control);
        controls_.emplace_back(&control, widget);
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
    // Group boxes frame their controls from underneath, wherever the
    // template lists them, and let every click through to the controls.
    for (const auto& [control, widget] : controls_)
        if (qobject_cast<QGroupBox*>(widget) != nullptr) widget->lower();
    describe_buttons_by_their_fields();
}

void DialogWindow::describe_buttons_by_their_fields()
{
    // A read-only field that Tab skips is heard only by a screen reader
    // user who goes looking for it. The push button of its group box (the
    // one that fills it) carries its text as the accessible description,
    // which a screen reader speaks with the button: after a pick, the focus
    // is back on the button, and the chosen path is heard.
    for (const auto& [group, box] : controls_) {
        if (qobject_cast<QGroupBox*>(box) == nullptr) continue;
        const QRect inside = box->geometry();
        std::vector<QLineEdit*> fields;
        std::vector<QPushButton*> buttons;
        for (const auto& [control, widget] : controls_) {
            if (widget == box || !inside.contains(widget->geometry())) continue;
            if (auto* line = qobject_cast<QLineEdit*>(widget);
                line != nullptr && line->isReadOnly() && (line->focusPolicy() & Qt::TabFocus) == 0)
                fields.push_back(line);
            if (auto* push = qobject_cast<QPushButton*>(widget)) buttons.push_back(push);
        }
        if (fields.size() != 1 || buttons.size() != 1) continue;  // which button fills which field is unclear
        QLineEdit* field = fields.front();
        QPushButton* button = buttons.front();
        button->setProperty(filled_field, QVariant::fromValue<QObject*>(field));
        connect(field, &QLineEdit::textChanged, button,
                [field, button](const QString& text) { describe_by_field(*button, *field, text); });
    }
}

void describe_coming_path(QWidget* button, const QString& path)
{
    auto* field =
        button != nullptr ? qobject_cast<QLineEdit*>(button->property(filled_field).value<QObject*>()) : nullptr;
    if (field == nullptr) return;
    describe_by_field(*button, *field, path);
    // As the field says once the program has had its say, whatever it did
    // with the path.
    QTimer::singleShot(0, button, [button, field = QPointer<QLineEdit>(field)] {
        if (field != nullptr) describe_by_field(*button, *field, field->text());
    });
}

QWidget* DialogWindow::create_control(const ControlTemplate& control)
{
    const QString text = QString::fromUtf8(control.text);
    QWidget* widget = nullptr;
    switch (control.control_class) {
    case ControlClass::button:
        if ((control.style & BS_TYPEMASK) == BS_GROUPBOX) {
            widget = new QGroupBox(text, this);
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The title sits in the frame's top line, as on the original platform.
            widget->setStyleSheet(QString("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                                          " margin-top: %1px; }"
                                          "QGroupBox::title { subcontrol-origin: margin; left: %2px;"
                                          " padding: 0 2px; }")
                                      .arg(units_.y / 2)
                                      .arg(units_.x));
        }
        else {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(true);
            button->setDefault((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            const int id = control.id;
            connect(button, &QPushButton::clicked, this,
                    [this, id] { client_->handle(WM_COMMAND, static_cast<WPARAM>(id), 0); });
            widget = button;
        }
        break;
    case ControlClass::edit: widget = edit_control(this, control); break;
    case ControlClass::static_control:
        if ((control.style & SS_TYPEMASK) == SS_ICON) {
            widget = icon_control(this, control.icon);
        }
        else {
            auto* label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            widget = label;
        }
        break;
    }
    QRect area = map_dialog_rect(control.x, control.y, control.cx, control.cy, units_);
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->pixmap().isNull())
        area.setSize(label->pixmap().deviceIndependentSize().toSize());  // an icon control takes its icon's size
    widget->setGeometry(area);
    if ((control.style & WS_TABSTOP) != 0) {
        widget->setFocusPolicy(Qt::StrongFocus);
    }
    else if (control.control_class == ControlClass::edit) {
        widget->setFocusPolicy(Qt::ClickFocus);  // selectable with the mouse, skipped by Tab
    }
    else {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    widget->setVisible((control.style & WS_VISIBLE) != 0);
    if (control.accessible_name != nullptr) widget->setAccessibleName(QString::fromUtf8(control.accessible_name));
    // Files dropped on a field are the window's to take, as for the
    // platform's edit controls, never text for the field.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setAcceptDrops(false);
    if (auto* line = qobject_cast<QLineEdit*>(widget); line != nullptr && line->isReadOnly()) {
        // A path wider than its field shows its beginning; the tooltip shows it whole.
        connect(line, &QLineEdit::textChanged, line, [line](const QString& text) { line->setToolTip(text); });
    }
    if (auto* message = dynamic_cast<MessageEdit*>(widget)) {
        // A screen reader speaks the message as what the dialog is about.
        connect(message, &QPlainTextEdit::textChanged, this,
                [this, message] { setAccessibleDescription(message->message()); });
    }
    return widget;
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
    // opens where the dialog is clicked with the right button instead.
    open_system_menu(event->globalPos());
}

void DialogWindow::open_system_menu(QPoint at)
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
    if (QAction* chosen = menu.exec(at); chosen != nullptr) client_->handle(WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The keyboard's way to a context menu where no Menu key is: on
        // whichever control has the focus, at that control.
        QWidget* focused = focusWidget() != nullptr ? focusWidget() : this;
        open_system_menu(focused->mapToGlobal(QPoint(0, focused->height())));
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
