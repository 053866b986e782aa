// SPDX-License-Identifier: MIT
// CFileDialog: the common Open and Save As dialogs.
#pragma once

#include <functional>

#include "cwnd.h"

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr);

    // IDOK when the user confirmed a file, IDCANCEL on Cancel or closing.
    int DoModal();
    // The full path of the chosen file, in the file system's encoding.
    CString GetPathName() const { return path_; }

    // Asks what the Save As dialog asks before it replaces an existing file,
    // in the same words, over `parent` (the main window when null): TRUE
    // when the user answers Yes. For a destination chosen some other way.
    static BOOL ConfirmReplace(const CString& path, CWnd* parent = nullptr);

    // Replaces running the configured dialog, for tests: the function gets
    // the dialog ready to run and returns what exec() would.
    using Runner = std::function<int(carrier::PickerDialog&)>;
    static void SetRunner(Runner runner);

private:
    static Runner& InstalledRunner();

    BOOL open_;
    CString default_extension_;
    CString file_name_;
    DWORD flags_;
    CString filter_;
    CWnd* parent_;
    CString path_;  // what the user chose
};
