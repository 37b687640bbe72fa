#include "facebook-image.h"

#include "facebook-log.h"

#include <VEXAPICommon.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool vex_facebook_remove_cached_image(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The path is read back from the channel cache file: a changed one must not
    // delete a file outside the picture folder.
    const QString folder = QDir(VEXAPICommon::getTmpCacheDir()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/'))) {
        FACEBOOK_INFO("an earlier picture outside the picture cache is kept");
        return false;
    }
    return QFile::remove(file);
}
