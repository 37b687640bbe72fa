#include "ResolutionGuidePage.h"
#include "resolution-tips-log.h"

#include <QWidget>

void ResolutionGuidePage::showResolutionGuideCloseAfterChange(QWidget *dialog)
{
    RESOLUTION_LOG_INFO("resolution guide asked by %s: the guide is not built yet",
                        dialog ? dialog->objectName().toUtf8().constData() : "none");
}

void ResolutionGuidePage::checkResolution(QWidget *, const QString &)
{
    RESOLUTION_LOG_INFO("resolution check of a channel: not built yet");
}

void ResolutionGuidePage::checkResolutionForPlatform(QWidget *, const QString &platformName, int, bool)
{
    RESOLUTION_LOG_INFO("resolution check for %s: not built yet", platformName.toUtf8().constData());
}
