#pragma once

// The exit-stage segment of one main process: shared_values::k_daemon_sm_key with
// the process's identity (boot, PID namespace, pid, start time; see
// vex-process-identity.h), since a segment's name is machine-wide and two studios
// (of two users, two test runs, or two containers sharing /dev/shm) must never
// read each other's exit stage. The process runs in the caller's PID namespace.

#include <QString>

#include <cstdint>
#include <optional>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS
QString vex_daemon_exit_key(uint32_t processId);

// The exit stage of a main process that ends with that exit code ("exit:<code>"): the daemon
// cannot read the code of a process that is not its child, so the process writes it first.
QString vex_daemon_exit_code_stage(int code);
// The exit code an exit stage tells: 0 for a normal end ("over"), the code of an exit-code
// stage, none for anything else (nothing written: the process ended without a word).
std::optional<int> vex_daemon_exit_code_of_stage(const QString &stage);
// Writes this process's exit code into its exit-stage segment; false when no daemon made one.
bool vex_record_daemon_exit_code(int code);
VEX_BASEUTILS_END_EXPORTS
