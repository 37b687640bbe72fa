#pragma once
// The product's main window inside the main frame (main thread): the product
// set-up of the base's initialisation, dual output with the vertical preview,
// the docks' detach actions, the product's menus and help actions, the
// output alerts, frontend events, and showing and closing. A collection file
// handed over by a second start or the system becomes the current collection.
#include "CheckCamProcessWorker.h"
#include "VEXDualOutputTitle.h"

#include <IPropertiesHost.h>
#include <VEXBasicStatusPanel.h>
#include <VEXErrorHandler.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXRegionCapture.h>
#include <GiphyData.h>
#include <VEXStickerDataHandler.h>

#include <RIRBasic.h>
#include <RIRPreviewScaling.h>
#include <VEXSceneDisplay.h>
#include <VEXMixerOrderHelper.h>

#include <rir-frontend-api.h>
#include <vex-frontend-api.h>

#include <QAction>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantMap>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QMenuBar;
class QWidgetAction;
class VEXDock;
class VEXMainView;
class VEXGiphyStickerView;
class VEXPreviewMaskWidget;
class VEXVexilSticker;
class VEXBgmHost;
class VEXPlatformBase;
class VEXSceneItemView;

// How one game-capture source reported its capture; shared by the source
// message handler and the shut-down report. Every call may come from any thread.
class GameCaptureResult
{
public:
    struct Result
    {
        std::string event;
        bool captured = false;
    };

    GameCaptureResult(std::string executable, std::string version, std::string title, std::string sourceName,
                      std::string sourceId);

    bool foundResult(const Result &result) const;
    // Appends a result whose event text is new, and logs it; a repeated text is ignored.
    void insertResult(const Result &result);
    bool isCaptured() const;
    std::string getLastFailedResult() const;
    std::vector<Result> results() const;

    const std::string gameVersion;
    const std::string gameTitle;
    const std::string gameExecutable;
    const std::string sourceName;
    const std::string sourceId;

private:
    mutable std::recursive_mutex m_lock;
    std::vector<Result> m_results;
};

class VEXBasic : public RIRBasic, public IPropertiesHost
{
    Q_OBJECT
    // Icons of the product's source types, set by the style sheet.
    Q_PROPERTY(QIcon viewerCountIcon READ GetViewerCountIcon WRITE SetViewerCountIcon)
    Q_PROPERTY(QIcon ndiIcon READ GetNdiIcon WRITE SetNdiIcon)
    Q_PROPERTY(QIcon bgmIcon READ GetBgmIcon WRITE SetBgmIcon)
    Q_PROPERTY(QIcon stickerIcon READ GetStickerIcon WRITE SetStickerIcon)
    Q_PROPERTY(QIcon vexilStickerIcon READ GetVexilStickerIcon WRITE SetVexilStickerIcon)
    Q_PROPERTY(QIcon textMotionIcon READ GetTextMotionIcon WRITE SetTextMotionIcon)
    Q_PROPERTY(QIcon chatIcon READ GetChatIcon WRITE SetChatIcon)
    Q_PROPERTY(QIcon audiovIcon READ GetAudiovIcon WRITE SetAudiovIcon)
    Q_PROPERTY(QIcon virtualBackgroundIcon READ GetVirtualBackgroundIcon WRITE SetVirtualBackgroundIcon)
    Q_PROPERTY(QIcon vexilMobileIcon READ GetVexilMobileIcon WRITE SetVexilMobileIcon)
    Q_PROPERTY(QIcon timerIcon READ GetTimerIcon WRITE SetTimerIcon)
    Q_PROPERTY(QIcon appAudioIcon READ GetAppAudioIcon WRITE SetAppAudioIcon)
    Q_PROPERTY(QIcon decklinkInputIcon READ GetDecklinkInputIcon WRITE SetDecklinkInputIcon)
    Q_PROPERTY(QIcon regionIcon READ GetRegionIcon WRITE SetRegionIcon)

public:
    explicit VEXBasic(VEXMainView *mainView);
    ~VEXBasic() override;

    static VEXBasic *instance();
    // Removes the user caches and configuration, then restores global.ini
    // from global.bak.
    static void clearVexilConfigInfo();

    VEXMainView *getMainView() const;
    RIRStudioAPI *getApi() const { return GetApi(); }
    void initSideBarWindowVisible();

    // Steps of the base's initialisation: the login gate (it lets the start
    // go on while no login window exists) and the product set-up.
    bool willshow() override;
    // While the login window shows, it ends as when the user closes it; before the start has
    // finished, the start ends at its next step (see finishStart).
    void CloseForSignal() override;
    // The start reached its main loop: a quit signal taken on the way closes the window now.
    // False when one came: the start opens nothing more.
    bool finishStart();
    // The start ended at the login window (closed by the user or by a quit signal).
    bool endedAtLogin() const { return m_endedAtLogin; }
    void VEXInit() override;
    void wakeLaunchWizard() override;
    bool IsRIRPluginVersionSupported() const override;
    // Near the end of the start: a tray notice when the policy's block list names the adapter in use.
    void graphicsCardNotice() override;
    void initConnect();
    void initDockTitleButtons();
    void initMixerTitleButtons();
    // The platform manager's start and the channels bar in the frame (VEXBasic-channels.cpp).
    void initChannels();
    // Whether the channel file held a YouTube channel at start; its sub-channel for the YouTube dock.
    bool youTubeChannelAtStart(QString &subChannelId) override;

