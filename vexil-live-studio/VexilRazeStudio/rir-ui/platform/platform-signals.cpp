#include "platform-signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

bool vex_install_program_signals(void (*sigIntHandler)(int))
{
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = sigIntHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGPIPE);
    return pthread_sigmask(SIG_BLOCK, &mask, nullptr) == 0;
}

void vex_kill_current_process()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        pause();
}

int vex_kill_signal_number()
{
    return SIGKILL;
}
