#include "channel-names.h"

#include <main-window-text.h>

QString translatePlatformName(const QString &platformName)
{
    if (platformName.isEmpty())
        return platformName;
    return QTStr(platformName.toUtf8().constData());
}
