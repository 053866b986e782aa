// SPDX-License-Identifier: MIT
// The signals that ask a program to end, taken in its event loop.
#pragma once

#include <signal.h>

namespace carrier {

// Holds back, in every thread of the program, every signal that would end it
// (SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGALRM, SIGPIPE, the real-time ones...,
// each where it still has its default action), and takes them from the event
// loop instead, so that one arriving during a conversion (which runs inside a
// click handler) waits until the conversion is done: its files are then the
// old ones or the whole new ones. A received signal ends every event loop;
// the program then ends by that signal, as it would have without this. The
// signals a fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT)
// are left alone: held back, they would hide the fault.
// SIGPIPE and SIGXFSZ that the program's own write raised are dropped: that
// write fails (EPIPE, EFBIG) and the conversion says so.
class TerminationSignals {
public:
    // Blocks the signals for the calling thread and every thread it starts
    // later: made before the QApplication, whose threads inherit the mask.
    TerminationSignals();
    // Lets a pending signal take its default action after all.
    ~TerminationSignals();
    // Where a signal was taken, ends the program by it now.
    void end_by_received_signal();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Starts taking the signals in the event loop; needs the application,
    // which owns what listens.
    void listen();

private:
    sigset_t held_{};
    sigset_t previous_{};
    int fd_ = -1;
    int received_ = 0;
};

}  // namespace carrier
