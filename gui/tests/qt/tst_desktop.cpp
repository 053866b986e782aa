// SPDX-License-Identifier: MIT
// What a desktop user expects of kabo-en beyond its templates: names for a
// screen reader, whole paths in tooltips, Tab in template order from any
// control, a default button unlike the focused one, messages broken at
// blanks, German pickers whose columns fit, and files given by "Open with"
// or dropped on the window.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstdio>
#include <vector>

#include "cfiledialog.h"
#include "error_dlg.h"
#include "gui_test_support.h"
#include "kabo/convert.h"
#include "test_files.h"

using namespace kabo_test;

namespace {

// The name the system's shared-mime-info gives TYPE in LANGUAGE, read from
// its own files, as every picker on the desktop shows it; empty where the
// system has none.
QString system_mime_comment(const QString& type, const QString& language)
{
    // The type holds a slash, so "image/bmp" becomes mime/image/bmp.xml below one of the data
    // folders. The result is empty when none of them has it.
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation, "mime/" + type + ".xml");
    QFile xml(file);
    if (file.isEmpty() || !xml.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader reader(&xml);
    // atEnd() is also true after a reading error, so a damaged file ends the loop and gives an
    // empty name.
    while (!reader.atEnd()) {
        reader.readNext();
        // The element appears once for each language. The one without xml:lang has an empty value
        // here and so does not match "de".
        if (reader.isStartElement() && reader.name() == u"comment" &&
            reader.attributes().value("xml:lang") == language)
            return reader.readElementText();
    }
    return {};
}

}  // namespace

// Each test or data row gets a newly opened main dialog. Tests of modal dialogs do their work
// inside a ModalWatcher or a picker's runner, since the call that opens the dialog does not return
// until it is closed; they store what they saw in locals and compare afterwards.
class tst_Desktop : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(main_.open()); }
    void cleanup()
    {
        // The runner is shared by all pickers, and the one set below refers to locals of its test.
        // Taking it away here also covers a test that ended early on a failed check.
        CFileDialog::SetRunner({});
        main_.close();
        QVERIFY2(no_window_left_open(), "a test left a window open");
    }

    void every_control_has_a_name_a_screen_reader_can_speak_data();
    void every_control_has_a_name_a_screen_reader_can_speak();
    void error_dialog_is_described_by_its_message();
    void every_control_of_every_dialog_has_a_name_data();
    void every_control_of_every_dialog_has_a_name();
    void fields_say_whether_they_can_be_typed_in_data();
    void fields_say_whether_they_can_be_typed_in();
    void what_a_screen_reader_reads_holds_no_format_marks();
    void a_path_field_shows_the_whole_path_as_its_tooltip();
    void tab_from_a_clicked_path_field_goes_on_in_template_order_data();
    void tab_from_a_clicked_path_field_goes_on_in_template_order();
    void default_button_and_focused_button_look_different();
    void messages_break_at_blanks_only();
    void pickers_show_german_sizes_dates_and_types_in_columns_that_fit_data();
    void pickers_show_german_sizes_dates_and_types_in_columns_that_fit();
    void a_minimised_dialog_without_a_minimise_box_comes_back();
    void a_dropped_file_fills_the_field_of_its_box_data();
    void a_dropped_file_fills_the_field_of_its_box();
    void a_dropped_destination_is_replaced_only_when_the_user_agrees_data();
    void a_dropped_destination_is_replaced_only_when_the_user_agrees();
    void every_field_leaves_drops_to_the_window();
    void a_name_that_is_not_utf8_is_kept_as_its_bytes_data();
    void a_name_that_is_not_utf8_is_kept_as_its_bytes();
    void open_with_takes_one_existing_file_as_the_source_data();
    void open_with_takes_one_existing_file_as_the_source();

