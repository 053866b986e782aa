// SPDX-License-Identifier: MIT
// What the fields take and how it reaches the members: the 31-character
// description in Windows-1252, the framework's German warning, paths in the
// file system's encoding, and the Open and Save As pickers.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolTip>

#include "cfiledialog.h"
#include "gui_test_support.h"
#include "test_files.h"

using kabo_test::TempDir;
using kabo_test::write_file;

// Opens the main dialog afresh for every test, puts text in through the widgets and compares what
// arrives on the other side of UpdateData: TRUE carries the fields into the members, FALSE the
// members into the fields. The picker tests install a function with CFileDialog::SetRunner, which
// receives the prepared QFileDialog and returns its result, so DoModal ends without a user.
// Message boxes block their caller, so a ModalWatcher has to exist before the call that raises
// one. The runner outlives the test function that set it, which is why cleanup has to reset it
// before the next test.
class tst_Fields : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees text left by another. The field pointer is fetched only after open() has succeeded, and
    // is fetched anew each time.
    void init()
    {
        QVERIFY(main_.open());
        description_ = line_edit(dlg_, IDC_DESCRIPTION);
    }

    void cleanup()
    {
        // The runners capture locals of the test function by reference. Left installed, one would
        // refer to variables that no longer exist. This also runs after a test that failed
        // halfway.
        CFileDialog::SetRunner({});
        main_.close();
        QVERIFY2(no_window_left_open(), "a test left a window open");
    }

    void description_refuses_a_32nd_character_typed_or_pasted();
    void description_takes_only_windows_1252_characters_data();
    void description_takes_only_windows_1252_characters();
    void a_paste_fills_the_field_up_to_its_limit_with_what_it_can_take();
    void pasted_control_characters_never_reach_the_database_name();
    void description_member_holds_windows_1252_bytes();
    void overlong_description_fails_the_exchange_with_the_german_warning();
    void paths_keep_the_file_system_encoding_and_show_their_start();
    void filters_show_their_texts_and_filter_by_their_patterns_data();
    void filters_show_their_texts_and_filter_by_their_patterns();
    void pickers_are_configured_as_open_and_save_as();
    void save_as_adds_pdb_and_asks_before_an_existing_file_data();
    void save_as_adds_pdb_and_asks_before_an_existing_file();
    void save_as_refuses_a_folder_that_does_not_exist();
    void pickers_say_how_many_names_they_cannot_list();
    void open_refuses_a_file_that_does_not_exist();
    void picked_path_fills_its_field_and_cancel_changes_nothing();

private:
    MainDialog main_;
    // Bound to a part of main_, so main_ has to stay declared above it: members are initialised in
    // the order of their declaration.
    TestConverterDlg& dlg_ = main_.dlg;
    QLineEdit* description_ = nullptr;
};

void tst_Fields::description_refuses_a_32nd_character_typed_or_pasted()
{
    // Forty key presses, of which the first 31 count and the last 9 leave the text alone.
    QTest::keyClicks(description_, QString(40, 'a'));
    QCOMPARE(description_->text(), QString(31, 'a'));

    description_->clear();
    QApplication::clipboard()->setText(QString(40, 'b'));
    description_->paste();
    QCOMPARE(description_->text().size(), 31);
    description_->clear();
    // insert() goes through the field's checks as a paste does, but without the clipboard. Later
    // tests rely on it for that reason, whereas setText() can exceed the limit, as the overlong
    // test shows.
    description_->insert(QString(40, 'c'));
    QCOMPARE(description_->text(), QString(31, 'c'));
}

