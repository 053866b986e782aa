// SPDX-License-Identifier: MIT
// A field's text to its member and back, beneath Qt.
#include "data_exchange.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "carrier.h"
#include "cwnd.h"
#include "qt/message_edit.h"
#include "qt/windows1252.h"
#include "resources.h"

namespace {

// A path field shows a name that is not valid UTF-8 with replacement
// characters, which cannot be turned back into its bytes: the field keeps
// the bytes it was given beside the text it shows.
constexpr char path_bytes[] = "kabo_path_bytes";

CString to_member(const QString& text, TextEncoding encoding, const QObject& control)
{
    if (encoding == TextEncoding::windows1252) {
        // The field refuses other characters, so the fallback never loses any.
        return CString(carrier::encode_windows1252(text).value_or(text.toLatin1()).toStdString());
    }
    const QByteArray kept = control.property(path_bytes).toByteArray();
    if (!kept.isEmpty() && QFile::decodeName(kept) == text) return CString(kept.toStdString());
    return CString(QFile::encodeName(text).toStdString());
}

QString to_field(const CString& value, TextEncoding encoding, QObject& control)
{
    const QByteArray bytes = QByteArray::fromStdString(value.str());
    if (encoding == TextEncoding::windows1252) return carrier::decode_windows1252(bytes);
    control.setProperty(path_bytes, bytes);
    return QFile::decodeName(bytes);
}

}  // namespace

namespace carrier {

void focus_and_select(HWND control)
{
    control->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
    if (auto* text = qobject_cast<QPlainTextEdit*>(control)) text->selectAll();
}

void limit_text(HWND control, int max_chars)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) carrier::limit_text(*line, max_chars);
}

}  // namespace carrier

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->Failed()) return;
    QWidget* control = pDX->PrepareEditCtrl(id);
    const ControlTemplate* control_template = pDX->m_pDlgWnd->GetControlTemplate(id);
    const TextEncoding encoding = control_template != nullptr ? control_template->encoding : TextEncoding::file_system;
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (pDX->m_bSaveAndValidate != FALSE) {
            value = to_member(line->text(), encoding, *line);
        }
        else if (const QString text = to_field(value, encoding, *line); text != line->text()) {
            line->setText(text);
            line->setCursorPosition(0);  // a long text shows its beginning
        }
    }
    else if (auto* message = dynamic_cast<carrier::MessageEdit*>(control)) {
        if (pDX->m_bSaveAndValidate != FALSE) {
            value = to_member(message->message(), encoding, *message);
        }
        else if (const QString text = to_field(value, encoding, *message); text != message->message()) {
            message->set_message(text);
        }
    }
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        if (pDX->m_bSaveAndValidate != FALSE) {
            value = to_member(edit->toPlainText(), encoding, *edit);
        }
        else if (const QString text = to_field(value, encoding, *edit); text != edit->toPlainText()) {
            edit->setPlainText(text);
        }
    }
}
