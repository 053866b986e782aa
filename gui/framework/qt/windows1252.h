// SPDX-License-Identifier: MIT
// Windows-1252, the phone's character set: which characters it has, and
// the conversion between its bytes and Qt's text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QValidator>

#include <optional>

namespace carrier {

// The byte that stands for `c`; nothing when Windows-1252 lacks it.
std::optional<unsigned char> toWindows1252(char16_t c);
// The character of `byte`; U+FFFD for the five bytes that have none.
char16_t fromWindows1252(unsigned char byte);

// Nothing when `text` holds a character that Windows-1252 lacks.
std::optional<QByteArray> encodeWindows1252(const QString& text);
QString decodeWindows1252(const QByteArray& bytes);

// Refuses any input, typed or pasted, with a character outside Windows-1252.
class Windows1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace carrier
