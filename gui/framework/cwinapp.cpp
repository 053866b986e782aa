// SPDX-License-Identifier: MIT
#include "cwinapp.h"

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
        // The display of the platform that Qt was asked for: Wayland's, or X's.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const bool wayland = platform != nullptr && std::strncmp(platform, "wayland", 7) == 0;
        const std::string variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
        const char* display = std::getenv(variable.c_str());
        const std::string named =
            display != nullptr && *display != '\0' ? std::string(display) : "(" + variable + " is not set)";
        std::fprintf(stderr, "kabo-en: cannot open the %sdisplay %s; the console converter is bmpkabo\n",
                     wayland ? "Wayland " : "", named.c_str());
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

namespace {

// The local path of a file URL (file:///p or file://localhost/p) as the
// bytes it names; nothing for anything else.
std::optional<std::string> local_path_of_url(const std::string& argument)
{
    constexpr std::string_view scheme = "file://";
    if (argument.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = argument.substr(scheme.size());
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, std::string_view("localhost").size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(rest)).toStdString();
}

}  // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    // The desktop hands over files as names or as file URLs. A name that
    // begins with "-" is an option only where no such file exists, and
    // everything after "--" is a name.
    bool options = true;
    std::vector<std::pair<std::string, bool>> params;
    for (const char* argument : arguments) {
        const std::string text = argument;
        if (options && text == "--") {
            options = false;
            continue;
        }
        if (const auto path = local_path_of_url(text)) {
            params.emplace_back(*path, false);
            continue;
        }
        const bool flag = options && text.size() > 1 && text[0] == '-' && ::access(argument, F_OK) != 0;
        params.emplace_back(flag ? text.substr(1) : text, flag);
    }
    for (std::size_t i = 0; i < params.size(); ++i)
        info.ParseParam(params[i].first.c_str(), params[i].second ? TRUE : FALSE,
                        i + 1 == params.size() ? TRUE : FALSE);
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
