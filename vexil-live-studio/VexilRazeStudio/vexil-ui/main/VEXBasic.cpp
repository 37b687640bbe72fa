#include "VEXBasic.h"

#include <vex-ui-css.h>

#include <VEXLoginDataHandler.h>

#include <VEXBgmHost.h>

#include "VEXFrontendProductHost.h"
#include "VEXMainView.h"
#include <VEXBasicStatusBar.h>
#include "main-log.h"
#include <vex-performance.h>
#include "main-constants.h"
#include "outside-node.h"

#include <RIRApp.h>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <VEXChannelDataAPI.h>
#include <scene-dock-main.h>
#include <VEXPlatformApi.h>
#include <VEXChatDialog.h>
#include <VEXLaboratoryManage.h>
#include <VEXLaunchWizardView.h>
#include <VEXRemoteControlConfigView.h>
#include <chat-constants.h>
#include <ResolutionGuidePage.h>
#include <VEXSceneCollections.h>
#include <VEXSceneitemMapManager.h>
#include <ui_RIRBasic.h>

#include <VEXAction.h>
#include <VEXAudioControl.h>
#include <VEXDrawPenMgr.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-debug.h>
#include <vex-frontend-api.h>

#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <cstring>

namespace cfg = vex::config::main;

namespace {
QPointer<VEXBasic> g_basic;

// The notice and update polling interval: "FUTI" seconds, 600 when unset or below 1.
int pollingIntervalMs()
{
    const int seconds = vex_vexil_get_qsetting_value(QStringLiteral("FUTI"), 600).toInt();
    return seconds < 1 ? 600000 : seconds * 1000;
}

constexpr int kSourceAnalogType = 4;

std::string captureResultText(const GameCaptureResult &record)
{
    return record.isCaptured() ? std::string("game captured") : record.getLastFailedResult();
}

// A key sequence with the Super key named as the hotkey field names it, after the other
// modifiers (Qt writes it "Meta" and puts it first).
QString shortcutText(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return {};
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const QString keyText = QKeySequence(combination.key()).toString(QKeySequence::NativeText);
    if (!(modifiers & Qt::MetaModifier))
        return sequence.toString(QKeySequence::NativeText);
    const QString others = QKeySequence(QKeyCombination(modifiers & ~Qt::MetaModifier, combination.key()))
                               .toString(QKeySequence::NativeText);
    return others.left(others.size() - keyText.size()) + QTStr("Hotkeys.Super") + QLatin1Char('+') + keyText;
}

bool frameIsFullScreen(const QWidget *frame)
{
    return frame && (frame->isFullScreen() || frame->property("fullScreenState").toBool());
}
} // namespace

