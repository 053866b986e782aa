// SPDX-License-Identifier: MIT
#include "qt/termination_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace carrier {

namespace {

// Whether `signal`, left as it is, ends the program: its action is the
// default one, and that default is to end it. An ignored signal (nohup's
// SIGHUP) stays ignored: held back, it would be queued and taken instead.
bool ends_the_program(int signal)
{
    switch (signal) {
    case SIGCHLD: case SIGCONT: case SIGSTOP: case SIGTSTP: case SIGTTIN: case SIGTTOU: case SIGURG: case SIGWINCH:
    case SIGKILL:
    case SIGSEGV: case SIGBUS: case SIGFPE: case SIGILL: case SIGTRAP: case SIGABRT: return false;
    default: break;
    }
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_DFL;
}

// SIGPIPE and SIGXFSZ that the kernel raised for a write of this very
// process (a FIFO whose reader has gone, the file-size limit) answer that
// write, which fails with EPIPE or EFBIG and is reported as an error: no
// request to end. The kernel names the writer as their sender; another
// process's kill names itself.
bool answers_own_write(const signalfd_siginfo& info)
{
    return (info.ssi_signo == SIGPIPE || info.ssi_signo == SIGXFSZ) && info.ssi_code == SI_USER &&
           info.ssi_pid == static_cast<std::uint32_t>(::getpid());
}

}  // namespace

TerminationSignals::TerminationSignals()
{
    sigemptyset(&held_);
    for (int signal = 1; signal < NSIG; ++signal) {
        // Between SIGSYS and SIGRTMIN lie those the C library keeps for itself.
        if (signal > SIGSYS && signal < SIGRTMIN) continue;
        if (ends_the_program(signal)) sigaddset(&held_, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held_, &previous_);
}

TerminationSignals::~TerminationSignals()
{
    if (fd_ >= 0) ::close(fd_);
    end_by_received_signal();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void TerminationSignals::end_by_received_signal()
{
    if (received_ == 0) return;
    // Ended by the signal, as a shell or a session manager expects: unblocked
    // in this thread, the default action is taken at once.
    ::signal(received_, SIG_DFL);
    ::raise(received_);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, received_);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
}

void TerminationSignals::listen()
{
    fd_ = ::signalfd(-1, &held_, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        // Without a way to take them, the signals act as they always did.
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        return;
    }
    auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
        signalfd_siginfo info{};
        if (::read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info) || received_ != 0) return;
        if (answers_own_write(info)) return;
        received_ = static_cast<int>(info.ssi_signo);
        QCoreApplication::exit(128 + received_);  // every nested dialog's loop too
    });
}

}  // namespace carrier
