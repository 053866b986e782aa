// SPDX-License-Identifier: MIT
// kabo-en's dialogs as the platform's dialog manager builds them, in this
// process, on a display: controls found by id with their classes, styles and
// places against the dialog's own mapping of its units, the system menu,
// drops as Explorer sends them, the description's character set, the
// question before a dropped destination is replaced, and the version
// resource against the resource script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "about_dlg.h"
#include "converter_dlg.h"
#include "cwinapp.h"
#include "error_dlg.h"
#include "platform_probe.h"
#include "resource.h"
#include "resources.h"
#include "test_bitmaps.h"

namespace {

namespace fs = std::filesystem;

// Gives the class names under which the platform registers its standard controls. There is no
// default case, so a compiler can warn when a new kind of control is left out here.
std::string class_of(ControlClass control_class)
{
    switch (control_class) {
    case ControlClass::button: return "Button";
    case ControlClass::edit: return "Edit";
    case ControlClass::static_control: return "Static";
    }
    return {};
}

// A path made from a plain char string is read in the system's code page on Windows. Going through
// char8_t marks the bytes as UTF-8, which a name such as "Grüße 日本.bmp" needs.
fs::path path_of(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The way back from path_of(): the bytes stay UTF-8 and only change their character type, so the
// result can be compared with what the probes read from the fields.
std::string utf8_of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Where the dialog manager puts a control: its origin and its size, each
// mapped by the dialog's own units.
probe::Rect placed(HWND dialog, const ControlTemplate& control)
{
    // Origin and size are mapped separately because each is rounded on its own. At a horizontal
    // base unit of 6, x = 1 and cx = 1 become 2 pixels each (1.5 rounded up) and the right edge is
    // 4; mapping the edge at 2 units directly would give 3.
    const probe::Rect origin = probe::map_dialog_rect(dialog, {control.x, control.y, 0, 0});
    const probe::Rect size = probe::map_dialog_rect(dialog, {0, 0, control.cx, control.cy});
    return {origin.left, origin.top, origin.left + size.right, origin.top + size.bottom};
}

// Owns a folder below the system's temporary folder for as long as the object lives. Declared
// first in a test, it is destroyed last, after the dialog that may still refer to its files.
class ScratchFolder {
public:
    ScratchFolder()
    {
        path_ = fs::temp_directory_path() / ("kabo-en-test-" + std::to_string(std::rand()));
        fs::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // The overload with an error code does not throw for a failed removal, which matters in a
        // destructor: an exception leaving it would end the whole test program.
        fs::remove_all(path_, ignored);
    }
    std::string file(const std::string& name, const std::string& content) const
    {
        const fs::path at = path_ / path_of(name);
        // Binary mode keeps a byte 0x0A in a bitmap from being written as two bytes. The stream is
        // a temporary, closed at the end of this statement, so the file is complete before its
        // path is handed out.
        std::ofstream(at, std::ios::binary) << content;
        return utf8_of(at);
    }

private:
    fs::path path_;
};

// Gives the file's bytes unchanged, and an empty string when the file cannot be opened, so a
// missing file shows up as a failed comparison in the caller.
std::string read(const std::string& path)
{
    std::ifstream in(path_of(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TemplateCase {
    UINT id;
    const char* name;
};

class EveryDialog : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(EveryDialog, ControlsSitWhereTheTemplatePutsThemByTheDialogsOwnUnits)
{
    const DialogTemplate* dialog = AfxFindDialogTemplate(GetParam().id);
    ASSERT_NE(dialog, nullptr);
    CDialog window(GetParam().id);
    ASSERT_TRUE(window.Create(GetParam().id));
    HWND hwnd = window.GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);

    const auto [base_x, base_y] = probe::base_units(hwnd);
    const probe::Rect client = probe::clientRect(hwnd);
    // The template's size describes the client area, without caption and frame.
    EXPECT_EQ(client, probe::map_dialog_rect(hwnd, {0, 0, dialog->cx, dialog->cy}));
    std::printf("%s: base units %d x %d, client %d x %d pixels\n", GetParam().name, base_x, base_y, client.right,
                client.bottom);
    // The template's styles, and what the platform adds to every dialog:
    // the 3D look and clipping of its siblings (and being shown).
    EXPECT_EQ(probe::style(hwnd) | WS_VISIBLE, dialog->style | WS_VISIBLE | probe::clip_siblings | probe::look_3d);

    int statics = 0;
    for (const ControlTemplate& control : dialog->controls) {
        SCOPED_TRACE(control.text != nullptr && *control.text != '\0' ? control.text : "(no text)");
        // The static controls share one id, so they are told apart by their turn: the first has
        // index 0, the third index 2. This relies on the window holding them in the template's
        // order. Other ids are looked up with index 0.
        const probe::Control found = probe::control(hwnd, control.id, control.id == IDC_STATIC ? statics++ : 0);
        ASSERT_TRUE(found.found);
        EXPECT_EQ(found.class_name, class_of(control.control_class));
        if (control.control_class == ControlClass::edit && (control.style & WS_BORDER) != 0) {
            // The 3D look draws an edit control's border as a sunken edge.
            EXPECT_EQ(found.style, control.style & ~WS_BORDER);
            EXPECT_NE(found.ex_style & probe::client_edge, 0u);
        }
        else {
            EXPECT_EQ(found.style, control.style);
        }
        probe::Rect expected = placed(hwnd, control);
        // The type of a static control is a number in the low bits of its style, not a flag.
        // SS_ICON shares bits with SS_CENTER and SS_RIGHT, so the whole field has to be masked and
        // compared.
        if (control.control_class == ControlClass::static_control && (control.style & SS_TYPEMASK) == SS_ICON) {
            // An icon control takes its icon's size.
            EXPECT_TRUE(probe::showsIcon(found.window)) << "icon resource " << control.icon;
            expected.right = expected.left + GetSystemMetrics(SM_CXICON);
            expected.bottom = expected.top + GetSystemMetrics(SM_CYICON);
        }
        EXPECT_EQ(found.rect, expected) << "at " << control.x << "," << control.y;
    }
}

// The suite is named by the dialog's id because a test name may hold only letters, digits and
// underscores, which "main window" does not satisfy.
INSTANTIATE_TEST_SUITE_P(Templates, EveryDialog,
                         ::testing::Values(TemplateCase{IDD_CONVERTER_DIALOG, "main window"},
                                           TemplateCase{IDD_ABOUTBOX, "About KABO"},
                                           TemplateCase{IDD_ERROR_DIALOG, "Error"}),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST(MainWindow, HasItsIconAndASystemMenuEndingWithAboutKabo)
{
    CConverterDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONVERTER_DIALOG));
    EXPECT_TRUE(probe::hasWindowIcon(dlg.GetSafeHwnd(), true));
    EXPECT_TRUE(probe::hasWindowIcon(dlg.GetSafeHwnd(), false));
    const auto items = probe::system_menu(dlg.GetSafeHwnd());
    // Three is the least that makes sense: one entry of the platform, the separator and About. It
    // also guards the index size() - 2.
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items[items.size() - 2].separator);
    EXPECT_EQ(items.back().id, static_cast<unsigned>(IDM_ABOUTBOX));
    EXPECT_EQ(items.back().text, "About KABO");
    // The platform's own entries come first, Close among them.
    bool close = false;
    for (const auto& item : items) close = close || item.id == SC_CLOSE;
    EXPECT_TRUE(close);

    CAboutDlg about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX));
    // Either finding is enough: no entries at all, or a window style without WS_SYSMENU, in which
    // case the caption offers no menu.
    EXPECT_TRUE(probe::system_menu(about.GetSafeHwnd()).empty() ||
                (probe::style(about.GetSafeHwnd()) & WS_SYSMENU) == 0);
}

