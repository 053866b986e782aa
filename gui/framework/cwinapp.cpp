// SPDX-License-Identifier: MIT
#include "cwinapp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qt/focus_return.h"
#include "qt/framework_run.h"
#include "qt/termination_signals.h"

namespace {

CWinApp* the_app = nullptr;
std::vector<char*> arguments;  // after the program name

// Qt ends a program that cannot reach its display with an abort and advice
// about reinstalling; this says what is wrong in one line instead. Qt's
// messages from the failed start are not shown.
QtMessageHandler qt_handler = nullptr;
std::vector<std::pair<QtMsgType, QString>> start_messages;

void on_start_message(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "kabo-en: cannot open the display %s; the console converter is bmpkabo\n",
                     display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)");
        std::_Exit(1);
    }
    (void)context;
    start_messages.emplace_back(type, text);
}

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

void CCommandLineInfo::ParseParam(LPCTSTR param, BOOL flag, BOOL)
{
    if (flag != FALSE || param == nullptr || !m_strFileName.IsEmpty()) return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char* argument = arguments[i];
        const bool flag = argument[0] == '-' && argument[1] != '\0';
        info.ParseParam(flag ? argument + 1 : argument, flag ? TRUE : FALSE, i + 1 == arguments.size() ? TRUE : FALSE);
    }
}

BOOL AfxWinInit(int argc, char** argv)
{
    arguments.assign(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv);
    const char* programPath = argc > 0 ? argv[0] : nullptr;
    if (the_app != nullptr && the_app->m_pszAppName.IsEmpty() && programPath != nullptr) {
        the_app->m_pszAppName =
            QFile::encodeName(QFileInfo(QFile::decodeName(programPath)).completeBaseName()).constData();
    }
    return TRUE;
}

int AfxWinMain(int argc, char** argv)
{
    carrier::TerminationSignals termination;  // before the application starts any thread
    qt_handler = qInstallMessageHandler(on_start_message);
    QApplication application(argc, argv);
    termination.listen();
    qInstallMessageHandler(qt_handler);
    for (const auto& [type, text] : start_messages) {
        if (qt_handler != nullptr)
            qt_handler(type, QMessageLogContext(), text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    start_messages.clear();

    carrier::FrameworkRun run;  // gone before the application is
    AfxWinInit(argc, argv);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    if (app->InitInstance() == FALSE) return 0;  // the program ends without a message loop
    return QApplication::exec();
}

int AfxMessageBox(LPCTSTR text, UINT type)
{
    CWnd* main = AfxGetMainWnd();
    const carrier::FocusReturn focus;
    QMessageBox box(main != nullptr && main->GetSafeHwnd() != nullptr ? main->GetSafeHwnd()
                                                                      : QApplication::activeWindow());
    box.setWindowTitle(QString::fromUtf8(AfxGetAppName()));
    box.setText(QString::fromUtf8(text));
    box.setIcon((type & 0x00F0) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
