/*
 * Both macros send a line to the log and print the same text to standard output, flushed at once
 * because a piped stdout would otherwise hold it back in a buffer.
 */
#pragma once
// The daemon's log module and its lines, which also go to standard output so that
// whoever started the daemon can follow it.
#include <liblog.h>

#include <cstdio>

inline constexpr const char *kDaemonModule = "vexil-daemon";

// fmt must be a string literal, since it is joined with the prefix and the newline. __VA_OPT__
// drops the comma when no arguments follow. The arguments appear twice in the expansion, so they
// must have no side effects. The do-while makes the macro one statement, usable in an unbraced if.
#define DAEMON_LOG_INFO(fmt, ...)                                                                                      \
    do {                                                                                                               \
        VEX_LOG_INFO(kDaemonModule, fmt __VA_OPT__(, ) __VA_ARGS__);                                                   \
        std::printf("VexilDaemon: " fmt "\n" __VA_OPT__(, ) __VA_ARGS__);                                              \
        std::fflush(stdout);                                                                                           \
    } while (false)
#define DAEMON_LOG_WARN(fmt, ...)                                                                                      \
    do {                                                                                                               \
        VEX_LOG_WARN(kDaemonModule, fmt __VA_OPT__(, ) __VA_ARGS__);                                                   \
        std::printf("VexilDaemon: " fmt "\n" __VA_OPT__(, ) __VA_ARGS__);                                              \
        std::fflush(stdout);                                                                                           \
    } while (false)
