#include "log-platform.h"

#include <vex-app-info.h>
#include <vex-debug.h>
#include <vex-mac-api.h>
#include <vex-path.h>
#include <vex-version.h>

namespace vex::log::platform {

void current_datetime(RecordTime *time)
{
    vex_datetime_t now;
    vex_get_current_datetime(now);
    time->year = int32_t(now.year);
    time->month = int32_t(now.month);
    time->day = int32_t(now.day);
    time->hour = int32_t(now.hour);
    time->minute = int32_t(now.minute);
    time->second = int32_t(now.second);
    time->millisecond = int32_t(now.millisecond);
    time->utc_offset = now.offset;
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
