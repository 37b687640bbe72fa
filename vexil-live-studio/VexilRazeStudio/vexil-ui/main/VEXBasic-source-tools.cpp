// Tools acting on single sources of the current scene: a region source from a
// region the user draws on the screen, the interaction windows of browser
// sources (their size kept in the global configuration), and the start and
// cancel entries of timer and stopwatch sources.
#include "VEXBasic.h"

#include "main-log.h"
#include "main-constants.h"

#include <RIRApp.h>

#include <vex-async.h>

#include <rir/rir-core.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-scene.h>
#include <rir/rir-plugin-data.h>
#include <rir/rir-source-info.h>

#include <QMenu>
#include <QTimer>

#include <vex-performance.h>

#include <cstring>
#include <vector>

namespace cfg = vex::config::main;

namespace {
const char *const kBrowserSourceId = "browser_source";
constexpr uint32_t kMonitorByDefault = 0x800;

bool isBrowserSource(rir_source_t *source)
{
    const char *id = source ? rir_source_get_unversioned_id(source) : nullptr;
    return id && std::strcmp(id, kBrowserSourceId) == 0;
}

void sendMethod(rir_source_t *source, const char *method)
{
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_string(data, "method", method);
    vex_source_set_private_data(source, data);
}

// Strong references to every browser source, taken under the source list's lock and
// used after it (their commands may run plug-in code that enumerates sources again).
std::vector<RIRSource> browserSources()
{
    std::vector<RIRSource> sources;
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            if (isBrowserSource(source))
                static_cast<std::vector<RIRSource> *>(param)->emplace_back(source);
            return true;
        },
        &sources);
    return sources;
}

RIRDataAutoRelease askSource(rir_source_t *source, const char *method)
{
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_string(data, "method", method);
    vex_source_get_private_data(source, data);
    return data;
}

void tellSource(const RIRWeakSource &weak, const char *method)
{
    const RIRSource source = RIRGetStrongRef(weak);
    if (!source)
        return;
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_string(data, "method", method);
    vex_source_set_private_data(source, data);
}

struct AddedItem
{
    rir_source_t *source;
    rir_sceneitem_t *item;
};
} // namespace

void VEXBasic::OpenRegionCapture()
{
    if (vex_get_app_exiting() || m_regionCapture || GetPropertiesWindow())
        return;
    auto *capture = new VEXRegionCapture(this);
    m_regionCapture = capture;
    connect(capture, &VEXRegionCapture::selectedRegion, this, [this, capture](const QRect &region) {
        if (!vex_get_app_exiting())
            AddSelectRegionSource("vexil_region_source", region);
        capture->deleteLater();
    });
    const int maximum = vex_texture_get_max_size();
    capture->StartCapture(uint64_t(maximum), uint64_t(maximum));
}

void VEXBasic::AddSelectRegionSource(const char *sourceId, const QRect &region)
{
    RIRSourceAutoRelease sceneSource = GetCurrentScene();
    rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
    if (!scene || !sourceId || region.right() < region.left() || region.bottom() < region.top())
        return;

    const char *displayName = rir_source_get_display_name(sourceId);
    const QString base = QString::fromUtf8(displayName ? displayName : sourceId);
    QString name = base;
    for (int i = 2;; ++i) {
        RIRSourceAutoRelease existing = rir_get_source_by_name(name.toUtf8().constData());
        if (!existing)
            break;
        name = QStringLiteral("%1 %2").arg(base).arg(i);
    }

    RIRSourceAutoRelease source = rir_source_create(sourceId, name.toUtf8().constData(), nullptr, nullptr);
    if (!source) {
        MAIN_LOG_WARN("the region source could not be created");
        return;
    }
    MAIN_LOG_INFO("a source of '%s' was created", sourceId);
    OnSourceCreated(sourceId);

    AddedItem added{source, nullptr};
    rir_enter_graphics();
    rir_scene_atomic_update(
        scene,
        [](void *data, rir_scene_t *target) {
            auto *add = static_cast<AddedItem *>(data);
            add->item = rir_scene_add(target, add->source);
            if (add->item)
                rir_sceneitem_set_visible(add->item, true);
        },
        &added);
    rir_leave_graphics();

    if (rir_source_get_output_flags(source) & kMonitorByDefault)
        rir_source_set_monitoring_type(source, RIR_MONITORING_TYPE_MONITOR_ONLY);

    // The region goes in before the properties window opens: the window takes the
    // settings it opens with as the ones to return to, so a region written after
    // it would count as the user's unsaved edit (and "Discard" would drop it).
    MAIN_LOG_INFO("user selected a new region=(%d, %d, %d, %d)", region.left(), region.top(), region.right(),
                  region.bottom());
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    RIRDataAutoRelease select = rir_data_create();
    rir_data_set_int(select, "left", region.left());
    rir_data_set_int(select, "top", region.top());
    rir_data_set_int(select, "width", region.right() - region.left() + 1);
    rir_data_set_int(select, "height", region.bottom() - region.top() + 1);
    rir_data_set_obj(settings, "region_select", select);
    rir_source_update(source, settings);
    CreatePropertiesWindow(source.Get(), 1u);
    QTimer::singleShot(0, this, [this] {
        if (QWidget *window = GetPropertiesWindow()) {
            window->activateWindow();
            window->setFocus();
        }
    });
}
void VEXBasic::InitInteractData(WId handle, const QFont &font)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "InitInteractData", __FILE__, __LINE__,
                                              "");
    config_t *global = GetGlobalConfig();
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_int(data, "interaction_cx",
                     global ? config_get_int(global, cfg::kSectionInteractionWindow, cfg::kCx) : 0);
    rir_data_set_int(data, "interaction_cy",
                     global ? config_get_int(global, cfg::kSectionInteractionWindow, cfg::kCy) : 0);
    rir_data_set_int(data, "vexil_hwnd", static_cast<long long>(handle));
    rir_data_set_string(data, "font", font.family().toUtf8().constData());
    vex_plugin_set_private_data(kBrowserSourceId, data);
}