private:
    QWidget* window() const { return dlg_.GetSafeHwnd(); }
    // Plays a drag that enters the window and lets go over the box named. Both events are
    // delivered before the function returns, so the caller can look at the fields at once. Pass a
    // URL in place of the path when the name can't be written as a QString.
    void drop(const QString& path, const QString& box, const QUrl& url = QUrl())
    {
        QMimeData data;
        data.setUrls({url.isEmpty() ? QUrl::fromLocalFile(path) : url});
        const QPoint at = box_point(box);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A real drag enters before it drops, so the window gets the events in that order. Whether
        // it accepted the first is not looked at here; the test of the boxes does that itself.
        QApplication::sendEvent(window(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window(), &dropped);
    }
    QPoint box_point(const QString& title) const
    {
        // The point lies 10 pixels in from the right edge at half height. A box at (10, 20) of
        // 300x40 gives (300, 40). Geometry counts from the parent, which makes this a window
        // position for boxes placed directly in the window.
        for (QGroupBox* box : window()->findChildren<QGroupBox*>())
            if (box->title() == title) return box->geometry().topLeft() + QPoint(box->width() - 10, box->height() / 2);
        return QPoint(4, 4);  // outside every box
    }

    MainDialog main_;
    // Refers into main_ and therefore has to be declared after it.
    TestConverterDlg& dlg_ = main_.dlg;
};

void tst_Desktop::every_control_has_a_name_a_screen_reader_can_speak_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // A value in a row must have exactly the type of its column, hence int{} around each id.
    QTest::newRow("Convert") << int{IDC_CONVERT} << "Convert";
    QTest::newRow("source button") << int{IDC_SELECT_SOURCE} << "Select source file";
    QTest::newRow("destination button") << int{IDC_SELECT_DESTINATION} << "Select destination file";
    QTest::newRow("source field") << int{IDC_SOURCE} << "Source file";
    QTest::newRow("destination field") << int{IDC_DESTINATION} << "Destination file";
    QTest::newRow("description") << int{IDC_DESCRIPTION} << "Description";
}

void tst_Desktop::every_control_has_a_name_a_screen_reader_can_speak()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    // Asks the way a screen reader does, through the accessibility interface, and not for a
    // property of the widget.
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(dlg_.GetDlgItem(id));
    QVERIFY(control != nullptr);
    QCOMPARE(control->text(QAccessible::Name), name);
}

void tst_Desktop::every_control_of_every_dialog_has_a_name_data()
{
    QTest::addColumn<int>("dialog");
    QTest::newRow("main window") << int{IDD_CONVERTER_DIALOG};
    QTest::newRow("About box") << int{IDD_ABOUTBOX};
    QTest::newRow("Error dialog") << int{IDD_ERROR_DIALOG};
}

void tst_Desktop::every_control_of_every_dialog_has_a_name()
{
    // Images and texts included: a screen reader has something to say of each.
    QFETCH(int, dialog);
    // A plain CDialog made from the template, also for the Error dialog, so the names can't depend
    // on what a derived dialog class does.
    CDialog dlg(static_cast<UINT>(dialog));
    QVERIFY(dlg.Create(static_cast<UINT>(dialog), &dlg_));
    // Direct children are the template's controls. Deeper ones, such as the viewport inside a text
    // field, are parts of a control and need no name.
    for (QWidget* control : dlg.GetSafeHwnd()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo() tells whether the control would show along with its dialog, so a dialog
        // that is not on the screen gives the same answer. Group boxes are left out of the check.
        if (!control->isVisibleTo(dlg.GetSafeHwnd()) || qobject_cast<QGroupBox*>(control) != nullptr) continue;
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        QVERIFY(spoken != nullptr);
        // The class name in the failure output tells which kind of control had no name.
        QVERIFY2(!spoken->text(QAccessible::Name).isEmpty(), control->metaObject()->className());
    }
    // Create() opened it without a modal loop, so nothing else closes it before cleanup() looks
    // for open windows.
    dlg.DestroyWindow();
}

void tst_Desktop::error_dialog_is_described_by_its_message()
{
    CErrorDlg dlg(nullptr, kabo::bitmap_too_large);
    QString description;
    ModalWatcher watcher([&](QWidget* modal) {
        // Read while the dialog is open and compared after DoModal() has returned, when the window
        // is gone.
        description = QAccessible::queryAccessibleInterface(modal)->text(QAccessible::Description);
        press_escape(modal);
    });
    dlg.DoModal();
    QVERIFY(watcher.seen());
    QCOMPARE(description, QString("The maximum logo size is 200x200!"));
}

