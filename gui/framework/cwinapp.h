// SPDX-License-Identifier: MIT
// CWinApp: the one application object, started by AfxWinMain.
#pragma once

#include <string>
#include <vector>

#include "cstring.h"
#include "msgmap.h"

class CWnd;

// What the command line asks for: with one file name, to open that file.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen };
    virtual ~CCommandLineInfo() = default;
    // Called for each argument after the program name; `flag` for one that
    // starts with '-' (the flag's name without it), `last` for the last one.
    virtual void ParseParam(LPCTSTR param, BOOL flag, BOOL last);

    int m_nShellCommand = FileNew;
    CString m_strFileName;  // the first file name given
};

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
    // Hands every argument after the program name to `info`.
    void ParseCommandLine(CCommandLineInfo& info);

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();

// The arguments after the program name, in the file system's encoding, as
// AfxWinInit kept them for ParseCommandLine.
std::vector<std::string>& AfxCommandLineArguments();

// Keeps the command line for ParseCommandLine and takes the application
// title from the program's file name (without its extension) unless the
// application object was given one.
BOOL AfxWinInit(int argc, char** argv);
// The program's entry: starts the toolkit, runs InitInstance, ends.
int AfxWinMain(int argc, char** argv);

// A message box owned by the main window, captioned with the application title.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK);
