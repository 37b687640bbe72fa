#pragma once

// Whether the resource server is offline: set when a download finds its host unreachable, cleared
// by the next download that succeeds. Failures while it is offline are logged as information (the
// stored and bundled copies serve), other failures as errors.

#include <liblog.h>

namespace vex::rsm {

void setServerUnreachable(bool unreachable);
// VEX_LOG_LEVEL_INFO while the server is offline, VEX_LOG_LEVEL_ERROR otherwise.
vex_log_level_t failureLogLevel();

} // namespace vex::rsm
