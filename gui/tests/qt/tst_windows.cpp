// SPDX-License-Identifier: MIT
// The windows as built from their templates: font and base units, pixel
// geometry, z-order, tab order and focus, window kinds, the system menu and
// the About box, and where a minimised window draws its icon.
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "about_dlg.h"
#include "cfiledialog.h"
#include "error_dlg.h"
#include "gui_test_support.h"
#include "kabo/convert.h"
#include "qt/dialog_units.h"
#include "qt/framework_run.h"
#include "resources.h"

// Builds the program's dialogs from their templates and compares the Qt widgets that result with
// sizes, texts and flags written out here. A test with a _data twin runs once per row, and QFETCH
// reads that row's columns. Where the call under test blocks in a modal window or a popup, a
// ModalWatcher is set up before it, because its callback has to act while that call is still
// running; what the callback sees goes into locals that are checked afterwards. State that
// outlives a dialog, namely theApp.m_pMainWnd and the runner of CFileDialog, is set and cleared
// again inside the test that uses it.
class tst_Windows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, so a leftover window is
    // charged to the row that left it and cannot take the focus from the next one.
    void cleanup() { QVERIFY2(no_window_left_open(), "a test left a window open"); }

    void dialog_font_gives_the_original_base_units();
    void only_an_extended_template_gives_weight_and_slant();
    void framework_texts_and_version_come_from_the_resources();
    void help_key_goes_through_the_dialog_to_the_application();
    void windows_have_their_template_sizes_data();
    void windows_have_their_template_sizes();
    void controls_lie_inside_their_boxes_unclipped_and_reachable_data();
    void controls_lie_inside_their_boxes_unclipped_and_reachable();
    void main_dialog_tab_order_focus_and_fields();
    void enter_presses_the_focused_button_else_convert();
    void window_kinds_follow_their_styles();
    void system_menu_ends_with_the_about_entry();
    void system_commands_0x10_to_0x1f_open_the_about_box_data();
    void system_commands_0x10_to_0x1f_open_the_about_box();
    void context_menu_is_the_system_menu_data();
    void context_menu_is_the_system_menu();
    void escape_and_close_end_the_main_dialog_data();
    void escape_and_close_end_the_main_dialog();
    void modal_dialog_comes_back_when_its_owner_is_activated();
    void minimised_icon_is_centred_rounding_toward_zero_data();
    void minimised_icon_is_centred_rounding_toward_zero();
};

void tst_Windows::dialog_font_gives_the_original_base_units()
{
    // QFontInfo reports the font the system really picked, not the one asked for, hence two
    // accepted families. The pixel sizes expected further down rest on this font giving base units
    // of 6 x 13.
    const QFont font = carrier::dialog_font(*AfxFindDialogTemplate(IDD_CONVERTER_DIALOG));
    const QString used = QFontInfo(font).family();
    QVERIFY2(used == "MS Sans Serif" || used == "DejaVu Sans Condensed", qPrintable(used));
    QCOMPARE(QFontInfo(font).pixelSize(), 11);
    const carrier::BaseUnits units = carrier::base_units(font);
    QCOMPARE(units.x, 6);
    QCOMPARE(units.y, 13);
    // Dialog units become pixels as x * 6 / 4 and y * 13 / 8. The first two results reappear in
    // the size table below, as the height of the main dialog and the width of the error dialog.
    QCOMPARE(MulDiv(231, 13, 8), 375);  // 375.375
    QCOMPARE(MulDiv(303, 6, 4), 455);   // 454.5 rounds away from zero
    // -18 / 4 is -4.5, and the half goes away from zero here too. Adding a half and rounding down
    // would give -4.
    QCOMPARE(MulDiv(-3, 6, 4), -5);
}

void tst_Windows::only_an_extended_template_gives_weight_and_slant()
{
    // A copy, so that the changes to the font and the extended flag do not reach the template the
    // other tests build from.
    DialogTemplate dialog = *AfxFindDialogTemplate(IDD_ABOUTBOX);
    dialog.font = {"MS Sans Serif", 8, 700, true};
    dialog.extended = false;
    // The font still asks for weight 700 and italic at this point; with extended off both must be
    // ignored. The same font is then read again with nothing changed but the flag.
    QVERIFY(!carrier::dialog_font(dialog).bold());
    QVERIFY(!carrier::dialog_font(dialog).italic());
    dialog.extended = true;
    QVERIFY(carrier::dialog_font(dialog).bold());
    QVERIFY(carrier::dialog_font(dialog).italic());
}

