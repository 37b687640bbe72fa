#pragma once

// Diagnostic lines of the platform layer that stay on this machine: the system log, and standard
// error as a copy. They never reach the product log, which is uploaded.

namespace vex::detail {

void system_log(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace vex::detail