void tst_Desktop::fields_say_whether_they_can_be_typed_in_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("editable");
    QTest::newRow("source field") << int{IDC_SOURCE} << false;
    QTest::newRow("destination field") << int{IDC_DESTINATION} << false;
    QTest::newRow("description") << int{IDC_DESCRIPTION} << true;
}

void tst_Desktop::fields_say_whether_they_can_be_typed_in()
{
    QFETCH(int, id);
    QFETCH(bool, editable);
    // setText() works on a field the user can't type in as well, so all rows have a text to read.
    line_edit(dlg_, id)->setText("/tmp/Mein Logo.bmp");
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(dlg_.GetDlgItem(id));
    // The states are single bits of a structure; bool() turns them into values that QCOMPARE can
    // take and compare with the column.
    QCOMPARE(bool(field->state().editable), editable);
    QCOMPARE(bool(field->state().readOnly), !editable);
    // Read or not, a screen reader reads the text.
    QVERIFY(field->textInterface() != nullptr);
    // A screen reader may use the text interface or the plain value, so both have to give the
    // whole text.
    QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()), QString("/tmp/Mein Logo.bmp"));
    QCOMPARE(field->text(QAccessible::Value), QString("/tmp/Mein Logo.bmp"));
}

void tst_Desktop::what_a_screen_reader_reads_holds_no_format_marks()
{
    // A message whose lines are kept from breaking inside "b/w)".
    CErrorDlg dlg(nullptr, kabo::bitmap_wrong_depth);
    QStringList read;
    ModalWatcher watcher([&](QWidget* modal) {
        QList<QWidget*> objects = modal->findChildren<QWidget*>();
        // findChildren() leaves out the dialog itself, whose description carries the message.
        objects.prepend(modal);
        for (QWidget* object : objects) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(object);
            if (spoken == nullptr) continue;
            // A mark could hide in any of these, so all three are gathered, and the text
            // interface's content after them.
            for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
                read << spoken->text(kind);
            if (QAccessibleTextInterface* text = spoken->textInterface())
                read << text->text(0, text->characterCount());
        }
        press_escape(modal);
    });
    dlg.DoModal();
    QVERIFY(watcher.seen());
    // Proves that the message was among the texts read. Without it, an empty list would pass the
    // loop below.
    QVERIFY(read.contains(QString::fromUtf8(ErrorMessage(kabo::bitmap_wrong_depth))));
    // Other_Format is the Unicode class of invisible characters such as the word joiner, which can
    // hold a line together but has no place in speech.
    for (const QString& text : read)
        for (QChar c : text) QVERIFY2(c.category() != QChar::Other_Format, qPrintable(text));
}

void tst_Desktop::a_path_field_shows_the_whole_path_as_its_tooltip()
{
    // 5 + 150 + 9 = 164 characters, so that the field can't show them all.
    const QString path = "/tmp/" + QString(150, 'p') + "/ring.mid";
    // The member holds the name as the file system's bytes, so the text is encoded first;
    // UpdateData(FALSE) then carries it from the member into the field.
    dlg_.m_source = QFile::encodeName(path).constData();
    dlg_.UpdateData(FALSE);
    QCOMPARE(line_edit(dlg_, IDC_SOURCE)->toolTip(), path);
    QCOMPARE(line_edit(dlg_, IDC_SOURCE)->cursorPosition(), 0);  // the field itself shows the start
}

void tst_Desktop::tab_from_a_clicked_path_field_goes_on_in_template_order_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("after_tab");
    QTest::addColumn<int>("after_backtab");
    // The rows expect the same neighbours for both fields: the destination button after them and
    // the source button before them.
    QTest::newRow("source field") << int{IDC_SOURCE} << int{IDC_SELECT_DESTINATION} << int{IDC_SELECT_SOURCE};
    QTest::newRow("destination field") << int{IDC_DESTINATION} << int{IDC_SELECT_DESTINATION} << int{IDC_SELECT_SOURCE};
}

