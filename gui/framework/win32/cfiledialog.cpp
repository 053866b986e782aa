// SPDX-License-Identifier: MIT
// The common Open and Save As dialogs beneath Win32: the platform's own.
#include "cfiledialog.h"

#include "cwinapp.h"
#include "resources.h"
#include "win32/file_picker.h"
#include "win32/native.h"

namespace {

HWND owner_window(CWnd* parent)
{
    CWnd* owner = parent != nullptr ? parent : AfxGetMainWnd();
    return owner != nullptr ? owner->GetSafeHwnd() : nullptr;
}

}  // namespace

int CFileDialog::DoModal()
{
    carrier::PickerDialog dialog;
    dialog.open = open_ != FALSE;
    dialog.flags = flags_;
    dialog.filter = filter_.str();
    dialog.default_extension = default_extension_.str();
    dialog.file_name = file_name_.str();
    dialog.owner = owner_window(parent_);
    const bool confirmed = InstalledRunner() ? InstalledRunner()(dialog) == IDOK : carrier::run_picker(dialog);
    if (!confirmed || dialog.chosen.empty()) return IDCANCEL;
    path_ = CString(dialog.chosen);
    return IDOK;
}

BOOL CFileDialog::ConfirmReplace(const CString& path, CWnd* parent)
{
    // In the framework's language, which is the resources' language.
    return carrier::confirm_replace(owner_window(parent), path.str(), AfxGetResourceScript().language) ? TRUE : FALSE;
}
