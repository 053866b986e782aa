// SPDX-License-Identifier: MIT
// CFileDialog's shared members; running the dialog is the carrier's
// (qt/cfiledialog.cpp, win32/cfiledialog.cpp).
#include "cfiledialog.h"

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent)
    : open_(openFileDialog),
      default_extension_(defaultExtension),
      file_name_(fileName),
      flags_(flags),
      filter_(filter),
      parent_(parent)
{}

CFileDialog::Runner& CFileDialog::InstalledRunner()
{
    static Runner installed;
    return installed;
}

void CFileDialog::SetRunner(Runner replacement) { InstalledRunner() = std::move(replacement); }
