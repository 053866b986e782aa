// SPDX-License-Identifier: MIT
// The Convert command: empty fields in order, the kind by the path's
// ending, success emptying the form, and every failure's error report.
#include <sys/stat.h>

#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <optional>

#include "error_dlg.h"
#include "gui_test_support.h"
#include "kabo/convert.h"
#include "test_files.h"

using namespace kabo_test;

namespace {

// A Standard MIDI File header: read as a bitmap, its track length makes it
// far wider than 200 pixels.
Bytes midi_file()
{
    // Read as a bitmap, the width sits in bytes 18 to 21, lowest byte first. Here these are the
    // track length 0, 0, 0, 44, which gives 44 * 2^24 = 738197504 pixels. The length itself is
    // right for a melody: ten notes of 4 bytes and the 4 bytes that end the track make 44, so a
    // change to the loop needs a new length here.
    Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 44};
    for (int note = 0; note < 10; ++note) b.insert(b.end(), {0, 0x90, static_cast<unsigned char>(60 + note), 100});
    b.insert(b.end(), {0, 0xFF, 0x2F, 0});
    return b;
}

}  // namespace

// Drives the real main dialog: init() opens it anew for each test or data row, convert() fills it
// and presses the button, and cleanup() closes it. Tests that expect a failure compare the dialog
// text convert() returns, those that expect success compare with std::nullopt and then read the
// file written.
class tst_ConvertCommand : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(main_.open()); }

    void cleanup()
    {
        // The main dialog goes first, so that a window still found open is one the test left
        // behind.
        main_.close();
        QVERIFY2(no_window_left_open(), "a test left a window open");
    }

    void reports_the_first_empty_field_or_the_conversion_outcome_data();
    void reports_the_first_empty_field_or_the_conversion_outcome();
    void success_empties_the_form_and_shows_nothing();
    void kind_follows_the_last_three_characters_data();
    void kind_follows_the_last_three_characters();
    void paths_shorter_than_three_characters_are_bitmaps();
    void every_code_has_its_message_data();
    void every_code_has_its_message();
    void error_dialog_shows_its_message_selectable_with_ok_as_only_tab_stop();
    void error_dialog_closes_with_ok_enter_and_escape_data();
    void error_dialog_closes_with_ok_enter_and_escape();

private:
    // Puts the texts into the fields, presses Convert and returns the text
    // of the error dialog it opened, or nothing when none opened.
    // The destination counts as chosen through Save As, which asked.
    std::optional<QString> convert(const QString& source, const QString& destination, const QString& description)
    {
        // The texts go into the controls, not into the dialog's members, so the path from the form
        // to the converter is tested too.
        line_edit(dlg_, IDC_SOURCE)->setText(source);
        line_edit(dlg_, IDC_DESTINATION)->setText(destination);
        // Convert asks before it replaces an existing file that nobody agreed to replace. That
        // question would be caught by the watcher in place of the error, for example in the row
        // that converts a file onto itself.
        dlg_.m_destinationConfirmed = true;
        line_edit(dlg_, IDC_DESCRIPTION)->setText(description);
        // Has to exist before OnConvert(), which does not return while an error dialog is open;
        // the watcher presses Escape from inside that modal loop.
        ModalWatcher watcher(press_escape, 2000);
        dlg_.OnConvert();
        // No dialog is not the same as a dialog without text: the first gives nullopt, the second
        // "Error: ", and some codes do have an empty message.
        if (!watcher.seen()) return std::nullopt;
        return watcher.title() + ": " + watcher.text();
    }

    MainDialog main_;
    // Bound to a part of main_, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    TestConverterDlg& dlg_ = main_.dlg;
};