// Each row gives the text put in, the part that must stay and the fragments the tooltip must
// contain. An empty third column means that no tooltip may appear at all.
void tst_Fields::description_takes_only_windows_1252_characters_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("named");  // what the tooltip names as refused
    QTest::newRow("German") << QString::fromUtf8("Grüße aus Köln") << QString::fromUtf8("Grüße aus Köln")
                            << QStringList();
    QTest::newRow("euro and dashes") << QString::fromUtf8("€ – — … ‰ ™ Ÿ") << QString::fromUtf8("€ – — … ‰ ™ Ÿ")
                                     << QStringList();
    QTest::newRow("Latin-1 top") << QString::fromUtf8("ÿ þ ©") << QString::fromUtf8("ÿ þ ©") << QStringList();
    // Ł and ź have no place in Windows-1252 while ó and d do, so "ód" stays and both refused
    // letters are named.
    QTest::newRow("Polish") << QString::fromUtf8("Łódź") << QString::fromUtf8("ód")
                            << QStringList{QString::fromUtf8("Ł"), QString::fromUtf8("ź")};
    QTest::newRow("mixed") << QString::fromUtf8("xŁyЖz€") << QString::fromUtf8("xyz€")
                           << QStringList{QString::fromUtf8("Ł"), QString::fromUtf8("Ж")};
    // The third column need not be complete: the check only looks for the listed fragments, so the
    // first letter stands for the whole refused word.
    QTest::newRow("Cyrillic") << QString::fromUtf8("Москва") << QString() << QStringList{QString::fromUtf8("М")};
    // The note is one character but two QChars, a surrogate pair. It has to be refused and named
    // as a whole; half a pair would not match the expected fragment.
    QTest::newRow("outside the BMP") << QString::fromUtf8("ring 🎵") << QString("ring ")
                                     << QStringList{QString::fromUtf8("🎵")};
    // Windows-1252 assigns no character to byte 0x81, so this code point is refused although its
    // value would fit into one byte.
    QTest::newRow("a C1 control") << QString(QChar(0x81)) << QString() << QStringList{QString(QChar(0x81))};
    // A tab stands between words: it becomes a blank.
    QTest::newRow("tab and line break") << QString::fromUtf8("a\tb\nc") << QString("a b") << QStringList{"first line"};
    // Some systems send accents as combining marks: composed, they fit.
    QTest::newRow("decomposed accents") << QString::fromUtf8("Cafe\u0301 Mu\u0308ller")
                                        << QString::fromUtf8("Café Müller") << QStringList();
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be the single character 0x1B, not 0x01 and a b.
    QTest::newRow("control character") << QString::fromUtf8(
                                              "a\x01"
                                              "b")
                                       << QString("ab") << QStringList{"control character"};
}

void tst_Fields::description_takes_only_windows_1252_characters()
{
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(QStringList, named);
    // The tooltip belongs to the whole application, so one raised by an earlier row could be
    // mistaken for this row's.
    QToolTip::hideText();
    // The x shows that refused input leaves the existing text alone. For the Cyrillic row nothing
    // is kept, and the field must still read "x". setText() leaves the cursor at the end, so the
    // kept part follows the x.
    description_->setText("x");
    description_->insert(input);  // as a paste or typing does
    QCOMPARE(description_->text(), "x" + kept);
    QCOMPARE(QToolTip::isVisible(), !named.isEmpty());
    for (const QString& name : named) QVERIFY2(QToolTip::text().contains(name), qPrintable(QToolTip::text()));
    QVERIFY(QToolTip::text().isEmpty() || QToolTip::text().startsWith("These characters cannot be used: ") ||
            QToolTip::text().startsWith("Only the first line"));
}

void tst_Fields::a_paste_fills_the_field_up_to_its_limit_with_what_it_can_take()
{
    // 28 characters leave room for 3. The three Ł are dropped before the room is counted, so b, c
    // and d fit and e does not; counting first would have spent all the room on letters that are
    // then refused. The cursor moves from 14 to 17, past what was really inserted.
    description_->setText(QString(28, 'a'));
    description_->setCursorPosition(14);
    description_->insert(QString::fromUtf8("ŁŁŁbcde"));
    QCOMPARE(description_->text(), QString(14, 'a') + "bcd" + QString(14, 'a'));
    QCOMPARE(description_->cursorPosition(), 17);

    // Typed characters go the same way.
    description_->setText("Ring");
    // The event is built by hand because keyClicks() sends Latin-1 characters only. It has no key
    // code, so the letter travels in the event's text alone.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("Ж"));
    QApplication::sendEvent(description_, &cyrillic);
    // An accepted key straight after the refused one shows that the field still works. The tooltip
    // is checked after it, so the "!" must not have taken the message away.
    QTest::keyClicks(description_, "!");
    QCOMPARE(description_->text(), QString("Ring!"));
    QVERIFY(QToolTip::isVisible());
}

void tst_Fields::pasted_control_characters_never_reach_the_database_name()
{
    // Three rules meet here: the tab becomes a blank, 0x01 disappears, and everything from the
    // line break on is cut. That leaves "a b", which is then followed into the member, not just
    // the field.
    QApplication::clipboard()->setText(QString::fromUtf8("a\tb\x01\nc"));
    description_->clear();
    description_->paste();
    QVERIFY(dlg_.UpdateData(TRUE));
    QCOMPARE(dlg_.m_description.str(), std::string("a b"));
}

