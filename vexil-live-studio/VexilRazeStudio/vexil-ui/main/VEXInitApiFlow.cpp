#include "VEXInitApiFlow.h"

#include "main-log.h"

#include <VEXLoginDataHandler.h>

VEXInitApiFlow &VEXInitApiFlow::instance()
{
    static VEXInitApiFlow flow;
    return flow;
}

void VEXInitApiFlow::startInitApisFlow()
{
    MAIN_LOG_INFO("start init api flow");
    VEXLoginDataHandler::instance()->refreshVexilToken([](bool) {});
    VEXLoginDataHandler::instance()->getAppInitDataFromRemote([this] {
        MAIN_LOG_INFO("All init api have returned");
        m_appInitDone = true;
    });
}