void tst_Windows::framework_texts_and_version_come_from_the_resources()
{
    QCOMPARE(AfxGetResourceScript().language, WORD{0x0407});
    QCOMPARE(carrier::resource_locale(0x0407), QLocale(QLocale::German, QLocale::Germany));
    // This language id gets the C locale, not the locale of the machine the test runs on.
    QCOMPARE(carrier::resource_locale(0x0401), QLocale::c());
    // The toolkit's own buttons speak the resources' language.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    QCOMPARE(QCoreApplication::applicationVersion(), QString("1.0"));
    QCOMPARE(QCoreApplication::organizationName(), QString("The KABO developers"));
}

void tst_Windows::help_key_goes_through_the_dialog_to_the_application()
{
    TestConverterDlg dlg;
    QVERIFY(dlg.Create(IDD_CONVERTER_DIALOG));
    // The dialog binds no ID_HELP; the application's map does.
    QVERIFY(dlg.FindMessageEntry(WM_COMMAND, ID_HELP) == nullptr);
    QVERIFY(theApp.FindMessageEntry(WM_COMMAND, ID_HELP) != nullptr);
    // The dialog's own map has no entry for the command, as just checked, so TRUE can come only
    // from passing it on. An id without a handler gives FALSE, which shows that TRUE is not the
    // answer to everything.
    QCOMPARE(dlg.OnCmdMsg(ID_HELP), TRUE);
    QCOMPARE(dlg.OnCmdMsg(4321), FALSE);
    QTest::keyClick(dlg.GetSafeHwnd(), Qt::Key_F1);
    // F1 must leave the dialog open, whatever the help command did.
    QVERIFY(dlg.GetSafeHwnd()->isVisible());
}

void tst_Windows::windows_have_their_template_sizes_data()
{
    QTest::addColumn<UINT>("id");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    // Sizes in pixels at base units of 6 x 13. If these rows fail together with the base unit
    // test, look at the font first and the templates second.
    QTest::newRow("main dialog") << UINT{IDD_CONVERTER_DIALOG} << QSize(480, 375) << "KABO - EN";
    QTest::newRow("About box") << UINT{IDD_ABOUTBOX} << QSize(372, 137) << "About KABO";
    QTest::newRow("error dialog") << UINT{IDD_ERROR_DIALOG} << QSize(455, 102) << "Error";
}

void tst_Windows::windows_have_their_template_sizes()
{
    QFETCH(UINT, id);
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    // A plain CDialog instead of the dialog's own class: what is measured comes from the template
    // alone, without any start-up code of a derived class.
    CDialog dlg(id);
    QVERIFY(dlg.Create(id));
    QWidget* window = dlg.GetSafeHwnd();
    QCOMPARE(window->size(), size);
    // Minimum and maximum are both compared, since a window with just one of them fixed could
    // still be resized in the other direction.
    QCOMPARE(window->minimumSize(), size);  // fixed: not resizable
    QCOMPARE(window->maximumSize(), size);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(QFontInfo(window->font()).pixelSize(), 11);
}

void tst_Windows::controls_lie_inside_their_boxes_unclipped_and_reachable_data()
{
    QTest::addColumn<UINT>("id");
    QTest::newRow("main dialog") << UINT{IDD_CONVERTER_DIALOG};
    QTest::newRow("About box") << UINT{IDD_ABOUTBOX};
    QTest::newRow("error dialog") << UINT{IDD_ERROR_DIALOG};
}

