#include "log-platform.h"

#include <vex-app-info.h>
#include <vex-debug.h>
#include <vex-mac-api.h>
#include <vex-path.h>
#include <vex-thread.h>
#include <vex-version.h>

#include <ctime>

namespace vex::log::platform {

namespace {

// The broken-down local time of one second; each thread keeps its own, so the
// time-zone rules are consulted once a second per thread, not once a line.
struct SecondCache
{
    time_t second = -1;
    RecordTime fields;
};

} // namespace

void current_datetime(RecordTime *time)
{
    thread_local SecondCache cache;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cache.second) {
        ::tzset(); // picks up a changed zone once a second
        struct tm local;
        if (!::localtime_r(&now.tv_sec, &local)) {
            vex_datetime_t fallback;
            vex_get_current_datetime(fallback);
            *time = RecordTime{int32_t(fallback.year),        int32_t(fallback.month),  int32_t(fallback.day),
                               int32_t(fallback.hour),        int32_t(fallback.minute), int32_t(fallback.second),
                               int32_t(fallback.millisecond), fallback.offset};
            return;
        }
        cache.second = now.tv_sec;
        cache.fields = RecordTime{
            local.tm_year + 1900,    local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0,
            int32_t(local.tm_gmtoff)};
    }
    *time = cache.fields;
    time->millisecond = int32_t(now.tv_nsec / 1000000);
}

// The kernel's thread id, asked once per thread.
uint32_t current_thread_id()
{
    thread_local const uint32_t id = vex_current_thread_id();
    return id;
}

QString app_dir()
{
    return vex_get_app_dir();
}

QString app_pn()
{
    return vex_get_app_pn();
}

QString app_data_dir()
{
    return vex_libutil_api_mac::vex_get_mac_app_data_dir();
}

bool local_log_enabled()
{
    return vex_vexil_is_dev() || vex_vexil_save_local_log();
}

bool debugger_present()
{
    static const bool present = vex_is_debugger_present(-1);
    return present;
}

const char *path_file_name(const char *path)
{
    return vex_get_path_file_name(path);
}

} // namespace vex::log::platform
