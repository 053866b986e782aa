// SPDX-License-Identifier: MIT
// A field's text to its member and back, beneath Win32.
#include "data_exchange.h"

#include "carrier.h"
#include "cwnd.h"
#include "resources.h"
#include "win32/native.h"

namespace carrier {

void focus_and_select(HWND control) { setFocusSelectingAll(control); }

void limit_text(HWND control, int max_chars) { limitEditText(control, max_chars); }

}  // namespace carrier

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->Failed()) return;
    HWND control = pDX->PrepareEditCtrl(id);
    if (control == nullptr) return;
    const ControlTemplate* control_template = pDX->m_pDlgWnd->GetControlTemplate(id);
    const bool windows1252 = control_template != nullptr && control_template->encoding == TextEncoding::windows1252;
    const CString shown(windows1252 ? carrier::windowTextWindows1252(control) : carrier::windowText(control));
    if (pDX->m_bSaveAndValidate != FALSE) {
        value = shown;
    }
    else if (!(shown == value)) {
        if (windows1252)
            carrier::setWindowTextWindows1252(control, value.str());
        else
            carrier::setWindowText(control, value.str());
    }
}
