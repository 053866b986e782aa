// SPDX-License-Identifier: MIT
#include "qt/dialog_template.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cwnd.h"
#include "qt/icon_images.h"
#include "qt/message_edit.h"
#include "qt/windows1252.h"

namespace carrier {
namespace {

// An unknown icon id or one without images still gives a label, only an empty one, so
// build_control always has a widget to place and keeps the template's size for it.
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
        // DDX_Text and the screen reader's interface recognise a message by this class, so the
        // choice made here also decides how its text is exchanged and announced.
        QPlainTextEdit* edit = read_only ? new MessageEdit(parent) : new QPlainTextEdit(parent);
        edit->setReadOnly(read_only);
        if (!border) {
            // Without a border the text reads like a label on the dialog.
            edit->setFrameShape(QFrame::NoFrame);
            // The viewport paints a background of its own, which would show as a box on the
            // dialog.
            edit->viewport()->setAutoFillBackground(false);
            edit->setBackgroundRole(QPalette::Window);
        }
        // Qt's default margin would push the text in from the edge of the template's rectangle.
        edit->document()->setDocumentMargin(0);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        if ((control.style & WS_VSCROLL) == 0) edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Has to follow setReadOnly, which sets interaction flags of its own. Selection by
        // keyboard is included so that a message can be copied without the mouse.
        edit->setTextInteractionFlags(read_only ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                : Qt::TextEditorInteraction);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(read_only);
    edit->setFrame(border);
    // The field owns the validator. Fields of the other encoding take paths, whose characters are
    // not limited to this set.
    if (control.encoding == TextEncoding::windows1252) edit->setValidator(new Windows1252Validator(edit));
    return edit;
}

}  // namespace

Qt::WindowFlags window_flags(const DialogTemplate& dialog)
{
    Qt::WindowFlags flags = (dialog.ex_style & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint drops the default title bar hints, so the window asks just for what the
    // styles below add.
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    // WS_CAPTION consists of two bits, one of them WS_BORDER. Testing for nonzero would give a
    // title to a window that merely has a border, hence the comparison with the whole mask.
    if ((dialog.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if ((dialog.style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((dialog.style & WS_SYSMENU) != 0 && (dialog.style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

// Title, system menu and minimize box repeat the tests in window_flags, so a change to one of
// these belongs in both functions.
Frame frame_of(const DialogTemplate& dialog)
{
    Frame frame;
    frame.title = (dialog.style & WS_CAPTION) == WS_CAPTION;
    frame.system_menu = (dialog.style & WS_SYSMENU) != 0;
    frame.minimize_box = frame.system_menu && (dialog.style & WS_MINIMIZEBOX) != 0;
    frame.maximize_box = frame.system_menu && (dialog.style & WS_MAXIMIZEBOX) != 0;
    return frame;  // a dialog template's window is never resizable
}

// The dialog becomes the Qt parent and owner of the widget; the returned pointer must not be
// deleted by the caller while the dialog lives.
QWidget* build_control(QWidget& dialog, const ControlTemplate& control, BaseUnits units,
                       const std::function<void(int id)>& clicked)
{
    const QString text = QString::fromUtf8(control.text);
    QWidget* widget = nullptr;
    switch (control.control_class) {
    case ControlClass::button:
        // The button type is a number in the low bits, not a set of flags: BS_GROUPBOX is 7 and
        // BS_DEFPUSHBUTTON is 1, so a plain bit test would take a group box for a default button.
        if ((control.style & BS_TYPEMASK) == BS_GROUPBOX) {
            widget = new QGroupBox(text, &dialog);
            // The controls inside the frame are children of the dialog, not of the box, so a box
            // stacked above them would otherwise take their clicks.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The title sits in the frame's top line, as on the original platform.
            widget->setStyleSheet(QString("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                                          " margin-top: %1px; }"
                                          "QGroupBox::title { subcontrol-origin: margin; left: %2px;"
                                          " padding: 0 2px; }")
                                      .arg(units.y / 2)
                                      .arg(units.x));
        }
        else {
            auto* button = new QPushButton(text, &dialog);
            // With this, Enter presses the button that has the focus, and the default mark returns
            // to the template's default button when the focus leaves the buttons.
            button->setAutoDefault(true);
            button->setDefault((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            const int id = control.id;
            // The callback and the id are captured by value, so neither the caller's function
            // object nor the template has to outlive this call.
            QObject::connect(button, &QPushButton::clicked, &dialog, [clicked, id] { clicked(id); });
            widget = button;
        }
        break;
    case ControlClass::edit: widget = edit_control(&dialog, control); break;
    case ControlClass::static_control:
        if ((control.style & SS_TYPEMASK) == SS_ICON) {
            widget = icon_control(&dialog, control.icon);
        }
        else {
            auto* label = new QLabel(text, &dialog);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            widget = label;
        }
        break;
    }
    QRect area = map_dialog_rect(control.x, control.y, control.cx, control.cy, units);
    // A label without a pixmap, be it text or a missing icon, keeps the mapped size. The size is
    // taken in device independent pixels, because a pixmap made for a ratio of 2 has twice as many
    // pixels as the layout should give it.
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->pixmap().isNull())
        area.setSize(label->pixmap().deviceIndependentSize().toSize());  // an icon control takes its icon's size
    widget->setGeometry(area);
    // describe_buttons_by_their_fields looks for read-only line edits without Qt::TabFocus, so the
    // click-only policy below is also what lets a button speak for its field.
    if ((control.style & WS_TABSTOP) != 0) {
        widget->setFocusPolicy(Qt::StrongFocus);
    }
    else if (control.control_class == ControlClass::edit) {
        widget->setFocusPolicy(Qt::ClickFocus);  // selectable with the mouse, skipped by Tab
    }
    else {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    // A child made visible here appears only together with its dialog, while one hidden here stays
    // hidden when the dialog is shown.
    widget->setVisible((control.style & WS_VISIBLE) != 0);
    if (control.accessible_name != nullptr) widget->setAccessibleName(QString::fromUtf8(control.accessible_name));
    // Files dropped on a field are the window's to take, as for the
    // platform's edit controls, never text for the field.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setAcceptDrops(false);
    // Connected before the field receives any text, so the first path set by DDX_Text reaches the
    // tooltip too.
    if (auto* line = qobject_cast<QLineEdit*>(widget); line != nullptr && line->isReadOnly()) {
        // A path wider than its field shows its beginning; the tooltip shows it whole.
        QObject::connect(line, &QLineEdit::textChanged, line, [line](const QString& text) { line->setToolTip(text); });
    }
    // The description is read from message() rather than the document's text, which also holds the
    // marks that steer line breaks.
    if (auto* message = dynamic_cast<MessageEdit*>(widget)) {
        // A screen reader speaks the message as what the dialog is about.
        QObject::connect(message, &QPlainTextEdit::textChanged, &dialog,
                         [&dialog, message] { dialog.setAccessibleDescription(message->message()); });
    }
    return widget;
}

}  // namespace carrier
