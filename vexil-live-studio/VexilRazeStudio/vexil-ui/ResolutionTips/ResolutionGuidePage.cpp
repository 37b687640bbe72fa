#include "ResolutionGuidePage.h"
#include "resolution-tips-log.h"

#include <QWidget>

#include <atomic>

namespace {
std::atomic<int> g_shown{0};
} // namespace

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

void ResolutionGuidePage::setVisibleOfGuide(QWidget *, Completion, AcceptTest, bool show)
{
    if (!show)
        return;
    ++g_shown;
    RESOLUTION_LOG_INFO("resolution guide asked to show: the guide is not built yet");
}

bool ResolutionGuidePage::isAcceptToChangeResolution(const QString &platformName, const QString &resolution)
{
    RESOLUTION_LOG_INFO("resolution change to %s for %s not offered yet", resolution.toUtf8().constData(),
                        platformName.toUtf8().constData());
    return false;
}

int ResolutionGuidePage::shownCount()
{
    return g_shown.load();
}
