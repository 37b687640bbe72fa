/*
 * Keeps the process-wide log callbacks and level numbers in plain globals, with one setter for
 * each of the two groups and a getter for each value. The callbacks start as no-op functions, so a
 * caller can invoke what a callback getter returns without testing it for null. The globals have
 * no lock or atomic access, so the setters must not run while another thread logs.
 */
#include "vex-log-callbacks.h"

namespace {

void noopLevel(bool, const char *, const char *, int, int, const char *, ...) {}
void noopEx(bool, int, const char *, const char *, int, const vex_log_fields_t &, int, const char *, ...) {}

// Written at logging-library load and unload only, when nothing logs through them.
int g_errorLevel = 0;
int g_warnLevel = 0;
int g_infoLevel = 0;
int g_debugLevel = 0;
vex_log_level_cb_t g_error = noopLevel;
vex_log_level_cb_t g_warn = noopLevel;
vex_log_level_cb_t g_info = noopLevel;
vex_log_level_cb_t g_debug = noopLevel;
vex_logex_cb_t g_logex = noopEx;

} // namespace

namespace vex {

void set_log_levels(int error, int warn, int info, int debug)
{
    g_errorLevel = error;
    g_warnLevel = warn;
    g_infoLevel = info;
    g_debugLevel = debug;
}

int log_error_lvl()
{
    return g_errorLevel;
}
int log_warn_lvl()
{
    return g_warnLevel;
}
int log_info_lvl()
{
    return g_infoLevel;
}
int log_debug_lvl()
{
    return g_debugLevel;
}

void set_log_cbs(vex_log_level_cb_t error, vex_log_level_cb_t warn, vex_log_level_cb_t info, vex_log_level_cb_t debug,
                 vex_logex_cb_t logex)
{
    // A null argument puts the no-op back, which detaches that callback.
    g_error = error ? error : noopLevel;
    g_warn = warn ? warn : noopLevel;
    g_info = info ? info : noopLevel;
    g_debug = debug ? debug : noopLevel;
    g_logex = logex ? logex : noopEx;
}

vex_log_level_cb_t log_error_cb()
{
    return g_error;
}
vex_log_level_cb_t log_warn_cb()
{
    return g_warn;
}
vex_log_level_cb_t log_info_cb()
{
    return g_info;
}
vex_log_level_cb_t log_debug_cb()
{
    return g_debug;
}
vex_logex_cb_t logex_cb()
{
    return g_logex;
}

} // namespace vex
