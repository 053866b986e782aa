#include "cwnd.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "cdialog.h"
#include "dialog_window.h"
#include "windows1252.h"

BOOL CMenu::AppendMenu(UINT flags, UINT id, LPCTSTR text)
{
    items_.push_back({flags, id, text != nullptr ? text : ""});
    return TRUE;
}

QWidget* CWnd::GetSafeHwnd() const { return m_window; }

QWidget* CWnd::GetDlgItem(int id) const { return m_window != nullptr ? m_window->control(id) : nullptr; }

const ControlTemplate* CWnd::GetControlTemplate(int id) const
{
    return m_window != nullptr ? m_window->control_template(id) : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Message outer = current_;
    current_ = {message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    current_ = outer;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        return OnCmdMsg(static_cast<UINT>(wParam)) ? 0 : DefWindowProc(message, wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0);
    if (entry == nullptr) return DefWindowProc(message, wParam, lParam);
    if (entry->pfnUintLparam != nullptr) (this->*entry->pfnUintLparam)(static_cast<UINT>(wParam), lParam);
    if (entry->pfnCursor != nullptr) return reinterpret_cast<LRESULT>((this->*entry->pfnCursor)());
    if (entry->pfn != nullptr) (this->*entry->pfn)();
    return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_window == nullptr) return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_CLOSE: SendMessage(WM_COMMAND, IDCANCEL, 0); break;
        case SC_MINIMIZE: m_window->showMinimized(); break;
        default: break;
        }
        return 0;
    case WM_PAINT: m_window->paint_default(); return 0;
    case WM_ICONERASEBKGND:
        if (auto* painter = reinterpret_cast<QPainter*>(wParam); painter != nullptr)
            m_window->erase_background(*painter);
        return 1;
    case WM_SETICON:
        // One picture serves both sizes; the platform scales it.
        if (auto icon = reinterpret_cast<HICON>(lParam); icon != nullptr) m_window->setWindowIcon(*icon);
        return 0;
    default: return 0;
    }
}

LRESULT CWnd::Default() { return DefWindowProc(current_.message, current_.wParam, current_.lParam); }

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

void CWnd::OnPaint() { Default(); }

CMenu* CWnd::GetSystemMenu(BOOL)
{
    if (m_window == nullptr || !m_window->has_system_menu()) return nullptr;
    if (system_menu_.Items().empty()) {
        // The platform's own entries of a fixed-size window that can be minimised.
        system_menu_.AppendMenu(MF_STRING, SC_MINIMIZE, "Minimieren");
        system_menu_.AppendMenu(MF_STRING, SC_CLOSE, "Schließen\tAlt+F4");
    }
    return &system_menu_;
}

BOOL CWnd::IsIconic() const { return m_window != nullptr && m_window->isMinimized(); }

void CWnd::GetClientRect(CRect* rect) const
{
    const QSize size = m_window != nullptr ? m_window->size() : QSize();
    *rect = CRect{0, 0, size.width(), size.height()};
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}

CPaintDC::CPaintDC(CWnd* window) : painter_(window->GetSafeHwnd()) {}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    if (icon == nullptr) return FALSE;
    const int size = GetSystemMetrics(SM_CXICON);
    painter_.drawPixmap(x, y, icon->pixmap(size, size));
    return TRUE;
}

// --- Data exchange -----------------------------------------------------------------

namespace {

CString to_member(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::windows1252) {
        // The field refuses other characters, so the fallback never loses any.
        return CString(EncodeWindows1252(text).value_or(text.toLatin1()).toStdString());
    }
    return CString(QFile::encodeName(text).toStdString());
}

QString to_field(const CString& value, TextEncoding encoding)
{
    const QByteArray bytes = QByteArray::fromStdString(value.str());
    return encoding == TextEncoding::windows1252 ? DecodeWindows1252(bytes) : QFile::decodeName(bytes);
}

}  // namespace

QWidget* CDataExchange::PrepareEditCtrl(int id)
{
    m_idLastControl = id;
    m_bEditLastControl = TRUE;
    return m_pDlgWnd->GetDlgItem(id);
}

void CDataExchange::Fail()
{
    failed_ = true;
    if (m_bEditLastControl == FALSE) return;
    QWidget* control = m_pDlgWnd->GetDlgItem(m_idLastControl);
    if (control == nullptr) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
    if (auto* text = qobject_cast<QPlainTextEdit*>(control)) text->selectAll();
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->Failed()) return;
    QWidget* control = pDX->PrepareEditCtrl(id);
    const ControlTemplate* control_template = pDX->m_pDlgWnd->GetControlTemplate(id);
    const TextEncoding encoding = control_template != nullptr ? control_template->encoding : TextEncoding::file_system;
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (pDX->m_bSaveAndValidate != FALSE) {
            value = to_member(line->text(), encoding);
        }
        else if (const QString text = to_field(value, encoding); text != line->text()) {
            line->setText(text);
            line->setCursorPosition(0);  // a long text shows its beginning
        }
    }
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        if (pDX->m_bSaveAndValidate != FALSE) {
            value = to_member(edit->toPlainText(), encoding);
        }
        else if (const QString text = to_field(value, encoding); text != edit->toPlainText()) {
            edit->setPlainText(text);
        }
    }
}
