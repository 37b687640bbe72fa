#include "RIRBasic-frontend-host.h"
#include "browser-panel.h"

#include "RIRBasic.h"
#include "ISceneCollections.h"
#include <window-basic-main-outputs.h>

#include <RIRApp.h>

#include <QSpinBox>

QObject *RIRBasicFrontendHost::SystemTray()
{
    return main.GetSystemTray();
}

QList<RIRSource> RIRBasicFrontendHost::DisplayedScenes()
{
    return main.GetDisplayedScenes();
}

RIRSource RIRBasicFrontendHost::CurrentSceneSource()
{
    return main.GetCurrentSceneSource();
}

RIRSource RIRBasicFrontendHost::ProgramScene()
{
    return main.GetProgramScene();
}

void RIRBasicFrontendHost::SetCurrentScene(RIRSource scene, bool force)
{
    main.SetCurrentScene(scene, force);
}

void RIRBasicFrontendHost::TransitionToScene(RIRSource scene)
{
    main.TransitionToScene(scene);
}

QList<RIRSource> RIRBasicFrontendHost::Transitions()
{
    return main.GetTransitions();
}

RIRSource RIRBasicFrontendHost::CurrentTransition()
{
    return main.GetCurrentTransition();
}

void RIRBasicFrontendHost::SetTransition(RIRSource transition)
{
    main.SetTransition(transition);
}

int RIRBasicFrontendHost::TransitionDuration()
{
    return main.GetTransitionDuration();
}

void RIRBasicFrontendHost::SetTransitionDuration(int milliseconds)
{
    if (QSpinBox *spin = main.GetTransitionDurationSpinBox())
        spin->setValue(milliseconds);
}

void RIRBasicFrontendHost::TBarChanged(int position)
{
    main.TBarChanged(position);
}

void RIRBasicFrontendHost::TBarReleased()
{
    main.TBarReleased();
}

void RIRBasicFrontendHost::TransitionClicked()
{
    main.TransitionClicked();
}

QStringList RIRBasicFrontendHost::SceneCollectionNames()
{
    // The product's registry lists the folder as it is; the window alone reads its ".json" files.
    QStringList names;
    if (ISceneCollections *collections = main.SceneCollections();
        collections && collections->FolderCollectionNames(names))
        return names;
    return main.EnumSceneCollections();
}

QStringList RIRBasicFrontendHost::SceneCollectionList()
{
    return main.GetSceneCollections();
}

void RIRBasicFrontendHost::SetCurrentSceneCollection(const QString &name)
{
    main.SetCurrentSceneCollection(name);
}

bool RIRBasicFrontendHost::AddSceneCollection(const QString &name)
{
    return main.AddSceneCollection(true, &main, name, QString(), QString());
}

bool RIRBasicFrontendHost::ImportSceneTemplate(const SceneTemplateItem &item, bool fromGallery)
{
    return main.importSceneTemplate(item, fromGallery);
}

QStringList RIRBasicFrontendHost::ProfileNames()
{
    return main.EnumProfiles();
}

QString RIRBasicFrontendHost::ProfilePath(const QString &file)
{
    return main.GetProfilePath(file);
}

QMenu *RIRBasicFrontendHost::ProfileMenu()
{
    return main.GetProfileMenu();
}

config_t *RIRBasicFrontendHost::ProfileConfig()
{
    return main.ProfileConfig();
}

void RIRBasicFrontendHost::NewProfile(const QString &name)
{
    main.NewProfile(name);
}

void RIRBasicFrontendHost::DuplicateProfile(const QString &name)
{
    main.DuplicateProfile(name);
}

void RIRBasicFrontendHost::DeleteProfile(const QString &name)
{
    main.DeleteProfile(name);
}

// Like the recording flags below: what the output handlers last wrote, from any thread.
bool RIRBasicFrontendHost::IsStreamingActive()
{
    return streaming_active.load(std::memory_order_seq_cst);
}

bool RIRBasicFrontendHost::IsVerticalStreamingActive()
{
    return streaming_active_v.load(std::memory_order_seq_cst);
}

bool RIRBasicFrontendHost::IsStreamDelayActive()
{
    return main.IsStreamDelayActive();
}

// The output flags are written by the output handlers on the outputs' threads; plug-ins read them as they stand,
// not as the main thread last heard of them.
bool RIRBasicFrontendHost::IsRecordingActive()
{
    return recording_active.load(std::memory_order_seq_cst);
}

bool RIRBasicFrontendHost::IsRecordingPaused()
{
    return recording_paused.load(std::memory_order_seq_cst);
}

bool RIRBasicFrontendHost::IsReplayBufferActive()
{
    return replaybuf_active.load(std::memory_order_seq_cst);
}

bool RIRBasicFrontendHost::IsVirtualCamActive()
{
    return virtualcam_active.load(std::memory_order_seq_cst);
}

void RIRBasicFrontendHost::StartRecording()
{
    main.StartRecording();
}

void RIRBasicFrontendHost::StopRecording()
{
    main.StopRecording();
}

void RIRBasicFrontendHost::PauseRecording(bool pause)
{
    if (pause)
        main.PauseRecording();
    else
        main.UnpauseRecording();
}

void RIRBasicFrontendHost::StartReplayBuffer()
{
    main.StartReplayBuffer();
}

void RIRBasicFrontendHost::ReplayBufferSave()
{
    main.ReplayBufferSave();
}

void RIRBasicFrontendHost::StopReplayBuffer()
{
    main.StopReplayBuffer();
}

void RIRBasicFrontendHost::StartVirtualCam()
{
    main.StartVirtualCam();
}

void RIRBasicFrontendHost::StopVirtualCam()
{
    main.StopVirtualCam();
}