TEST(MainWindow, DropsFillTheFieldOfTheBoxTheyLandIn)
{
    ScratchFolder folder;
    // A name with letters outside ASCII and outside any single Western code page shows that the
    // path comes through the drop and the field as Unicode.
    const std::string logo = folder.file("Grüße 日本.bmp", "BM");
    const std::string database = folder.file("old.pdb", "old");
    CConverterDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONVERTER_DIALOG));
    HWND hwnd = dlg.GetSafeHwnd();
    HWND source = dlg.GetDlgItem(IDC_SOURCE);
    HWND destination = dlg.GetDlgItem(IDC_DESTINATION);
    // The two boxes are the first two controls with the shared static id, source before
    // destination. Reordering them in the template would swap the drop targets below.
    const probe::Rect source_box = probe::control(hwnd, IDC_STATIC, 0).rect;
    const probe::Rect destination_box = probe::control(hwnd, IDC_STATIC, 1).rect;

    // The drops build on one another: each check sees the fields as the earlier drops left them,
    // so the order matters.
    probe::dropFiles(hwnd, {logo, database}, source_box.left + 5, source_box.top + 5);
    EXPECT_EQ(probe::text(source), "") << "two files are refused together";
    probe::dropFiles(hwnd, {logo}, destination_box.left + 5, destination_box.top + 20);
    EXPECT_EQ(probe::text(destination), logo) << "dropped on the destination's box";
    // The point (1, 1) lies outside both boxes, where the kind of file picks the field. The
    // database replaces the bitmap that the drop before put into the destination.
    probe::dropFiles(hwnd, {database}, 1, 1);
    EXPECT_EQ(probe::text(destination), database) << "a database dropped elsewhere";
    probe::dropFiles(hwnd, {logo}, 1, 1);
    EXPECT_EQ(probe::text(source), logo) << "anything else dropped elsewhere";
    // The parent of the bitmap's path is the scratch folder itself, a folder that does exist.
    probe::dropFiles(hwnd, {utf8_of(path_of(logo).parent_path())}, 1, 1);
    EXPECT_EQ(probe::text(source), logo) << "a folder changes nothing";
}

