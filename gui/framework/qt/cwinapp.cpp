// SPDX-License-Identifier: MIT
// Starting the program beneath Qt.
#include "cwinapp.h"
#include "cwnd.h"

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
#include "qt/wayland.h"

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

// Qt's messages of the application's start, held back while this lives and
// handed on to the handler before it by replay(). Qt ends a program that
// cannot reach its display with an abort and advice about reinstalling;
// this says what is wrong in one line instead, and Qt's messages from the
// failed start are not shown.
class StartMessages {
public:
    StartMessages() : previous_(qInstallMessageHandler(&StartMessages::hold)) { holding_ = this; }
    ~StartMessages() { replay(); }
    StartMessages(const StartMessages&) = delete;
    StartMessages& operator=(const StartMessages&) = delete;

    // Gives the messages held so far to the handler before, which takes the
    // later ones itself.
    void replay()
    {
        if (holding_ != this) return;
        holding_ = nullptr;
        qInstallMessageHandler(previous_);
        for (const auto& [type, text] : held_) {
            if (previous_ != nullptr)
                previous_(type, QMessageLogContext(), text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(text));
        }
        held_.clear();
    }

private:
    static void hold(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtFatalMsg) cannot_open_display();
        if (holding_ != nullptr) holding_->held_.emplace_back(type, text);
    }

    [[noreturn]] static void cannot_open_display()
    {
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

    static inline StartMessages* holding_ = nullptr;  // Qt's handler is a plain function
    QtMessageHandler previous_;
    std::vector<std::pair<QtMsgType, QString>> held_;
};

// The application, with the termination signals held before it starts any
// thread, and the framework's state, which goes before the application.
class QtPlatform : public Platform {
public:
    QtPlatform(int& argc, char** argv) : application_(argc, argv)
    {
        termination_.listen();
        start_messages_.replay();
        run_.emplace();
    }

    int end(int status) override
    {
        // On Wayland the program ends here, every window closed and every
        // file written, without Qt's teardown (see end_without_teardown); a
        // signal it took still ends it.
        if (!on_wayland()) return status;
        run_.reset();
        std::fflush(nullptr);
        termination_.end_by_received_signal();
        end_without_teardown(status);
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
    box.setIcon((type & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
