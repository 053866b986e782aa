// SPDX-License-Identifier: MIT
// The application object and the command line, the same on every carrier;
// starting the platform is the carrier's (qt/cwinapp.cpp, win32/cwinapp.cpp).
#include "cwinapp.h"
#include "cwnd.h"

#include <string>
#include <utility>
#include <vector>

#include "carrier.h"

namespace {

CWinApp* the_app = nullptr;

}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) { the_app = this; }

CWinApp::~CWinApp()
{
    if (the_app == this) the_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return the_app; }

int AfxWinMain(int argc, char** argv)
{
    const std::unique_ptr<carrier::Platform> platform = carrier::start_platform(argc, argv);
    AfxWinInit(argc, argv);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return platform->end(1);
    if (app->InitInstance() == FALSE) return platform->end(0);  // the program ends without a message loop
    return platform->end(carrier::run_message_loop());
}

CWnd* AfxGetMainWnd() { return the_app != nullptr ? the_app->m_pMainWnd : nullptr; }

LPCTSTR AfxGetAppName() { return the_app != nullptr ? static_cast<LPCTSTR>(the_app->m_pszAppName) : ""; }

void CCommandLineInfo::ParseParam(LPCTSTR param, BOOL flag, BOOL)
{
    if (flag != FALSE || param == nullptr || !m_strFileName.IsEmpty()) return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

std::vector<std::string>& AfxCommandLineArguments()
{
    static std::vector<std::string> arguments;  // after the program name
    return arguments;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    // The desktop hands over files as names or as file URLs. A name that
    // begins with "-" is an option only where no such file exists, and
    // everything after "--" is a name.
    bool options = true;
    std::vector<std::pair<std::string, bool>> params;
    for (const std::string& text : AfxCommandLineArguments()) {
        if (options && text == "--") {
            options = false;
            continue;
        }
        if (const auto path = carrier::local_path_of_url(text)) {
            params.emplace_back(*path, false);
            continue;
        }
        const bool flag = options && text.size() > 1 && text[0] == '-' && !carrier::file_exists(text.c_str());
        params.emplace_back(flag ? text.substr(1) : text, flag);
    }
    for (std::size_t i = 0; i < params.size(); ++i)
        info.ParseParam(params[i].first.c_str(), params[i].second ? TRUE : FALSE,
                        i + 1 == params.size() ? TRUE : FALSE);
}