void tst_ConvertCommand::reports_the_first_empty_field_or_the_conversion_outcome_data()
{
    QTest::addColumn<QString>("source");  // a name in the test's folder, or empty
    QTest::addColumn<bool>("source_exists");
    QTest::addColumn<QByteArray>("contents");  // what an existing source holds
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("destination_absent");  // afterwards: no file was made

    // The size is passed along because bitmap and melody headers hold zero bytes, at which a plain
    // C string would end.
    const auto bytes = [](const Bytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    };
    const QByteArray bitmap = bytes(make_bitmap({20, 20, 1, 0}));
    // One row a line, in the columns' order.
    // clang-format off
    QTest::newRow("all empty") << "" << false << QByteArray() << "" << "" << "Please select a source file!" << true;
    // Two fields are empty here, and the message names the earlier one. With the next two rows
    // this fixes the order source, destination, description.
    QTest::newRow("only a source") << "logo.bmp" << true << bitmap << "" << "" << "Please select a destination file!" << true;
    QTest::newRow("no description") << "logo.bmp" << true << bitmap << "logo.pdb" << "" << "Please enter a describtion!" << true;
    QTest::newRow("no destination, a description") << "logo.bmp" << true << bitmap << "" << "Logo" << "Please select a destination file!" << true;
    // One pixel over the limit in width alone; the height of 20 is fine.
    QTest::newRow("too wide") << "wide.bmp" << true << bytes(make_bitmap({201, 20, 1, 0})) << "out.pdb" << "Logo" << "The maximum logo size is 200x200!" << true;
    // A bitmap's two headers take 14 + 40 = 54 bytes, so 53 is one too few. The dialog still
    // opens, with an empty message.
    QTest::newRow("headers cut short") << "short.bmp" << true << QByteArray(53, 'x') << "out.pdb" << "Logo" << "" << true;
    // The comparison with "mid" minds capitals, so this melody goes to the bitmap converter and
    // fails there on its width.
    QTest::newRow("melody in capitals is a bitmap") << "ring.MID" << true << bytes(midi_file()) << "out.pdb" << "Ring" << "The maximum logo size is 200x200!" << true;
    QTest::newRow("missing source") << "missing.bmp" << false << QByteArray() << "out.pdb" << "Logo" << "Can't open source file!" << true;
    QTest::newRow("destination folder missing") << "logo.bmp" << true << bitmap << "missing/out.pdb" << "Logo" << "Can't open destination file!" << true;
    // The destination is the source and exists from the start, so its absence afterwards can't be
    // asked for.
    QTest::newRow("onto its own source") << "logo.bmp" << true << bitmap << "logo.bmp" << "Logo" << "Source and destination are the same file!" << false;
    // 200x200 passes the limit on width and height, but at 8 bits a pixel the picture alone takes
    // 200 * 200 = 40000 bytes, far over 10240.
    QTest::newRow("too big") << "big.bmp" << true << bytes(make_bitmap({200, 200, 8, 0})) << "out.pdb" << "Logo" << "The file is too big! At most 10240 bytes fit into the database." << true;
    // clang-format on
}

void tst_ConvertCommand::reports_the_first_empty_field_or_the_conversion_outcome()
{
    QFETCH(QString, source);
    QFETCH(bool, source_exists);
    QFETCH(QByteArray, contents);
    QFETCH(QString, destination);
    QFETCH(QString, description);
    QFETCH(QString, message);
    QFETCH(bool, destination_absent);

    TempDir dir;
    const QString folder = QString::fromStdString(dir.path()) + "/";
    if (source_exists) write_file(dir / source.toStdString(), Bytes(contents.begin(), contents.end()));
    // An empty name has to stay an empty path. With the folder put before it the field would be
    // filled and the check for empty fields never reached.
    const QString source_path = source.isEmpty() ? QString() : folder + source;
    const QString destination_path = destination.isEmpty() ? QString() : folder + destination;

    QCOMPARE(convert(source_path, destination_path, description), std::optional<QString>("Error: " + message));

    // A failure keeps what the user entered, for a correction and another try.
    QCOMPARE(line_edit(dlg_, IDC_SOURCE)->text(), source_path);
    QCOMPARE(line_edit(dlg_, IDC_DESTINATION)->text(), destination_path);
    QCOMPARE(line_edit(dlg_, IDC_DESCRIPTION)->text(), description);
    // Holds for failures found late as well, such as "too big": no half-written file may stay
    // behind.
    if (destination_absent && !destination.isEmpty()) QVERIFY(!QFileInfo::exists(destination_path));
}

