// SPDX-License-Identifier: MIT
// Signal dispositions that hold for as long as a guard object lives.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace kabo {

// Holds back every catchable signal (all but SIGKILL and SIGSTOP) for the
// calling thread, so that a step which must not be cut in two (a name that
// exists only until the next call renames or removes it) is finished before
// a signal that ends the process is delivered. Pending signals arrive when
// the guard goes.
class BlockedSignals {
public:
    BlockedSignals()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t previous_{};
};

// Writing past a file-size limit raises SIGXFSZ, whose default action ends
// the process half-way; while this lives the write fails with EFBIG instead.
class IgnoredFileSizeSignal {
public:
    IgnoredFileSizeSignal()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &previous_);
    }
    ~IgnoredFileSizeSignal() { sigaction(SIGXFSZ, &previous_, nullptr); }
    IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
    IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;

private:
    struct sigaction previous_ {};
};

}  // namespace kabo
