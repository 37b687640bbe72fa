// Reactions of the product window around its outputs and lists: the channel
// store's broadcast and record states mirrored as product events, the store
// fed from the outputs' events, the mixer's order after a scene change and
// the refreshes after the source list was reordered.
#include "VEXBasic.h"

#include "main-log.h"

#include <ui_RIRBasic.h>
#include <RIRStudioAPI.h>
#include <SourceTree.h>
#include <VEXBgmHost.h>
#include <VEXChannelCommands.h>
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
        connect(sources, &SourceTree::itemsReorder, this, &VEXBasic::onSourceListReordered, Qt::QueuedConnection);
    vex_frontend_add_event_callback(&VEXBasic::productEventReactions, this);
}

void VEXBasic::productEventReactions(vex_frontend_event event, const QList<QVariant> &, void *data)
{
    auto *window = static_cast<VEXBasic *>(data);
    if (!window || window != instance())
        return;
    switch (int(event)) {
    case 6: // a broadcast or a recording has started
        if (!window->OutputHandler().ReplayBufferActive())
            VEX_LOG_INFO(MAIN_HOTKEYS_MODULE, "Auto start replay buffer on stream or record started");
        break;
    case 7: { // a broadcast or a recording has stopped
        window->m_monitorToastShown = false;
        RIRStudioAPI *api = window->getApi();
        VEXOutputHandler &outputs = window->OutputHandler();
        const bool outputRuns =
            api ? api->vex_is_living_or_recording() : outputs.StreamingActive() || outputs.RecordingActive();
        if (!outputRuns && outputs.ReplayBufferActive()) {
            VEX_LOG_INFO(MAIN_HOTKEYS_MODULE, "Auto save replay buffer on stream or record stopped");
            // Saved before it stops, as the line says: the buffer writes the save it was asked
            // for before it ends, so what it held is not lost with the live.
            window->ReplayBufferSave();
            window->StopReplayBuffer();
        }
        break;
    }
    case 8: // a rehearsal has become a real broadcast
        window->rehearsalSwitchedToRaze();
        break;
    case 18:
        notifySourceRazeEnd();
        break;
    case 19: // another scene collection is being loaded
        window->HideAllInteraction(nullptr);
        break;
    default:
        break;
    }
    // 26 and 27: dual output was switched on or off.
    if (int(event) == 26 || int(event) == 27) {
        if (SourceTree *sources = window->Ui()->sources)
            sources->updateVisIconVisibleWhenDualoutput();
        if (int(event) == 27)
            window->ForceUpdateGroupsSize();
    }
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
    if (m_bgmHost)
        m_bgmHost->ReorderBgmSourceList();
    if (VEXSceneListView *scenes = SceneDock())
        scenes->RefreshSceneThumbnail();
    emit itemsReorderd();
}
