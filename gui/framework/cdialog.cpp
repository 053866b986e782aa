#include "cdialog.h"

#include <QLineEdit>

#include <memory>

#include "cwinapp.h"
#include "dialog_window.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, CDialog::OnOK)
    ON_COMMAND(IDCANCEL, CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() { DestroyWindow(); }

bool CDialog::build_window(UINT templateId)
{
    const DialogTemplate* dialog = AfxFindDialogTemplate(templateId);
    if (dialog == nullptr) return false;
    // Without a parent given, the main window owns the dialog.
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    QWidget* parent = owner != nullptr && owner != this ? owner->GetSafeHwnd() : nullptr;
    m_window = new DialogWindow(*this, *dialog, parent);
    if (OnInitDialog() != FALSE) {
        // The focus goes to the first tab stop.
        for (const ControlTemplate& control : dialog->controls) {
            if ((control.style & WS_TABSTOP) != 0) {
                m_window->control(control.id)->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    return true;
}

int CDialog::DoModal()
{
    if (!build_window(m_nIDTemplate)) return -1;
    result_ = -1;
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->exec();
    const int result = result_;
    DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_pParentWnd = parent;
    if (!build_window(templateId)) return FALSE;
    m_window->show();
    return TRUE;
}

BOOL CDialog::DestroyWindow()
{
    std::unique_ptr<DialogWindow> window(m_window);
    m_window = nullptr;
    system_menu_ = CMenu();  // the menu belongs to the window
    return window != nullptr ? TRUE : FALSE;
}

void CDialog::EndDialog(int result)
{
    result_ = result;
    if (m_window != nullptr) m_window->done(result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE) == FALSE) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate != FALSE && value.GetLength() > maxChars) {
        CString prompt;
        prompt.LoadString(AFX_IDP_PARSE_STRING_SIZE);
        std::string text = prompt.str();
        if (const auto at = text.find("%1"); at != std::string::npos)
            text.replace(at, 2, std::to_string(maxChars));
        AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    else if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl != FALSE) {
        if (auto* line = qobject_cast<QLineEdit*>(pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl)))
            line->setMaxLength(maxChars);
    }
}