TEST(MainWindow, DescriptionTakesOnlyWhatThePhonesCharacterSetHas)
{
    CConverterDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONVERTER_DIALOG));
    HWND description = dlg.GetDlgItem(IDC_DESCRIPTION);
    // The Japanese characters and the emoji are dropped without a substitute. The blanks before
    // and after the Japanese word both stay, hence two in a row in the result.
    probe::setText(description, "Grüße € 日本 😀!");
    EXPECT_EQ(probe::text(description), "Grüße €  !");
    // Copies the controls' contents into the members; m_description does not hold the new text
    // before this call.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    // One byte per character, with the euro sign as 0x80. The literal is split after \xDF because
    // a hex escape takes in as many hex digits as follow, and the "e" would become part of it.
    EXPECT_EQ(dlg.m_description.str(), "Gr\xFC\xDF" "e \x80  !");
    // No control character (DEL neither), a tab as a blank: as the other
    // carrier and the web page take it.
    probe::setText(description, "a\tb\x7F" "c\x01" "d");
    // The tab turns into the blank after "a", while 0x7F and 0x01 vanish between "b", "c" and "d".
    EXPECT_EQ(probe::text(description), "a bcd");
}

TEST(MainWindow, DroppedDestinationIsReplacedOnlyAfterTheQuestion)
{
    ScratchFolder folder;
    // This test converts for real and so needs a complete bitmap; the two bytes "BM" that do for a
    // drop would not.
    const kabo_test::Bytes bitmap = kabo_test::make_bitmap({});
    const std::string logo = folder.file("logo.bmp", std::string(bitmap.begin(), bitmap.end()));
    const std::string database = folder.file("logo.pdb", "old");
    CConverterDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONVERTER_DIALOG));
    HWND hwnd = dlg.GetSafeHwnd();
    probe::dropFiles(hwnd, {logo}, 1, 1);
    // Dropped outside the boxes, the bitmap goes to the source and the database to the
    // destination, so the destination names a file that already exists.
    probe::dropFiles(hwnd, {database}, 1, 1);
    probe::setText(dlg.GetDlgItem(IDC_DESCRIPTION), "Logo");

    {
        // The answer has to be ready before the command is sent, because SendMessage does not
        // return while the question is open. The block ends its life before the next answer is set
        // up.
        probe::MessageBoxAnswer no("KABO - EN", probe::answer_no);  // titled as its window: no Save As
        dlg.SendMessage(WM_COMMAND, IDC_CONVERT, 0);
        EXPECT_EQ(no.said(), "logo.pdb ist bereits vorhanden.\nMöchten Sie sie ersetzen?");
    }
    EXPECT_EQ(read(database), "old");
    EXPECT_EQ(probe::text(dlg.GetDlgItem(IDC_SOURCE)), logo) << "a No keeps the fields";
    {
        probe::MessageBoxAnswer yes("KABO - EN", probe::answer_yes);
        // Nothing is filled in again: the second attempt works with the fields the No left in
        // place.
        dlg.SendMessage(WM_COMMAND, IDC_CONVERT, 0);
        EXPECT_FALSE(yes.said().empty());
    }
    const std::string written = read(database);
    // The new file is 86 bytes longer than the bitmap and starts with the description. The three
    // bytes "old" are gone, so it was replaced and not appended to.
    ASSERT_EQ(written.size(), 78u + 8u + bitmap.size());
    EXPECT_EQ(written.substr(0, 4), "Logo");
    EXPECT_EQ(probe::text(dlg.GetDlgItem(IDC_SOURCE)), "") << "a conversion empties the fields";
}