    // Dual output (VEXBasic-dual-output.cpp).
    void InitDualOutputEnabled();
    bool setDualOutputEnabled(bool enabled, bool invokeCore);
    void onDualOutputClicked();
    bool checkStudioMode();
    void showDualOutputTitle(bool show);
    void showHorizontalDisplay(bool show) override;
    void showVerticalDisplay(bool show) override;
    // The source list's rows show their twins' visibility.
    void updateSourceIcon();
    void changeOutputCount(int step) override;
    int activeOutputCountForSwitch() const { return m_activeOutputCount; }
    bool outputActive() const { return m_outputActive; }
    VEXDualOutputTitle *dualOutputTitle() const { return m_dualOutputTitle; }
    QWidget *verticalPreviewContainer() const { return m_verticalContainer; }

    // Docks (VEXBasic-docks.cpp).
    static void SetAttachWindowBtnText(QAction *action, bool floating);
    void changeDockState(VEXDock *dock, QAction *action);
    void SetDocksMovePolicy(VEXDock *dock);
    void docksMovePolicy(VEXDock *dock, const QPoint &point);
    void setDockDetachEnabled(bool locked);
    void setDockDisplayAsynchronously(VEXDock *dock, bool visible);
    QAction *sceneDetachAction() const { return m_sceneDetach; }
    QAction *sourceDetachAction() const { return m_sourceDetach; }
    QAction *mixerDetachAction() const { return m_mixerDetach; }
    QAction *chatDetachAction() const { return m_chatDetach; }

    // Menus (VEXBasic-menus.cpp).
    Q_INVOKABLE void adjustFileMenu();
    Q_INVOKABLE void initVirtualCamMenu();
    Q_INVOKABLE QList<QAction *> adjustedMenu();
    QMenu *virtualCamMenu() const { return m_camMenu; }
    // The folder the File menu's videos entry opens, from the profile.
    QString videosFolder() const;
    static QString getSupportLanguage();
    // The registered source types against the preset list (VEXBasic-source-types.cpp).
    static void loadSourceTypeList(QMap<QString, bool> &watched, QStringList &others);
    static void GetSourceTypeList(QList<QStringList> &groups, QStringList &others, QMap<QString, bool> &watched);
    // One entry of the add-source popup menu; the caller owns it.
    QPushButton *CreateSourcePopupMenuCustomWidget(const char *id, const QString &text, const QSize &iconSize) const;
    // True when the Tavik channel carries its three donation pages; otherwise says so over parent.
    static bool bSuccessGetTavikSourceUrl(QWidget *parent);
    // The game-streaming sponsor sources: removed with the Tavik channel (and at sign-out), and
    // given the channel's id and donation pages when its refresh ends or one is added.
    void removeTavikSponsorSource();
    void setAllTavikSourceSetting(const QString &platformName);
    static bool setTavikSponsorSourceSetting(rir_source_t *source);
    static void replaceMenuActionWithWidgetAction(QMenu *menu, QAction *action, QWidgetAction *widgetAction);
    static void replaceMenuActionWithWidgetAction(QMenuBar *bar, QAction *action, QWidgetAction *widgetAction);

    // The close steps of the base's close handling (VEXBasic-close.cpp).
    bool checkMainViewClose(QCloseEvent *event) override;
    // The Docks menu's chat entry: the main frame shows the chat view.
    void ShowChatView() override;
    void closeMainBegin() override;
    bool frameCloseHandling(QCloseEvent *event) override;
    // Multitrack video needs no chosen platform, or Twitch alone.
    bool OutputPlatformsAllowMultitrack() override;
    bool OutputShoppingLiveChosen() override;
    void waitForWorkerThreads() override;
    // From the first show on, the scene-collection view's time stamps every ten seconds.
    void StartUpdateSceneCollectionTimeTimer();
    void OnUpdateSceneCollectionTimeTimerTriggered();
    const QTimer &sceneCollectionTimeTimer() const { return m_collectionTimeTimer; }

    // Output answers (VEXBasic-alerts.cpp).
    static QString getStreamStateString(int state);
    static QString getRecordStateString(int state);
    void setServiceName(const QString &name);
    const QString &getServiceName() const { return m_serviceName; }
    // Whether recording uses the stream's encoder.
    bool checkRecEncoder();

    // Alerts asked for before the main view was first shown wait for it.
    Q_INVOKABLE void setAlertParentWithBanner(std::function<void(QWidget *)> fn);
    void ShowWithAlertParent(std::function<void(QWidget *)> show) override
    {
        setAlertParentWithBanner(std::move(show));
    }
    void mainViewIsShown();
    bool mainViewShown() const { return m_mainViewShown; }
    bool logoutRequested() const { return m_logoutRequested; }
    bool restartRequested() const { return m_restartRequested; }

    // Frontend events (VEXBasic-events.cpp).
    static void frontendEventHandler(rir_frontend_event event, void *data);
    static void LogoutCallback(vex_frontend_event event, const QList<QVariant> &args, void *data);
    // The chat pages' "setting" event of a starting broadcast (compact JSON).
    static QByteArray chatSettingEvent(bool singlePlatform, int sequence, int secondSequence);
    // At a broadcast's start: a toast when chat channels are live without a
    // chat source in any scene, or a chat source without a chat channel.
    static void toastChatSources();