void tst_Desktop::tab_from_a_clicked_path_field_goes_on_in_template_order()
{
    QFETCH(int, clicked);
    QFETCH(int, after_tab);
    QFETCH(int, after_backtab);
    window()->activateWindow();
    // Activation comes from the window system with a delay, and without it the keys and the focus
    // would not behave as they do for a user.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    for (const auto& [key, expected] : {std::pair{Qt::Key_Tab, after_tab}, std::pair{Qt::Key_Backtab, after_backtab}}) {
        // Clicked again for each key, because the Tab of the first round has moved the focus away.
        QTest::mouseClick(dlg_.GetDlgItem(clicked), Qt::LeftButton);
        QCOMPARE(window()->focusWidget(), dlg_.GetDlgItem(clicked));
        QTest::keyClick(window()->focusWidget(), key);
        QCOMPARE(window()->focusWidget(), dlg_.GetDlgItem(expected));
    }
}

void tst_Desktop::default_button_and_focused_button_look_different()
{
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QWidget* convert = dlg_.GetDlgItem(IDC_CONVERT);
    QWidget* pick = dlg_.GetDlgItem(IDC_SELECT_SOURCE);
    // Grey runs from 0 to 255, so below 80 is near black whatever the exact colour.
    const auto dark = [](QRgb c) { return qGray(c) < 80; };
    // The thick frame: the outermost line is dark all along.
    const auto framed = [&](QWidget* button) {
        const QImage image = button->grab().toImage();
        // Walks down the leftmost column of pixels and leaves out two at each end, so that the
        // corners don't count.
        for (int y = 2; y < image.height() - 2; ++y)
            if (!dark(image.pixel(0, y))) return false;
        return true;
    };
    // The dotted rectangle: dots and gaps alternate down its left side.
    const auto dotted = [&](QWidget* button) {
        // Counts the changes between dark and light from one pixel to the next at x = 4. An even
        // surface or a solid line gives 0, while a dotted line changes again and again; four
        // changes are two dots with their gaps.
        const QImage image = button->grab().toImage();
        int changes = 0;
        for (int y = 5; y < image.height() - 6; ++y)
            if (dark(image.pixel(4, y)) != dark(image.pixel(4, y + 1))) ++changes;
        return changes >= 4;
    };

    // Typing in the description: "Convert" is the default, nothing is dotted.
    dlg_.GetDlgItem(IDC_DESCRIPTION)->setFocus();
    QVERIFY(framed(convert));
    QVERIFY(!dotted(convert));
    QVERIFY(!framed(pick));
    QVERIFY(!dotted(pick));
    // On a push button the focus makes it the default for the time being, as
    // the platform does: it has both, and "Convert" neither.
    pick->setFocus();
    QVERIFY(framed(pick));
    QVERIFY(dotted(pick));
    QVERIFY(!framed(convert));
    QVERIFY(!dotted(convert));
}

void tst_Desktop::messages_break_at_blanks_only()
{
    CErrorDlg dlg(nullptr, kabo::bitmap_wrong_depth);
    QStringList line_ends;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* message = modal->findChild<QPlainTextEdit*>();
        for (QTextBlock block = message->document()->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            // The last line of a paragraph is left out: it ends because the text does, not at a
            // break.
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // A blank at the break belongs to the line before it, so it is the line's last
                // character. For a line that starts at 0 and is 40 long this takes characters 38
                // and 39; the first one only makes a failure easier to find.
                line_ends << block.text().mid(line.textStart() + line.textLength() - 2, 2);
            }
        }
        press_escape(modal);
    });
    dlg.DoModal();
    QVERIFY(watcher.seen());
    // The message must have wrapped at least once, or the loop below would have nothing to check.
    QVERIFY(!line_ends.isEmpty());
    for (const QString& end : line_ends) QVERIFY2(end.endsWith(' '), qPrintable(end));
}

void tst_Desktop::pickers_show_german_sizes_dates_and_types_in_columns_that_fit_data()
{
    QTest::addColumn<int>("points");  // the system font's size; 0 for as it is
    QTest::newRow("system font") << 0;
    QTest::newRow("16 pt system font") << 16;
}

