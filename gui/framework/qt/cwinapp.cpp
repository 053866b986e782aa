// SPDX-License-Identifier: MIT
// Starting the program beneath Qt.
#include "cwinapp.h"

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "carrier.h"
#include "qt/focus_return.h"
#include "qt/framework_run.h"
#include "qt/termination_signals.h"

namespace {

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

HICON CWinApp::LoadIcon(UINT id) const
{
    carrier::FrameworkRun* run = carrier::FrameworkRun::current();
    return run != nullptr ? run->icon(id, GetSystemMetrics(SM_CXICON)) : nullptr;
}

namespace carrier {

std::optional<std::string> local_path_of_url(const std::string& argument)
{
    // file:///p or file://localhost/p, as the bytes it names.
    constexpr std::string_view scheme = "file://";
    if (argument.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = argument.substr(scheme.size());
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, std::string_view("localhost").size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(rest)).toStdString();
}

bool file_exists(const char* name) { return ::access(name, F_OK) == 0; }

namespace {

// Qt's messages of the application's start go to on_start_message while
// this lives.
struct StartMessages {
    StartMessages() { qt_handler = qInstallMessageHandler(on_start_message); }
};

// The application, with the termination signals held before it starts any
// thread, and the framework's state, which goes before the application.
class QtPlatform : public Platform {
public:
    QtPlatform(int& argc, char** argv) : application_(argc, argv)
    {
        termination_.listen();
        qInstallMessageHandler(qt_handler);
        for (const auto& [type, text] : start_messages) {
            if (qt_handler != nullptr)
                qt_handler(type, QMessageLogContext(), text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(text));
        }
        start_messages.clear();
        run_.emplace();
    }

private:
    TerminationSignals termination_;
    StartMessages start_messages_;
    QApplication application_;
    std::optional<FrameworkRun> run_;
};

}  // namespace

std::unique_ptr<Platform> start_platform(int& argc, char** argv) { return std::make_unique<QtPlatform>(argc, argv); }

int run_message_loop() { return QApplication::exec(); }

}  // namespace carrier

BOOL AfxWinInit(int argc, char** argv)
{
    AfxCommandLineArguments().assign(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv);
    const char* programPath = argc > 0 ? argv[0] : nullptr;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pszAppName.IsEmpty() && programPath != nullptr) {
        app->m_pszAppName =
            QFile::encodeName(QFileInfo(QFile::decodeName(programPath)).completeBaseName()).constData();
    }
    return TRUE;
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
