// SPDX-License-Identifier: MIT
// A process that a Windows test tool starts and waits for, its handles
// closed however the tool ends.
#pragma once

#include <windows.h>

#include <string>

namespace kabo_test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess()
    {
        if (started_.hThread != nullptr) CloseHandle(started_.hThread);
        if (started_.hProcess != nullptr) CloseHandle(started_.hProcess);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // CreateProcessW with `command_line`; `inherit` hands on the tool's
    // inheritable handles (its standard ones among them), `flags` are the
    // creation flags. False, with the platform's error, where nothing started.
    bool start(std::wstring command_line, bool inherit, DWORD flags = 0)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        return CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, inherit ? TRUE : FALSE, flags, nullptr,
                              nullptr, &startup, &started_) != FALSE;
    }

    HANDLE process() const { return started_.hProcess; }
    HANDLE thread() const { return started_.hThread; }

    // Waits for its end: its exit status, 125 where that cannot be read.
    int wait()
    {
        DWORD status = 125;
        if (WaitForSingleObject(started_.hProcess, INFINITE) != WAIT_OBJECT_0 ||
            GetExitCodeProcess(started_.hProcess, &status) == FALSE)
            return 125;
        return static_cast<int>(status);
    }

private:
    PROCESS_INFORMATION started_{};
};

}  // namespace kabo_test
