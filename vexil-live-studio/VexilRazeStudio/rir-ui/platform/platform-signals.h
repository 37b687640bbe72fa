#pragma once
// Process signals of the program. Kept apart from the media core's headers,
// whose include folder holds a "signal.h" of its own.

// SIGPIPE ignored process-wide and blocked for the calling thread; the handler
// installed for SIGINT with an empty mask. False when the mask cannot be set
// (errno tells why).
bool vex_install_program_signals(void (*sigIntHandler)(int));

// Ends the process at once with SIGKILL (no handlers, no clean-up).
[[noreturn]] void vex_kill_current_process();
// The signal number of SIGKILL, for callers that cannot include signal.h.
int vex_kill_signal_number();