void tst_Windows::controls_lie_inside_their_boxes_unclipped_and_reachable()
{
    QFETCH(UINT, id);
    CDialog dlg(id);
    QVERIFY(dlg.Create(id));
    QWidget* window = dlg.GetSafeHwnd();
    const QList<QGroupBox*> boxes = window->findChildren<QGroupBox*>();
    // Direct children only, because a widget may have inner widgets of its own that are no
    // controls of the template. The group boxes are found here as siblings of the controls they
    // frame, so both geometries are in the dialog's coordinates and can be compared directly.
    for (QWidget* control : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name =
            control->metaObject()->className() + QString(" ") +
            (qobject_cast<QAbstractButton*>(control) ? qobject_cast<QAbstractButton*>(control)->text() : QString());
        QVERIFY2(window->rect().contains(control->geometry()), qPrintable(name + " leaves the dialog"));
        // For a box the position in the dialog is enough here; its title and its handling of the
        // mouse are checked in the loop at the end.
        if (qobject_cast<QGroupBox*>(control) != nullptr) continue;

        // Inside the box it starts in, whole.
        for (QGroupBox* box : boxes) {
            // The top left corner decides which box a control belongs to. A control that starts
            // outside the boxes has nothing to stick out of and passes.
            if (box->geometry().contains(control->geometry().topLeft()))
                QVERIFY2(box->geometry().contains(control->geometry()),
                         qPrintable(name + " sticks out of " + box->title()));
        }
        // A click on it reaches it, not a box.
        QWidget* hit = window->childAt(control->geometry().center());
        // childAt() gives the innermost widget at the point, so a hit on an inner part of the
        // control counts as well. It passes over widgets that are transparent for the mouse, as
        // the boxes must be.
        QVERIFY2(hit == control || control->isAncestorOf(hit), qPrintable(name + " is covered"));

        // Its text fits.
        const QFontMetrics metrics(control->font());
        // A label that shows a picture has no text to measure.
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->pixmap().isNull()) {
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
            QVERIFY2(metrics.height() <= label->height(), qPrintable(label->text()));
        }
        // A button needs 8 pixels beyond its text: a text 60 pixels wide asks for a button of at
        // least 68.
        if (auto* button = qobject_cast<QPushButton*>(control))
            QVERIFY2(metrics.horizontalAdvance(button->text()) + 8 <= button->width(), qPrintable(button->text()));
    }
    for (QGroupBox* box : boxes) {
        // Boxes and controls are siblings that overlap, so without this attribute a box lying
        // above a control would take its clicks.
        QVERIFY(box->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QFontMetrics metrics(box->font());
        QVERIFY2(metrics.horizontalAdvance(box->title()) < box->width(), qPrintable(box->title()));
    }
}

void tst_Windows::main_dialog_tab_order_focus_and_fields()
{
    TestConverterDlg dlg;
    QVERIFY(dlg.Create(IDD_CONVERTER_DIALOG));
    QWidget* window = dlg.GetSafeHwnd();

    // Right after the start the focus is on "Convert", the default button.
    QCOMPARE(window->focusWidget(), dlg.GetDlgItem(IDC_CONVERT));
    QVERIFY(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_CONVERT))->isDefault());

    QList<QWidget*> tab_stops;
    QWidget* next = dlg.GetDlgItem(IDC_CONVERT);
    // The focus chain is a ring that also holds hidden widgets and ones Tab does not stop at,
    // hence the filter. The walk starts and ends at "Convert", and so the test has to stand at the
    // bottom of the loop: at the top it would end the walk before the first step.
    do {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible()) tab_stops << next;
        next = next->nextInFocusChain();
    } while (next != dlg.GetDlgItem(IDC_CONVERT));
    QCOMPARE(tab_stops, (QList<QWidget*>{dlg.GetDlgItem(IDC_CONVERT), dlg.GetDlgItem(IDC_SELECT_SOURCE),
                                         dlg.GetDlgItem(IDC_SELECT_DESTINATION), dlg.GetDlgItem(IDC_DESCRIPTION)}));

    for (int id : {IDC_SOURCE, IDC_DESTINATION}) {
        QVERIFY(line_edit(dlg, id)->isReadOnly());
        // Read-only alone would still let Tab stop at the two path fields; they are missing from
        // the list above because their focus policy leaves Tab out.
        QVERIFY(!(line_edit(dlg, id)->focusPolicy() & Qt::TabFocus));
    }
    QVERIFY(!line_edit(dlg, IDC_DESCRIPTION)->isReadOnly());
    // insert() puts text in as typing does, so the field's length limit applies: of 40 characters
    // 31 stay.
    line_edit(dlg, IDC_DESCRIPTION)->insert(QString(40, 'a'));
    QCOMPARE(line_edit(dlg, IDC_DESCRIPTION)->text(), QString(31, 'a'));

    QCOMPARE(dlg.OnQueryDragIcon(), dlg.m_hIcon);
    QVERIFY(dlg.m_hIcon != nullptr);
    QCOMPARE(dlg.m_hIcon->availableSizes().front(), QSize(32, 32));
    QVERIFY(!window->windowIcon().isNull());

    // At 200 % each pixel of the 16-colour picture is repeated, never blended.
    const QImage plain = dlg.m_hIcon->pixmap(QSize(32, 32), 1.0).toImage();
    // The same 32 x 32 size is asked for at a device pixel ratio of 2, which gives 64 x 64 real
    // pixels. The pixel at (5, 7) must then equal (2, 3) of the plain picture; smoothing would
    // produce colours between neighbours and break the equality.
    const QImage doubled = dlg.m_hIcon->pixmap(QSize(32, 32), 2.0).toImage();
    QCOMPARE(doubled.size(), QSize(64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) QCOMPARE(doubled.pixel(x, y), plain.pixel(x / 2, y / 2));
}