    // Source notifications (VEXBasic-source-notify.cpp). The static handlers run
    // on the signalling thread.
    static void OnSourceNotify(void *data, calldata_t *params);
    static void OnSourceMessage(void *data, calldata_t *params);
    static void OnUseVideoException(void *data, calldata_t *params);
    Q_INVOKABLE static QString getFailedGuideText(int subCode);
    void handleSourceFailedGuide(const RIRWeakSource &source);
    // The chat pages' settings object for a chat source of the given type.
    static QJsonObject chatSourceSettingObject(const QString &sourceId);
    void includeHidenAudioToast(bool streamingStarted);
    static void notifySourceRazeEnd();
    static bool hasSourceMonitor();
    std::shared_ptr<GameCaptureResult> gameCaptureResult(const std::string &key) const;
    // Logs and sends each game capture's outcome and empties the records (at shut-down).
    void reportGameCaptures();
    // Deletes the side windows still alive: music, collections, stickers, region capture,
    // business browser settings and scene templates (first of the destructor's steps).
    void deleteSideViews();
    // Whether the live indicators (titles, scene list, status bar) show a broadcast.
    bool liveIndicatorsOn() const { return m_liveIndicatorsOn; }

    // Channels, viewer counts and stream codec checks (VEXBasic-channels.cpp).
    // Until the channel store exists, the selected channels (id to record)
    // come from this provider; none without one.
    using SelectedChannelsProvider = std::function<QMap<QString, QVariantMap>()>;
    static void setSelectedChannelsProvider(SelectedChannelsProvider provider);
    static QMap<QString, QVariantMap> selectedChannels();
    // 1 a platform with viewer counts, 2 Tribu, 4 a custom server; name is set for 1 and 4.
    static int getPlatformType(const QVariantMap &record, QString &name);
    static QByteArray buildPlatformViewerCount(const QMap<QString, QVariantMap> &channels);
    static QByteArray buildPlatformViewerCount();
    static int viewerCountCheckPlatform(const QList<int> &activeTypes);
    static int viewerCountCheckPlatform();
    static QStringList getActivedChatChannels();
    static int getActivedChatChannelCount() { return int(getActivedChatChannels().size()); }
    static bool hasActivedChatChannel() { return getActivedChatChannelCount() > 0; }
    static bool hasChatSource();
    static void updatePlatformViewerCount();
    static QString supportedCodecKey(const QVariantMap &channel, const QString &service);
    bool CheckSupportEncoder(QString &codec);
    bool IsSupportEncoder(const QString &codec);
    // The settings view on its output page, whose results (restart, sign-out) are carried out.
    void showSettingVideo();
    // False when the stream's audio encoder does not suit the platform; a
    // change is then offered on the main thread.
    bool CheckAndModifyAAC();

