// SPDX-License-Identifier: MIT
// kabo-en's windows on a real Wayland compositor: Qt's own title bar offers
// maximise and minimise on every window, and a compositor that maximises a
// window insists on the maximised size. Neither may end the program or hide
// a modal dialog for good; dialogs are the children of their owner.
#include <QGuiApplication>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <vector>

#include "error_dlg.h"
#include "gui_test_support.h"
#include "kabo/convert.h"

namespace {

// The sizes a window is given, in order.
class SizeLog : public QObject {
public:
    explicit SizeLog(QWidget& window) { window.installEventFilter(this); }
    const std::vector<QSize>& sizes() const { return sizes_; }
    bool grew_beyond(QSize fixed) const
    {
        for (QSize size : sizes_)
            if (size.width() > fixed.width() || size.height() > fixed.height()) return true;
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) sizes_.push_back(static_cast<QResizeEvent*>(event)->size());
        return false;
    }

private:
    std::vector<QSize> sizes_;
};

// What the title bar's maximise button does.
void click_maximise(QWidget& window)
{
    QWindow* native = window.windowHandle();
    native->setWindowStates(native->windowStates() ^ Qt::WindowMaximized);
}

// Maximises `window` as its title bar does, then has it painted again, as
// a key press does: the compositor sees the next frame. The window must
// come back to `fixed`, unmaximised, once the compositor has answered.
bool survives_maximise(QWidget& window, QSize fixed)
{
    SizeLog log(window);
    click_maximise(window);
    // The compositor answers with its maximised size first, then with the
    // normal state.
    if (!QTest::qWaitFor([&] { return log.grew_beyond(fixed); }, 10000)) {
        qWarning("the compositor never maximised the window");
        return false;
    }
    window.setWindowTitle(window.windowTitle());
    window.update();
    // Where Qt draws the frame, the window keeps no native maximum, so that
    // a maximise the compositor starts itself is never clamped (the guard
    // keeps the size); where the compositor draws it, minimum = maximum.
    const auto limits_kept = [&] {
        const bool qt_frame = !window.windowHandle()->frameMargins().isNull();
        return window.minimumSize() == fixed &&
               window.maximumSize() == (qt_frame ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : fixed);
    };
    const bool back = QTest::qWaitFor(
        [&] {
            return window.size() == fixed && window.windowHandle()->windowStates() == Qt::WindowNoState &&
                   limits_kept();
        },
        10000);
    if (!back) {
        QString sizes;
        for (QSize size : log.sizes()) sizes += QString(" %1x%2").arg(size.width()).arg(size.height());
        qWarning("not back at %dx%d: sizes%s, state %d, maximum %dx%d", fixed.width(), fixed.height(), qPrintable(sizes),
                 int(window.windowHandle()->windowStates()), window.maximumWidth(), window.maximumHeight());
    }
    return back;
}

}  // namespace

class tst_Wayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName().startsWith("wayland"), "not on Wayland"); }
    void main_window_survives_its_maximise_button();
    void dialogs_survive_maximise_and_come_back_from_minimise();
};

void tst_Wayland::main_window_survives_its_maximise_button()
{
    MainDialog main;
    QVERIFY(main.open());
    QWidget& window = *main.dlg.GetSafeHwnd();
    const QSize fixed = window.size();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int time = 0; time < 2; ++time) QVERIFY(survives_maximise(window, fixed));
    main.close();
}

void tst_Wayland::dialogs_survive_maximise_and_come_back_from_minimise()
{
    MainDialog main;
    QVERIFY(main.open());
    main.dlg.GetSafeHwnd()->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.dlg.GetSafeHwnd()));

    CErrorDlg dlg(&main.dlg, kabo::bitmap_too_large);
    bool maximise_survived = false;
    bool back_after_minimise = false;
    bool still_open = false;
    bool child_of_owner = false;
    ModalWatcher watcher(
        [&](QWidget* modal) {
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            child_of_owner = modal->windowHandle()->transientParent() == main.dlg.GetSafeHwnd()->windowHandle();
            maximise_survived = survives_maximise(*modal, modal->size());
            // The title bar's minimise button: the compositor hides the
            // dialog; it must be mapped again, still modal.
            int hidden = 0;
            int shown = 0;
            struct Count : QObject {
                int& hidden;
                int& shown;
                Count(int& h, int& s) : hidden(h), shown(s) {}
                bool eventFilter(QObject*, QEvent* e) override
                {
                    if (e->type() == QEvent::Hide) ++hidden;
                    if (e->type() == QEvent::Show) ++shown;
                    return false;
                }
            } count(hidden, shown);
            modal->installEventFilter(&count);
            modal->windowHandle()->setWindowState(Qt::WindowMinimized);
            back_after_minimise = QTest::qWaitFor(
                [&] { return shown > 0 && modal->isVisible() && QApplication::activeModalWidget() == modal; }, 10000);
            modal->removeEventFilter(&count);
            // Still the same modal dialog once the loop it runs in goes on:
            // the moment it was hidden must not have ended it (Qt 6.8 ends a
            // dialog's loop at every hide).
            QTimer::singleShot(0, modal, [&still_open, modal] {
                still_open = QApplication::activeModalWidget() == modal && modal->isVisible();
                press_escape(modal);
            });
        },
        60000);
    const int result = dlg.DoModal();
    QVERIFY(watcher.seen());
    QVERIFY(child_of_owner);
    QVERIFY(maximise_survived);
    QVERIFY2(back_after_minimise, "the minimised error dialog was not mapped again");
    QVERIFY2(still_open, "the error dialog ended when it was mapped again");
    QCOMPARE(result, IDCANCEL);
    main.close();
}

KABO_GUI_TEST_MAIN(tst_Wayland)
#include "tst_wayland.moc"
