#pragma once

// The utility library logs without linking the logging library: the logging
// library fills this table when it loads. Until then every callback is a no-op.

#include <cstdarg>
#include <list>
#include <utility>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// Ordered key/value fields of a log line, borrowed for the duration of a call.
using vex_log_fields_t = std::list<std::pair<const char *, const char *>>;

// (region, module, file, line, argument count, format, ...): the shape of vex_info and friends.
using vex_log_level_cb_t = void (*)(bool, const char *, const char *, int, int, const char *, ...);
// (region, level, module, file, line, fields, argument count, format, ...): the extended entry.
using vex_logex_cb_t = void (*)(bool, int, const char *, const char *, int, const vex_log_fields_t &, int, const char *,
                                ...);

namespace vex {

void set_log_levels(int error, int warn, int info, int debug);
int log_error_lvl();
int log_warn_lvl();
int log_info_lvl();
int log_debug_lvl();

// A null argument installs the built-in no-op for that slot.
void set_log_cbs(vex_log_level_cb_t error, vex_log_level_cb_t warn, vex_log_level_cb_t info, vex_log_level_cb_t debug,
                 vex_logex_cb_t logex);

// Never null.
vex_log_level_cb_t log_error_cb();
vex_log_level_cb_t log_warn_cb();
vex_log_level_cb_t log_info_cb();
vex_log_level_cb_t log_debug_cb();
vex_logex_cb_t logex_cb();

} // namespace vex

// Helpers for the utility library's own code: the argument count is computed
// from the macro arguments, so it always matches the format's arguments.
#define VEX_UTIL_ARG_COUNT_(_0, _1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, N, ...) N
#define VEX_UTIL_ARG_COUNT(...)                                                                                        \
    VEX_UTIL_ARG_COUNT_(_ __VA_OPT__(, ) __VA_ARGS__, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define VEX_UTIL_LOG_(getter, module, fmt, ...)                                                                        \
    vex::getter()(false, module, __FILE__, __LINE__, VEX_UTIL_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_UTIL_ERROR(module, fmt, ...) VEX_UTIL_LOG_(log_error_cb, module, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_UTIL_WARN(module, fmt, ...) VEX_UTIL_LOG_(log_warn_cb, module, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_UTIL_INFO(module, fmt, ...) VEX_UTIL_LOG_(log_info_cb, module, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_UTIL_DEBUG(module, fmt, ...) VEX_UTIL_LOG_(log_debug_cb, module, fmt __VA_OPT__(, ) __VA_ARGS__)

VEX_BASEUTILS_END_EXPORTS
