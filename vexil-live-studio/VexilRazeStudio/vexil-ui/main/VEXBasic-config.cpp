// The user's configuration and caches, removed when the user information has
// expired; the backed-up global configuration comes back.
#include "VEXBasic.h"

#include "main-log.h"

#include <RIRApp.h>

#include <liblog.h>

#include <QFile>

// Clears the stored user data, then puts the backed-up global configuration in the place of the
// removed one.
void VEXBasic::clearVexilConfigInfo()
{
    VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "user info expired, clear user configs");
    static const char *const paths[] = {
        "VexilRazeStudio/user/cache",
        "VexilRazeStudio/Cache",
        "VexilRazeStudio/user/gcc.json",
        "VexilRazeStudio/user/config.ini",
        "VexilRazeStudio/global.ini",
        "VexilRazeStudio/orbin_vudizara",
        "VexilRazeStudio/plugin_config/rir-browser",
    };
    for (const char *path : paths)
        removeConfig(path);
    // This has to come after the removal: QFile::rename does not overwrite, so a global.ini still
    // in place would make it fail. It also moves the backup, so global.bak is gone after a
    // successful restore.
    const std::string backup = GetAppConfigPathString("VexilRazeStudio/global.bak");
    const std::string global = GetAppConfigPathString("VexilRazeStudio/global.ini");
    if (!backup.empty() && !global.empty())
        QFile::rename(QString::fromStdString(backup), QString::fromStdString(global));
}
