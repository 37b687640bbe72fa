#pragma once

// Starting, watching and ending other processes. A handle watches its process's
// exit on a watcher thread of the library; the exit code of a process started
// here is its real one (or the number of the signal that ended it). A process
// attached by id that is not our child ends with exit code 0, since its parent
// alone can read its status.

#include <QList>
#include <QString>

#include <cstdint>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

struct vex_process_t;

// Starts the program with exactly these arguments. A program outside the
// bundle gets a reduced environment (PATH, an empty LD_LIBRARY_PATH and what a
// desktop program needs); one inside it inherits ours. An empty working folder
// means the program's own folder. The flag has no effect here. Null when the
// program cannot be started (vex_last_error then holds the errno value).
vex_process_t *vex_process_create(const QString &program, const QList<QString> &arguments, bool flag);
vex_process_t *vex_process_create(const QString &program, const QList<QString> &arguments, const QString &workingFolder,
                                  bool flag);
// A handle on an existing process, which need not exist; null for id 0.
vex_process_t *vex_process_create(uint32_t processId);
// Stops watching and frees the handle; the process keeps running.
void vex_process_destroy(vex_process_t *process);

void vex_add_monitor_process_exit_event(vex_process_t *process);
void vex_remove_monitor_process_exit_event(vex_process_t *process);

// 1 ended, 0 still running, -1 no handle. 0 only tests; a negative time-out
// waits without limit; a positive one waits in steps of 1000 ms, leaving as
// soon as the process ends.
int vex_process_wait(vex_process_t *process, int32_t timeoutMs);
uint32_t vex_process_id(vex_process_t *process);
// The exit code, or the default while the process runs (-1 as unsigned while
// no exit was recorded).
uint32_t vex_process_exit_code(vex_process_t *process, uint32_t defaultCode);
// True, with the code written, once the process has ended.
bool vex_process_exit_code(uint32_t &exitCode, vex_process_t *process);
bool vex_process_exit_code(uint32_t *exitCode, vex_process_t *process);

// Asks a process started by this handle to end (SIGTERM); true when the request
// was delivered. False for an ended process or one only attached by id.
bool vex_process_terminate(vex_process_t *process, int exitCode);
// Kills the process (SIGKILL) and reaps it when it is our child.
bool vex_process_terminate(uint32_t processId, int exitCode);
// Ends the calling process at once, without clean-up.
bool vex_process_terminate(int exitCode);

uint32_t vex_current_process_id();
bool vex_is_valid_process_id(uint32_t processId);

// Starts a program that is not our child: it keeps running when this process
// ends and is never reaped here. The callback runs on the main thread (on the
// calling thread when there is no application object) with the context, the
// success flag and the new process id.
using vex_process_started_cb_t = void (*)(void *context, bool success, int processId);
void vex_mac_create_process_with_not_inherit(const QString &program, const QList<QString> &arguments, void *context,
                                             vex_process_started_cb_t callback);

VEX_BASEUTILS_END_EXPORTS