VEXBasic::VEXBasic(VEXMainView *mainView) : RIRBasic(mainView ? mainView->content() : nullptr), m_mainView(mainView)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "VEXBasic", __FILE__, __LINE__, "");
    setObjectName(QStringLiteral("VEXBasic"));
    g_basic = this;
    auto *collections = new VEXSceneCollections(this);
    connect(collections, &VEXSceneCollections::sceneTemplateGalleryRequested, this,
            [this] { OnSceneTemplateClicked(0); });
    connect(VEXSceneitemMapManager::Instance(), &VEXSceneitemMapManager::groupSelectionsToRestore, this,
            &VEXBasic::resetAllGroupSelectStatus);
    new VEXFrontendProductHost(this);
    m_bgmHost = new VEXBgmHost(this);
    m_bgmHost->setSideBarButtonHook([this](bool shown) {
        if (m_mainView)
            m_mainView->updateSideBarButtonStyle(WindowConfigEnum::BgmConfig, shown);
    });

    // The outputs reach the platform manager from the start: the canvases that go live, the
    // channels a failed canvas takes with it, the live-abort records.
    const QPointer<VEXBasic> self(this);
    vex_install_stream_service_host(
        [self](const QString &name) {
            if (self)
                self->setServiceName(name);
        },
        [self] { return self ? self->getServiceName() : QString(); });

    // The side bar's virtual camera button shows whether the camera runs.
    connect(this, &RIRBasic::VirtualCamStarted, this, [this] {
        if (m_mainView)
            m_mainView->updateSideBarButtonStyle(WindowConfigEnum::VirtualCameraConfig, true);
    });
    connect(this, &RIRBasic::VirtualCamStopped, this, [this] {
        if (m_mainView)
            m_mainView->updateSideBarButtonStyle(WindowConfigEnum::VirtualCameraConfig, false);
    });

    Ui_RIRBasic *form = Ui();
    form->actionRemoveScene->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form->actionRemoveSource->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Delete in the scene list removes the scene, as it removes the source in the source list.
    form->scenesFrame->addAction(form->actionRemoveScene);
    form->sources->addAction(form->actionRemoveSource);
    setWindowIcon(QIcon(QStringLiteral(":/resource/images/logo/VexilRazeStudio.ico")));
    loadSourceTypeIcons();
    UpdateStudioModeUI(PreviewProgramMode());
    if (mainView) {
        // The side bar's studio-mode button switches studio mode.
        connect(mainView, &VEXMainView::studioModeChanged, this, &RIRBasic::TogglePreviewProgramMode);
        connect(mainView, &VEXMainView::isshowSignal, this, &VEXBasic::OnMainViewShow, Qt::QueuedConnection);
    }

    m_noticeTimer.setInterval(pollingIntervalMs());
    connect(&m_noticeTimer, &QTimer::timeout, this, &VEXBasic::pollNoticeAndUpdate);
    initNoticeReactions();
    initRtmpCheckReactions();
    initPolicyOverlays();
    initWindowStateReactions();
    initOutputStateReactions();
    vex_remove_old_update_packages();
    initSceneItemReactions();
    // The stream's audio codec follows Twitch over WHIP: after a broadcast, when the
    // platforms are active, and when a channel comes or goes.
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    connect(platforms, &VEXPlatformApi::razeEndedForUi, this, &VEXBasic::checkTwitchAudio);
    connect(platforms, &VEXPlatformApi::platformActiveDone, this, &VEXBasic::checkTwitchAudio);
    VEXChannelDataAPI *channels = VEXChannelDataAPI::getInstance();
    // The scene views' badges read the channel store: a rehearsal shows as one.
    vex::scenedock::SetBroadcastState({[] { return VEXChannelDataAPI::getInstance()->isLiving(); },
                                       [] { return VEXChannelDataAPI::getInstance()->isRecording(); },
                                       [] { return VEXChannelDataAPI::getInstance()->isRehearsal(); }});
    connect(channels, &VEXChannelDataAPI::channelAdded, this, &VEXBasic::checkTwitchAudioWithUuid,
            Qt::QueuedConnection);
    connect(channels, &VEXChannelDataAPI::channelRemovedForCheckVideo, this, &VEXBasic::checkTwitchAudioWithLeader,
            Qt::QueuedConnection);
    // The dual-output entry is off while any output runs.
    connect(this, &VEXBasic::sigOutputActiveChanged, this, [this](bool active) {
        if (m_mainView)
            m_mainView->setSidebarButtonEnabled(WindowConfigEnum::DualOutputConfig, !active);
    });
    connect(channels, &VEXChannelDataAPI::channelRemovedForTavik, this, &VEXBasic::removeTavikSponsorSource,
            Qt::QueuedConnection);
    connect(channels, &VEXChannelDataAPI::channelRefreshEnd, this, &VEXBasic::setAllTavikSourceSetting,
            Qt::QueuedConnection);
    VEXMainView::setResolutionGuideOpener([](QWidget *parent) {
        ResolutionGuidePage::setVisibleOfGuide(parent, {}, &ResolutionGuidePage::isAcceptToChangeResolution, true);
    });
    ResolutionGuidePage::setResolutionButtonMarker([](bool checked) {
        if (VEXBasic *basic = VEXBasic::instance(); basic && basic->getMainView())
            basic->getMainView()->setResolutionBtnCheck(checked);
    });
    rir_frontend_add_event_callback(&VEXBasic::frontendEventHandler, this);
    vex_frontend_add_event_callback(&VEXBasic::LogoutCallback, this);
    initSceneTemplateUpdate();
}

VEXBasic::~VEXBasic()
{
    rir_frontend_remove_event_callback(&VEXBasic::frontendEventHandler, this);
    vex_frontend_remove_event_callback(&VEXBasic::LogoutCallback, this);
    vex_frontend_remove_event_callback(&VEXBasic::productEventReactions, this);
    vex::scenedock::SetBroadcastState({});
    stopCheckCamThread();
    if (m_worker.isRunning()) {
        m_worker.quit();
        m_worker.wait(5000);
    }
    deleteSideViews();
    MAIN_LOG_INFO("~VEXBasic() middle handle");
    VEXDrawPenMgr::Instance()->Release();
    if (VEXAudioControl::Exists())
        VEXAudioControl::instance()->ClearRirSignals();
    if (g_basic == this)
        g_basic = nullptr;
    reportGameCaptures();
}

