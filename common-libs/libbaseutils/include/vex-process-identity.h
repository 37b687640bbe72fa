#pragma once

// What names one process for others that share /dev/shm with it: a pid alone does
// not, since every PID namespace (a container, a sandbox) numbers its processes
// from 1 and a pid is reused once its process ends. The boot, the PID namespace
// and the start time together with the pid do.

#include <QString>

#include <cstdint>
#include <optional>

#include <sys/types.h>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

namespace vex {

struct ProcessIdentity
{
    pid_t pid = 0; // as its own PID namespace numbers it
    uint32_t reserved = 0;
    uint64_t pidNamespace = 0; // the inode of /proc/self/ns/pid
    uint64_t bootTag = 0;      // the first 16 hex digits of the boot id
    uint64_t startTicks = 0;   // the start time in clock ticks after boot; 0 where /proc cannot tell
};

// The calling process (computed again after a fork).
ProcessIdentity currentProcessIdentity();
// The start time of a process as this PID namespace numbers it; none when it does not run or
// /proc belongs to another PID namespace (a pid there is not the same process).
std::optional<uint64_t> processStartTicks(pid_t pid);
// A text for names: boot, PID namespace, pid and start time of a process this PID
// namespace numbers so (the caller's own included), "<boot>-<namespace>-<pid>-<start>".
QString processIdentityTag(uint32_t pid);

} // namespace vex

VEX_BASEUTILS_END_EXPORTS
