#include "GuideRegisterManager.h"

#include <liblog.h>

GuideRegisterManager *GuideRegisterManager::instance()
{
    static GuideRegisterManager *manager = new GuideRegisterManager;
    return manager;
}

void GuideRegisterManager::load()
{
    VEX_LOG_INFO("main/guide-tips", "guide tips: nothing to load");
}

void GuideRegisterManager::beginShow()
{
    VEX_LOG_INFO("main/guide-tips", "guide tips: nothing to show");
}
