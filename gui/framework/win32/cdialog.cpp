// SPDX-License-Identifier: MIT
// CDialog's window beneath Win32: the dialog manager builds it from the
// in-memory template and runs its modal loop.
#include "cdialog.h"

#include <memory>
#include <utility>

#include "cwinapp.h"
#include "resources.h"
#include "shellapi.h"
#include "win32/dialog_template.h"
#include "win32/dialog_window.h"
#include "win32/native.h"

namespace {

HWND owner_window(CWnd* parent, const CWnd* dialog)
{
    // Without a parent given, the main window owns the dialog.
    CWnd* owner = parent != nullptr ? parent : AfxGetMainWnd();
    return owner != nullptr && owner != dialog ? owner->GetSafeHwnd() : nullptr;
}

}  // namespace

bool CDialog::BuildWindow(UINT templateId)
{
    const DialogTemplate* dialog = AfxFindDialogTemplate(templateId);
    if (dialog == nullptr) return false;
    std::vector<int> windows1252_fields;
    for (const ControlTemplate& control : dialog->controls)
        if (control.encoding == TextEncoding::windows1252) windows1252_fields.push_back(control.id);
    // The platform puts the focus on the first tab stop when this says so.
    m_window = std::make_unique<carrier::DialogWindow>(
        carrier::message_map_client(*this, [this] { return OnInitDialog() != FALSE; }), *dialog,
        carrier::dialog_template_words(*dialog), std::move(windows1252_fields));
    return true;
}

int CDialog::DoModal()
{
    if (!BuildWindow(m_nIDTemplate)) return -1;
    m_nModalResult = -1;
    const int result = m_window->run_modal(owner_window(m_pParentWnd, this));
    DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_pParentWnd = parent;
    if (!BuildWindow(templateId)) return FALSE;
    if (!m_window->create(owner_window(m_pParentWnd, this))) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CDialog::MapDialogRect(CRect* rect) const
{
    if (rect == nullptr || GetSafeHwnd() == nullptr) return;
    carrier::map_dialog_rect(GetSafeHwnd(), rect->left, rect->top, rect->right, rect->bottom);
}
