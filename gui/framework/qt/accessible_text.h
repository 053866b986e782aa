// SPDX-License-Identifier: MIT
// What a screen reader is told about text fields, where Qt's own account is
// wrong: Qt calls every line edit editable, read-only or not; a message
// carries the marks that keep its lines from breaking inside words; and a
// field that gets the focus reports its caret before its focus, so that a
// screen reader that follows the focus says nothing. And a read-only field
// that Tab skips is heard through the button that fills it.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <vector>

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

// In each group box of `controls` (a dialog's, in template order) with one
// read-only field that Tab skips and one push button, the button carries
// the field's text in its accessible description, which a screen reader
// speaks with the button.
void describe_buttons_by_their_fields(const std::vector<QWidget*>& controls);

// Called while a picker opened from `button` closes with `path`: the
// description says the path already, so that a screen reader following the
// keyboard back to the button hears it; it follows the field again once the
// program has used the choice. Nothing for another control.
void describe_coming_path(QWidget* button, const QString& path);

}  // namespace carrier