void tst_Desktop::pickers_show_german_sizes_dates_and_types_in_columns_that_fit()
{
    QFETCH(int, points);
    const QString german_type = system_mime_comment("image/bmp", "de");
    // The expected type name comes from the system, so without it there is nothing to compare the
    // picker with.
    if (german_type.isEmpty()) QSKIP("the system's shared-mime-info has no German name for image/bmp");
    const QFont system = QApplication::font();
    if (points > 0) {
        QFont large = system;
        large.setPointSize(points);
        QApplication::setFont(large);
    }
    // The font belongs to the whole application. The guard puts it back however the function is
    // left, also when a failed comparison returns early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(system); });
    TempDir dir;
    write_file(dir / "logo.bmp", kabo_test::make_bitmap({40, 40, 1, 0}));
    QStringList row;
    bool columns_fit = true;
    bool all_in_view = false;
    QString cut, widths;
    // Called in place of the picker's own modal run, with the Qt dialog ready made. It measures,
    // fills the locals above and returns Rejected, so no file is chosen.
    CFileDialog::SetRunner([&](QFileDialog& dialog) -> int {
        dialog.setDirectory(QString::fromStdString(dir.path()));
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>();
        QAbstractItemModel* model = view->model();
        // The model lists the file first and fills in its size and date later.
        const auto filled = [&] {
            // Asked first, as the cells of row 0 mean nothing before the row exists. Column 0 is
            // skipped below because the name is there from the start.
            if (model->rowCount(view->rootIndex()) == 0) return false;
            for (int column = 1; column < model->columnCount(view->rootIndex()); ++column)
                if (model->index(0, column, view->rootIndex()).data().toString().isEmpty()) return false;
            return true;
        };
        // On giving up, the list of cells stays empty and the comparison of its size with 4 fails
        // after DoModal().
        if (!QTest::qWaitFor(filled, 60000)) return int{QDialog::Rejected};
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex cell = model->index(0, column, view->rootIndex());
            row << cell.data().toString();
            const int needed = view->fontMetrics().horizontalAdvance(cell.data().toString());
            // Compares the column with the width of its text in the view's own font, so the 16 pt
            // row asks for wider columns. The name column is not held to this.
            if (column > 0 && view->header()->sectionSize(column) < needed) {
                columns_fit = false;
                cut += cell.data().toString() + " ";
            }
        }
        // Every column in view: the date not behind a scroll bar.
        all_in_view = view->header()->length() <= view->viewport()->width();
        widths = QString("columns %1 px in a view of %2 px").arg(view->header()->length()).arg(view->viewport()->width());
        dialog.hide();
        return int{QDialog::Rejected};
    });
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Bitmap (*.bmp)|*.bmp||");
    picker.DoModal();
    // Name, size, type and date, in this order.
    QCOMPARE(row.size(), 4);
    QCOMPARE(row[0], QString("logo.bmp"));
    const QFileInfo logo(QString::fromStdString(dir / "logo.bmp"));
    QCOMPARE(row[1], QLocale(QLocale::German, QLocale::Germany).formattedDataSize(logo.size()));
    // Makes sure that the German text differs from the plain one. Were they equal, the comparison
    // above could not tell a German picker from an English one.
    QVERIFY(row[1] != QLocale::c().formattedDataSize(logo.size()));
    QCOMPARE(row[2], german_type);
    // The expected date is made from the file's own time, so the test does not depend on when it
    // runs.
    QCOMPARE(row[3],
             QLocale(QLocale::German)
                 .toString(QFileInfo(QString::fromStdString(dir / "logo.bmp")).lastModified(), QLocale::ShortFormat));
    QVERIFY2(columns_fit, qPrintable(cut));
    QVERIFY2(all_in_view, qPrintable(widths));
}

