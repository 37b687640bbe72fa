#pragma once
// Process signals of the program. Kept apart from the media core's headers,
// whose include folder holds a "signal.h" of its own.

// SIGPIPE ignored process-wide and blocked for the calling thread; the handler
// installed with an empty mask for the signals that ask the program to quit
// (SIGINT, SIGTERM, SIGHUP), which all take the path of closing the window.
// False when the mask cannot be set (errno tells why).
bool vex_install_program_signals(void (*quitHandler)(int));
// Ends the process as the signal's default action would (async-signal-safe): for
// a quit signal that arrives while nothing can take it to the window's close.
void vex_end_by_signal_default(int number);
// The quit signal the program took, kept for the steps of a start that come after it
// (the login window, the main window): 0 while none came.
void vex_note_quit_signal(int number);
int vex_quit_signal_taken();
// The name of a signal number for the log ("SIGTERM"), "signal N" for others.
const char *vex_signal_name(int number);

// Ends the process at once with SIGKILL (no handlers, no clean-up).
[[noreturn]] void vex_kill_current_process();
// The signal number of SIGKILL, for callers that cannot include signal.h.
int vex_kill_signal_number();
