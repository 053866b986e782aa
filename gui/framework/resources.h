// SPDX-License-Identifier: MIT
// Resources as data: dialog templates, string table, icons and the version
// block of a program, which the framework builds its windows from.
#pragma once

#include <span>

#include "afxtypes.h"

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SETFONT = 0x0040;
// Control styles.
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;

inline constexpr int IDC_STATIC = -1;

// The platform's predefined control classes.
enum class ControlClass { button, edit, static_control };

// How an edit control's text becomes the bytes of its CString member.
enum class TextEncoding {
    file_system,  // the file system's own 8-bit names, as fopen takes them
    windows1252,  // only characters that Windows-1252 has; one byte each
};

struct ControlTemplate {
    int id;
    ControlClass control_class;
    const char* text;
    short x, y, cx, cy;  // dialog units
    DWORD style;
    UINT icon = 0;  // the icon an SS_ICON control shows
    TextEncoding encoding = TextEncoding::file_system;
    // What a screen reader calls the control, where its text does not say it.
    const char* accessible_name = nullptr;
};

// Weight and slant count only in an extended template.
struct DialogFont {
    const char* face;
    int points;
    int weight = 0;
    bool italic = false;
};

struct DialogTemplate {
    UINT id;
    bool extended;  // DIALOGEX rather than DIALOG: the font has a weight and a slant
    short x, y, cx, cy;
    const char* caption;
    DialogFont font;
    DWORD style;
    DWORD ex_style;
    std::span<const ControlTemplate> controls;  // template order: tab and z-order
};

struct StringResource {
    UINT id;
    const char* text;
};

// The platform's 16-colour palette, as 0xRRGGBB.
inline constexpr DWORD icon_palette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// One picture of an icon: a row of palette indices per pixel row, '0' to 'F'
// into the 16-colour palette, '.' for a transparent pixel.
struct IconImage {
    int width, height;
    std::span<const char* const> rows;
};

struct IconResource {
    UINT id;
    std::span<const IconImage> images;
};

struct VersionString {
    const char* name;
    const char* value;
};

struct VersionBlock {
    WORD file_version[4];
    WORD product_version[4];
    DWORD file_flags_mask, file_flags, file_os, file_type, file_subtype;
    const char* string_table;  // language and code page, as "040704b0"
    std::span<const VersionString> strings;
    WORD translation_language, translation_code_page;
};

struct ResourceScript {
    WORD language;  // the framework's own texts are shown in it
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    const VersionBlock* version;
};

// The program's resources; defined by the program that links the framework.
const ResourceScript& AfxGetResourceScript();

const DialogTemplate* AfxFindDialogTemplate(UINT id);
const char* AfxFindString(UINT id);  // nullptr when there is none
const IconResource* AfxFindIcon(UINT id);
// The palette index of a pixel of an IconImage row; -1 for a transparent one.
int AfxIconPaletteIndex(char pixel);