void tst_Desktop::a_minimised_dialog_without_a_minimise_box_comes_back()
{
    CErrorDlg dlg(nullptr, kabo::no_source);
    bool restored = false;
    ModalWatcher watcher([&](QWidget* modal) {
        modal->showMinimized();
        // Lets events run until the window is back. If it stays minimised, this leaves the lambda
        // with restored still false, and the check at the end fails too.
        QTRY_VERIFY(!modal->isMinimized());
        restored = modal->isVisible();
        press_escape(modal);
    });
    dlg.DoModal();
    QVERIFY(watcher.seen());
    QVERIFY(restored);
}

void tst_Desktop::a_dropped_file_fills_the_field_of_its_box_data()
{
    QTest::addColumn<QString>("box");  // the box's title, or empty for none
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("bitmap on the source box") << "Source" << QStringList{"logo.bmp"} << "logo.bmp"
                                              << "";
    QTest::newRow("database on the destination box") << "Destination" << QStringList{"old.pdb"} << ""
                                                     << "old.pdb";
    // Inside the two file boxes the ending plays no part; it decides in the next two rows, where
    // the drop hits neither of them.
    QTest::newRow("the box decides, not the name") << "Destination" << QStringList{"logo.bmp"} << ""
                                                   << "logo.bmp";
    QTest::newRow("database elsewhere") << "Describtion" << QStringList{"old.pdb"} << ""
                                        << "old.pdb";
    // No box has an empty title, so box_point() gives its spot in the corner. What does not end in
    // pdb goes to the source.
    QTest::newRow("melody outside the boxes") << "" << QStringList{"ring.mid"} << "ring.mid"
                                              << "";
    // Two files fill nothing at all; the first is not picked from them.
    QTest::newRow("two files") << "Source" << QStringList{"logo.bmp", "ring.mid"} << ""
                               << "";
    QTest::newRow("a folder") << "Source" << QStringList{"folder"} << ""
                              << "";
    QTest::newRow("no such file") << "Source" << QStringList{"missing.bmp"} << ""
                                  << "";
}

void tst_Desktop::a_dropped_file_fills_the_field_of_its_box()
{
    QFETCH(QString, box);
    QFETCH(QStringList, files);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    TempDir dir;
    // Three bytes are neither bitmap nor melody. A drop looks at what the name stands for, and the
    // contents matter only on Convert.
    for (const char* name : {"logo.bmp", "ring.mid", "old.pdb"}) write_file(dir / name, {1, 2, 3});
    mkdir((dir / "folder").c_str(), 0755);
    const QString folder = QString::fromStdString(dir.path()) + "/";
    // Must survive the drop. Writing the dialog's members back into the form without reading the
    // fields first would wipe it.
    line_edit(dlg_, IDC_DESCRIPTION)->setText("typed");
    QVERIFY(window()->acceptDrops());

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(folder + file);
    data.setUrls(urls);
    const QPoint at = box_point(box);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window(), &enter);
    // Holds for each row, also for two files, a folder or a missing file: these are turned down at
    // the drop, not on entering.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window(), &drop);

    QCOMPARE(line_edit(dlg_, IDC_SOURCE)->text(), source.isEmpty() ? QString() : folder + source);
    QCOMPARE(line_edit(dlg_, IDC_DESTINATION)->text(), destination.isEmpty() ? QString() : folder + destination);
    QCOMPARE(line_edit(dlg_, IDC_DESCRIPTION)->text(), QString("typed"));
}

void tst_Desktop::a_dropped_destination_is_replaced_only_when_the_user_agrees_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("answer");  // the button pressed in the question, or empty for none asked
    QTest::addColumn<bool>("replaced");
    // The answer is compared with the button's text, in which the & marks the shortcut letter and
    // has to be part of the value.
    QTest::newRow("an existing file, No") << true << "&Nein" << false;
    QTest::newRow("an existing file, Yes") << true << "&Ja" << true;
    QTest::newRow("a new file is not asked about") << false << "" << true;
}