    // Scene display, icons and indicators (VEXBasic-scene-helpers.cpp).
    static VEXSceneDisplay::DisplayMethod GetSceneDisplayMethod();
    void SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod method);
    QMenu *CreateSceneDisplayMenu();
    // After a scene was added or removed: more than 10 scenes leave live thumbnails.
    void checkSceneDisplayMethod() override;
    void showChangeSceneDisplayAlert();
    // The display's pixel ratio, passed on to the scene list's thumbnails.
    void SetDpi(float ratio);
    bool sceneDisplayAlertPending() const { return m_displayMethodAlertPending; }
    // The icon of a product source type (librir icon type); false for others.
    bool GetSourceIcon(QIcon &icon, int type) const override;
    // Gives the product source types' icon properties their pictures (the window's style sheet).
    void loadSourceTypeIcons();
    // The background music's dock and context-bar player (vexil-ui/music).
    VEXBgmHost *bgmHost() const { return m_bgmHost; }
    QWidget *createProductToolbar(QWidget *parent, rir_source_t *source) override;
    void productSceneItemAdded(rir_sceneitem_t *item) override;
    void SourceCreatedByDialog(const char *id, rir_source_t *source) override;
    QIcon GetViewerCountIcon() const { return m_viewerCountIcon; }
    void SetViewerCountIcon(const QIcon &icon) { m_viewerCountIcon = icon; }
    QIcon GetNdiIcon() const { return m_ndiIcon; }
    void SetNdiIcon(const QIcon &icon) { m_ndiIcon = icon; }
    QIcon GetBgmIcon() const { return m_bgmIcon; }
    void SetBgmIcon(const QIcon &icon) { m_bgmIcon = icon; }
    QIcon GetStickerIcon() const { return m_stickerIcon; }
    void SetStickerIcon(const QIcon &icon) { m_stickerIcon = icon; }
    QIcon GetVexilStickerIcon() const { return m_vexilStickerIcon; }
    void SetVexilStickerIcon(const QIcon &icon) { m_vexilStickerIcon = icon; }
    QIcon GetTextMotionIcon() const { return m_textMotionIcon; }
    void SetTextMotionIcon(const QIcon &icon) { m_textMotionIcon = icon; }
    QIcon GetChatIcon() const { return m_chatIcon; }
    void SetChatIcon(const QIcon &icon) { m_chatIcon = icon; }
    QIcon GetAudiovIcon() const { return m_audiovIcon; }
    void SetAudiovIcon(const QIcon &icon) { m_audiovIcon = icon; }
    QIcon GetVirtualBackgroundIcon() const { return m_virtualBackgroundIcon; }
    void SetVirtualBackgroundIcon(const QIcon &icon) { m_virtualBackgroundIcon = icon; }
    QIcon GetVexilMobileIcon() const { return m_vexilMobileIcon; }
    void SetVexilMobileIcon(const QIcon &icon) { m_vexilMobileIcon = icon; }
    QIcon GetTimerIcon() const { return m_timerIcon; }
    void SetTimerIcon(const QIcon &icon) { m_timerIcon = icon; }
    QIcon GetAppAudioIcon() const { return m_appAudioIcon; }
    void SetAppAudioIcon(const QIcon &icon) { m_appAudioIcon = icon; }
    QIcon GetDecklinkInputIcon() const { return m_decklinkInputIcon; }
    void SetDecklinkInputIcon(const QIcon &icon) { m_decklinkInputIcon = icon; }
    QIcon GetRegionIcon() const { return m_regionIcon; }
    void SetRegionIcon(const QIcon &icon) { m_regionIcon = icon; }
    void UpdateStudioModeUI(bool studioMode) override;
    void mainViewStudioModeChecked(bool checked) override;
    void mainViewStudioModeTips(const QString &tips) override;
    void mainViewVirtualCameraTips(const QString &tips) override;
    // The status bar the view menu shows and hides: the main frame's.
    QObject *FrameStatusBar() override;
    void UpdateStudioPortraitLayoutUI(bool studioMode, bool portrait) override;
    void studioTitleProgramScene(const QString &name) override;
    void studioTitleApplyEnabled(bool enabled) override;
    void studioTitleShowSceneNames(bool shown) override;
    void updateRazeStartUI() override;
    void updateRazeEndUI();
    void updateRecordStartUI();
    void updateRecordEndUI() override;
    // The recording's pause button goes into the main frame's bottom bar, beside REC.
    bool placeRecordPauseButton(QPushButton *button) override;
    static void showPauseButtonState(QPushButton *button, bool paused);
    // The status bar's recording seconds, and the second the live began (0 without one).
    int getRecordDuration() const;
    qint64 getStartTimeStamp() const;
    // How often the live indicators were told a new state.
    int liveIndicatorUpdates() const { return m_liveIndicatorUpdates; }

    // Updates, notices and restarts (VEXBasic-update.cpp).
    enum RestartAppType { RestartPlain = 0, RestartToLogin = 1, RestartBySettings = 2, RestartUpdate = 3 };
    enum UpdateCheckResult { UpdateAvailable = 1, UpdateNewest = 2, UpdateCheckFailed = 3, UpdateOtherAnswer = 4 };
    void CheckAppUpdate(bool showAlert, bool latest);
    void CheckAppUpdateFinished(bool showAlert, const VEXErrorHandler::RetData &error);
    // Takes the update state of the start-up reply (waits for that reply when it is on its way).
    void getLocalUpdateResult();
    int getUpdateResult() const { return m_checkUpdateResult; }
    bool isForceUpdate() const { return m_updateForceUpdate; }
    bool isAppUpadting() const { return m_appUpdating; }
    const QString &updateVersion() const { return m_updateVersion; }
    const QString &updateFileUrl() const { return m_updateFileUrl; }
    bool ShowUpdateView(QWidget *parent);
    void checkNoticeAndForceUpdate();
    // The polling timer's step: nothing while an output runs.
    void pollNoticeAndUpdate();
    // Notices and update offers at the frame's first show (VEXBasic-notices.cpp).
    void showMainViewAfter(QWidget *parent);
    void firstShowNoticeAndUpdate(const QVariantMap &notice, QWidget *parent);
    bool isNoticePolling() const { return m_noticeTimer.isActive(); }
    int noticePollingIntervalMs() const { return m_noticeTimer.interval(); }
    void restartVexilApp(RestartAppType type, const QList<QString> &args, bool);
    static void restartApp(const RestartAppType &type, const QList<QString> &args);
    // The relauncher's arguments for a restart of this type.
    static QList<QString> restartArguments(RestartAppType type, const QList<QString> &args);
    Q_INVOKABLE int restartAppType() const { return m_restartAppType; }
    void setRestartAppType(RestartAppType type) { m_restartAppType = type; }
    QStringList getRestartParams(bool withUpdate) const;
    void restartProgram() override { restartVexilApp(RestartPlain, {}, false); }
    // Empties a folder of the configuration folder (it stays) or removes a file.
    static bool removeConfig(const char *name);
    static bool backupSceneCollection(QString &collection, QString &file);
    // The version the user declined last ("update.ini").
    static QString skippedUpdateVersion();
    static void saveSkippedUpdateVersion(const QString &version);

    // Side bar and feature windows (VEXBasic-sidebar.cpp).
    void initOcb2bBrowserSettingsVisible();
    bool toggleStatusPanel(int iSwitch) override;
    // The panel's frame counts start again from the video's current totals.
    void initializeStatusPanelValues() override;
    // The status bar's output size and frame rate, from the profile.
    void showEncodingInStatusBar() override;
    // A press at this global point hides the open panel unless it lies on the
    // panel or on the status bar's panel button; true when it hid the panel.
    bool statusPanelPressed(const QPoint &global);
    void moveStatusPanel();
    // The panel follows this window's dual output and is placed again after it.
    void connectStatusPanel(VEXBasicStatusPanel *panel);
    VEXBasicStatusPanel *statusPanel() const;
    void CreatePreviewTitle();
    VEXPreviewProgramTitle *previewTitle() const { return m_previewTitle; }
    // 0 shows, 1 hides, other values toggle.
    Q_INVOKABLE void OnSceneTemplateClicked(int show);
    // A template too new for this program offers the update (VEXBasic-template-update.cpp).
    void initSceneTemplateUpdate();
    // Checks for the program's update and downloads it only when a release is offered.
    void updateProgramIfOffered(const char *asker);

