// SPDX-License-Identifier: MIT
#include "qt/accessible_text.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <utility>

#include "qt/message_edit.h"

namespace carrier {
namespace {

// A text that can be read and selected, never changed.
class ReadOnlyText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role stays that of a text field; state() is what tells a reader that the text cannot be
    // changed.
    explicit ReadOnlyText(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    QAccessible::State state() const override
    {
        // The base class fills in the widget's general state first, so the flags set below it win
        // where the two differ.
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = false;
        state.readOnly = true;
        state.selectableText = true;
        // Taken from the widget's class, so that a Message reports several lines and a
        // ReadOnlyLine one.
        state.multiLine = qobject_cast<QPlainTextEdit*>(widget()) != nullptr;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        // The value goes through content(), so that a message is given without its marks; other
        // kinds, such as the name, stay with the base class.
        return kind == QAccessible::Value ? content() : QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed before the pointer becomes void*: the text interface is the second
        // base and may lie at another address than this.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // One selection at most. Equal ends mean that nothing is selected, so {0, 0} and {7, 7} both
    // count as none.
    int selectionCount() const override { return selected().first != selected().second ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        const auto [from, to] = index == 0 ? selected() : std::pair{0, 0};
        *start = from;
        *end = to;
    }
    int cursorPosition() const override { return caret(); }
    // The end is exclusive: 2 and 5 give the three characters from offset 2 on.
    QString text(int start, int end) const override { return content().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(content().size()); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
        // No attributes, over an empty range at the offset that was asked for.
        return {};
    }
    // Nothing of these changes a read-only text for a screen reader; the
    // keyboard still selects in it.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }

protected:
    // These three must agree: caret() and selected() count in characters of content(), since
    // clients pass such offsets back to text().
    virtual QString content() const = 0;
    virtual int caret() const = 0;
    virtual std::pair<int, int> selected() const = 0;
};

class ReadOnlyLine : public ReadOnlyText {
public:
    explicit ReadOnlyLine(QLineEdit* edit) : ReadOnlyText(edit) {}

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    QString content() const override { return edit()->text(); }
    int caret() const override { return edit()->cursorPosition(); }
    std::pair<int, int> selected() const override
    {
        // QLineEdit gives -1 where nothing is selected; that becomes {0, 0}, which
        // selectionCount() reads as no selection.
        const int start = edit()->selectionStart();
        return start < 0 ? std::pair{0, 0} : std::pair{start, edit()->selectionEnd()};
    }
};

// The message as it is, without the marks that only steer its line breaks.
class Message : public ReadOnlyText {
public:
    explicit Message(MessageEdit* edit) : ReadOnlyText(edit) {}

private:
    MessageEdit* edit() const { return static_cast<MessageEdit*>(widget()); }
    QString content() const override { return edit()->message(); }
    // The cursor's position counts the marks too, which content() leaves out, so it has to be
    // converted.
    int caret() const override { return edit()->message_offset(edit()->textCursor().position()); }
    std::pair<int, int> selected() const override
    {
        const QTextCursor cursor = edit()->textCursor();
        return {edit()->message_offset(cursor.selectionStart()), edit()->message_offset(cursor.selectionEnd())};
    }
};

// Qt calls this with the name of the object's class and then those of its bases, and takes over
// the interface returned. Null leaves the object to other factories and Qt's own.
QAccessibleInterface* read_only_texts(const QString& key, QObject* object)
{
    if (key == QLatin1String("QLineEdit")) {
        auto* edit = qobject_cast<QLineEdit*>(object);
        // Qt keeps the interface it gets for an object, so a field must be made read-only before
        // Qt first asks about it.
        if (edit != nullptr && edit->isReadOnly()) return new ReadOnlyLine(edit);
    }
    if (key == QLatin1String("QPlainTextEdit")) {
        // A plain QPlainTextEdit fails this cast and keeps Qt's own interface.
        if (auto* message = dynamic_cast<MessageEdit*>(object)) return new Message(message);
    }
    return nullptr;
}

}  // namespace

// The QApplication must exist already, since the filter is installed on it.
AccessibleTexts::AccessibleTexts()
{
    QAccessible::installFactory(read_only_texts);
    qApp->installEventFilter(this);
}

// The factory is a plain function that Qt would go on calling; the event filter goes with this
// object.
AccessibleTexts::~AccessibleTexts() { QAccessible::removeFactory(read_only_texts); }

bool AccessibleTexts::eventFilter(QObject* watched, QEvent* event)
{
    // Before the field handles the focus: a line edit that gets it by Tab
    // selects its text, and the caret and selection it reports then must
    // not come first. Qt's own focus report follows, about the same field.
    if (event->type() == QEvent::FocusIn &&
        (qobject_cast<QLineEdit*>(watched) != nullptr || qobject_cast<QPlainTextEdit*>(watched) != nullptr)) {
        QAccessibleEvent focus(watched, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    // The event goes on to the field, which has yet to take the focus itself.
    return false;
}

}  // namespace carrier