void tst_ConvertCommand::success_empties_the_form_and_shows_nothing()
{
    TempDir dir;
    // Exactly the largest size allowed; the row "too wide" above fails with 201.
    const Bytes bitmap = make_bitmap({200, 200, 1, 0});
    write_file(dir / "logo.bmp", bitmap);
    const QString folder = QString::fromStdString(dir.path()) + "/";

    // One blank is a description, and becomes the database name.
    QCOMPARE(convert(folder + "logo.bmp", folder + "logo.pdb", " "), std::nullopt);
    for (int id : {IDC_SOURCE, IDC_DESTINATION, IDC_DESCRIPTION}) QCOMPARE(line_edit(dlg_, id)->text(), QString());
    // The fields and the members behind them are separate copies, so emptying one does not prove
    // that the other is empty.
    QVERIFY(dlg_.m_source.IsEmpty() && dlg_.m_destination.IsEmpty() && dlg_.m_description.IsEmpty());

    const Bytes written = read_file(dir / "logo.pdb");
    // A row of 200 pixels at 1 bit is 25 bytes, padded to 28. 28 * 200 + 62 bytes of headers and
    // colour table = 5662, and the database adds 86, which makes 5748.
    QCOMPARE(written.size(), std::size_t{5748});
    // The name stands at the start of the database and ends with a zero byte, so the blank is
    // followed directly by 0.
    QCOMPARE(written[0], static_cast<unsigned char>(' '));
    QCOMPARE(written[1], static_cast<unsigned char>(0));
    // Bytes 60 to 63 tell the kind: "S25L" for a bitmap, "SMID" for a melody.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(written.data()) + 60, 4), QByteArray("S25L"));

    // The next press starts from the emptied form.
    QCOMPARE(convert("", "", ""), std::optional<QString>("Error: Please select a source file!"));
}

void tst_ConvertCommand::kind_follows_the_last_three_characters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("melody");
    QTest::newRow("ending .mid") << "ring.mid" << true;
    // The dot is not part of the comparison, so any name that ends in these three letters counts.
    QTest::newRow("ending mid without a dot") << "humid" << true;
    QTest::newRow("ending .MID") << "ring.MID" << false;
    QTest::newRow("ending .Mid") << "ring.Mid" << false;
    QTest::newRow("mid elsewhere") << "ring.mid.bmp" << false;
    QTest::newRow("named just mid") << "mid" << true;
    // The path is longer than the name: its last three characters are "/id".
    QTest::newRow("named id") << "id" << false;
}

void tst_ConvertCommand::kind_follows_the_last_three_characters()
{
    QFETCH(QString, name);
    QFETCH(bool, melody);
    TempDir dir;
    // A header that is admitted as a bitmap too, so both kinds convert.
    write_file(dir / name.toStdString(), make_bitmap({10, 10, 4, 0}));
    const QString folder = QString::fromStdString(dir.path()) + "/";
    QCOMPARE(convert(folder + name, folder + "out.pdb", "x"), std::nullopt);
    const Bytes written = read_file(dir / "out.pdb");
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(written.data()) + 60, 4), QByteArray(melody ? "SMID" : "S25L"));
}

void tst_ConvertCommand::paths_shorter_than_three_characters_are_bitmaps()
{
    // Asked directly, because convert() gets a folder before the name here and so never sees so
    // short a path. Counting three characters back from the end would begin before the start of
    // these texts.
    for (const char* path : {"", "d", "id"}) QVERIFY(!IsMidiPath(path));
    QVERIFY(IsMidiPath("mid"));
}