TEST(Program, VersionResourceIsTheResourceScriptsVersionBlock)
{
    const char* program = std::getenv("KABO_EN_EXE");
    // The program to look at is named from outside through the environment. Without it the test
    // counts as skipped, not as failed.
    if (program == nullptr) GTEST_SKIP() << "KABO_EN_EXE does not name kabo-en.exe";
    const probe::Version found = probe::versionOf(program);
    ASSERT_TRUE(found.found);
    const VersionBlock& version = *AfxGetResourceScript().version;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(found.file_version[i], version.file_version[i]);
        EXPECT_EQ(found.product_version[i], version.product_version[i]);
    }
    EXPECT_EQ(found.flags_mask, version.file_flags_mask);
    EXPECT_EQ(found.flags, version.file_flags);
    EXPECT_EQ(found.os, version.file_os);
    EXPECT_EQ(found.type, version.file_type);
    EXPECT_EQ(found.subtype, version.file_subtype);
    EXPECT_EQ(found.string_table, version.string_table);
    // Has to stop the test on a mismatch, since the loop below indexes the strings found by the
    // script's count. The pairs are compared by position, so their order counts too.
    ASSERT_EQ(found.strings.size(), version.strings.size());
    for (std::size_t i = 0; i < version.strings.size(); ++i) {
        EXPECT_EQ(found.strings[i].first, version.strings[i].name);
        EXPECT_EQ(found.strings[i].second, version.strings[i].value) << version.strings[i].name;
    }
    EXPECT_EQ(found.language, version.translation_language);
    EXPECT_EQ(found.code_page, version.translation_code_page);

    // The icons as icon resources: the script's pictures, and larger ones for Explorer.
    EXPECT_EQ(probe::iconSizes(program, IDR_MAINFRAME), (std::vector<int>{32, 16, 48, 256}));
    EXPECT_EQ(probe::iconSizes(program, IDI_ALERT), (std::vector<int>{32, 256}));

    // Laid out anew by the platform at every monitor's scale, never blurred by stretching.
    const std::string manifest = probe::manifestOf(program);
    // The manifest carries two settings: newer Windows versions read dpiAwareness and then
    // disregard dpiAware, which older ones go by. Both are searched as plain text, so another
    // spelling of the same XML would fail here.
    EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2"),
              std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

}  // namespace
