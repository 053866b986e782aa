// SPDX-License-Identifier: MIT
#include "win32/dialog_template.h"

#include <string>

#include "kabo/win32/text.h"
#include "resources.h"

namespace carrier {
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
        for (const wchar_t unit : kabo::win32::utf16_keeping_lone_surrogates(utf8 != nullptr ? utf8 : ""))
            word(static_cast<std::uint16_t>(unit));
        word(0);
    }
    void ordinal(std::uint16_t value)
    {
        word(0xFFFF);
        word(value);
    }
    void align_dword()
    {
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