void tst_ConvertCommand::every_code_has_its_message_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // The codes are written as numbers on purpose of the comparison: renumbering the constants
    // without moving their messages makes a row fail. Codes 1 and 4 have no text.
    QTest::newRow("1") << 1 << "";
    QTest::newRow("2") << 2 << "The maximum logo size is 200x200!";
    QTest::newRow("3") << 3
                       << "Only uncompressed bitmaps can be used! Save the bitmap with no compression set and try "
                          "again.";
    QTest::newRow("4") << 4 << "";
    QTest::newRow("5") << 5
                       << "The color settings are wrong. You can only use bitmaps with 2 colors (1bpp b/w), 16 "
                          "colors (4bpp) or 256 colors (8bpp). All other color settings will not be accepted by "
                          "the phone.";
    QTest::newRow("6") << 6 << "Can't open source file!";
    QTest::newRow("7") << 7 << "Can't open destination file!";
    QTest::newRow("8") << 8 << "Please select a source file!";
    QTest::newRow("9") << 9 << "Please select a destination file!";
    QTest::newRow("10") << 10 << "Please enter a describtion!";
    QTest::newRow("11") << 11 << "Can't write destination file!";
    QTest::newRow("12") << 12 << "Source and destination are the same file!";
    QTest::newRow("13") << 13 << "The file is too big! At most 10240 bytes fit into the database.";
    // The last three rows lie outside the codes 1 to 13, on both sides, and must give an empty
    // message.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("14") << 14 << "";
    QTest::newRow("-1") << -1 << "";
}

void tst_ConvertCommand::every_code_has_its_message()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    // The message is there once the dialog is constructed; no window is opened for this test.
    const CErrorDlg dlg(nullptr, code);
    QCOMPARE(QString::fromUtf8(dlg.m_message.str()), message);
}

void tst_ConvertCommand::error_dialog_shows_its_message_selectable_with_ok_as_only_tab_stop()
{
    // No parent is given, yet the dialog must end up owned by the main dialog, as checked below.
    // This long message is chosen because it has to wrap.
    CErrorDlg dlg(nullptr, kabo::bitmap_wrong_depth);
    // Runs while DoModal() is waiting. A check that fails in here leaves the lambda, not the test
    // function, though the failure is still recorded.
    ModalWatcher watcher([&](QWidget* window) {
        auto* message = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_MESSAGE));
        QWidget* ok = dlg.GetDlgItem(IDOK);
        QVERIFY(message != nullptr && ok != nullptr);
        QCOMPARE(window->parentWidget(), dlg_.GetSafeHwnd());  // owned by the main dialog
        QCOMPARE(window->windowTitle(), QString("Error"));
        QVERIFY(message->isReadOnly());
        QVERIFY(message->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!(message->focusPolicy() & Qt::TabFocus));
        QVERIFY(ok->focusPolicy() & Qt::TabFocus);
        QCOMPARE(window->focusWidget(), ok);
        // The whole message is there to select and copy, wrapped at the field.
        message->selectAll();
        message->copy();
        // Compared with the plain message, so nothing that was added to steer the line breaks may
        // reach the clipboard.
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(ErrorMessage(kabo::bitmap_wrong_depth)));
        // For a plain text edit this height counts lines, not pixels. The message is one
        // paragraph, so more than 1 means that it wrapped.
        QVERIFY(message->document()->size().height() > 1);
        QTest::keyClick(window, Qt::Key_Return);
    });
    dlg.DoModal();
    // Without this, a dialog that never opened would pass with none of the checks above carried
    // out.
    QVERIFY(watcher.seen());
}

void tst_ConvertCommand::error_dialog_closes_with_ok_enter_and_escape_data()
{
    QTest::addColumn<Closer>("close");
    QTest::newRow("OK") << Closer(click_ok);
    // Key_Enter is the key on the number pad; the main Return key is pressed in the test before
    // this one.
    QTest::newRow("Enter") << Closer([](QWidget* window) { QTest::keyClick(window, Qt::Key_Enter); });
    QTest::newRow("Escape") << Closer(press_escape);
}

void tst_ConvertCommand::error_dialog_closes_with_ok_enter_and_escape()
{
    QFETCH(Closer, close);
    for (int round = 0; round < 3; ++round) {  // many in a row, each gone when closed
        ModalWatcher watcher(close);
        CErrorDlg dlg(nullptr, kabo::no_source);
        dlg.DoModal();
        QVERIFY(watcher.seen());
        // Closing must give up the window handle and the modal state, and enable the main dialog
        // again, or the next round would start from a blocked form.
        QCOMPARE(dlg.GetSafeHwnd(), nullptr);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(dlg_.GetSafeHwnd()->isEnabled());
    }
}

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included here,
// after the class.
KABO_GUI_TEST_MAIN(tst_ConvertCommand)
#include "tst_convert.moc"
