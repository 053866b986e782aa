// SPDX-License-Identifier: MIT
// Windows-1252, the phone's character set: which characters it has, and
// the conversion between its bytes and Qt's text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QValidator>

class QLineEdit;

#include <optional>

namespace carrier {

// Qt's text in Windows-1252 (kabo/windows1252.h) and back. Nothing when
// `text` holds a character that Windows-1252 lacks.
std::optional<QByteArray> encode_windows1252(const QString& text);
QString decode_windows1252(const QByteArray& bytes);

// What a field in the phone's character set takes, typed or pasted: every
// character that a description takes (kabo::description_byte), in order,
// composed (NFC) first; a tab as a blank; a paste only up to its first
// line break; at most limit() characters in all. What
// it drops, the user is told at once: the platform's beep and, for refused
// characters, a short tooltip at the field naming them.
class Windows1252Validator : public QValidator {
public:
    explicit Windows1252Validator(QLineEdit* field);

    void set_limit(int characters) { limit_ = characters; }
    int limit() const { return limit_; }
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* field_;
    int limit_ = 32767;
    mutable QString accepted_;  // the field's text as last validated
};

// The platform's text limit of a field: kept by its Windows1252Validator
// where it has one, so that a paste is filtered before it is cut.
void limit_text(QLineEdit& field, int characters);

}  // namespace carrier
