#pragma once

// The exit-stage segment of one main process: shared_values::k_daemon_sm_key with
// its process id, since a segment's name is machine-wide and two studios (of two
// users, or two test runs) must never read each other's exit stage.

#include <QString>

#include <cstdint>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS
QString vex_daemon_exit_key(uint32_t processId);
VEX_BASEUTILS_END_EXPORTS
