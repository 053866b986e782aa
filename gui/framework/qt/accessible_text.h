// SPDX-License-Identifier: MIT
// What a screen reader is told about text fields, where Qt's own account is
// wrong: Qt calls every line edit editable, read-only or not; a message
// carries the marks that keep its lines from breaking inside words; and a
// field that gets the focus reports its caret before its focus, so that a
// screen reader that follows the focus says nothing.
#pragma once

#include <QObject>

namespace carrier {

// For the run of the program: read-only line edits and messages get the
// interfaces of this module, and every text field announces its focus
// before anything else it reports. Undone by the destructor.
class AccessibleTexts : public QObject {
public:
    AccessibleTexts();
    ~AccessibleTexts() override;
    AccessibleTexts(const AccessibleTexts&) = delete;
    AccessibleTexts& operator=(const AccessibleTexts&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace carrier