void VEXBasic::deleteSideViews()
{
    // The side windows show sources and listen to the core: they go while it and
    // the base window are whole, not with the window's children after the base.
    if (m_bgmHost)
        delete m_bgmHost->dock();
    if (auto *collections = dynamic_cast<VEXSceneCollections *>(SceneCollections()))
        delete collections->View();
    m_stickerViews.release();
    delete m_regionCapture.data();
    delete m_ocb2bSettings.data();
    m_sceneTemplateView.reset();
}

void VEXBasic::reportGameCaptures()
{
    std::lock_guard lock(m_gameCaptureLock);
    for (const auto &[key, record] : m_gameCaptureResults) {
        if (!record)
            continue;
        const std::string result = captureResultText(*record);
        const vex_log_fields_t fields{{"PTSLogType", "event"},
                                      {"source_name", record->sourceName.c_str()},
                                      {"game_exe", record->gameExecutable.c_str()},
                                      {"game_version", record->gameVersion.c_str()},
                                      {"game_title", record->gameTitle.c_str()},
                                      {"game_event_type", result.c_str()}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_SOURCE_MODULE, fields,
                  "[game-capture : %s] Shutdown Event of game capture. \n    exe: %s %s\n    game_title: %s\n    "
                  "event: %s",
                  record->sourceName.c_str(), record->gameExecutable.c_str(), record->gameVersion.c_str(),
                  record->gameTitle.c_str(), result.c_str());
        const QVariantMap detail{{QStringLiteral("gameTitle"), QString::fromStdString(record->gameTitle)},
                                 {QStringLiteral("gameExe"), QString::fromStdString(record->gameExecutable)},
                                 {QStringLiteral("captureResult"), QString::fromStdString(result)}};
        vex_send_analog(AnalogType(kSourceAnalogType),
                        {{QStringLiteral("sourceType"), action::GetActionSourceID(record->sourceId.c_str())},
                         {QStringLiteral("item"), QString()},
                         {QStringLiteral("detail"), detail}});
    }
    m_gameCaptureResults.clear();
    MAIN_LOG_INFO("~VEXBasic() done");
}

