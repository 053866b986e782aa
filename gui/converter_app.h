// SPDX-License-Identifier: MIT
// The application object of kabo-en: runs the main dialog and ends with it.
#pragma once

#include "cwinapp.h"

class CConverterDlg;

class CConverterApp : public CWinApp {
public:
    CConverterApp();

    BOOL InitInstance() override;
    // "Open with": exactly one existing file on the command line becomes the
    // source; anything else is refused as a wrong pick is, changing nothing.
    void OpenCommandLineFile(CConverterDlg& dlg);

    DECLARE_MESSAGE_MAP()
};

extern CConverterApp theApp;
