// SPDX-License-Identifier: MIT
// Console control events held back while the destination changes.
#pragma once

#include <windows.h>

#include <atomic>

namespace kabo {

// Console control events (Ctrl+C, Ctrl+Break, closing the console, logging
// off) wait while the destination changes: Ctrl+C and Ctrl+Break are held and
// end the program afterwards as they would have; the others, which end it
// in any case, are let through only once the change is complete.
class HeldConsoleEvents {
public:
    HeldConsoleEvents()
    {
        held_.store(0);
        if (done_ == nullptr) done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (done_ != nullptr) ResetEvent(done_);
        SetConsoleCtrlHandler(&handler, TRUE);
    }
    ~HeldConsoleEvents()
    {
        SetConsoleCtrlHandler(&handler, FALSE);
        if (done_ != nullptr) SetEvent(done_);  // a closing console's handler thread may wait on it
        if (held_.load() != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    HeldConsoleEvents(const HeldConsoleEvents&) = delete;
    HeldConsoleEvents& operator=(const HeldConsoleEvents&) = delete;

private:
    static BOOL WINAPI handler(DWORD event)
    {
        if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
            held_.store(event + 1);
            return TRUE;
        }
        if (done_ != nullptr) WaitForSingleObject(done_, INFINITE);
        return FALSE;
    }

    static inline std::atomic<DWORD> held_{0};
    static inline HANDLE done_ = nullptr;  // one for the run: a handler thread may still wait on it
};

}  // namespace kabo
