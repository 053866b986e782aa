// SPDX-License-Identifier: MIT
#include "qt/message_edit.h"

#include <QMimeData>
#include <QTextBoundaryFinder>

namespace carrier {
namespace {

// Keeps two forms of one text: message_ holds the message as given, and the control shows it with
// a word joiner at each line break opportunity that does not follow a blank. Offsets and copied
// text go the other way, by leaving the joiners out.
constexpr QChar word_joiner(0x2060);

QString joined_except_at_blanks(const QString& text)
{
    QString shown;
    shown.reserve(text.size() * 2);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    // The finder gives -1 when it is done, and a boundary at the very end needs no joiner. "b/w"
    // breaks after the slash and becomes "b/", joiner, "w".
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
        shown += text.mid(from, at - from);
        if (!text[at - 1].isSpace()) shown += word_joiner;
        from = at;
    }
    shown += text.mid(from);
    return shown;
}

}  // namespace

MessageEdit::MessageEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void MessageEdit::set_message(const QString& message)
{
    message_ = message;
    setPlainText(joined_except_at_blanks(message));
}

int MessageEdit::message_offset(int shown) const
{
    const QString text = toPlainText();
    // Each joiner before `shown` is one place too many: the "w" of "b/w" is at 3 as shown and at 2
    // in the message.
    return shown - static_cast<int>(QStringView(text).left(shown).count(word_joiner));
}

QMimeData* MessageEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(textCursor().selectedText().remove(word_joiner));
    return data;
}

}  // namespace carrier
