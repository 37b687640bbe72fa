#pragma once
// What the frontend API's callback table needs of the main window (IFrontendHost,
// implemented by the main window) and of the product window and its frame above it
// (IFrontendProductHost: the product layer installs one; without it every product
// answer is neutral). Main thread only: the table hops to it first.
#include "rir-metatypes.h"

#include <rir/config-file.h>
#include <rir/rir.hpp>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <string>
#include <tuple>

class QAction;
class QIcon;
class QDockWidget;
class QMenu;
class QObject;
class QWidget;
struct SceneTemplateItem;

// An undo or redo step of a plug-in, called with its data.
using RIRUndoFunction = std::function<void(const std::string &)>;

class IFrontendHost
{
public:
    virtual ~IFrontendHost() = default;

    virtual QObject *SystemTray() = 0;

    // Scenes and transitions.
    virtual QList<RIRSource> DisplayedScenes() = 0;
    virtual RIRSource CurrentSceneSource() = 0;
    // The program's scene in studio mode, else null.
    virtual RIRSource ProgramScene() = 0;
    virtual void SetCurrentScene(RIRSource scene, bool force) = 0;
    // Sends the scene to the program (studio mode).
    virtual void TransitionToScene(RIRSource scene) = 0;
    virtual QList<RIRSource> Transitions() = 0;
    virtual RIRSource CurrentTransition() = 0;
    virtual void SetTransition(RIRSource transition) = 0;
    virtual int TransitionDuration() = 0;
    virtual void SetTransitionDuration(int milliseconds) = 0;
    // The studio-mode T-bar: a position of 0 to 1024 and its release.
    virtual void TBarChanged(int position) = 0;
    virtual void TBarReleased() = 0;
    virtual void TransitionClicked() = 0;

    // Scene collections and profiles.
    virtual QStringList SceneCollectionNames() = 0;
    // The names the collection manager lists, in its order; none without it.
    virtual QStringList SceneCollectionList() = 0;
    virtual void SetCurrentSceneCollection(const QString &name) = 0;
    // Creates a collection of that name and switches to it; false when none was made.
    virtual bool AddSceneCollection(const QString &name) = 0;
    virtual bool ImportSceneTemplate(const SceneTemplateItem &item, bool fromGallery) = 0;
    virtual QStringList ProfileNames() = 0;
    // The current profile's folder with the file appended (the folder for an empty file).
    virtual QString ProfilePath(const QString &file) = 0;
    virtual QMenu *ProfileMenu() = 0;
    virtual config_t *ProfileConfig() = 0;
    virtual void NewProfile(const QString &name) = 0;
    virtual void DuplicateProfile(const QString &name) = 0;
    virtual void DeleteProfile(const QString &name) = 0;

    // Outputs.
    virtual bool IsStreamingActive() = 0;
    virtual bool IsVerticalStreamingActive() = 0;
    virtual bool IsStreamDelayActive() = 0;
    virtual bool IsRecordingActive() = 0;
    virtual bool IsRecordingPaused() = 0;
    virtual bool IsReplayBufferActive() = 0;
    virtual bool IsVirtualCamActive() = 0;
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    virtual void PauseRecording(bool pause) = 0;
    virtual void StartReplayBuffer() = 0;
    virtual void ReplayBufferSave() = 0;
    virtual void StopReplayBuffer() = 0;
    virtual void StartVirtualCam() = 0;
    virtual void StopVirtualCam() = 0;
    virtual RIROutput StreamingOutput() = 0;
    virtual RIROutput VerticalStreamingOutput() = 0;
    virtual RIROutput RecordingOutput() = 0;
    virtual RIROutput ReplayBufferOutput() = 0;
    virtual RIROutput VirtualCamOutput() = 0;
    virtual QString CurrentOutputPath() = 0;
    virtual QString LastRecording() = 0;
    virtual QString LastScreenshot() = 0;
    virtual QString LastReplay() = 0;
    // The horizontal stream service (the window keeps its reference).
    virtual rir_service_t *Service() = 0;
    virtual void SetService(rir_service_t *service) = 0;
    virtual void SaveService() = 0;

    // Menus and docks.
    virtual QMenu *ToolsMenu() = 0;
    virtual bool IsDockObjectNameUsed(const QString &name) = 0;
    // Places a plug-in's dock; its toggle action.
    virtual QAction *AddDockWidget(QDockWidget *dock) = 0;
    // Places a dock the window keeps by its id (it can be removed by name).
    virtual void AddDockWidget(QDockWidget *dock, Qt::DockWidgetArea area, bool extraBrowser, bool business) = 0;
    virtual void AddCustomDockWidget(QDockWidget *dock) = 0;
    virtual void RemoveDockWidget(const QString &name) = 0;

    // Saving, video, the preview and studio mode.
    virtual void SaveProject() = 0;
    virtual void DeferSaveBegin() = 0;
    virtual void DeferSaveEnd() = 0;
    // Above zero while saving is blocked (a collection loading).
    virtual qint64 SaveBlockCount() = 0;
    virtual void ResetVideo() = 0;
    virtual bool IsPreviewProgramMode() = 0;
    virtual void SetPreviewProgramMode(bool on) = 0;
    virtual bool IsPreviewEnabled() = 0;
    virtual void EnablePreviewDisplay(bool enable) = 0;
    virtual bool IsCreateSourceInLoading() = 0;
    virtual void SetAllAudioMuted(bool muted) = 0;
    virtual bool IsAllAudioMuted() = 0;

