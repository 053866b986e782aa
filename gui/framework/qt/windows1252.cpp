// SPDX-License-Identifier: MIT
#include "qt/windows1252.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QToolTip>

#include "kabo/windows1252.h"

namespace carrier {

std::optional<QByteArray> encode_windows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const auto byte = kabo::to_windows1252(c.unicode());
        if (!byte) return std::nullopt;
        bytes.append(static_cast<char>(*byte));
    }
    return bytes;
}

QString decode_windows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        text.append(QChar(static_cast<char16_t>(kabo::from_windows1252(static_cast<unsigned char>(byte)))));
    return text;
}

Windows1252Validator::Windows1252Validator(QLineEdit* field) : QValidator(field), field_(field) {}

namespace {

bool is_line_break(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

QString shown(char32_t c)
{
    if (c == '\t') return QStringLiteral("tab");
    if (c < 0x20) return QStringLiteral("control character");
    return QString::fromUcs4(&c, 1);
}

}  // namespace

QValidator::State Windows1252Validator::validate(QString& input, int& pos) const
{
    // Text that the program sets is not the user's input: as the platform's
    // limit, this applies to what is typed, pasted or dropped only.
    if (field_ != nullptr && !field_->isModified()) {
        accepted_ = input;
        return Acceptable;
    }
    // What changed since the last time: between the text common to both
    // ends, the rest of the new text is what was typed or pasted.
    const QString& before = accepted_;
    qsizetype start = 0;
    while (start < input.size() && start < before.size() && input[start] == before[start]) ++start;
    qsizetype end = 0;
    while (end < input.size() - start && end < before.size() - start &&
           input[input.size() - 1 - end] == before[before.size() - 1 - end])
        ++end;
    const QString original = input.mid(start, input.size() - start - end);
    // Composed first (an accent sent as a combining mark is a character the
    // phone has), and a tab, which stands between words, as a blank.
    const QString inserted =
        original.normalized(QString::NormalizationForm_C).replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (inserted.isEmpty()) {
        accepted_ = input;
        return Acceptable;
    }

    const qsizetype room = std::max<qsizetype>(0, limit_ - (input.size() - original.size()));
    QString kept;
    QStringList refused;
    bool cut_at_line_break = false;
    bool too_long = false;
    for (const char32_t c : inserted.toUcs4()) {
        if (is_line_break(c)) {
            cut_at_line_break = true;
            break;
        }
        if (!kabo::description_byte(c)) {
            if (!refused.contains(shown(c))) refused << shown(c);
            continue;
        }
        if (kept.size() >= room) {
            too_long = true;
            break;
        }
        kept += QChar(static_cast<char16_t>(c));
    }
    if (kept != original) {
        input = input.left(start) + kept + input.right(end);
        pos = static_cast<int>(start + kept.size());
    }
    accepted_ = input;

    if (!refused.isEmpty() || cut_at_line_break || too_long) {
        QApplication::beep();
        QStringList told;
        if (!refused.isEmpty()) told << QStringLiteral("These characters cannot be used: ") + refused.join(' ');
        if (cut_at_line_break) told << QStringLiteral("Only the first line of a paste is taken.");
        if (!told.isEmpty() && field_ != nullptr)
            QToolTip::showText(field_->mapToGlobal(QPoint(0, field_->height())), told.join('\n'), field_);
    }
    return Acceptable;
}

void limit_text(QLineEdit& field, int characters)
{
    for (QObject* child : field.children()) {
        if (auto* filter = dynamic_cast<Windows1252Validator*>(child)) {
            filter->set_limit(characters);
            return;
        }
    }
    field.setMaxLength(characters);
}

}  // namespace carrier
