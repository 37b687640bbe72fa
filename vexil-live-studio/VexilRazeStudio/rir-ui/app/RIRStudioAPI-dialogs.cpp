// The product's update dialog behind the main callback table's update call.
#include "RIRStudioAPI.h"

#include <liblog.h>

namespace {
constexpr const char *kModule = "main/update";
RIRStudioAPI::UpdateViewRunner g_updateViewRunner;
} // namespace

void RIRStudioAPI::SetUpdateViewRunner(const UpdateViewRunner &runner)
{
    g_updateViewRunner = runner;
}

bool RIRStudioAPI::vex_show_update_info_view(bool isForce, const QString &version, const QString &fileUrl,
                                             const QString &updateInfoUrl, bool manual, QWidget *parent)
{
    if (!g_updateViewRunner) {
        VEX_LOG_WARN(kModule, "update view: no update dialog in this program");
        return false;
    }
    VEX_LOG_INFO("main/update", "UPDATE STATUS: show update view");
    return g_updateViewRunner(isForce, version, fileUrl, updateInfoUrl, manual, parent);
}
