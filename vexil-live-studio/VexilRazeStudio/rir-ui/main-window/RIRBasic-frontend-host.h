/*
 * Adapts one RIRBasic window to the IFrontendHost interface, so code holding just that interface
 * can reach scenes, outputs, docks, profiles and saving. Apart from the constructor every method
 * is an override, so a signature that drifts from the interface fails to compile instead of
 * quietly adding a new function. The object holds nothing but a reference to the window and has no
 * fields to cache answers in. Sources, scene items and outputs cross as RIRSource, RIRSceneItem
 * and RIROutput values, while the service and the profile config cross as bare pointers.
 */
#pragma once
// The main window as the frontend API's callback table reaches it (main thread).
#include <frontend-host.h>

// A forward declaration is enough because the class holds just a reference, so including this
// header does not pull in the window's own.
class RIRBasic;

class RIRBasicFrontendHost final : public IFrontendHost
{
public:
    // Explicit, so a window never turns into a host by silent conversion. In main(main) the outer
    // name is the member and the inner one the parameter.
    explicit RIRBasicFrontendHost(RIRBasic &main) : main(main) {}

    QObject *SystemTray() override;

    QList<RIRSource> DisplayedScenes() override;
    RIRSource CurrentSceneSource() override;
    RIRSource ProgramScene() override;
    void SetCurrentScene(RIRSource scene, bool force) override;
    void TransitionToScene(RIRSource scene) override;
    QList<RIRSource> Transitions() override;
    RIRSource CurrentTransition() override;
    void SetTransition(RIRSource transition) override;
    int TransitionDuration() override;
    void SetTransitionDuration(int milliseconds) override;
    void TBarChanged(int position) override;
    void TBarReleased() override;
    void TransitionClicked() override;

    QStringList SceneCollectionNames() override;
    QStringList SceneCollectionList() override;
    void SetCurrentSceneCollection(const QString &name) override;
    bool AddSceneCollection(const QString &name) override;
    bool ImportSceneTemplate(const SceneTemplateItem &item, bool fromGallery) override;
    QStringList ProfileNames() override;
    QString ProfilePath(const QString &file) override;
    QMenu *ProfileMenu() override;
    config_t *ProfileConfig() override;
    void NewProfile(const QString &name) override;
    void DuplicateProfile(const QString &name) override;
    void DeleteProfile(const QString &name) override;

    bool IsStreamingActive() override;
    bool IsVerticalStreamingActive() override;
    bool IsStreamDelayActive() override;
    bool IsRecordingActive() override;
    bool IsRecordingPaused() override;
    bool IsReplayBufferActive() override;
    bool IsVirtualCamActive() override;
    void StartRecording() override;
    void StopRecording() override;
    void PauseRecording(bool pause) override;
    void StartReplayBuffer() override;
    void ReplayBufferSave() override;
    void StopReplayBuffer() override;
    void StartVirtualCam() override;
    void StopVirtualCam() override;
    RIROutput StreamingOutput() override;
    RIROutput VerticalStreamingOutput() override;
    RIROutput RecordingOutput() override;
    RIROutput ReplayBufferOutput() override;
    RIROutput VirtualCamOutput() override;
    QString CurrentOutputPath() override;
    QString LastRecording() override;
    QString LastScreenshot() override;
    QString LastReplay() override;
    rir_service_t *Service() override;
    void SetService(rir_service_t *service) override;
    void SaveService() override;

    QMenu *ToolsMenu() override;
    bool IsDockObjectNameUsed(const QString &name) override;
    QAction *AddDockWidget(QDockWidget *dock) override;
    // The argument count alone picks between the two overloads, as neither has defaults; this one
    // hands back no QAction.
    void AddDockWidget(QDockWidget *dock, Qt::DockWidgetArea area, bool extraBrowser, bool business) override;
    void AddCustomDockWidget(QDockWidget *dock) override;
    void RemoveDockWidget(const QString &name) override;

    void SaveProject() override;
    void DeferSaveBegin() override;
    void DeferSaveEnd() override;
    qint64 SaveBlockCount() override;
    void ResetVideo() override;
    bool IsPreviewProgramMode() override;
    void SetPreviewProgramMode(bool on) override;
    bool IsPreviewEnabled() override;
    void EnablePreviewDisplay(bool enable) override;
    bool IsCreateSourceInLoading() override;
    void SetAllAudioMuted(bool muted) override;
    bool IsAllAudioMuted() override;

    void OpenSavedProjector(int type, int monitor, const QString &geometry, const QString &name) override;
    void Screenshot(RIRSource source) override;
    void OpenProperties(RIRSource source) override;
    void OpenFilters(RIRSource source) override;
    void OpenInteraction(RIRSource source) override;
    void OpenEditTransform(RIRSceneItem item) override;

    void AddUndoAction(const QString &name, const RIRUndoFunction &undo, const RIRUndoFunction &redo,
                       const std::string &undoData, const std::string &redoData, bool repeatable) override;

    QString CookiePath(const QString &name) override;
    void DeletePanelCookies(const QString &name) override;
    void SetManualPanelCookies(const QString &name) override;

private:
    // Not owned: the window must outlive this host. Being a reference it can be neither null nor
    // pointed at another window later, which also rules out assigning one host to another.
    RIRBasic &main;
};
