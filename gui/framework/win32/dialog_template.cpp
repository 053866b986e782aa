// SPDX-License-Identifier: MIT
#include "win32/dialog_template.h"

#include <string>

#include "resources.h"

namespace carrier {

// Turns a DialogTemplate into the block of 16-bit words that the dialog manager parses. The header
// is written first, then each control in template order, all through one TemplateWriter; texts
// pass through the UTF-8 decoder here. The reader has no field names to go by, only positions, so
// the order and width of every write matter, and the plain and the extended form differ in both.
std::u16string utf16(const char* text)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0) {
        char32_t code = 0xFFFD;
        int length = 1;
        // The lead byte picks the length, and the continuation bytes are tested from left to
        // right. A NUL is no continuation byte, so a cut-off sequence ends the test before
        // anything past the terminator is read.
        if (*p < 0x80) {
            code = *p;
        }
        else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
            // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            code = (char32_t(*p & 0x1F) << 6) | (p[1] & 0x3F);
            // An overlong form such as C0 80 is refused. Only one byte is then consumed, and
            // decoding resumes at the next, so this pair becomes two U+FFFD.
            length = code >= 0x80 ? 2 : 1;
            if (length == 1) code = 0xFFFD;
        }
        else if ((*p & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            code = (char32_t(*p & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            // Surrogate values are refused too: in UTF-16 they would read as half of a pair.
            length = code >= 0x800 && (code < 0xD800 || code > 0xDFFF) ? 3 : 1;
            if (length == 1) code = 0xFFFD;
        }
        else if ((*p & 0xF8) == 0xF0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 && (p[3] & 0xC0) == 0x80) {
            code = (char32_t(*p & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
                   (p[3] & 0x3F);
            length = code >= 0x10000 && code <= 0x10FFFF ? 4 : 1;
            if (length == 1) code = 0xFFFD;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits, 0x3D, give D83D and
            // the lower ten, 0x200, give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else {
            out.push_back(static_cast<char16_t>(code));
        }
        p += length;
    }
    return out;
}

namespace {

class TemplateWriter {
public:
    void word(std::uint16_t value) { words_.push_back(value); }
    void dword(std::uint32_t value)
    {
        word(static_cast<std::uint16_t>(value & 0xFFFF));
        word(static_cast<std::uint16_t>(value >> 16));
    }
    void text(const char* utf8)
    {
        for (const char16_t unit : utf16(utf8)) word(unit);
        word(0);
    }
    // The leading 0xFFFF tells the reader that a number follows where a string could stand.
    void ordinal(std::uint16_t value)
    {
        word(0xFFFF);
        word(value);
    }
    void align_dword()
    {
        // Counted from the start of the template, two words to a DWORD: after 9 words one zero is
        // added, after 10 none.
        if (words_.size() % 2 != 0) word(0);
    }
    std::vector<std::uint16_t> take() { return std::move(words_); }

private:
    std::vector<std::uint16_t> words_;
};

std::uint16_t class_atom(ControlClass control_class)
{
    switch (control_class) {
    case ControlClass::button: return 0x0080;
    case ControlClass::edit: return 0x0081;
    case ControlClass::static_control: return 0x0082;
    }
    return 0x0082;
}

void write_control_text(TemplateWriter& out, const ControlTemplate& control)
{
    // The style bits are compared under the mask, since SS_ICON shares its bits with other static
    // types. An icon control's own text is not written.
    const bool icon =
        control.control_class == ControlClass::static_control && (control.style & SS_TYPEMASK) == SS_ICON;
    if (icon)
        out.ordinal(static_cast<std::uint16_t>(control.icon));
    else
        out.text(control.text);
}

}  // namespace

std::vector<std::uint16_t> dialog_template_words(const DialogTemplate& dialog)
{
    TemplateWriter out;
    const auto count = static_cast<std::uint16_t>(dialog.controls.size());
    if (dialog.extended) {
        // These two words are how the reader tells the extended form from the plain one, which
        // begins with its style. The extended form also has the two style fields the other way
        // round.
        out.word(1);       // dlgVer
        out.word(0xFFFF);  // signature
        out.dword(0);      // helpID
        out.dword(dialog.ex_style);
        out.dword(dialog.style);
    }
    else {
        out.dword(dialog.style);
        out.dword(dialog.ex_style);
    }
    // Must equal the number of items written below, as the reader relies on it to know where to
    // stop.
    out.word(count);
    for (const short value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) out.word(static_cast<std::uint16_t>(value));
    out.word(0);  // no menu
    out.word(0);  // the dialog class
    out.text(dialog.caption);
    // The reader expects the font fields exactly when this style bit is set; writing them without
    // it would shift everything that follows.
    if ((dialog.style & DS_SETFONT) != 0) {
        out.word(static_cast<std::uint16_t>(dialog.font.points));
        if (dialog.extended) {
            out.word(static_cast<std::uint16_t>(dialog.font.weight));
            // Two byte fields in one word, italic in the low byte and the character set in the
            // high one: an italic font gives 0x0101.
            out.word(static_cast<std::uint16_t>((dialog.font.italic ? 1 : 0) | (1 << 8)));  // DEFAULT_CHARSET
        }
        out.text(dialog.font.face);
    }
    for (const ControlTemplate& control : dialog.controls) {
        // Each item starts on a DWORD boundary, and the texts before it can end on an odd word.
        out.align_dword();
        if (dialog.extended) {
            out.dword(0);  // helpID
            out.dword(0);  // exStyle
            out.dword(control.style);
        }
        else {
            out.dword(control.style);
            out.dword(0);
        }
        for (const short value : {control.x, control.y, control.cx, control.cy})
            out.word(static_cast<std::uint16_t>(value));
        // The id is 32 bits wide here but 16 in the plain form: IDC_STATIC, -1, becomes 0xFFFFFFFF
        // or 0xFFFF.
        if (dialog.extended)
            out.dword(static_cast<std::uint32_t>(control.id));
        else
            out.word(static_cast<std::uint16_t>(control.id));
        out.ordinal(class_atom(control.control_class));
        write_control_text(out, control);
        out.word(0);  // no creation data
    }
    return out.take();
}

}  // namespace carrier
