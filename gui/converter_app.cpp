// SPDX-License-Identifier: MIT
#include "converter_app.h"

#include "converter_dlg.h"

BEGIN_MESSAGE_MAP(CConverterApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

namespace {

// Counts what the command line holds, to tell one file from several.
class CConverterCommandLine : public CCommandLineInfo {
public:
    void ParseParam(LPCTSTR param, BOOL flag, BOOL last) override
    {
        ++m_nParams;
        CCommandLineInfo::ParseParam(param, flag, last);
    }

    int m_nParams = 0;
};

}  // namespace

CConverterApp::CConverterApp() = default;

CConverterApp theApp;

BOOL CConverterApp::InitInstance()
{
    Enable3dControlsStatic();

    CConverterDlg dlg;
    OpenCommandLineFile(dlg);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // No message loop: the program ends with its main dialog.
    return FALSE;
}

void CConverterApp::OpenCommandLineFile(CConverterDlg& dlg)
{
    CConverterCommandLine cmdInfo;
    ParseCommandLine(cmdInfo);
    if (cmdInfo.m_nParams == 1 && cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen)
        dlg.OfferFile(cmdInfo.m_strFileName, IDC_SOURCE);
}