RIROutput RIRBasicFrontendHost::StreamingOutput()
{
    return main.GetStreamingOutput();
}

RIROutput RIRBasicFrontendHost::VerticalStreamingOutput()
{
    return main.GetVerticalStreamingOutput();
}

RIROutput RIRBasicFrontendHost::RecordingOutput()
{
    return main.GetRecordingOutput();
}

RIROutput RIRBasicFrontendHost::ReplayBufferOutput()
{
    return main.GetReplayBufferOutput();
}

RIROutput RIRBasicFrontendHost::VirtualCamOutput()
{
    return main.GetVirtualCamOutput();
}

QString RIRBasicFrontendHost::CurrentOutputPath()
{
    return QString::fromUtf8(main.GetCurrentOutputPath());
}

QString RIRBasicFrontendHost::LastRecording()
{
    // No recording yet while the outputs are not set up.
    VEXOutputHandler &outputs = main.OutputHandler();
    return outputs ? QString::fromStdString(outputs->lastRecordingPath) : QString();
}

QString RIRBasicFrontendHost::LastScreenshot()
{
    return main.GetLastScreenshot();
}

QString RIRBasicFrontendHost::LastReplay()
{
    return main.GetLastReplay();
}

rir_service_t *RIRBasicFrontendHost::Service()
{
    return main.GetService();
}

void RIRBasicFrontendHost::SetService(rir_service_t *service)
{
    main.SetService(service);
}

void RIRBasicFrontendHost::SaveService()
{
    main.SaveService();
}

QMenu *RIRBasicFrontendHost::ToolsMenu()
{
    return main.GetToolsMenu();
}

bool RIRBasicFrontendHost::IsDockObjectNameUsed(const QString &name)
{
    return main.IsDockObjectNameUsed(name);
}

QAction *RIRBasicFrontendHost::AddDockWidget(QDockWidget *dock)
{
    return main.AddDockWidget(dock);
}

void RIRBasicFrontendHost::AddDockWidget(QDockWidget *dock, Qt::DockWidgetArea area, bool extraBrowser, bool business)
{
    main.AddDockWidget(dock, area, extraBrowser, business);
}

void RIRBasicFrontendHost::AddCustomDockWidget(QDockWidget *dock)
{
    main.AddCustomDockWidget(dock);
}

void RIRBasicFrontendHost::RemoveDockWidget(const QString &name)
{
    main.RemoveDockWidget(name);
}

void RIRBasicFrontendHost::SaveProject()
{
    main.SaveProject();
}

void RIRBasicFrontendHost::DeferSaveBegin()
{
    main.DeferSaveBegin();
}

void RIRBasicFrontendHost::DeferSaveEnd()
{
    main.DeferSaveEnd();
}

qint64 RIRBasicFrontendHost::SaveBlockCount()
{
    return main.SaveBlockCount();
}

void RIRBasicFrontendHost::ResetVideo()
{
    main.ResetVideo();
}

bool RIRBasicFrontendHost::IsPreviewProgramMode()
{
    return main.IsPreviewProgramMode();
}

void RIRBasicFrontendHost::SetPreviewProgramMode(bool on)
{
    main.SetPreviewProgramMode(on);
}

bool RIRBasicFrontendHost::IsPreviewEnabled()
{
    return main.IsPreviewEnabled();
}

void RIRBasicFrontendHost::EnablePreviewDisplay(bool enable)
{
    main.EnablePreviewDisplay(enable);
}

bool RIRBasicFrontendHost::IsCreateSourceInLoading()
{
    return main.IsCreateSourceInLoading();
}

void RIRBasicFrontendHost::SetAllAudioMuted(bool muted)
{
    main.SetAllAudioMuted(muted);
}

bool RIRBasicFrontendHost::IsAllAudioMuted()
{
    return main.IsAllAudioMuted();
}

void RIRBasicFrontendHost::OpenSavedProjector(int type, int monitor, const QString &geometry, const QString &name)
{
    main.OpenSavedProjector(type, monitor, geometry, name);
}

void RIRBasicFrontendHost::Screenshot(RIRSource source)
{
    main.Screenshot(source);
}

void RIRBasicFrontendHost::OpenProperties(RIRSource source)
{
    main.OpenProperties(source);
}

void RIRBasicFrontendHost::OpenFilters(RIRSource source)
{
    main.OpenFilters(source);
}

void RIRBasicFrontendHost::OpenInteraction(RIRSource source)
{
    main.OpenInteraction(source);
}

void RIRBasicFrontendHost::OpenEditTransform(RIRSceneItem item)
{
    main.OpenEditTransform(item);
}

void RIRBasicFrontendHost::AddUndoAction(const QString &name, const RIRUndoFunction &undo, const RIRUndoFunction &redo,
                                         const std::string &undoData, const std::string &redoData, bool repeatable)
{
    main.AddUndoAction(name, undo, redo, undoData, redoData, repeatable);
}

QString RIRBasicFrontendHost::CookiePath(const QString &name)
{
    return main.cookiePath(name);
}

void RIRBasicFrontendHost::DeletePanelCookies(const QString &name)
{
    delPannelCookies(name);
}

void RIRBasicFrontendHost::SetManualPanelCookies(const QString &name)
{
    setManualPannelCookies(name);
}

QString RIRBasic::cookiePath(const QString &name) const
{
    // The id is made at start-up; it is read here, never created.
    config_t *global = GetGlobalConfig();
    const char *id = global ? config_get_string(global, "Panels", "CookieId") : nullptr;
    return QStringLiteral("vexil_profile_cookies/") + QString::fromUtf8(id ? id : "") + name;
}