void tst_Fields::description_member_holds_windows_1252_bytes()
{
    description_->insert(QString::fromUtf8("Köln €"));
    QVERIFY(dlg_.UpdateData(TRUE));
    // One byte for each character: ö is 0xF6 and € is 0x80. In UTF-8 they would take two and three
    // bytes.
    QCOMPARE(dlg_.m_description.str(), std::string("K\xF6ln \x80"));

    // 31 characters are 31 bytes.
    description_->setText(QString(31, QChar(0x20AC)));
    // The euro sign makes the length telling: 31 of them are 93 bytes in UTF-8 but 31 in
    // Windows-1252, so a limit counted in characters also bounds the bytes.
    QVERIFY(dlg_.UpdateData(TRUE));
    QCOMPARE(dlg_.m_description.GetLength(), 31);

    // The way back: bytes set in the member must be decoded as Windows-1252, with 0xC4 giving Ä
    // and 0x99 giving ™.
    dlg_.m_description = "\xC4rger \x99";
    dlg_.UpdateData(FALSE);
    QCOMPARE(description_->text(), QString::fromUtf8("Ärger ™"));
}

void tst_Fields::overlong_description_fails_the_exchange_with_the_german_warning()
{
    // Only a program can put more than 31 characters into the field.
    const QString long_text(40, 'x');
    description_->setText(long_text);
    line_edit(dlg_, IDC_SOURCE)->setText("/tmp/a.bmp");
    QWidget* window = dlg_.GetSafeHwnd();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* owner = nullptr;
    // UpdateData does not return while the box is open, so the lambda copies what it needs and
    // clicks the only button. The copies are compared afterwards because the box may be gone by
    // then, and because a failed QVERIFY inside the lambda leaves only the lambda, not the test
    // function.
    ModalWatcher watcher([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        owner = box->parentWidget();
        QCOMPARE(box->buttons().size(), 1);
        box->buttons().front()->click();
    });
    QCOMPARE(dlg_.UpdateData(TRUE), FALSE);
    QVERIFY(watcher.seen());
    QCOMPARE(text, QString("Geben Sie bitte nicht mehr als 31 Zeichen ein."));
    // Two comparisons tie the caption to AfxGetAppName() and that in turn to the program's file
    // name without its extension.
    QCOMPARE(caption, QString::fromUtf8(AfxGetAppName()));
    QCOMPARE(caption, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(owner, window);

    // The members hold what was read; the field has the focus, all selected.
    QCOMPARE(dlg_.m_description.str(), long_text.toStdString());
    QCOMPARE(dlg_.m_source.str(), std::string("/tmp/a.bmp"));
    // The focus may settle only after further events have run, so this keeps processing events
    // until it matches or time runs out.
    QTRY_COMPARE(window->focusWidget(), description_);
    QCOMPARE(description_->selectedText(), long_text);
}

void tst_Fields::paths_keep_the_file_system_encoding_and_show_their_start()
{
    // The path is far longer than 31 characters and holds Cyrillic letters, so it would fail if
    // paths shared the description's limit or its Windows-1252 conversion.
    const QString path = "/tmp/" + QString(200, 'p') + QString::fromUtf8("/Москва €.bmp");
    line_edit(dlg_, IDC_SOURCE)->setText(path);
    QVERIFY(dlg_.UpdateData(TRUE));
    QCOMPARE(QByteArray::fromStdString(dlg_.m_source.str()), QFile::encodeName(path));

    // The same bytes go back out through the other field. QLineEdit puts the cursor at the end
    // when its text is set, which would show the tail of a long path, so position 0 has to be set
    // on purpose.
    dlg_.m_destination = QFile::encodeName(path).constData();
    dlg_.UpdateData(FALSE);
    QCOMPARE(line_edit(dlg_, IDC_DESTINATION)->text(), path);
    QCOMPARE(line_edit(dlg_, IDC_DESTINATION)->cursorPosition(), 0);  // shown from its first character
}

void tst_Fields::filters_show_their_texts_and_filter_by_their_patterns_data()
{
    // The filter string is MFC's form: pairs of text and pattern separated by bars, a double bar
    // at the end, and semicolons between the patterns of one entry. The first row thus yields
    // three entries, the first with two patterns.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<QStringList>>("patterns");
    QTest::newRow("source") << "Alle Dateien (*.bmp, *.mid)|*.bmp;*.mid|Bitmap (*.bmp)|*.bmp|Midi (*.mid)|*.mid||"
                            << QStringList{"Alle Dateien (*.bmp, *.mid)", "Bitmap (*.bmp)", "Midi (*.mid)"}
                            << QList<QStringList>{{"*.bmp", "*.mid"}, {"*.bmp"}, {"*.mid"}};
    // "*.*" means every file to MFC, even one without a dot. As a Qt wildcard it would demand the
    // dot, so it has to arrive as "*".
    QTest::newRow("destination") << "PalmDatabase (*.pdb)|*.pdb|Alle Dateien (*.*)|*.*||"
                                 << QStringList{"PalmDatabase (*.pdb)", "Alle Dateien (*.*)"}
                                 << QList<QStringList>{{"*.pdb"}, {"*"}};
}

void tst_Fields::filters_show_their_texts_and_filter_by_their_patterns()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(QList<QStringList>, patterns);
    // Kept in a variable so that the pointer handed to the picker stays valid until the end of the
    // test.
    const QByteArray mfc_filter = filter.toUtf8();
    QStringList displayed;
    QList<QStringList> filtering;
    CFileDialog::SetRunner([&](QFileDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
        auto* model = dialog.findChild<QFileSystemModel*>();
        // Without the combo box the loop does not run and the lists stay empty, so the comparisons
        // below fail instead of the test crashing. The filter is selected by the dialog's own
        // string, not by the text on display, and the model is read only after each selection
        // because that is what changes its patterns.
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
            displayed << combo->itemText(i);
            dialog.selectNameFilter(dialog.nameFilters().at(i));
            filtering << model->nameFilters();
        }
        return int{QDialog::Rejected};
    });
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, mfc_filter.constData());
    QCOMPARE(picker.DoModal(), IDCANCEL);
    QCOMPARE(displayed, shown);
    QCOMPARE(filtering, patterns);
}

