// SPDX-License-Identifier: MIT
// CWinApp: the one application object, started by AfxWinMain.
#pragma once

#include "cwnd.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    // Called once after start-up; FALSE ends the program without a message loop.
    virtual BOOL InitInstance();
    // Loads an icon resource at the platform's large icon size; shared by
    // every window that shows it for as long as the program runs.
    HICON LoadIcon(UINT id) const;
    // The default help: no help topics exist.
    void OnHelp();
    // Three-dimensional controls are the platform's own look here.
    BOOL Enable3dControlsStatic() { return TRUE; }

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();

// Takes the application title from the program's file name (without its
// extension) unless the application object was given one.
BOOL AfxWinInit(const char* programPath);
// The program's entry: starts the toolkit, runs InitInstance, ends.
int AfxWinMain(int argc, char** argv);

// A message box owned by the main window, captioned with the application title.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK);