public slots:
    // The side bar's user button shows the stored avatar, else the blank one (VEXBasic-login.cpp).
    void setUserIcon() const;
    void startDownloading(bool forceDownload = false);
    void on_checkUpdate_triggered();
    void OnMultiviewShowTriggered(bool show) override;
    void OnMultiviewHideTriggered(bool show) override;
    void OnTransitionAdded() override;
    void onTransitionRemoved(RIRSource transition) override;
    void OnTransitionRenamed() override;
    void OnTransitionSet() override;
    void OnTransitionDurationValueChanged(int milliseconds) override;
    void checkTwitchAudio();
    void checkTwitchAudioWithUuid(const QString &channelUuid);
    void checkTwitchAudioWithLeader(bool leader);
    void OnSourceNotifyAsync(const QString &sourceName, int message, int subCode);
    void rehearsalSwitchedToRaze();
    void on_stats_triggered() override;
    void onBrowserSettingsClicked();
    void actionLaboratory_triggered();
    void OnDrawPenClicked() const;
    void OnToolAreaVisible();

public slots:
    // The settings dialog on a page (VEXBasic-settings-view.cpp): its result, or
    // -1 when it was not shown now.
    int showSettingView(const QString &tab, const QString &group);
    void onPopupSettingView(const QString &page, const QString &item) override;
    void OnSideBarButtonClicked(int id);
    // Takes over the collection file the application object holds.
    void singletonWakeup();
    void VexilLogout() const;

    void OnSceneDockSeperatedBtnClicked();
    void OnSourceDockSeperatedBtnClicked();
    void OnMixerDockSeperateBtnClicked();
    void OnChatDockSeperatedBtnClicked();
    void OnSceneDockTopLevelChanged();
    void OnSourceDockTopLevelChanged();
    void OnMixerDockLocationChanged();
    void OnChatDockTopLevelChanged();
    // The docks' title buttons (VEXBasic-dock-buttons.cpp).
    void OnExportSceneCollectionClicked();
    void OnActionAudioMasterControlTriggered() const;
    void OnActionAdvAudioPropertiesTriggered();
    void OnMixerLayoutTriggerd();
    void UpdateAudioMixerMenuTxt() override;

    void on_actionShowVideosFolder_triggered();
    void on_actionHelpPortal_triggered() override;
    void on_actionHelpOpenSource_triggered();
    void on_actionDiscord_triggered() override;
    void on_actionWebsite_triggered() override;
    void on_actionShowAbout_triggered() override;
    void on_actionUserGuide_triggered();
    void on_actionRepair_triggered() override;
    void on_actionVexilPolicy_triggered();
    void on_actionStudioMode_triggered();
    void on_actionContactUs_triggered(const QString &message = {}, const QString &additionalMessage = {});

private slots:
    void OnMainViewShow(bool isShow);

signals:
    // The settings dialog closed without a log-out or restart.
    void goRazeCheckTooltip();
    void collectionFileHandedOver(const QString &path);
    void outputStateChanged();
    void sigOpenDualOutput(bool open);
    void sigOutputActiveChanged(bool active);
    void backgroundTemplateSourceError(int message, int subCode);
    void sigUpdateUrlChanged(const QString &url);

protected:
    bool IsProductWindowReady() const override { return instance() != nullptr; }
    // The platform manager ends a live, a recording and the other outputs first.
    void ensureStopOutput(int timeoutMs) override;
    bool LaunchFileHeld() const override;
    // The main window's new and duplicated collections join the product's list.
    void productCollectionAdded(const QString &name, const QString &path, bool current) override;
    QString productCollectionPath(const QString &name) override;
    // Sources are edited in the product's properties dialog.
    QWidget *createPropertiesDialog(rir_source_t *source, uint operationFlags) override;
    // New sources' kinds are chosen in the product's add-source dialog.
    QString chooseSourceType() override;
    // A source the add-source dialog made: the product follows it and reports its kind.
    void sourceCreatedFromMenu(const char *id) override;

public:
    // The properties dialog's questions (VEXBasic-properties.cpp).
    QString propertiesFailedGuideText(int subCode) const override;
    bool propertiesChatChannelActive() const override;
    int propertiesViewerCountCheck() const override;
    bool propertiesCameraEffectsInstalled() override;
    void propertiesOfferCameraEffectsInstall(QWidget *parent, const QString &title, const QString &content,
                                             const QString &okTip, const QString &cancelTip) override;
    // The analytics of a confirmed edit: which property was chosen, and the tracked templates.
    void sendPropertyAnalytics(RIRSource source, RIRData before, RIRData after, unsigned operationCode) override;
    // The text-motion templates and the chat widget's frames (VEXBasic-template-resources.cpp).
    bool propertiesLoadTemplateResources(const std::string &sourceId, QObject *context,
                                         std::function<void(bool)> checked,
                                         std::function<void(bool, bool)> loaded) override;
    void propertiesRebuildTemplateButtons(const std::string &sourceId) override;
    void groupChildrenAdded(const QStringList &childTypeIds) override;

protected:
    // A dropped source reports its settings as chosen.
    void droppedSourceCreated(RIRSource source) override;

protected:
    // Filters are listed and edited with the product's rows and forms.
    QDialog *createFiltersDialog(rir_source_t *source) override;
    // The mixer's order of sources per scene, saved with the collection.
    VEXMixerOrderHelper *MixerOrder() override { return m_mixerOrder.get(); }
    void setDocksVisibleProperty() override;
    void setDocksVisible(bool visible) override;
    void closeMainFinished() override;
    void productSourceNotify(calldata_t *params) override;
    void productSourceMessage(calldata_t *params) override;
    void productInvalidVideo(calldata_t *params) override;
    // A loaded source's items get their twins and the rows their twin icons (VEXBasic-dual-output.cpp).
    void productSourceLoaded() override;
    void productStickerSourceCreated(rir_source_t *source) override;
    // The core's codec report goes out as the codec analytics record (VEXBasic-codec-report.cpp).
    void productCodecReport(const QVariantMap &record) override;
    // The chat widget's user templates of the collection (VEXBasic-source-types.cpp).
    void productCollectionKeptLoaded(rir_data_t *kept) override;
    void productCollectionKeptSaving(rir_data_t *kept) override;
    void productSceneDataClearing() override;
    void productDocksLocked(bool locked) override { setDockDetachEnabled(locked); }
    bool productKeepsSponsorSource(rir_source_t *source) override;
    // The sponsor source belongs to the platform's current channel.
    static bool isSameTavikSourceWithTavikId(rir_source_t *source, VEXPlatformBase *platform);

