// Reactions of the product window around its outputs and lists: the channel
// store's broadcast and record states mirrored as product events, the store
// fed from the outputs' events, the mixer's order after a scene change and
// the refreshes after the source list was reordered.
#include "VEXBasic.h"

#include "main-log.h"

#include <ui_RIRBasic.h>
#include <RIRStudioAPI.h>
#include <SourceTree.h>
#include <VEXChannelDataAPI.h>
#include <VEXSceneListView.h>
#include <VEXSceneitemMapManager.h>

#include <vex-async.h>
#include <vex-frontend-api.h>

#include <rir/rir.h>

#include <QCoreApplication>

namespace {
constexpr int kStreamStateEvent = 16;
constexpr int kRecordStateEvent = 17;
} // namespace

void VEXBasic::initOutputStateReactions()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    connect(
        store, &VEXChannelDataAPI::razeStateChanged, this,
        [this](int state) { raiseStateEvent(kStreamStateEvent, getStreamStateString(state)); }, Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::recordingChanged, this,
        [this](int state) { raiseStateEvent(kRecordStateEvent, getRecordStateString(state)); }, Qt::QueuedConnection);
    if (SourceTree *sources = Ui()->sources)
        connect(sources, &SourceTree::itemsReorder, this, &VEXBasic::onSourceListReordered);
    vex_frontend_add_event_callback(&VEXBasic::productEventReactions, this);
}

void VEXBasic::productEventReactions(vex_frontend_event event, const QList<QVariant> &, void *data)
{
    // 7: a broadcast or a recording has stopped.
    if (int(event) == 7)
        static_cast<VEXBasic *>(data)->m_monitorToastShown = false;
}

void VEXBasic::checkRecordingMonitor()
{
    if (m_monitorToastShown || !hasSourceMonitor())
        return;
    m_monitorToastShown = true;
    vex_toast_message(vex_toast_info_type(3), QTStr("living.rec.has.monitor"), 5000);
}

void VEXBasic::raiseStateEvent(int event, const QString &stateName)
{
    RIRStudioAPI *api = getApi();
    if (!api)
        return;
    api->on_event(vex_frontend_event(event), QList<QVariant>{stateName});
}

void VEXBasic::feedChannelStore(rir_frontend_event event)
{
    // The outputs' own progress moves the store's machines at once, so the
    // store is not live any more once the output has stopped; starts and stops
    // that went around the go-live steps fall back to ready there.
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    switch (event) {
    case RIR_FRONTEND_EVENT_STREAMING_STARTED:
        store->setBroadcastState(4);
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STOPPING:
        store->setBroadcastState(7);
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STOPPED:
        store->setBroadcastState(8);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STARTING:
        store->setRecordState(2);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STARTED:
        store->setRecordState(3);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPING:
        store->setRecordState(5);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPED:
        store->setRecordState(6);
        break;
    default:
        break;
    }
}

void VEXBasic::queueMixerReorder(VEXBasic *window)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    const vex::QObjectPtr<VEXBasic> target(window);
    vex_async_call(vex::QObjectPtr<QCoreApplication>(app), target, [target] {
        if (!vex_get_app_exiting())
            target->ReorderAudioMixer();
    });
}

void VEXBasic::ReorderAudioMixer()
{
    RIRSourceAutoRelease scene(GetCurrentScene());
    const char *uuid = scene ? rir_source_get_uuid(scene) : nullptr;
    if (!uuid || !*uuid)
        return;
    SortVolumeControls();
}

void VEXBasic::onSourceListReordered()
{
    VEXSceneitemMapManager::Instance()->switchToDualOutputMode();
    // The background-music list has no window in this build to reorder.
    if (VEXSceneListView *scenes = SceneDock())
        scenes->RefreshSceneThumbnail();
    emit itemsReorderd();
}