void tst_Windows::enter_presses_the_focused_button_else_convert()
{
    MainDialog main;
    QVERIFY(main.open());
    QWidget* window = main.dlg.GetSafeHwnd();
    window->activateWindow();
    // Key presses and focus changes count on an active window, and activation is granted by the
    // platform some time after the request.
    QVERIFY(QTest::qWaitForWindowActive(window));
    int pickers = 0;
    // Stands in for running the file picker: it counts the call and answers as if the user had
    // cancelled, so no picker opens and no field changes.
    CFileDialog::SetRunner([&](QFileDialog&) {
        ++pickers;
        return int{QDialog::Rejected};
    });

    // From the description field Enter reaches the default button, "Convert".
    QWidget* description = main.dlg.GetDlgItem(IDC_DESCRIPTION);
    description->setFocus();
    // Has to exist before the key press. No source is selected, so "Convert" answers with an error
    // dialog, which press_escape closes again.
    ModalWatcher error(press_escape);
    QTest::keyClick(description, Qt::Key_Return);
    QTRY_VERIFY(error.seen());
    QCOMPARE(error.text(), QString("Please select a source file!"));

    // On a "Select File" button Enter presses that button.
    main.dlg.GetDlgItem(IDC_SELECT_DESTINATION)->setFocus();
    QTest::keyClick(main.dlg.GetDlgItem(IDC_SELECT_DESTINATION), Qt::Key_Return);
    // The count covers both key presses. Exactly 1 means that Enter in the description field
    // opened no picker and that Enter on this button did not go to "Convert".
    QCOMPARE(pickers, 1);
    // The runner refers to the local counter and must be gone before this function ends.
    CFileDialog::SetRunner({});
    main.close();
}

void tst_Windows::window_kinds_follow_their_styles()
{
    CDialog main(IDD_CONVERTER_DIALOG);
    QVERIFY(main.Create(IDD_CONVERTER_DIALOG));
    const Qt::WindowFlags main_flags = main.GetSafeHwnd()->windowFlags();
    // The type is compared under the mask because Qt::Dialog contains the bit of Qt::Window:
    // testing that bit alone would accept either kind.
    QCOMPARE(main_flags & Qt::WindowType_Mask, Qt::Window);  // its own task-bar entry
    QVERIFY(main_flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(main_flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(main_flags & Qt::WindowMaximizeButtonHint));

    for (UINT id : {UINT{IDD_ABOUTBOX}, UINT{IDD_ERROR_DIALOG}}) {
        CDialog dlg(id);
        // The main dialog is given as owner, which the parentWidget() check below depends on. It
        // is also declared outside the loop, so it outlives both dialogs.
        QVERIFY(dlg.Create(id, &main));
        const Qt::WindowFlags flags = dlg.GetSafeHwnd()->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowMinimizeButtonHint)));
        QCOMPARE(dlg.GetSafeHwnd()->parentWidget(), main.GetSafeHwnd());
        // Without a system menu in the window there is none to hand out either.
        QCOMPARE(dlg.GetSystemMenu(FALSE), nullptr);
    }
}

void tst_Windows::system_menu_ends_with_the_about_entry()
{
    TestConverterDlg dlg;
    QVERIFY(dlg.Create(IDD_CONVERTER_DIALOG));
    dlg.DestroyWindow();
    QVERIFY(dlg.Create(IDD_CONVERTER_DIALOG));  // a new window, a new menu
    const auto& items = dlg.GetSystemMenu(FALSE)->Items();
    // One entry after two windows from the same object: the second menu starts afresh and does not
    // gain a second About entry.
    QCOMPARE(std::count_if(items.begin(), items.end(), [](const CMenu::Item& i) { return i.id == IDM_ABOUTBOX; }), 1);
    // Guards the index size() - 2 in the next check, which would wrap round on a shorter list.
    QVERIFY(items.size() >= 2);
    QCOMPARE(items[items.size() - 2].flags, MF_SEPARATOR);
    QCOMPARE(items.back().flags, MF_STRING);
    QCOMPARE(items.back().id, UINT{IDM_ABOUTBOX});
    QCOMPARE(items.back().text, std::string("About KABO"));
}