private:
    // The login window in its loop when the start needs one; true when the start goes on.
    bool runLoginGate();
    bool m_startFinished = false;
    bool m_endedAtLogin = false;
    void logSignIn();
    QAction *createDetachAction(VEXDock *dock, QWidget *parent);
    QList<VEXDock *> fixedDocks() const;
    void connectHelpActions();
    void buildVerticalPreview();
    void alignScalingRows();
    void repaintPreviewsLater();
    void tellLiveIndicators(bool live);
    void showNotice(const QVariantMap &notice);
    void initNoticeReactions();
    // The outro and watermark read the policy-sync manager (VEXBasic-policy.cpp).
    void initPolicyOverlays();
    // The preview's mask (VEXBasic-masks.cpp).
    QPointer<VEXPreviewMaskWidget> m_previewMask;
    void onOutputStateForNotices();
    // Sets the current scene's multiview flag when it currently equals onlyWhenShown.
    bool setCurrentSceneMultiview(bool value, bool onlyWhenShown);

    VEXMainView *m_mainView = nullptr;
    VEXBgmHost *m_bgmHost = nullptr;
    bool m_firstShowPending = true;
    bool m_mainViewShown = false;
    bool m_logoutRequested = false;
    bool m_restartRequested = false;
    QList<std::function<void(QWidget *)>> m_pendingAlerts;
    QTimer m_noticeTimer;
    // Refreshes the scene-collection view's time stamps from the first show on.
    QTimer m_collectionTimeTimer;
    // The context of the notice reactions' queued calls: it goes with this
    // window's members, so a call still queued when the window is destroyed
    // never runs on them.
    QObject m_noticeContext;
    QThread m_worker;

    int m_activeOutputCount = 0;
    bool m_outputActive = false;
    QPointer<VEXDualOutputTitle> m_dualOutputTitle;
    // The preview's top margin before the title took its place; given back when it goes.
    int m_marginBeforeDualTitle = 0;
    QPointer<QWidget> m_verticalContainer;
    QPointer<QWidget> m_verticalXBarArea;
    QPointer<QScrollBar> m_verticalXScroll;
    QPointer<QScrollBar> m_verticalYScroll;
    QHBoxLayout *m_verticalScaleRow = nullptr;
    QPointer<RIRPreviewScalingComboBox> m_verticalScaling;
    bool m_verticalFixedScaling = false;

    QPointer<QAction> m_sceneDetach;
    QPointer<QAction> m_sourceDetach;
    QPointer<QAction> m_mixerDetach;
    QPointer<QAction> m_mixerLayout;
    QPointer<QAction> m_chatDetach;

    QPointer<QMenu> m_camMenu;
    QPointer<QAction> m_camAction;
    QPointer<QAction> m_camConfigAction;
    QPointer<QAction> m_logoutAction;
    QPointer<QAction> m_exitAction;
    bool m_menuActionsAdded = false;
    bool m_fileMenuAdjusted = false;
    QString m_serviceName;

    // Game-capture records by game title followed by the source's uuid.
    mutable std::recursive_mutex m_gameCaptureLock;
    std::map<std::string, std::shared_ptr<GameCaptureResult>> m_gameCaptureResults;
    bool m_liveIndicatorsOn = false;
    int m_liveIndicatorUpdates = 0;
    bool m_displayMethodAutoSwitched = false;
    bool m_displayMethodAlertPending = false;
    QIcon m_viewerCountIcon;
    QIcon m_ndiIcon;
    QIcon m_bgmIcon;
    QIcon m_stickerIcon;
    QIcon m_vexilStickerIcon;
    QIcon m_textMotionIcon;
    QIcon m_chatIcon;
    QIcon m_audiovIcon;
    QIcon m_virtualBackgroundIcon;
    QIcon m_vexilMobileIcon;
    QIcon m_timerIcon;
    QIcon m_appAudioIcon;
    QIcon m_decklinkInputIcon;
    QIcon m_regionIcon;

    bool m_updateForceUpdate = false;
    QString m_updateVersion;
    QString m_updateFileUrl;
    QString m_updateInfoUrl;
    int m_checkUpdateResult = UpdateCheckFailed;
    bool m_updateCheckRunning = false;
    bool m_updateViewShowing = false;
    bool m_appUpdating = false;
    RestartAppType m_restartAppType = RestartPlain;

    QPointer<VEXBasicStatusPanel> m_statusPanel;
    QPointer<VEXPreviewProgramTitle> m_previewTitle;
    // The landscape studio layout's column of the program display, level with the preview.
    QPointer<QVBoxLayout> m_programLayout;
    void updateProgramLayoutMargin();

    // Created with the window: it follows librir's scenes and sources from then on.
    std::unique_ptr<VEXMixerOrderHelper> m_mixerOrder = std::make_unique<VEXMixerOrderHelper>();

    // ---- Window state beside the frame: always on top, the status panel
    // following the frame, the mixer areas' margins, the start-up banner as
    // the parent of alerts (VEXBasic-window-state.cpp).
public slots:
    // Applies always-on-top to the frame again, in a queued step, while the action is checked.
    void updateMainViewAlwayTop();

