// The start-up notice about a graphics adapter that the policy's block list
// names: a tray message and a log line with the adapter's name.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include <RIRApp.h>
#include <VEXSyncServerManager.h>
#include <global-vars.h>
#include <main-window-constants.h>

#include <liblog.h>

#include <rir/graphics.h>
#include <rir/rir-graphics-lock.h>

#include <algorithm>

namespace {

struct AdapterSearch
{
    uint32_t index = 0;
    QByteArray name;
    bool found = false;
};

QByteArray adapterInUse()
{
    config_t *global = GetGlobalConfig();
    AdapterSearch search;
    search.index = global ? uint32_t(config_get_uint(global, config::kSectionVideo, config::kAdapterIdx)) : 0;
    rir_enter_graphics();
    gs_enum_adapters(
        [](void *param, const char *name, uint32_t id) {
            auto *wanted = static_cast<AdapterSearch *>(param);
            if (id != wanted->index)
                return true;
            wanted->name = QByteArray(name ? name : "");
            wanted->found = true;
            return false;
        },
        &search);
    rir_leave_graphics();
    return search.found ? search.name : QByteArray();
}

} // namespace

void VEXBasic::graphicsCardNotice()
{
    if (!m_mainView || !m_mainView->isVisible())
        return;
    const QByteArray adapter = adapterInUse();
    if (!adapter.isEmpty())
        GlobalVars::videoAdapter = adapter;
    const std::vector<std::string> blocked =
        VEXSyncServerManager::instance()->getGPUBlacklist(QStringLiteral("GpuModels.json"));
    const std::string name = GlobalVars::videoAdapter.toStdString();
    if (name.empty() || std::find(blocked.begin(), blocked.end(), name) == blocked.end())
        return;
    SysTrayNotify(QTStr("blacklist.graphicscard.lower.requirement"), QSystemTrayIcon::Warning);
    const vex_log_fields_t fields{{"unsupportedGraphicsCard", name.c_str()}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_NOTICE_MODULE, fields,
              "Graphics card does not meet the minimum system requirements supported by VEXIL.");
}
