#include "converter_app.h"

#include "converter_dlg.h"

BEGIN_MESSAGE_MAP(CConverterApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CConverterApp::CConverterApp() = default;

CConverterApp theApp;

BOOL CConverterApp::InitInstance()
{
    Enable3dControlsStatic();

    CConverterDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // No message loop: the program ends with its main dialog.
    return FALSE;
}