public:
    // The launch wizard when it is to be shown at this start; null otherwise.
    static QWidget *pendingBanner();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initWindowStateReactions();
    // Moves the panel now and once more when queued work has run.
    void statusPanelFollowsFrame();
    // A panel open while the frame hides comes back when the frame shows again.
    void statusPanelFollowsFrameShown(bool shown);
    // With a banner to be shown, fn gets it as parent once it is on screen; false without one.
    bool alertParentFromBanner(const std::function<void(QWidget *)> &fn);
    bool m_statusPanelHiddenWithFrame = false;
    // The panel this window shows and places from now on.
    void adoptStatusPanel(VEXBasicStatusPanel *panel);

    // ---- The preview's mask, thumbnails, group selection, statistics (VEXBasic-masks.cpp).
public:
    void createPreviewMaskWidget() override;
    VEXPreviewMaskWidget *previewMask() const;
    void ResetStatsHotkey() override;
    // Pauses the status panel's dropped-frame samples and librir's render-drop count.
    void pauseStatistics(bool pause) override;

public slots:
    // Queues a refresh of the scene list's thumbnails (dropped when the window goes).
    void refreshSceneThumbnail() override;
    // Re-applies every group item's selection to the source list.
    void resetAllGroupSelectStatus();

    // ---- The program and vertical masks (VEXBasic-masks.cpp).
public:
    VEXPreviewMaskWidget *programMask() const;
    VEXPreviewMaskWidget *verticalPreviewMask() const;
public slots:
    // Made hidden; shown and hidden with the vertical display.
    void createVerticalPreviewMaskWidget() override;

public:
    // The mask over the program display, made at most once while it lives.
    QWidget *createProgramMaskWidget() override;

protected:
    void setProgramMaskRect(QWidget *mask, const QRect &rect) override;

private:
    QPointer<VEXPreviewMaskWidget> m_programMask;
    QPointer<VEXPreviewMaskWidget> m_verticalPreviewMask;

    // ---- Output state mirror, mixer order, source-list reorders (VEXBasic-reactions.cpp).
public:
    // Re-applies the current scene's mixer order (nothing without a current scene).
    void ReorderAudioMixer();

signals:
    // The source list was reordered and the window has followed.
    void itemsReorderd();

private:
    void initOutputStateReactions();
    // Raises product event 16 or 17 with a state's name (not before the callback table exists).
    void raiseStateEvent(int event, const QString &stateName);
    void onSourceListReordered();
    static void queueMixerReorder(VEXBasic *window);
    // At a recording start: one toast while a monitored audio source exists,
    // shown again only after the next broadcast or recording stop (event 7).
    void checkRecordingMonitor();
    static void productEventReactions(vex_frontend_event event, const QList<QVariant> &args, void *data);
    bool m_monitorToastShown = false;

    // ---- Source tools: region capture, interaction windows (VEXBasic-source-tools.cpp).
public slots:
    void OpenRegionCapture();
    void AddSelectRegionSource(const char *sourceId, const QRect &region);

public:
    Q_INVOKABLE void InitInteractData(WId handle, const QFont &font);
    void SaveInteractData();
    void OnSourceInteractButtonClick(RIRSource source) override;
    // Adds the start and cancel entries of a timer or stopwatch source (nothing for other sources).
    void CreateTimerSourcePopupMenu(QMenu *menu, rir_source_t *source) override;
    void ShowInteractionUI(rir_source_t *source, bool show);
    void HideAllInteraction(rir_source_t *except);
    bool CheckHideInteraction(rir_sceneitem_t *item);
    rir_sceneitem_t *interactionItem() const { return m_interactionItem; }
    VEXRegionCapture *regionCapture() const { return m_regionCapture; }

    // ---- Detach actions of browser and other added docks, the chat dock's first
    // place (VEXBasic-browser-docks.cpp).
    void CreateAdvancedButtonForBrowserDock(RIRDock *dock, const QString &uuid, bool forceDetachText);
    void createBrowserDockButton(RIRDock *dock, const QString &uuid, bool forceDetachText) override
    {
        CreateAdvancedButtonForBrowserDock(dock, uuid, forceDetachText);
    }
    // The window's docks beyond the four of its form and the base window's controls
    // and stats docks: added, browser and business-platform docks, oldest first.
    QList<QDockWidget *> otherDocks() const;
    Q_INVOKABLE void InitChatDockGeometry();

public slots:
    void OnBrowserDockTopLevelChanged();
    void OnBrowserDockSeperatedBtnClicked();

    // ---- The camera-effects application (VEXBasic-lens.cpp).
    Q_INVOKABLE bool CheckKamvioInstalled(QString &program);
    Q_INVOKABLE bool CheckKamvioInstalled();
    void createCheckCamThread();
    // Ends the watch thread (at close and in the destructor).
    void stopCheckCamThread();
    CheckCamProcessWorker *camWorker() const { return m_camWorker; }

public slots:
    void OnKamvioClicked(QStringList arguments, QWidget *parent, bool isMobile);
    void ShowInstallKamvioTips(QWidget *parent, QString title, QString content, QString okTip, QString cancelTip);

private:
    QPointer<VEXRegionCapture> m_regionCapture;
    // The item whose interaction window the current-item button opened; no reference held.
    rir_sceneitem_t *m_interactionItem = nullptr;
    QPointer<CheckCamProcessWorker> m_camWorker;
    QThread m_camThread;
    // ---- Feature windows of the side bar: the drawing-pen tool area, the
    // scene-template gallery, the laboratory and the business platform's
    // browser-dock settings (VEXBasic-feature-windows.cpp).