void VEXBasic::showPauseButtonState(QPushButton *button, bool paused)
{
    // Pause while it records, resume while it is paused.
    if (button)
        button->setIcon(button->style()->standardIcon(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
}

bool VEXBasic::placeRecordPauseButton(QPushButton *button)
{
    auto *bar = m_mainView ? qobject_cast<VEXBasicStatusBar *>(m_mainView->statusBar()) : nullptr;
    if (!button || !bar)
        return false;
    showPauseButtonState(button, button->isChecked());
    button->setFixedSize(24, 24);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    bar->addBesideRazeLabel(button);
    return true;
}

VEXBasic *VEXBasic::instance()
{
    return g_basic.data();
}

VEXMainView *VEXBasic::getMainView() const
{
    return m_mainView;
}

void VEXBasic::VEXInit()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "VEXInit", __FILE__, __LINE__, "");
    Ui_RIRBasic *form = Ui();
    adjustFileMenu();
    for (QAction *action : form->sceneCollectionMenu->actions())
        if (action->isSeparator() || action->objectName() == QLatin1String("actionShowMissingFiles"))
            form->sceneCollectionMenu->removeAction(action);
    form->sceneCollectionMenu->insertSeparator(form->actionSceneCollectionManagement);
    for (QAction *action :
         {form->toggleStatusBar, form->toggleListboxToolbars, form->toggleStats, form->actionDupProfile,
          form->actionRenameProfile, form->actionRemoveProfile, form->autoConfigure, form->autoConfigure2})
        if (action)
            action->setVisible(false);
    initVirtualCamMenu();
    form->menuTools->addMenu(m_camMenu);
    QAction *fullScreen = form->actionFullscreenInterface;
    fullScreen->setShortcutContext(Qt::ApplicationShortcut);
    fullScreen->setShortcut(QKeySequence(Qt::CTRL | Qt::META | Qt::Key_F));
    // The menu shows the text after a tab in place of the shortcut's own text.
    fullScreen->setText(QTStr("Basic.MainMenu.View.Fullscreen.Interface") + QLatin1Char('\t') +
                        shortcutText(fullScreen->shortcut()));
    fullScreen->setVisible(true);
    // Ticked while the interface is full screen, however it got there.
    fullScreen->setCheckable(true);
    connect(form->viewMenu, &QMenu::aboutToShow, fullScreen,
            [this, fullScreen] { fullScreen->setChecked(frameIsFullScreen(MainFrame())); });
    form->viewMenu->addAction(fullScreen);
    form->menuLogFiles->menuAction()->setVisible(false);
    // The context bar's toolbars of the core's source kinds.
    vex_add_css(this,
                {QStringLiteral("SettingsDialog"), QStringLiteral("ConnectInfo"), QStringLiteral("SourceToolBar")});
    SetSceneDisplayMethod(GetSceneDisplayMethod());
    // The scene and source lists keep their own tool bars: the empty source list
    // points at their + button.
    form->scenesToolbar->show();
    form->sourcesToolbar->show();
    initConnect();
    config_t *global = GetGlobalConfig();
    if (const char *updateUrl = global ? config_get_string(global, "AppUpdate", "updateUrl") : nullptr;
        updateUrl && *updateUrl)
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "VEXInit() method enter update program");
    VEXLaunchWizardView::instance();
    initChannels();
    intializeOutNode();
    initMixerTitleButtons();
    setDockDetachEnabled(global && config_get_bool(global, cfg::kSectionBasicWindow, cfg::kDocksLocked));
    connect(VEXLoginDataHandler::instance(), &VEXLoginDataHandler::updateVexilLogo, this, &VEXBasic::setUserIcon,
            Qt::QueuedConnection);
    setUserIcon();
    connectHelpActions();
    form->menuBasic_MainMenu_Help->addAction(form->actionCheckForUpdates);
    form->actionCheckForUpdates->setVisible(true);
    form->actionCheckForUpdates->setEnabled(true);
    connect(form->actionCheckForUpdates, &QAction::triggered, this, [this] { on_checkUpdate_triggered(); });
    // The laboratory's use states answer from the first moment on, dialog or not.
    VEXLaboratoryManage::instance()->loadSavedState();
    CreatePreviewTitle();
    CreateToolArea();
    // Dual output saved on comes back with the side-bar restore, once the frame shows.
    initMenuReactions();
    // The chat window takes the place holder of the form's chat dock.
    if (VEXChatDialog *chat = VEXChatDialog::placeInDock(form->chatWidget); chat && m_mainView)
        connect(chat, &VEXChatDialog::chatShowOrHide, m_mainView, [view = m_mainView](bool shown) {
            view->updateSideBarButtonStyle(chat_constants::kChatSideBarFeature, shown);
        });
    // The remote-control window: made once, shown and hidden by its side-bar button.
    if (m_mainView && !m_mainView->remoteControlView()) {
        auto *remote = new VEXRemoteControlConfigView(nullptr);
        remote->setSideBarButtonHook([view = QPointer<VEXMainView>(m_mainView)](bool shown) {
            if (view)
                view->updateSideBarButtonStyle(WindowConfigEnum::RemoteControlConfig, shown);
        });
        m_mainView->setRemoteControlView(remote);
        connect(m_mainView, &QObject::destroyed, remote, [remote] { delete remote; });
    }
}

void VEXBasic::wakeLaunchWizard()
{
    VEXLaunchWizardView::instance()->singletonWakeup();
}

// The stand-alone RIR Studio's plug-ins are used only at the librir version built in here.
bool VEXBasic::IsRIRPluginVersionSupported() const
{
    return VEXMainView::isMatchRIRSupportPluginVersion(QString());
}

QWidget *VEXBasic::createProductToolbar(QWidget *parent, rir_source_t *source)
{
    return m_bgmHost->createToolbar(parent, source);
}

void VEXBasic::productSceneItemAdded(rir_sceneitem_t *item)
{
    m_bgmHost->AddBgmItem(item);
}

void VEXBasic::SourceCreatedByDialog(const char *id, rir_source_t *source)
{
    // A new sponsor source takes the Tavik channel's id and donation pages.
    if (id && strcmp(id, "vexil_tavik_sponsor") == 0)
        setTavikSponsorSourceSetting(source);
}
