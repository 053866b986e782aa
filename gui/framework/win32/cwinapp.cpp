// SPDX-License-Identifier: MIT
// Starting the program beneath Win32.
#include "cwinapp.h"
#include "cwnd.h"

#include "carrier.h"
#include "win32/native.h"

HICON CWinApp::LoadIcon(UINT id) const { return carrier::load_icon(id, GetSystemMetrics(SM_CXICON)); }

namespace carrier {

// Windows hands over files by their names.
std::optional<std::string> local_path_of_url(const std::string&) { return std::nullopt; }

bool file_exists(const char* name) { return file_status(name != nullptr ? name : "").has_value(); }

// The platform needs nothing set up: its windows are made as they come.
std::unique_ptr<Platform> start_platform(int&, char**) { return std::make_unique<Platform>(); }

}  // namespace carrier

BOOL AfxWinInit(int, char**)
{
    // The arguments in the platform's own UTF-16, not the ANSI ones that
    // main() was given: a file name outside the code page stays whole.
    AfxCommandLineArguments() = carrier::command_line_arguments();
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pszAppName.IsEmpty()) app->m_pszAppName = CString(carrier::program_base_name());
    return TRUE;
}

int AfxMessageBox(LPCTSTR text, UINT type)
{
    CWnd* main = AfxGetMainWnd();
    HWND owner = main != nullptr && main->GetSafeHwnd() != nullptr ? main->GetSafeHwnd() : carrier::active_window();
    return carrier::message_box(owner, text != nullptr ? text : "", AfxGetAppName(), type);
}
