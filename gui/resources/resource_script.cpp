// SPDX-License-Identifier: MIT
// kabo-en's resources: its dialog templates, strings, icons and version
// block, all in German (Germany), 0x0407. Sizes and positions are dialog units.
#include <initializer_list>
#include <span>

#include "resource.h"
#include "resources.h"

namespace {

// Defines the program's dialogs, strings, icons and version block as compile-time tables and hands
// them out through AfxGetResourceScript. The tables build on one another: controls go into
// dialogs, character pictures into icon images and then icons, version strings into the version
// block, and kabo_en_resources ties the results together. Everything is constexpr, so nothing has
// to be set up at start, and static_asserts stop the build when a window style differs from its
// expected value.
constexpr WORD german_germany = 0x0407;
constexpr DialogFont ms_sans_serif_8 = {"MS Sans Serif", 8};

// The order of rows matters: the style check below compares them by position, and a dialog
// template's order is its tab order, here Convert, the two file buttons, then the description. The
// read-only fields have no WS_TABSTOP and are passed over. Group boxes are siblings of what they
// frame, so moving one means moving its contents: the Source box spans 14 to 68 vertically, around
// a button at 27 to 43 and a field at 49 to 63. Both file buttons show the same label; the last
// text of each row tells them apart.
constexpr ControlTemplate converter_controls[] = {
    {IDC_CONVERT, ControlClass::button, "Convert", 13, 194, 99, 23,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, TextEncoding::file_system, "Convert"},
    {IDC_STATIC, ControlClass::button, "Source", 13, 14, 292, 54, WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
    {IDC_SELECT_SOURCE, ControlClass::button, "Select File", 21, 27, 89, 16,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, TextEncoding::file_system, "Select source file"},
    {IDC_SOURCE, ControlClass::edit, "", 21, 49, 275, 14, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, 0,
     TextEncoding::file_system, "Source file"},
    {IDC_STATIC, ControlClass::button, "Destination", 13, 79, 292, 54, WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
    {IDC_DESTINATION, ControlClass::edit, "", 21, 113, 275, 14, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, 0,
     TextEncoding::file_system, "Destination file"},
    {IDC_SELECT_DESTINATION, ControlClass::button, "Select File", 21, 92, 89, 16,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, TextEncoding::file_system, "Select destination file"},
    // The description becomes the database name: the phone's character set.
    {IDC_DESCRIPTION, ControlClass::edit, "", 21, 158, 275, 13, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0,
     TextEncoding::windows1252, "Description"},
    {IDC_STATIC, ControlClass::button, "Describtion", 13, 143, 291, 39, WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
};

// The icon row has no text of its own and names its picture by the id IDR_MAINFRAME, which must
// therefore stay in the icons table. IDC_STATIC is shared by several rows, so none of them can be
// found by its id.
constexpr ControlTemplate about_controls[] = {
    {IDOK, ControlClass::button, "OK", 93, 63, 50, 14,
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDC_STATIC, ControlClass::static_control, "", 13, 25, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, IDR_MAINFRAME,
     TextEncoding::file_system, "KABO icon"},
    {IDC_STATIC, ControlClass::static_control, "KABO v1.0 - EN", 50, 13, 52, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
    {IDC_STATIC, ControlClass::static_control, "Made by the KABO developers", 50, 25, 185, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
    {IDC_STATIC, ControlClass::static_control, "See the KABO README", 50, 37, 86, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
};

// The message sits in a read-only edit control rather than a static one, which lets the user
// select and copy it; ES_MULTILINE lets it run over several lines.
constexpr ControlTemplate error_controls[] = {
    {IDOK, ControlClass::button, "OK", 127, 42, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDC_MESSAGE, ControlClass::edit, "", 33, 7, 263, 29, WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE, 0,
     TextEncoding::file_system, "Message"},
    {IDC_STATIC, ControlClass::static_control, "", 7, 7, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, IDI_ALERT,
     TextEncoding::file_system, "Warning"},
};

// DS_SETFONT declares that the template carries a font, so it belongs with the font given in each
// dialog row.
constexpr DWORD main_window_style =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
// WS_VISIBLE is absent here, unlike in the main window's style: the platform shows a modal box
// itself once it is initialised.
constexpr DWORD modal_box_style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;

// Each row refers to its control table by name, so controls added to a table reach the dialog
// without a change here, though the dialog's size may need one.
constexpr DialogTemplate dialogs[] = {
    {IDD_CONVERTER_DIALOG, true, 0, 0, 320, 231, "KABO - EN", ms_sans_serif_8, main_window_style, WS_EX_APPWINDOW,
     converter_controls},
    {IDD_ABOUTBOX, false, 0, 0, 248, 84, "About KABO", ms_sans_serif_8, modal_box_style, 0, about_controls},
    {IDD_ERROR_DIALOG, false, 0, 0, 303, 63, "Error", ms_sans_serif_8, modal_box_style, 0, error_controls},
};

// Every style as the original resource script gives it in hex.
constexpr bool styles_are(std::span<const ControlTemplate> controls, std::initializer_list<DWORD> hex)
{
    std::size_t i = 0;
    // The bound is tested before the row is read, so a list with more values than there are
    // controls gives false instead of reading past the end.
    for (const DWORD style : hex)
        if (i >= controls.size() || controls[i++].style != style) return false;
    // Catches the opposite case, controls left over without an expected value.
    return i == controls.size();
}
// The first value is WS_CHILD 0x40000000, WS_VISIBLE 0x10000000, WS_TABSTOP 0x00010000 and
// BS_DEFPUSHBUTTON 0x1 together. A control that is added, removed or moved needs the same change
// in this list.
static_assert(styles_are(converter_controls, {0x50010001, 0x50000007, 0x50010000, 0x50800800, 0x50000007, 0x50800800,
                                              0x50010000, 0x50810000, 0x50000007}));
// The OK button differs from the one in the error box by WS_GROUP, 0x00020000, hence 0x50030001
// against 0x50010001.
static_assert(styles_are(about_controls, {0x50030001, 0x50000003, 0x50020000, 0x50020000, 0x50020000}));
// In the second value, 0x800 is ES_READONLY and 0x4 is ES_MULTILINE.
static_assert(styles_are(error_controls, {0x50010001, 0x50000804, 0x50000003}));
static_assert(main_window_style == 0x90CA00C0 && WS_EX_APPWINDOW == 0x00040000);
static_assert(modal_box_style == 0x80C000C0);

// Keep the %1 in the length message when rewording it: it marks where the number of characters
// goes.
constexpr StringResource strings[] = {
    {IDS_ABOUTBOX, "About KABO"},
    // The framework's own text for a field that is too long.
    {61716, "Geben Sie bitte nicht mehr als %1 Zeichen ein."},
};

// A mobile phone with a logo on its screen and a note beside it, drawn
// from the program icon's source (gui/icons/program_icon.h); the test
// Icons.ResourceIsDrawnFromTheSource holds them to it.
constexpr const char* mainframe_32[] = {
    "..00000000000000000000..........", "..08888888888888888880..........", "..08888888888888888880......CCC.",
    "..08888888888888888880......CCC.", "..08880000000000008880......CCC.", "..08880AAAAAAAAAA08880......CCCC",
    "..08880AAAAAAAAAA08880......CCCC", "..08880AAAAAAAAAA08880......CCCC", "..08880AAA0000AAA08880......CCCC",
    "..08880AAA0000AAA08880......CCC.", "..08880AAA0000AAA08880......CCC.", "..08880AAA0000AAA08880......CCC.",
    "..08880AAAAAAAAAA08880......CCC.", "..08880AAAAAAAAAA08880......CCC.", "..08880AAAAAAAAAA08880......CCC.",
    "..08880000000000008880......CCC.", "..08888888888888888880......CCC.", "..08888888888888888880......CCC.",
    "..08888888888888888880......CCC.", "..0888FFFFFFFFFFFF8880......CCC.", "..0888FFFFFFFFFFFF8880......CCC.",
    "..08888888888888888880.CCCCCCCC.", "..08888888888888888880CCCCCCCCC.", "..0888FFFFFFFFFFFF888CCCCCCCCCC.",
    "..0888FFFFFFFFFFFF888CCCCCCCCCC.", "..0888888888888888888CCCCCCCCCC.", "..0888888888888888888CCCCCCCCCC.",
    "..0888FFFFFFFFFFFF8880CCCCCCCC..", "..0888FFFFFFFFFFFF8880.CCCCCC...", "..08888888888888888880..........",
    "..08888888888888888880..........", "..00000000000000000000..........",
};
// One character is one pixel and one unit of the icon's grid: a hexadecimal digit gives the
// palette colour, such as A for 10, green, and a dot leaves the pixel bare. The screen at 3, 2
// with size 6 by 6 thus fills columns 3 to 8 of rows 2 to 7, and the logo at 5, 4 the four zeros
// in its middle.
constexpr const char* mainframe_16[] = {
    ".0000000000.....", ".0888888880...CC", ".0800000080...CC", ".080AAAA080...CC",
    ".080A00A080...CC", ".080A00A080...CC", ".080AAAA080...CC", ".0800000080...CC",
    ".0888888880...CC", ".0888888880...CC", ".08FFFFFF80.CCCC", ".0888888880CCCCC",
    ".08FFFFFF8CCCCCC", ".0888888880CCCC.", ".08FFFFFF80.CC..", ".0000000000.....",
};
// The stated width and height must agree with the length and number of the picture's rows.
constexpr IconImage mainframe_images[] = {{32, 32, mainframe_32}, {16, 16, mainframe_16}};

// A yellow warning triangle with a black outline and exclamation mark.
constexpr const char* alert_32[] = {
    "................................", "................................", "...............00...............",
    "...............00...............", "..............0000..............", "..............0BB0..............",
    ".............00BB00.............", ".............0BBBB0.............", "............00BBBB00............",
    "............0BBBBBB0............", "...........00B0000B00...........", "..........00BB0000BB00..........",
    "..........00BB0000BB00..........", ".........00BBB0000BBB00.........", ".........0BBBB0000BBBB0.........",
    "........00BBBB0000BBBB00........", "........0BBBBB0000BBBBB0........", ".......00BBBBB0000BBBBB00.......",
    ".......0BBBBBB0000BBBBBB0.......", "......00BBBBBBB00BBBBBBB00......", ".....00BBBBBBBB00BBBBBBBB00.....",
    ".....00BBBBBBBB00BBBBBBBB00.....", "....00BBBBBBBBBBBBBBBBBBBB00....", "....0BBBBBBBBBBBBBBBBBBBBBB0....",
    "...00BBBBBBBBBB00BBBBBBBBBB00...", "...0BBBBBBBBBBB00BBBBBBBBBBB0...", "..00BBBBBBBBBBB00BBBBBBBBBBB00..",
    "..0BBBBBBBBBBBBBBBBBBBBBBBBBB0..", ".00BBBBBBBBBBBBBBBBBBBBBBBBBB00.", "00000000000000000000000000000000",
    "................................", "................................",
};
// This icon exists at 32 by 32 only.
constexpr IconImage alert_images[] = {{32, 32, alert_32}};

// The about box and the error box refer to these ids in their icon controls.
constexpr IconResource icons[] = {
    {IDR_MAINFRAME, mainframe_images},
    {IDI_ALERT, alert_images},
};

// The version texts are independent of the numbers in the version block and of the text in the
// about box, so a new version has to be entered in each place.
constexpr VersionString version_strings[] = {
    {"Comments", "Packs a phone logo or ringtone into a Palm database"},
    {"CompanyName", "The KABO developers"},
    {"FileDescription", "KABO - converts logos and ringtones for the Zellix package"},
    {"FileVersion", "1.0"},
    {"InternalName", "KABO v1.0 - EN"},
    {"LegalCopyright", "Copyright (C) 2026 the KABO developers"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "kabo-en.exe"},
    {"PrivateBuild", ""},
    {"ProductName", "Zellix - KABO"},
    {"ProductVersion", "1.0"},
    {"SpecialBuild", ""},
};

// The key 040704b0 spells the last two values in hexadecimal, language 0x0407 and code page 1200,
// which is 0x04B0; change them together.
constexpr VersionBlock version = {
    {1, 0, 0, 1}, {1, 0, 0, 1}, 0x3F, 0, 0x4, 0x1, 0, "040704b0", version_strings, german_germany, 1200,
};

// The version block is held by address, which stays valid because it has static storage.
constexpr ResourceScript kabo_en_resources = {german_germany, dialogs, strings, icons, &version};

}  // namespace

// Stands outside the unnamed namespace so that other sources can link to it. The reference is to
// constant static data: it is valid for the whole run, and the caller releases nothing.
const ResourceScript& AfxGetResourceScript() { return kabo_en_resources; }