void tst_Fields::pickers_are_configured_as_open_and_save_as()
{
    // Values are copied out while the runner still has the dialog, so nothing below touches it
    // after DoModal.
    struct Seen {
        QFileDialog::AcceptMode accept_mode;
        QFileDialog::FileMode file_mode;
        QString suffix;
        bool confirms_overwrite;
        QWidget* owner;
        QString title;
    };
    std::vector<Seen> seen;
    CFileDialog::SetRunner([&](QFileDialog& dialog) {
        seen.push_back({dialog.acceptMode(), dialog.fileMode(), dialog.defaultSuffix(),
                        !dialog.testOption(QFileDialog::DontConfirmOverwrite), dialog.parentWidget(),
                        dialog.windowTitle()});
        return int{QDialog::Rejected};
    });
    dlg_.OnSelectSource();
    dlg_.OnSelectDestination();
    // Checked before the indexing below. Entry 0 is the source picker and entry 1 the destination
    // picker, after the order of the two calls.
    QCOMPARE(seen.size(), std::size_t{2});
    QCOMPARE(seen[0].accept_mode, QFileDialog::AcceptOpen);
    QCOMPARE(seen[0].file_mode, QFileDialog::ExistingFile);
    QCOMPARE(seen[0].suffix, QString());
    QCOMPARE(seen[1].accept_mode, QFileDialog::AcceptSave);
    QCOMPARE(seen[1].suffix, QString("pdb"));
    QVERIFY(seen[1].confirms_overwrite);
    for (const Seen& s : seen) QCOMPARE(s.owner, dlg_.GetSafeHwnd());
    QCOMPARE(seen[1].title, QString("Speichern unter"));  // the framework's own German
}

void tst_Fields::save_as_adds_pdb_and_asks_before_an_existing_file_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("asks");
    QTest::newRow("bare name") << "ring"
                               << "ring.pdb" << false;
    QTest::newRow("existing file") << "old.pdb"
                                   << "old.pdb" << true;
    // Quotes are legal in names: one name, in the folder typed or shown.
    QTest::newRow("quotes in a name") << "Mein \"Logo\" 2026"
                                      << "Mein \"Logo\" 2026.pdb" << false;
    // %F stands for the temporary folder, whose name is known only once the test runs. The path
    // leads into a subfolder, so the result must follow what was typed, not the folder on show.
    QTest::newRow("quotes in a path typed whole") << "%F/sub/a \"q\""
                                                  << "sub/a \"q\".pdb" << false;
    // A file called old.pdb exists as well, so a dialog that dropped the quotes would still ask,
    // but it would return the wrong name.
    QTest::newRow("existing file with quotes") << "\"old\".pdb"
                                               << "\"old\".pdb" << true;
}

