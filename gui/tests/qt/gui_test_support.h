// SPDX-License-Identifier: MIT
// Helpers for the dialog program's tests: reaching the handlers, waiting for
// the modal dialogs that they open, and a main that sets the framework up.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "converter_app.h"
#include "converter_dlg.h"
#include "cwinapp.h"
#include "qt/framework_run.h"
#include "qt/wayland.h"

// The main dialog with its handlers reachable from the tests.
class TestConverterDlg : public CConverterDlg {
public:
    using CConverterDlg::m_destinationConfirmed;
    using CConverterDlg::m_hIcon;
    using CConverterDlg::OnConvert;
    using CConverterDlg::OnQueryDragIcon;
    using CConverterDlg::OnSelectDestination;
    using CConverterDlg::OnSelectSource;
};

// A live main dialog that is the application's main window, as while kabo-en
// runs; closed again with its members emptied.
struct MainDialog {
    bool open()
    {
        if (dlg.Create(IDD_CONVERTER_DIALOG) == FALSE) return false;
        theApp.m_pMainWnd = &dlg;
        return true;
    }
    void close()
    {
        theApp.m_pMainWnd = nullptr;
        dlg.DestroyWindow();
        dlg.m_source.Empty();
        dlg.m_destination.Empty();
        dlg.m_description.Empty();
        dlg.m_destinationConfirmed = false;
    }
    TestConverterDlg dlg;
};

inline QLineEdit* line_edit(const CWnd& window, int id) { return qobject_cast<QLineEdit*>(window.GetDlgItem(id)); }

// Waits, while the code under test runs a modal loop, for the first modal
// dialog (or popup menu) to appear, hands it to `handle` (which must close
// it) and gives up after `timeout_ms`, so that no test can hang.
class ModalWatcher {
public:
    enum Kind { dialog, popup };

    explicit ModalWatcher(std::function<void(QWidget*)> handle, int timeout_ms = 5000, Kind kind = dialog)
        : handle_(std::move(handle)), timeout_ms_(timeout_ms), kind_(kind)
    {
        clock_.start();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    bool seen() const { return seen_; }
    QString title() const { return title_; }
    QString text() const { return text_; }

private:
    void poll()
    {
        QWidget* modal = kind_ == popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer_.stop();
            seen_ = true;
            title_ = modal->windowTitle();
            if (auto* message = modal->findChild<QPlainTextEdit*>()) text_ = message->toPlainText();
            handle_(modal);
            return;
        }
        if (clock_.elapsed() > timeout_ms_) timer_.stop();
    }

    std::function<void(QWidget*)> handle_;
    int timeout_ms_;
    Kind kind_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool seen_ = false;
    QString title_;
    QString text_;
};

// Ways to close a dialog, as test rows carry them.
using Closer = void (*)(QWidget*);
Q_DECLARE_METATYPE(Closer)

inline void press_escape(QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }
inline void click_close_box(QWidget* w) { w->close(); }
inline void click_ok(QWidget* w) { QMetaObject::invokeMethod(w->findChild<QPushButton*>(), "click"); }

// Fails when a test left a window of the program open.
inline bool no_window_left_open()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) return false;
    return true;
}

// On Wayland the test program ends as kabo-en does there, without tearing
// Qt's Wayland platform down, which can hang for good.
#define KABO_GUI_TEST_MAIN(TestClass)                                    \
    int main(int argc, char** argv)                                      \
    {                                                                    \
        QApplication application(argc, argv);                            \
        carrier::FrameworkRun run;                                       \
        AfxWinInit(argc, argv);                                          \
        TestClass test;                                                  \
        const int status = QTest::qExec(&test, argc, argv);              \
        if (carrier::on_wayland()) carrier::end_without_teardown(status); \
        return status;                                                   \
    }
