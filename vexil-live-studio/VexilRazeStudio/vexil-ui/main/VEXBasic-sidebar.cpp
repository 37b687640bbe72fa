// The side bar, its feature windows and the settings view.
#include "VEXBasic.h"

#include "main-log.h"

void VEXBasic::initSideBarWindowVisible()
{
    MAIN_LOG_INFO("side-bar windows: nothing to restore yet");
}

void VEXBasic::onPopupSettingView(const QString &page, const QString &item)
{
    MAIN_LOG_INFO("settings view asked for %s / %s (not available yet)", qUtf8Printable(page), qUtf8Printable(item));
}

void VEXBasic::OnSideBarButtonClicked(int id)
{
    MAIN_LOG_INFO("side-bar button %d", id);
}
