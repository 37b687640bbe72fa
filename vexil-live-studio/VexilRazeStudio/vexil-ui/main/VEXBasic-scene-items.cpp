// Scene items and the source list: what the master mute and the thumbnails
// hear of shown, hidden and removed rows, an interaction window that goes with
// its removed item, group rows and group sizes, the scene dock's current view,
// and the mixer's tip about the vertical canvas's audio tracks.
#include "VEXBasic.h"

#include "main-log.h"

#include <RIRApp.h>
#include <SourceTree.h>
#include <VEXAudioControl.h>
#include <VEXDock.h>
#include <VEXSceneListView.h>
#include <bubbletips.h>
#include <ui_RIRBasic.h>

#include <rir/rir-vertical.h>
#include <rir/rir.h>

namespace {

constexpr char kMixerTipSection[] = "AudioMixerConfig";
constexpr char kMixerTipCount[] = "AudioMixerShowTipsCount";
constexpr int kMixerTipMostShown = 2;
constexpr int kMixerTipArrowX = 17;

// Every item of every scene, nested group items included.
template <typename Visit> void forEachSceneItem(Visit visit)
{
    auto visitScene = [](void *param, rir_source_t *sceneSource) {
        rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
        if (scene)
            vex_scene_enum_items_all(
                scene,
                [](rir_scene_t *, rir_sceneitem_t *item, void *visitor) {
                    (*static_cast<Visit *>(visitor))(item);
                    return true;
                },
                param);
        return true;
    };
    vex_enum_all_scenes(visitScene, &visit);
}

} // namespace

void VEXBasic::initSceneItemReactions()
{
    SourceTree *sources = Ui()->sources;
    if (!sources)
        return;
    // The music dock follows the same signals itself (VEXBgmHost).
    connect(sources, &SourceTree::VisibleItemChanged, this, &VEXBasic::OnVisibleItemChanged, Qt::QueuedConnection);
    connect(sources, &SourceTree::itemsRemove, this, &VEXBasic::OnSourceItemsRemove, Qt::QueuedConnection);
}

void VEXBasic::OnVisibleItemChanged(RIRSceneItem item, bool visible)
{
    if (!item)
        return;
    if (VEXAudioControl::Exists())
        VEXAudioControl::instance()->OnSourceItemVisibleChanged(item, visible);
    if (!vex_is_vertical_sceneitem(item))
        refreshSceneThumbnail();
}

void VEXBasic::OnSourceItemsRemove(QList<RIRSceneItem> items)
{
    for (const RIRSceneItem &item : items)
        if (item && VEXAudioControl::Exists())
            VEXAudioControl::instance()->OnSourceItemRemoved(item);
    if (!items.isEmpty())
        refreshSceneThumbnail();
}

void VEXBasic::OnRemoveSceneItem(rir_sceneitem_t *item)
{
    // The interaction window holds no reference: it closes with its item.
    if (item && item == m_interactionItem)
        CheckHideInteraction(item);
}

void VEXBasic::selectGroupItem(rir_sceneitem_t *item, bool select)
{
    if (SourceTree *sources = Ui()->sources; sources && item)
        sources->SelectGroupItem(item, select, false);
}

void VEXBasic::ForceUpdateGroupsSize()
{
    forEachSceneItem([](rir_sceneitem_t *item) {
        if (!rir_sceneitem_is_group(item))
            return;
        rir_sceneitem_defer_group_resize_begin(item);
        rir_sceneitem_defer_group_resize_end(item);
    });
}

VEXSceneItemView *VEXBasic::GetCurrentSceneItemView() const
{
    VEXSceneListView *scenes = SceneDock();
    return scenes ? scenes->GetCurrentItem() : nullptr;
}

void VEXBasic::ShowAudioMixerAudioTrackTips(bool show)
{
    if (!show) {
        if (m_audioTrackTip)
            m_audioTrackTip->close();
        return;
    }
    config_t *global = GetGlobalConfig();
    if (m_audioTrackTipShown || !global)
        return;
    const int64_t shownBefore = config_get_int(global, kMixerTipSection, kMixerTipCount);
    if (shownBefore > kMixerTipMostShown)
        return;
    VEXDock *mixer = Ui()->mixerDock;
    bubbletips *tip =
        vex_show_bubble_tips(mixer, QPoint(0, 5), QTStr("Basic.Main.audiomixer.dualOutput.audioTrack.tip"),
                             kMixerTipArrowX, -1, BubbleTips::AudioTrack);
    if (!tip)
        return;
    m_audioTrackTip = tip;
    if (VEXDockTitle *title = mixer->titleWidget())
        tip->addListenDockTitleWidget(title);
    connect(tip, &bubbletips::clickTextLink, this, [this](const QString &) {
        onPopupSettingView(QStringLiteral("Output"), QStringLiteral("AudioMixerDualOutputAdvancedPage"));
    });
    m_audioTrackTipShown = true;
    config_set_int(global, kMixerTipSection, kMixerTipCount, shownBefore + 1);
    config_save(global);
}