void VEXBasic::SaveInteractData()
{
    config_t *global = GetGlobalConfig();
    if (!global)
        return;
    RIRDataAutoRelease data = rir_data_create();
    vex_plugin_get_private_data(kBrowserSourceId, data);
    const long long cx = rir_data_get_int(data, "interaction_cx");
    const long long cy = rir_data_get_int(data, "interaction_cy");
    // Without the browser module no size is known: the stored one stays.
    if (cx <= 0 || cy <= 0)
        return;
    config_set_int(global, cfg::kSectionInteractionWindow, cfg::kCx, cx);
    config_set_int(global, cfg::kSectionInteractionWindow, cfg::kCy, cy);
}

void VEXBasic::ShowInteractionUI(rir_source_t *source, bool show)
{
    if (isBrowserSource(source))
        sendMethod(source, show ? "ShowInteract" : "HideInterct");
}

void VEXBasic::OnSourceInteractButtonClick(RIRSource source)
{
    if (!source) {
        rir_sceneitem_t *item = GetCurrentSceneItem();
        m_interactionItem = item;
        source = item ? rir_sceneitem_get_source(item) : nullptr;
    } else {
        m_interactionItem = nullptr;
    }
    for (const RIRSource &other : browserSources())
        if (other.Get() != source.Get())
            sendMethod(other, "HideInterct");
    ShowInteractionUI(source, true);
}

void VEXBasic::HideAllInteraction(rir_source_t *except)
{
    for (const RIRSource &other : browserSources())
        if (other.Get() != except)
            sendMethod(other, "HideInterct");
    if (!except)
        m_interactionItem = nullptr;
}

bool VEXBasic::CheckHideInteraction(rir_sceneitem_t *item)
{
    if (!m_interactionItem)
        return true;
    if (!item || item != m_interactionItem)
        return false;
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (isBrowserSource(source))
        sendMethod(source, "HideInterct");
    m_interactionItem = nullptr;
    return true;
}

void VEXBasic::CreateTimerSourcePopupMenu(QMenu *menu, rir_source_t *source)
{
    if (!menu || !source)
        return;
    RIRDataAutoRelease type = askSource(source, "get_timer_type");
    const bool timer = rir_data_get_bool(type, "is_timer");
    const bool stopwatch = rir_data_get_bool(type, "is_stopwatch");
    if (!timer && !stopwatch)
        return;
    QMenu *sub = menu->addMenu(QTStr(timer ? "Basic.MainMenu.Edit.Timer" : "Basic.MainMenu.Edit.Stopwatch"));
    QAction *start = sub->addAction(QTStr("timer.btn.start"));
    QAction *cancel = sub->addAction(QTStr("timer.btn.cancel"));
    start->setObjectName(QStringLiteral("timerStartAction"));
    cancel->setObjectName(QStringLiteral("timerCancelAction"));

    RIRDataAutoRelease state = askSource(source, "get_timer_state");
    start->setText(QString::fromUtf8(rir_data_get_string(state, "start_text")));
    start->setEnabled(rir_data_get_bool(state, "start_state"));
    start->setCheckable(true);
    start->setChecked(rir_data_get_bool(state, "start_highlight"));
    cancel->setText(QString::fromUtf8(rir_data_get_string(state, "cancel_text")));
    cancel->setEnabled(rir_data_get_bool(state, "cancel_state"));
    cancel->setCheckable(true);
    cancel->setChecked(rir_data_get_bool(state, "cancel_highlight"));

    const RIRWeakSource weak = RIRGetWeakRef(source);
    connect(start, &QAction::triggered, sub, [weak] { tellSource(weak, "start_clicked"); });
    connect(cancel, &QAction::triggered, sub, [weak] { tellSource(weak, "cancel_clicked"); });
}
