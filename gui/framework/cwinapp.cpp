// SPDX-License-Identifier: MIT
#include "cwinapp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "qt/framework_run.h"

namespace {

CWinApp* the_app = nullptr;

}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) { the_app = this; }

CWinApp::~CWinApp()
{
    if (the_app == this) the_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

HICON CWinApp::LoadIcon(UINT id) const
{
    carrier::FrameworkRun* run = carrier::FrameworkRun::current();
    return run != nullptr ? run->icon(id, GetSystemMetrics(SM_CXICON)) : nullptr;
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return the_app; }

CWnd* AfxGetMainWnd() { return the_app != nullptr ? the_app->m_pMainWnd : nullptr; }

LPCTSTR AfxGetAppName() { return the_app != nullptr ? static_cast<LPCTSTR>(the_app->m_pszAppName) : ""; }

BOOL AfxWinInit(const char* programPath)
{
    if (the_app != nullptr && the_app->m_pszAppName.IsEmpty() && programPath != nullptr) {
        the_app->m_pszAppName =
            QFile::encodeName(QFileInfo(QFile::decodeName(programPath)).completeBaseName()).constData();
    }
    return TRUE;
}

int AfxWinMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    carrier::FrameworkRun run;  // gone before the application is
    AfxWinInit(argc > 0 ? argv[0] : nullptr);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    if (app->InitInstance() == FALSE) return 0;  // the program ends without a message loop
    return QApplication::exec();
}

int AfxMessageBox(LPCTSTR text, UINT type)
{
    CWnd* main = AfxGetMainWnd();
    QMessageBox box(main != nullptr && main->GetSafeHwnd() != nullptr ? main->GetSafeHwnd()
                                                                      : QApplication::activeWindow());
    box.setWindowTitle(QString::fromUtf8(AfxGetAppName()));
    box.setText(QString::fromUtf8(text));
    box.setIcon((type & 0x00F0) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
