#include "GuideRegisterManager.h"
#include "guide-tips-log.h"

#include <liblog.h>

GuideRegisterManager *GuideRegisterManager::instance()
{
    static GuideRegisterManager *manager = new GuideRegisterManager;
    return manager;
}

void GuideRegisterManager::load()
{
    VEX_LOG_INFO(MAIN_GUIDE_TIPS_MODULE, "guide tips: nothing to load");
}

void GuideRegisterManager::beginShow()
{
    VEX_LOG_INFO(MAIN_GUIDE_TIPS_MODULE, "guide tips: nothing to show");
}
