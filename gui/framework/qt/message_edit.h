// SPDX-License-Identifier: MIT
// A read-only, multi-line edit control that shows a message as the
// platform does: wrapped at blanks only, selectable, copied as it is.
#pragma once

#include <QPlainTextEdit>

namespace carrier {

// Qt breaks lines wherever Unicode allows it, also inside "b/w"; the
// platform's edit control breaks at blanks only. The message is shown
// with a word joiner at every other break opportunity, and the joiners are
// gone again from what message() returns and from what is copied.
class MessageEdit : public QPlainTextEdit {
public:
    explicit MessageEdit(QWidget* parent);

    void set_message(const QString& message);
    const QString& message() const { return message_; }
    // The place in message() of `shown`, a place in the text shown.
    int message_offset(int shown) const;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString message_;
};

}  // namespace carrier
