#pragma once

// The exit-stage segment of one main process: shared_values::k_daemon_sm_key with
// the process's identity (boot, PID namespace, pid, start time; see
// vex-process-identity.h), since a segment's name is machine-wide and two studios
// (of two users, two test runs, or two containers sharing /dev/shm) must never
// read each other's exit stage. The process runs in the caller's PID namespace.

#include <QString>

#include <cstdint>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS
QString vex_daemon_exit_key(uint32_t processId);
VEX_BASEUTILS_END_EXPORTS