void tst_Fields::save_as_adds_pdb_and_asks_before_an_existing_file()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(bool, asks);
    TempDir dir;
    write_file(dir / "old.pdb", {1, 2, 3});
    write_file(dir / "\"old\".pdb", {1, 2, 3});
    // The subfolder must be there because the picker is opened with OFN_PATHMUSTEXIST.
    mkdir((dir / "sub").c_str(), 0755);
    const QString folder = QString::fromStdString(dir.path());
    typed.replace("%F", folder);
    QString question;
    ModalWatcher watcher(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        },
        asks ? 5000 : 300);
    CFileDialog::SetRunner([&](QFileDialog& dialog) {
        dialog.setDirectory(folder);
        dialog.selectFile(typed);
        // open() shows the dialog without blocking, so the runner can go on to press Save itself.
        // accept() is protected in QFileDialog and is therefore called by name; the overwrite
        // question runs inside that call, and the watcher answers Yes.
        dialog.open();
        QMetaObject::invokeMethod(&dialog, "accept");
        const int result = dialog.result();
        dialog.hide();
        return result;
    });
    CFileDialog picker(FALSE, "pdb", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       "PalmDatabase (*.pdb)|*.pdb|Alle Dateien (*.*)|*.*||");
    QCOMPARE(picker.DoModal(), IDOK);
    const QString expected = folder + "/" + chosen;
    QCOMPARE(QString::fromUtf8(static_cast<LPCTSTR>(picker.GetPathName())), expected);
    QCOMPARE(watcher.seen(), asks);
    // For a new name the file must still be missing after the pick; for an existing one it must
    // still be there after Yes.
    QCOMPARE(QFileInfo::exists(expected), asks);  // picking creates nothing
    if (asks) QVERIFY2(question.contains(chosen) && question.contains("existiert bereits"), qPrintable(question));
}

void tst_Fields::save_as_refuses_a_folder_that_does_not_exist()
{
    TempDir dir;
    const QString missing = QString::fromStdString(dir.path()) + "/missing";
    QString warning;
    ModalWatcher refused([&](QWidget* modal) {
        // Any other kind of window leaves the text empty, which fails the check at the end, but it
        // is still closed so that the test does not hang.
        warning = qobject_cast<QMessageBox*>(modal) != nullptr ? qobject_cast<QMessageBox*>(modal)->text() : "";
        press_escape(modal);
    });
    CFileDialog::SetRunner([&](QFileDialog& dialog) {
        dialog.open();
        dialog.selectFile(missing + "/ring");
        QMetaObject::invokeMethod(&dialog, "accept");
        // A refused accept leaves the dialog open with its result still Rejected, so the runner
        // hides it itself and DoModal reports IDCANCEL.
        const int result = dialog.result();
        dialog.hide();
        return result;
    });
    CFileDialog picker(FALSE, "pdb", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, "PalmDatabase (*.pdb)|*.pdb||");
    QCOMPARE(picker.DoModal(), IDCANCEL);
    QVERIFY(refused.seen());
    QVERIFY2(warning.contains(missing) && warning.contains("Verzeichnis"), qPrintable(warning));
}

void tst_Fields::open_refuses_a_file_that_does_not_exist()
{
    TempDir dir;
    ModalWatcher refused([&](QWidget* modal) { press_escape(modal); });
    CFileDialog::SetRunner([&](QFileDialog& dialog) {
        dialog.open();
        // The name fits the filter and the folder exists, so the missing file is the only reason
        // left to refuse it.
        dialog.selectFile(QString::fromStdString(dir / "absent.bmp"));
        QMetaObject::invokeMethod(&dialog, "accept");
        const int result = dialog.result();
        dialog.hide();
        return result;
    });
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Bitmap (*.bmp)|*.bmp||");
    QCOMPARE(picker.DoModal(), IDCANCEL);
    QVERIFY(refused.seen());
}

