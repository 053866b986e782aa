// SPDX-License-Identifier: MIT
// CDialog's window beneath Qt.
#include "cdialog.h"

#include <memory>

#include "cwinapp.h"
#include "qt/dialog_window.h"
#include "qt/focus_return.h"

// Both callers rely on a false return leaving no new window behind: an unknown template id returns
// before m_window is assigned.
bool CDialog::BuildWindow(UINT templateId)
{
    const DialogTemplate* dialog = AfxFindDialogTemplate(templateId);
    if (dialog == nullptr) return false;
    // Without a parent given, the main window owns the dialog.
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    // A dialog that is itself the main window gets no parent here, since it would otherwise become
    // its own.
    QWidget* parent = owner != nullptr && owner != this ? owner->GetSafeHwnd() : nullptr;
    m_window = std::make_unique<carrier::DialogWindow>(
        carrier::message_map_client(*this, [this] { return OnInitDialog() != FALSE; }), *dialog, parent);
    m_window->initialise();
    return true;
}

int CDialog::DoModal()
{
    const carrier::FocusReturn focus;  // however the dialog ends
    if (!BuildWindow(m_nIDTemplate)) return -1;
    m_nModalResult = -1;
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->run_modal();
    // Copied before DestroyWindow, so the return value does not depend on what the teardown does
    // to the member.
    const int result = m_nModalResult;
    DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_pParentWnd = parent;
    if (!BuildWindow(templateId)) return FALSE;
    m_window->show();
    return TRUE;
}

void CDialog::MapDialogRect(CRect* rect) const
{
    if (m_window == nullptr || rect == nullptr) return;
    // The corners are rebuilt from the width because QRect::right() is one less than left plus
    // width: left 10 and width 50 must give 60, not 59.
    const QRect mapped = carrier::map_dialog_rect(static_cast<short>(rect->left), static_cast<short>(rect->top),
                                                  static_cast<short>(rect->Width()), static_cast<short>(rect->Height()),
                                                  m_window->units());
    *rect = CRect{mapped.left(), mapped.top(), mapped.left() + mapped.width(), mapped.top() + mapped.height()};
}
