/*
 * Sets how the process reacts to quit signals and broken pipes, and keeps the number of the quit
 * signal taken in one atomic for later readers.
 */
#include "platform-signals.h"

#include <atomic>
#include <initializer_list>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

bool vex_install_program_signals(void (*quitHandler)(int))
{
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = quitHandler;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART, a blocking call interrupted by the handler can return with EINTR.
    action.sa_flags = 0;
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGPIPE);
    return pthread_sigmask(SIG_BLOCK, &mask, nullptr) == 0;
}

void vex_kill_current_process()
{
    ::kill(::getpid(), SIGKILL);
    // Keeps the function from returning, as its noreturn declaration promises.
    for (;;)
        pause();
}

void vex_end_by_signal_default(int number)
{
    ::signal(number, SIG_DFL);
    ::raise(number);
}

namespace {
std::atomic<int> quitSignal{0};
} // namespace

void vex_note_quit_signal(int number)
{
    // Zero or a negative number is stored as SIGINT, because a stored 0 means that none came.
    quitSignal.store(number > 0 ? number : SIGINT);
}

int vex_quit_signal_taken()
{
    return quitSignal.load();
}

const char *vex_signal_name(int number)
{
    switch (number) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "another signal";
    }
}

int vex_kill_signal_number()
{
    return SIGKILL;
}