public:
    void CreateToolArea();
    void createOcb2bBrowserSettings();
    QWidget *drawPenView() const { return m_drawPenView; }
    bool DrawPenModeOn() const override;
    QWidget *sceneTemplateView() const { return m_sceneTemplateView.get(); }
    QWidget *ocb2bBrowserSettings() const { return m_ocb2bSettings; }
    // The open laboratory dialog; null when none.
    static QDialog *laboratoryDialog();

protected:
    // The pen takes each new current scene while the frame is shown; unlocking
    // the preview turns a shown pen off (VEXBasic-draw-pen.cpp).
    void UpdateDrawPenView(RIRSource scene, bool loading) override;
    void UpdateDrawPenVisible(bool locked) override;
    // A resized preview: the pen's cursor follows its scale and the studio titles their widths.
    void productDisplayResized() override;

public:
    // While the pen draws, its cursor picture is rebuilt for the preview's scale.
    void ResizeDrawPenCursorPixmap();

private:
    QPointer<QWidget> m_drawPenView;
    QPointer<QWidget> m_ocb2bSettings;
    std::unique_ptr<QWidget> m_sceneTemplateView;

    // ---- Stickers: the GIF and the reaction sticker views, stickers applied
    // as sources of the current scene, GIF files fetched again for loaded
    // sticker sources (VEXBasic-stickers.cpp).
public:
    void OnStickerClicked();
    void OnVexilStickerClicked();
    void CreateGiphyStickerView();
    void CreateVexilStickerView();
    // True when the id is a sticker kind and its view was shown instead of a dialog.
    bool ShowStickerView(const char *id);
    void AddGiphyStickerSource(const QString &file, const GiphyData &giphyData, RIRSource &sourceOut);
    bool AddVEXILStickerSource(const StickerHandleResult &data, RIRSource &sourceOut);
    // Creates a source of the type under a free name ("Name", "Name 2", ...).
    bool CreateSource(const char *id, RIRSource &newSource, rir_data_t *settings);
    void OnSourceCreated(const char *id);
    // Fetches the file of a GIF sticker source that librir created (main thread).
    void CreateStickerDownloader(rir_source_t *source);
    VEXGiphyStickerView *giphyStickerView() const;
    VEXVexilSticker *vexilStickerView() const;
    bool stickerSourcePending(rir_source_t *source) const;

public slots:
    void InitGiphyStickerViewVisible();
    void InitVexilStickerViewVisible();
    void OnStickerApply(const QString &fileName, const GiphyData &taskData);
    void OnVEXILStickerApplied(const StickerHandleResult &stickerData);
    void OnStickerDownloadCallback(const TaskResponData &responData);
    void CheckStickerSource() const;
    // Deletes the cached GIF files that no sticker source uses.
    void ClearStickerCache() const;

protected:
    bool showStickerView(const char *id) override { return ShowStickerView(id); }

private:
    // The views live from their first use until the window goes.
    struct StickerViews
    {
        QPointer<VEXGiphyStickerView> giphy;
        QPointer<VEXVexilSticker> vexil;
        void release();
        ~StickerViews() { release(); }
    };
    StickerViews m_stickerViews;
    // GIF sticker sources waiting for their file, by the source's address; a
    // source leaves it when destroyed (on any thread), so a later source at the
    // same address is not taken for it.
    mutable std::mutex m_pendingLock;
    QMap<quintptr, QString> m_pendingGiphySources;
    static void StickerSourceDestroyed(void *data, calldata_t *params);
    // Last: they are disconnected before the other members go.
    RIRSignal m_stickerSourceDestroyed{rir_get_signal_handler(), "source_destroy", &VEXBasic::StickerSourceDestroyed,
                                       this};

    // ---- Menu reactions and the custom servers' address check
    // (VEXBasic-menu-reactions.cpp).
public:
    void initMenuReactions();
    void initRtmpCheckReactions();
    // The virtual-camera entry's check and text follow the camera.
    void updateVirtualCamMenu();
    // The language test tool's Help entry; null unless the setting asks for it.
    QAction *languageTestAction() const { return m_languageTestAction; }

private:
    void checkRtmpUrlsWhenReady();
    void showInvalidRtmpUrl(const QString &displayName);
    // Set once each and never cleared: the check needs both.
    bool m_rtmpRefreshEnded = false;
    bool m_policyLibraryUpdated = false;
    QPointer<QAction> m_languageTestAction;

    // ---- Scene items and the source list (VEXBasic-scene-items.cpp).
public:
    void OnRemoveSceneItem(rir_sceneitem_t *item) override;
    void selectGroupItem(rir_sceneitem_t *item, bool select);
    // Recomputes the bounds of every group of every scene.
    void ForceUpdateGroupsSize();
    VEXSceneItemView *GetCurrentSceneItemView() const;
    // True once the collection's sources have loaded.
    bool getSourceLoaded() const { return CollectionLoaded(); }
    // Offers the mixer's tip on the vertical canvas's audio tracks (once a run, at most
    // three runs), or closes it.
    void ShowAudioMixerAudioTrackTips(bool show);
    QWidget *audioTrackTip() const { return m_audioTrackTip; }

public slots:
    void OnVisibleItemChanged(RIRSceneItem item, bool visible);
    void OnSourceItemsRemove(QList<RIRSceneItem> items);

private:
    void initSceneItemReactions();
    QPointer<QWidget> m_audioTrackTip;
    bool m_audioTrackTipShown = false;
};

// Writes the file and the GIF record into the source's settings and updates it.
void SetStickerSourceSetting(RIRSource source, const QString &file, const GiphyData &data);