    // Source windows: a null source or item means the top selected row's.
    virtual void OpenSavedProjector(int type, int monitor, const QString &geometry, const QString &name) = 0;
    // Null: the program output.
    virtual void Screenshot(RIRSource source) = 0;
    virtual void OpenProperties(RIRSource source) = 0;
    virtual void OpenFilters(RIRSource source) = 0;
    virtual void OpenInteraction(RIRSource source) = 0;
    virtual void OpenEditTransform(RIRSceneItem item) = 0;

    virtual void AddUndoAction(const QString &name, const RIRUndoFunction &undo, const RIRUndoFunction &redo,
                               const std::string &undoData, const std::string &redoData, bool repeatable) = 0;

    // The cookie folder of a login or panel: "vexil_profile_cookies/" followed by the
    // global [Panels] "CookieId" and the name.
    virtual QString CookiePath(const QString &name) = 0;
    // Every cookie of a panel's store deleted; a panel's login cookies injected
    // again. Nothing without the browser module.
    virtual void DeletePanelCookies(const QString &) {}
    virtual void SetManualPanelCookies(const QString &) {}
};

// The product window's and its frame's answers; each default is the neutral one
// of a program without them.
class ITextMotionTemplateHelper;

class IFrontendProductHost
{
public:
    virtual ~IFrontendProductHost() = default;

    virtual int ActiveChatChannelCount() { return 0; }
    // The template data of the chat widget and of the text-motion source.
    virtual ITextMotionTemplateHelper *ChatTemplateHelper() { return nullptr; }
    virtual ITextMotionTemplateHelper *TextMotionTemplateHelper() { return nullptr; }
    virtual void SetBgmViewVisible(bool) {}
    virtual bool SetSideWindowVisible(int, bool) { return false; }
    virtual QString StreamState() { return {}; }
    // The live platforms' manager: a broadcast not idle, or a recording.
    virtual bool PlatformLivingOrRecording() { return false; }
    // The application's cookie configuration (cookies.ini), null without one.
    virtual config_t *CookieConfig() { return nullptr; }
    virtual QString RecordState() { return {}; }
    virtual int RecordDuration() { return 0; }
    virtual qint64 StartTimeStamp() { return 0; }
    virtual void SingletonWakeup() {}
    // The contact-us form, its message starting with the given text (an error's).
    virtual void ContactUs(const QString &, const QString &) {}
    virtual void SideBarButtonClicked(int) {}
    virtual void OpenKamvio(const QStringList &, QWidget *, bool) {}
    virtual void ShowInstallKamvioTips(QWidget *, const QString &, const QString &, const QString &, const QString &) {}
    virtual bool CheckKamvioInstalled(QString &) { return false; }
    virtual int ToastMessageCount() { return 0; }
    // A toast without a link, and one whose text carries a link.
    virtual void ToastMessage(int, const QString &, int) {}
    virtual void ToastMessage(int, const QString &, const QString &, const QString &, int) {}
    virtual void ToastClear() {}
    virtual bool AlertMessageVisible() { return false; }
    virtual int AlertMessageCount() { return 0; }
    // A lab feature's saved switch, and a feature's own report of it to the open laboratory.
    virtual bool LaboratoryStatus(const QString &) { return false; }
    virtual void SetLaboratoryStatus(const QString &, bool) {}
    // A lab feature's open switch, and a script event of a feature's detail page.
    virtual void LaboratoryOpenSwitch(const QString &, bool) {}
    virtual void LaboratoryDetailPageEvent(const QString &, const QString &, const QString &) {}
    // How the program restarts after it quits (0: it does not).
    virtual int RestartAppType() { return 0; }
    // Runs the function with the parent of alerts over the launch banner.
    virtual void WithAlertParent(const std::function<void(QWidget *)> &run) { run(nullptr); }
    // The virtual-background picker, owned by the caller (null: none in this build).
    virtual QWidget *CreateVirtualBackgroundResourceWidget(QWidget *, const std::function<void(QWidget *)> &, bool,
                                                           const QString &, bool, bool)
    {
        return nullptr;
    }

    // The account: the cloud business service's sign-in address; its access token fetched from the
    // gateway address (true once stored).
    virtual QString BusinessAuthUrl() { return {}; }
    virtual bool BusinessAccessToken(const QString &) { return false; }
    // Ends the sign-in through the account service's address (waits for its answer), or locally
    // at once; both end in the login window of a restarted program.
    virtual void Logout(const QString &) {}
    virtual void ChangeOverToLoginView() {}
    virtual void SetUserButtonIcon(const QIcon &) {}
    // The own service's video sequence numbers of both canvases (0: none).
    virtual void RazeSequences(int &horizontal, int &vertical) { horizontal = vertical = 0; }
    virtual QList<QVariantMap> SideWindowsInfo() { return {}; }
    // (channel name, share address) of every active channel, in display order.
    virtual QList<std::tuple<QString, QString>> ActiveChannelsShareInfo() { return {}; }
    virtual QString RemoteControlMobileName(const QString &) { return {}; }
    // The shared model of a product property of the source (main thread), else null.
    virtual QObject *PropertyModel(rir_source_t *, rir_property_t *) { return nullptr; }
    virtual QMap<QString, QString> HttpRequestHead(bool) { return {}; }
    virtual QStringList ChatChannelNames(bool) { return {}; }
    // A game-streaming channel is active on the canvas (true: horizontal).
    virtual bool TavikChecked(bool) { return false; }
};

// The main window's host behind the newest callback table, while that window lives; else null.
IFrontendHost *CurrentFrontendHost();

// The product layer's host, installed once the product window exists (null: none).
void SetFrontendProductHost(IFrontendProductHost *host);
// The installed host, or null.
IFrontendProductHost *InstalledFrontendProductHost();
// Never null: the neutral host while none is installed.
IFrontendProductHost *FrontendProductHost();
