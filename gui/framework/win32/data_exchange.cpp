// SPDX-License-Identifier: MIT
// A field's text to its member and back, beneath Win32.
#include "data_exchange.h"

#include "cwnd.h"
#include "resources.h"
#include "win32/native.h"

// Moves an edit control's text to its CString member or back, as m_bSaveAndValidate says, in the
// encoding that the control's template names. Without a template the file system's encoding is
// used.
void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->Failed()) return;
    HWND control = pDX->PrepareEditCtrl(id);
    if (control == nullptr) return;
    const ControlTemplate* control_template = pDX->m_pDlgWnd->GetControlTemplate(id);
    const bool windows1252 = control_template != nullptr && control_template->encoding == TextEncoding::windows1252;
    const CString shown(windows1252 ? carrier::window_text_windows1252(control) : carrier::window_text(control));
    // Equal text is not written back, so the control is left untouched when the member already
    // matches it.
    if (pDX->m_bSaveAndValidate != FALSE) {
        value = shown;
    }
    else if (!(shown == value)) {
        if (windows1252)
            carrier::set_window_text_windows1252(control, value.str());
        else
            carrier::set_window_text(control, value.str());
    }
}