void tst_Desktop::a_dropped_destination_is_replaced_only_when_the_user_agrees()
{
    QFETCH(bool, exists);
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    TempDir dir;
    write_file(dir / "logo.bmp", make_bitmap({20, 20, 1, 0}));
    // Kept for the end, where a file that still holds these bytes was not replaced.
    const Bytes melody = {'M', 'T', 'h', 'd'};
    write_file(dir / "ring.mid", melody);
    const QString folder = QString::fromStdString(dir.path()) + "/";
    drop(folder + "logo.bmp", "Source");
    if (exists) {
        drop(folder + "ring.mid", "Destination");  // a melody, dropped on the wrong box
    }
    else {
        // A name that is not there yet can only come from Save As; a drop
        // of a file that goes away before Convert is the same.
        write_file(dir / "gone.pdb", {1});
        drop(folder + "gone.pdb", "Destination");
        std::remove((dir / "gone.pdb").c_str());
    }
    line_edit(dlg_, IDC_DESCRIPTION)->setText("Logo");

    QString title, question;
    ModalWatcher watcher(
        [&](QWidget* box) {
            title = box->windowTitle();
            if (auto* message = qobject_cast<QMessageBox*>(box)) question = message->text();
            // Presses the button whose text is the answer. In the row without a question the
            // answer is empty and no box should open.
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                if (button->text() == answer) QMetaObject::invokeMethod(button, "click");
        },
        2000);
    dlg_.OnConvert();
    // Checks both ways: an existing file must bring up the question, and a new one must not.
    QCOMPARE(watcher.seen(), !answer.isEmpty());
    if (!answer.isEmpty()) {
        QCOMPARE(title, QString("KABO - EN"));  // no Save As was used
        QCOMPARE(question, QString("Die Datei ring.mid existiert bereits.\nSoll sie überschrieben werden?"));
    }
    const QString destination = folder + (exists ? "ring.mid" : "gone.pdb");
    // The file has to exist before it is read, so the order of the two conditions matters. For
    // gone.pdb its being there again is proof enough, as its contents can't be the melody.
    QCOMPARE(QFileInfo::exists(destination) && read_file(destination.toStdString()) != melody, replaced);
    // Answered No, the form is as it was; converted, it is empty.
    QCOMPARE(line_edit(dlg_, IDC_DESTINATION)->text(), replaced ? QString() : destination);
}

// A QLineEdit accepts drops unless told otherwise, so a field added to the form needs this
// switched off and its id in the list.
void tst_Desktop::every_field_leaves_drops_to_the_window()
{
    // A file dropped on a field goes to the window's own drop handling,
    // never into the field's text.
    for (const int id : {IDC_SOURCE, IDC_DESTINATION, IDC_DESCRIPTION})
        QVERIFY2(!line_edit(dlg_, id)->acceptDrops(), qPrintable(QString::number(id)));
}

void tst_Desktop::a_name_that_is_not_utf8_is_kept_as_its_bytes_data()
{
    QTest::addColumn<bool>("dropped");  // else given as kabo-en's argument
    QTest::newRow("open with") << false;
    QTest::newRow("dropped") << true;
}

void tst_Desktop::a_name_that_is_not_utf8_is_kept_as_its_bytes()
{
    // "café.bmp" as an older tool wrote it, in Latin-1.
    QFETCH(bool, dropped);
    TempDir dir;
    // The byte E9 opens a sequence of three in UTF-8, but a full stop follows, so the name is not
    // valid UTF-8 and can't pass through a QString unchanged.
    const std::string name = "caf\xE9.bmp";
    write_file(dir / name, make_bitmap({20, 20, 1, 0}));
    if (dropped) {
        // The URL carries the byte as %E9, which keeps it exact; fromLocalFile() would need the
        // name as a QString.
        drop(QString(), "Source", QUrl::fromEncoded(QByteArray::fromStdString("file://" + dir.path() + "/caf%E9.bmp")));
    }
    else {
        // argv points into this string, so it has to live until the command line has been read.
        std::string argument = dir / name;
        std::vector<char*> argv{const_cast<char*>("kabo-en"), argument.data()};
        AfxWinInit(static_cast<int>(argv.size()), argv.data());
        theApp.OpenCommandLineFile(dlg_);
    }
    // The member keeps the exact bytes, while the field shows the replacement character for the
    // one it can't display.
    QCOMPARE(dlg_.m_source.str(), dir / name);
    QCOMPARE(line_edit(dlg_, IDC_SOURCE)->text(),
             QString::fromStdString(dir.path()) + QString::fromUtf8("/caf\uFFFD.bmp"));

    // And converted: the bytes reach the converter unchanged.
    line_edit(dlg_, IDC_DESTINATION)->setText(QString::fromStdString(dir / "out.pdb"));
    dlg_.m_destinationConfirmed = true;
    line_edit(dlg_, IDC_DESCRIPTION)->setText("Caf");
    ModalWatcher no_error(press_escape, 300);
    // The text in the field names no file on the disk. The source can be opened only if its bytes
    // are kept apart from what the field shows.
    dlg_.OnConvert();
    QVERIFY2(!no_error.seen(), qPrintable(no_error.text()));
    // 20 pixels at 1 bit take 3 bytes, padded to 4. With 62 bytes of headers and colour table the
    // bitmap is 62 + 20 * 4 = 142 bytes, and the database 228.
    QCOMPARE(read_file(dir / "out.pdb").size(), 86 + make_bitmap({20, 20, 1, 0}).size());
}

