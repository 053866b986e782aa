// SPDX-License-Identifier: MIT
// What the framework keeps on Qt for one run of the program.
#pragma once

#include <QIcon>
#include <QLocale>
#include <QTranslator>

#include <map>
#include <memory>

#include "afxtypes.h"
#include "qt/accessible_text.h"
#include "qt/event_trace.h"
#include "qt/focus_return.h"

namespace carrier {

// Lives from just after the QApplication is made until just before it goes:
// the toolkit's own texts in the language of the program's resources, the
// application's version and maker from its version block, the icons loaded
// so far, which every window that shows one shares, the event trace that a
// test may ask for, what screen readers are told of text fields, and the
// active window where Qt loses it.
class FrameworkRun {
public:
    FrameworkRun();
    ~FrameworkRun();
    FrameworkRun(const FrameworkRun&) = delete;
    FrameworkRun& operator=(const FrameworkRun&) = delete;

    // The run in progress; nullptr before it starts and after it ends.
    static FrameworkRun* current();

    // Icon resource `id` in its picture `size` pixels wide (else its
    // first); nullptr when there is no such icon. Valid for the run.
    HICON icon(UINT id, int size);

private:
    QTranslator framework_texts_;
    std::map<UINT, QIcon> icons_;
    std::unique_ptr<EventTrace> trace_;
    AccessibleTexts accessible_texts_;
    ActiveWindowKeeper active_window_keeper_;  // for tests that drive the program from outside
};

// The locale of a resource language identifier: 0x0407 is German (Germany).
// Languages that no resource of this program uses give the C locale.
QLocale resource_locale(WORD language);

}  // namespace carrier
