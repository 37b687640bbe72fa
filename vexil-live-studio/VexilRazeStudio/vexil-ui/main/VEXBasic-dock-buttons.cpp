// The buttons of the fixed docks' title bars: adding a scene or a source, the scene switch
// effect, exporting the collection, and the mixer's master mute, advanced audio and layout.
#include "VEXBasic.h"

#include "main-log.h"

#include <ISceneCollections.h>
#include <VEXAudioControl.h>
#include <VEXDock.h>
#include <RIRApp.h>
#include <VEXSceneListView.h>
#include <app-constants.h>
#include <ui_RIRBasic.h>

#include <QAction>
#include <QFileInfo>

namespace {

// The parent owns the action and deletes it with itself. The object name is what tells the title
// bar's actions apart.
QAction *titleAction(QObject *parent, const char *name)
{
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// Makes the title bar actions of the scene and source docks. m_sceneDetach is used here but not
// made here, so it has to exist before this call.
void VEXBasic::initDockTitleButtons()
{
    Ui_RIRBasic *form = Ui();

    VEXSceneListView *scenes = SceneDock();
    // Without a scene list the dock itself owns the actions, and the switch effect button is left
    // unconnected because its slot belongs to the list.
    QObject *sceneParent = scenes ? static_cast<QObject *>(scenes) : form->scenesDock;
    QAction *exportScenes = titleAction(sceneParent, "exportBtn");
    exportScenes->setText(QTStr("Scene.Collection.Export"));
    connect(exportScenes, &QAction::triggered, this, &VEXBasic::OnExportSceneCollectionClicked);
    QAction *addScene = titleAction(sceneParent, "addBtn");
    addScene->setToolTip(QTStr("main.scenes.add"));
    connect(addScene, &QAction::triggered, this, &VEXBasic::on_actionAddScene_triggered);
    QAction *switchEffect = titleAction(sceneParent, "switchEffectBtn");
    switchEffect->setToolTip(QTStr("main.scenes.switch.scene"));
    if (scenes)
        connect(switchEffect, &QAction::triggered, scenes, &VEXSceneListView::OnSceneSwitchEffectBtnClicked);
    if (VEXDockTitle *title = form->scenesDock->titleWidget()) {
        title->setAdvButtonActions({m_sceneDetach, exportScenes});
        title->setButtonActions({addScene, switchEffect});
    }

    QAction *addSource = titleAction(form->sources, "addSourceBtn");
    addSource->setToolTip(QTStr("main.sources.tree.add"));
    connect(addSource, &QAction::triggered, this, &VEXBasic::on_actionAddSource_triggered);
    if (VEXDockTitle *title = form->sourcesDock->titleWidget())
        title->setButtonActions({addSource});
}

// Makes the mixer dock's title bar actions, the detach action included. Whatever the master button
// shows at first is read from the audio control.
void VEXBasic::initMixerTitleButtons()
{
    Ui_RIRBasic *form = Ui();
    m_mixerDetach = createDetachAction(form->mixerDock, form->mixerDock);
    connect(m_mixerDetach, &QAction::triggered, this, &VEXBasic::OnMixerDockSeperateBtnClicked);
    connect(form->mixerDock, &QDockWidget::topLevelChanged, this, &VEXBasic::OnMixerDockLocationChanged);
    if (VEXDockTitle *title = form->mixerDock->titleWidget()) {
        title->setHasCloseButton(true);
        // The close button shows only while the dock floats. This sets the state at the start;
        // OnMixerDockLocationChanged is called when the dock is later detached or docked.
        title->setCloseButtonVisible(form->mixerDock->isFloating());
    }
    QAction *master = titleAction(form->hMixerScrollArea, "audioMasterControl");
    // Without an audio control the button starts as not muted. The tooltip names what a click will
    // do, so a muted mixer offers to unmute.
    const bool muted = VEXAudioControl::Exists() && VEXAudioControl::instance()->GetMuteState();
    master->setProperty("muteAllAudio", muted);
    master->setToolTip(QTStr(muted ? "Basic.Main.UnmuteAllAudio" : "Basic.Main.MuteAllAudio"));
    connect(master, &QAction::triggered, this, &VEXBasic::OnActionAudioMasterControlTriggered);
    QAction *advanced = titleAction(form->hMixerScrollArea, "audioAdvanced");
    advanced->setText(QTStr("Basic.MainMenu.Edit.AdvAudio"));
    advanced->setToolTip(advanced->text());
    connect(advanced, &QAction::triggered, this, &VEXBasic::OnActionAdvAudioPropertiesTriggered, Qt::DirectConnection);
    m_mixerLayout = titleAction(form->hMixerScrollArea, "mixerLayoutBtn");
    // The action has to be assigned to m_mixerLayout before this call, which otherwise returns
    // without setting a text.
    UpdateAudioMixerMenuTxt();
    connect(m_mixerLayout, &QAction::triggered, this, &VEXBasic::OnMixerLayoutTriggerd);
    if (VEXDockTitle *title = form->mixerDock->titleWidget()) {
        title->setAdvButtonActions({m_mixerDetach, m_mixerLayout});
        title->setButtonActions({master, advanced});
    }
}

// Exports the current collection, whose name and file are read from the global configuration. A
// missing value is passed on as an empty string; without collections or a configuration nothing is
// exported.
void VEXBasic::OnExportSceneCollectionClicked()
{
    ISceneCollections *collections = SceneCollections();
    config_t *global = GetGlobalConfig();
    if (!collections || !global)
        return;
    const char *name = config_get_string(global, config::kSectionBasic, config::kSceneCollection);
    const char *file = config_get_string(global, config::kSectionBasic, config::kSceneCollectionFile);
    collections->ExportSceneCollection(QString::fromUtf8(name ? name : ""), QString::fromUtf8(file ? file : ""), this,
                                       false, {});
}

void VEXBasic::OnActionAudioMasterControlTriggered() const
{
    // The existence test comes first, as in initMixerTitleButtons, so a click without an audio
    // control does nothing.
    if (VEXAudioControl::Exists())
        VEXAudioControl::instance()->TriggerMute();
}

void VEXBasic::OnActionAdvAudioPropertiesTriggered()
{
    on_actionAdvAudioProperties_triggered();
}

void VEXBasic::OnMixerLayoutTriggerd()
{
    // The layout is switched first, because the text is then derived from the stored setting.
    ToggleVolControlLayout();
    UpdateAudioMixerMenuTxt();
}

// The text names the layout a click leads to, not the present one: with the vertical setting on it
// offers the horizontal layout. Without a global configuration the mixer counts as horizontal and
// the text offers vertical.
void VEXBasic::UpdateAudioMixerMenuTxt()
{
    if (!m_mixerLayout)
        return;
    config_t *global = GetGlobalConfig();
    const bool vertical = global && config_get_bool(global, config::kSectionBasicWindow, config::kVerticalVolControl);
    m_mixerLayout->setText(QTStr(vertical ? "Basic.MainMenu.Mixer.Horizontal" : "Basic.MainMenu.Mixer.Vertical"));
}
