// The user's configuration and caches, removed on the user's request.
#include "VEXBasic.h"

#include "main-log.h"

#include <RIRApp.h>

#include <QDir>
#include <QFile>

namespace {
void removeUserPath(const char *relative)
{
    const std::string path = GetAppConfigPathString(relative);
    if (path.empty())
        return;
    const QString target = QString::fromStdString(path);
    const QFileInfo info(target);
    if (info.isDir())
        QDir(target).removeRecursively();
    else if (info.exists())
        QFile::remove(target);
}
} // namespace

void VEXBasic::clearVexilConfigInfo()
{
    MAIN_LOG_INFO("clear vexil config info");
    static const char *const paths[] = {
        "VexilRazeStudio/user",
        "VexilRazeStudio/Cache",
        "VexilRazeStudio/gcc.json",
        "VexilRazeStudio/config.json",
        "VexilRazeStudio/global.ini",
        "VexilRazeStudio/shopping_live",
        "VexilRazeStudio/plugin_config/vexil-browser",
    };
    for (const char *path : paths)
        removeUserPath(path);
    const std::string backup = GetAppConfigPathString("VexilRazeStudio/global.bak");
    const std::string global = GetAppConfigPathString("VexilRazeStudio/global.ini");
    if (!backup.empty() && !global.empty())
        QFile::rename(QString::fromStdString(backup), QString::fromStdString(global));
}
