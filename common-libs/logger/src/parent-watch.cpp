#include "parent-watch.h"

#include "vex-mac-api.h"

namespace vex::logger {

bool is_process_running(const QString &pid)
{
    bool ok = false;
    const qint64 id = pid.toLongLong(&ok);
    // The process table's own check: a zombie has ended, and another program's thread that got the
    // id since is not the process.
    return ok && id > 0 && id <= qint64(UINT32_MAX) && vex_libutil_api_mac::vex_is_process_running(unsigned(id));
}

} // namespace vex::logger