void tst_Desktop::open_with_takes_one_existing_file_as_the_source_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("source");  // relative to the test's folder
    QTest::newRow("a bitmap") << QStringList{"logo.bmp"} << "logo.bmp";
    QTest::newRow("no argument") << QStringList{} << "";
    QTest::newRow("two files") << QStringList{"logo.bmp", "ring.mid"} << "";
    QTest::newRow("a folder") << QStringList{"folder"} << "";
    QTest::newRow("no such file") << QStringList{"missing.bmp"} << "";
    QTest::newRow("an option") << QStringList{"-x"} << "";
    // It starts with a dash like "-x" above, but a file of this name exists, so it is taken as the
    // source.
    QTest::newRow("a name that starts like an option") << QStringList{"-logo.bmp"} << "-logo.bmp";
    // After "--" a leading dash has no meaning of its own, and the separator does not count as a
    // second file.
    QTest::newRow("a name after --") << QStringList{"--", "-x.mid"} << "-x.mid";
    // %F stands for the test's folder and is filled in below. The folder starts with a slash, so
    // the URL gets its three; %20 has to come out as a blank.
    QTest::newRow("a file URL") << QStringList{"file://%F/logo%20copy.bmp"} << "logo copy.bmp";
    QTest::newRow("a file URL of this host") << QStringList{"file://localhost%F/logo.bmp"} << "logo.bmp";
}

void tst_Desktop::open_with_takes_one_existing_file_as_the_source()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, source);
    TempDir dir;
    for (const char* name : {"logo.bmp", "ring.mid", "-logo.bmp", "-x.mid", "logo copy.bmp"})
        write_file(dir / name, {1, 2, 3});
    mkdir((dir / "folder").c_str(), 0755);
    for (QString& argument : arguments) argument.replace("%F", QString::fromStdString(dir.path()));
    // Relative names, as a file manager may give them, from the file's folder.
    const QString previous = QDir::currentPath();
    // The folder is changed for the whole process. Nothing between here and the change back can
    // leave the function on a failed check, so later tests start from the old folder.
    QDir::setCurrent(QString::fromStdString(dir.path()));
    // Owns the bytes that argv points into, so both have to stay until OpenCommandLineFile() has
    // returned.
    std::vector<QByteArray> texts{"kabo-en"};
    for (const QString& argument : arguments) texts.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& text : texts) argv.push_back(text.data());
    AfxWinInit(static_cast<int>(argv.size()), argv.data());
    // Its window is never created: the source is set in the member alone, before there is a field
    // to show it.
    CConverterDlg fresh;
    theApp.OpenCommandLineFile(fresh);
    QDir::setCurrent(previous);
    // The argument was relative, yet the member must hold the whole path, which stays valid when
    // the current folder changes.
    QCOMPARE(QString::fromUtf8(fresh.m_source.str()),
             source.isEmpty() ? QString() : QString::fromStdString(dir.path()) + "/" + source);
    QVERIFY(fresh.m_destination.IsEmpty());
}

KABO_GUI_TEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