void tst_Fields::picked_path_fills_its_field_and_cancel_changes_nothing()
{
    TempDir dir;
    write_file(dir / "logo.bmp", {1});
    const QString chosen = QString::fromStdString(dir / "logo.bmp");
    // This text stays in the field only: no UpdateData(TRUE) has run, so the member is still
    // empty, and the check after the two cancelled picks confirms that.
    description_->setText("typed, not yet read");

    CFileDialog::SetRunner([](QFileDialog&) { return int{QDialog::Rejected}; });
    dlg_.OnSelectSource();
    dlg_.OnSelectDestination();
    for (int id : {IDC_SOURCE, IDC_DESTINATION}) QCOMPARE(line_edit(dlg_, id)->text(), QString());
    QVERIFY(dlg_.m_source.IsEmpty() && dlg_.m_destination.IsEmpty() && dlg_.m_description.IsEmpty());

    CFileDialog::SetRunner([&](QFileDialog& dialog) {
        dialog.selectFile(chosen);
        return int{QDialog::Accepted};
    });
    // Writing all members back to the fields without reading them first would replace the typed
    // description with its empty member. The last comparison guards against that.
    dlg_.OnSelectSource();
    QCOMPARE(dlg_.m_source.str(), chosen.toStdString());
    QCOMPARE(line_edit(dlg_, IDC_SOURCE)->text(), chosen);
    QCOMPARE(line_edit(dlg_, IDC_DESTINATION)->text(), QString());
    QCOMPARE(description_->text(), QString("typed, not yet read"));  // a pick keeps what was typed
}

KABO_GUI_TEST_MAIN(tst_Fields)
void tst_Fields::pickers_say_how_many_names_they_cannot_list()
{
    // Two folders that differ only in one extra name, so the note can be tied to that name. In the
    // first part it must stay hidden for one folder and count one file for the other.
    TempDir plain, older;
    write_file(plain / "ok.bmp", {1});
    write_file(older / "ok.bmp", {1});
    // The byte 0xE9 followed by a dot is not valid UTF-8, so this name cannot be turned into text
    // and back.
    write_file(older / "caf\xE9.bmp", {1});  // Latin-1, as an older tool wrote it
    for (const TempDir* folder : {&plain, &older}) {
        bool shown = false;
        QString text;
        CFileDialog::SetRunner([&](QFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(folder->path()));
            dialog.open();
            // A missing label leaves shown at false, which is right for the plain folder and fails
            // the comparison for the other.
            if (const auto* note = dialog.findChild<QLabel*>("unlistedNames")) {
                shown = note->isVisible();
                text = note->text();
            }
            dialog.reject();
            return dialog.result();
        });
        CFileDialog picker(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Bitmap (*.bmp)|*.bmp||");
        QCOMPARE(picker.DoModal(), IDCANCEL);
        QCOMPARE(shown, folder == &older);
        if (shown) QVERIFY2(text.startsWith("1 Datei"), qPrintable(text));
    }

    // A folder typed into the name field, and Enter: the note is that folder's.
    bool shown_before = false;
    // Starts as true, the failing value, so that leaving the runner early cannot pass for success.
    bool shown_after = true;
    CFileDialog::SetRunner([&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(older.path()));
        dialog.open();
        const auto* note = dialog.findChild<QLabel*>("unlistedNames");
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        // Both returns must have the same type for the lambda to compile, hence the int around the
        // enumerator.
        if (note == nullptr || name == nullptr) return int{QDialog::Rejected};
        shown_before = note->isVisible();
        name->setText(QString::fromStdString(plain.path()));
        // Return on a folder's name must enter that folder rather than finish the dialog. The move
        // may need further events, so the runner waits for it, comparing absolute paths on both
        // sides.
        QTest::keyClick(name, Qt::Key_Return);
        const QString typed = QDir(QString::fromStdString(plain.path())).absolutePath();
        const bool moved = QTest::qWaitFor([&] { return dialog.directory().absolutePath() == typed; });
        // If the dialog never moved, the note was never put to the test, so that counts as still
        // shown.
        shown_after = !moved || note->isVisible();
        dialog.reject();
        return dialog.result();
    });
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Bitmap (*.bmp)|*.bmp||");
    QCOMPARE(picker.DoModal(), IDCANCEL);
    QVERIFY(shown_before);
    QVERIFY2(!shown_after, "the note of the folder before stayed after a folder was typed");
}

#include "tst_fields.moc"