void tst_Windows::system_commands_0x10_to_0x1f_open_the_about_box_data()
{
    QTest::addColumn<UINT>("command");
    QTest::addColumn<bool>("about");
    // The low four bits of a system command belong to the platform and are masked off before
    // comparing. 0x1F & 0xFFF0 is 0x10 and counts as the About command, while 0x20 stays 0x20 and
    // 0x0F becomes 0. The rows are the two ends of the range and their neighbours outside it.
    QTest::newRow("0x10") << UINT{0x10} << true;
    QTest::newRow("0x1F") << UINT{0x1F} << true;
    QTest::newRow("0x20") << UINT{0x20} << false;
    QTest::newRow("0x0F") << UINT{0x0F} << false;
}

void tst_Windows::system_commands_0x10_to_0x1f_open_the_about_box()
{
    QFETCH(UINT, command);
    QFETCH(bool, about);
    TestConverterDlg dlg;
    QVERIFY(dlg.Create(IDD_CONVERTER_DIALOG));
    // Makes this dialog the application's main window while the command runs; the callback expects
    // the About box to be owned by it.
    theApp.m_pMainWnd = &dlg;
    QString shown;
    ModalWatcher watcher(
        [&](QWidget* box) {
            shown = box->windowTitle();
            QCOMPARE(box->parentWidget(), dlg.GetSafeHwnd());
            QVERIFY(box->findChild<QLabel*>() != nullptr);
            QCOMPARE(box->focusWidget(), box->findChild<QPushButton*>());
            QTest::keyClick(box, Qt::Key_Return);  // OK is the default button
        },
        about ? 5000 : 300);
    // The About box runs modally inside SendMessage, or not at all: once it
    // returns there is nothing more to wait for.
    dlg.SendMessage(WM_SYSCOMMAND, command, 0);
    // Cleared before the checks, not after them: a failed QCOMPARE returns from the function at
    // once, and the pointer would then outlive the local dialog.
    theApp.m_pMainWnd = nullptr;
    QCOMPARE(watcher.seen(), about);
    if (about) QCOMPARE(shown, QString("About KABO"));
    QVERIFY(dlg.GetSafeHwnd()->isVisible());  // default processing of 0x20 does nothing
}

void tst_Windows::context_menu_is_the_system_menu_data()
{
    QTest::addColumn<int>("way");  // 0: the right button, 1: Shift+F10, 2: the Menu key
    QTest::newRow("right button") << 0;
    QTest::newRow("Shift+F10") << 1;
    QTest::newRow("Menu key") << 2;
}

