#include "vex-test-tools.h"

#include "VEXErrorCodeTransformTool.h"
#include "VEXNetworkHookTool.h"
#include "VEXNetworkMonitorTool.h"
#include "VEXPerformanceTool.h"
#include "test-tools-constants.h"
#include "test-tools-log.h"

#include <rir-frontend-api.h>
#include <vex-app-info.h>

#include <QVariant>

namespace {

// Shows the tool's window again; no raise: an open window is only shown.
template <typename Tool> void openTool(void *)
{
    if (const QPointer<Tool> window = Tool::instance())
        window->show();
}

} // namespace

void vex_init_test_tools()
{
    if (!vex_vexil_get_qsetting_value(QLatin1String(vex::testtools::kSwitchKey), QVariant()).toBool())
        return;
    TEST_TOOLS_LOG_INFO("developer tools are on");
    rir_frontend_add_tools_menu_item(vex::testtools::kNetworkHookMenu, openTool<VEXNetworkHookTool>, nullptr);
    rir_frontend_add_tools_menu_item(vex::testtools::kNetworkMonitorMenu, openTool<VEXNetworkMonitorTool>, nullptr);
    rir_frontend_add_tools_menu_item(vex::testtools::kErrorCodeMenu, openTool<VEXErrorCodeTransformTool>, nullptr);
    rir_frontend_add_tools_menu_item(vex::testtools::kPerformanceMenu, openTool<VEXPerformanceTool>, nullptr);
}