void tst_Windows::context_menu_is_the_system_menu()
{
    TestConverterDlg dlg;
    QVERIFY(dlg.Create(IDD_CONVERTER_DIALOG));
    QWidget* window = dlg.GetSafeHwnd();
    QStringList entries;
    QString active_at_first;
    QString about_title;
    // Both watchers must be waiting before the menu opens. The one for the menu chooses the last
    // entry, which opens the About box, and this one closes that box again.
    ModalWatcher about([&](QWidget* box) {
        about_title = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    ModalWatcher menu(
        [&](QWidget* popup) {
            auto* qmenu = qobject_cast<QMenu*>(popup);
            QVERIFY(qmenu != nullptr);
            for (QAction* action : qmenu->actions()) entries << (action->isSeparator() ? "-" : action->text());
            // Read before setActiveAction() below replaces it, since the question is what was
            // selected when the menu appeared.
            active_at_first = qmenu->activeAction() != nullptr ? qmenu->activeAction()->text() : QString();
            qmenu->setActiveAction(qmenu->actions().back());
            QTest::keyClick(qmenu, Qt::Key_Return);
        },
        5000, ModalWatcher::popup);
    QFETCH(int, way);
    if (way == 1) {
        // Shift+F10 on a field, where it comes first.
        QWidget* field = dlg.GetDlgItem(IDC_DESCRIPTION);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
    }
    else {
        const auto reason = way == 0 ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard;
        // The event takes the position twice, in the window's and in the screen's coordinates. The
        // reason tells the mouse from the Menu key.
        QContextMenuEvent opened(reason, QPoint(400, 300), window->mapToGlobal(QPoint(400, 300)));
        QApplication::sendEvent(window, &opened);
    }
    // The chosen entry may take effect after the menu has closed, so events are processed until
    // the About box has been seen.
    QTRY_VERIFY(about.seen());
    QCOMPARE(entries.mid(entries.size() - 2), (QStringList{"-", "About KABO"}));
    // By the keyboard on its first item, as the platform's system menu;
    // by the mouse on none, as any menu the mouse opens.
    QCOMPARE(active_at_first, way == 0 ? QString() : entries.front());
    QCOMPARE(about_title, QString("About KABO"));
}

void tst_Windows::escape_and_close_end_the_main_dialog_data()
{
    QTest::addColumn<Closer>("close");
    QTest::newRow("Escape") << Closer(press_escape);
    QTest::newRow("close box") << Closer(click_close_box);
}

void tst_Windows::escape_and_close_end_the_main_dialog()
{
    QFETCH(Closer, close);
    TestConverterDlg dlg;
    ModalWatcher watcher(close);
    // DoModal() returns once the watcher has closed the dialog, and both ways of closing it must
    // count as Cancel.
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QVERIFY(watcher.seen());
    // The C++ object is still alive here, but its window must be gone.
    QCOMPARE(dlg.GetSafeHwnd(), nullptr);
}

void tst_Windows::modal_dialog_comes_back_when_its_owner_is_activated()
{
    // A compositor may hide a modal dialog without a word to the program
    // (KWin's minimise on Wayland) or activate its blocked owner: the
    // dialog must come back to the front with the keyboard, or the
    // program can no longer be used.
    MainDialog main;
    QVERIFY(main.open());
    QWidget* owner = main.dlg.GetSafeHwnd();
    owner->show();
    QVERIFY(QTest::qWaitForWindowActive(owner));
    CErrorDlg dlg(&main.dlg, kabo::bitmap_too_large);
    // The results are kept here and checked after DoModal(). A QVERIFY failing inside the callback
    // would return from the callback alone and skip press_escape, leaving the modal loop running.
    bool active_first = false;
    bool back = false;
    ModalWatcher watcher([&](QWidget* modal) {
        // The dialog must have had the keyboard once before the owner is activated; otherwise its
        // first activation could pass for its return.
        active_first = QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == modal->windowHandle(); });
        bool owner_had_it = false;
        // The owner may hold the focus too briefly for polling to notice, so the signal records
        // it.
        const QMetaObject::Connection seen = QObject::connect(
            qGuiApp, &QGuiApplication::focusWindowChanged,
            [&](QWindow* focus) { owner_had_it = owner_had_it || focus == owner->windowHandle(); });
        owner->windowHandle()->requestActivate();
        // Both conditions are needed. Right after the request the dialog still has the focus, and
        // asking for that alone would succeed before anything had happened.
        back = QTest::qWaitFor(
            [&] { return owner_had_it && QGuiApplication::focusWindow() == modal->windowHandle(); });
        // The slot refers to a local of this callback and must not be called once it has returned.
        QObject::disconnect(seen);
        // The test fails in this case as well; the warning tells a platform that ignored the
        // request from a dialog that stayed behind.
        if (!owner_had_it) qWarning("the platform never activated the owner");
        press_escape(modal);
    });
    dlg.DoModal();
    QVERIFY(watcher.seen());
    QVERIFY(active_first);
    QVERIFY2(back, "the dialog did not come back after its owner was activated");
    main.close();
}

void tst_Windows::minimised_icon_is_centred_rounding_toward_zero_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The rows follow (extent - 32 + 1) / 2 with integer division. 36 gives 5 / 2 = 2, 33 gives 2
    // / 2 = 1, and 32 gives 1 / 2 = 0. For 0 it is -31 / 2 = -15, where rounding down would give
    // -16.
    QTest::newRow("36 x 36") << 36 << 36 << 2 << 2;
    QTest::newRow("33 wide") << 33 << 36 << 1 << 2;
    QTest::newRow("0 wide") << 0 << 32 << -15 << 0;
    QTest::newRow("0 x 0") << 0 << 0 << -15 << -15;
}

void tst_Windows::minimised_icon_is_centred_rounding_toward_zero()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, x);
    QFETCH(int, y);
    const CPoint at =
        MinimizedIconOrigin(CRect{0, 0, width, height}, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    QCOMPARE(at.x, x);
    QCOMPARE(at.y, y);
}

// The class has Q_OBJECT and is defined in a .cpp file, so its generated meta-object code has to
// be included below; the test would not link without it.
KABO_GUI_TEST_MAIN(tst_Windows)
#include "tst_windows.moc"
