#pragma once
// A main window for tests of the frontend callback table: it implements the real
// frontend host, records the name of each operation that changes something, and
// answers from the fields below.
#include <frontend-host.h>

#include <rir/rir.hpp>

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QThread>

class FakeFrontendWindow : public QMainWindow, public IFrontendHost
{
public:
    QStringList calls;
    QList<RIRSource> scenes;
    RIRSource current;
    RIRSource program;
    bool studioMode = false;
    bool previewEnabled = true;
    bool streaming = false;
    bool verticalStreaming = false;
    bool recording = false;
    bool paused = false;
    qint64 saveBlock = 0;
    int transitionDuration = 300;
    QStringList profiles;
    QStringList collections;
    // The collection manager's names, in its order.
    QStringList listedCollections;
    QString lastScreenshot;
    QString lastReplay;
    QThread *lastSceneThread = nullptr;
    QStringList dockNames;
    QMenu profileMenu;
    QMenu toolsMenu;
    config_t *profile = nullptr;
    // Where AddUndoAction's steps go, when set.
    std::function<void(const QString &, const RIRUndoFunction &, const RIRUndoFunction &, const std::string &,
                       const std::string &, bool)>
        undoSink;

    QObject *SystemTray() override { return nullptr; }
    QList<RIRSource> DisplayedScenes() override { return scenes; }
    RIRSource CurrentSceneSource() override { return current; }
    RIRSource ProgramScene() override { return program; }
    void SetCurrentScene(RIRSource scene, bool) override
    {
        calls << "SetCurrentScene";
        current = scene;
        lastSceneThread = QThread::currentThread();
    }
    void TransitionToScene(RIRSource) override { calls << "TransitionToScene"; }
    QList<RIRSource> Transitions() override { return {}; }
    RIRSource CurrentTransition() override { return {}; }
    void SetTransition(RIRSource) override { calls << "SetTransition"; }
    int TransitionDuration() override { return transitionDuration; }
    void SetTransitionDuration(int milliseconds) override
    {
        calls << "SetTransitionDuration";
        transitionDuration = milliseconds;
    }
    void TBarChanged(int position) override { calls << QString("TBarChanged:%1").arg(position); }
    void TBarReleased() override { calls << "TBarReleased"; }
    void TransitionClicked() override { calls << "TransitionClicked"; }

    QStringList SceneCollectionNames() override { return collections; }
    QStringList SceneCollectionList() override { return listedCollections; }
    void SetCurrentSceneCollection(const QString &name) override { calls << "SetCurrentSceneCollection:" + name; }
    bool AddSceneCollection(const QString &name) override
    {
        calls << "AddSceneCollection:" + name;
        return name != "taken";
    }
    bool ImportSceneTemplate(const SceneTemplateItem &, bool) override { return false; }
    QStringList ProfileNames() override { return profiles; }
    QString ProfilePath(const QString &file) override { return "/profiles/current/" + file; }
    QMenu *ProfileMenu() override { return &profileMenu; }
    config_t *ProfileConfig() override { return profile; }
    void NewProfile(const QString &) override { calls << "NewProfile"; }
    void DuplicateProfile(const QString &) override { calls << "DuplicateProfile"; }
    void DeleteProfile(const QString &) override { calls << "DeleteProfile"; }

    bool IsStreamingActive() override { return streaming; }
    bool IsVerticalStreamingActive() override { return verticalStreaming; }
    bool IsStreamDelayActive() override { return false; }
    bool IsRecordingActive() override { return recording; }
    bool IsRecordingPaused() override { return paused; }
    bool IsReplayBufferActive() override { return false; }
    bool IsVirtualCamActive() override { return false; }
    void StartRecording() override { calls << "StartRecording"; }
    void StopRecording() override { calls << "StopRecording"; }
    void PauseRecording(bool pause) override { calls << (pause ? "PauseRecording" : "UnpauseRecording"); }
    void StartReplayBuffer() override { calls << "StartReplayBuffer"; }
    void ReplayBufferSave() override { calls << "ReplayBufferSave"; }
    void StopReplayBuffer() override { calls << "StopReplayBuffer"; }
    void StartVirtualCam() override { calls << "StartVirtualCam"; }
    void StopVirtualCam() override { calls << "StopVirtualCam"; }
    RIROutput StreamingOutput() override { return {}; }
    RIROutput VerticalStreamingOutput() override { return {}; }
    RIROutput RecordingOutput() override { return {}; }
    RIROutput ReplayBufferOutput() override { return {}; }
    RIROutput VirtualCamOutput() override { return {}; }
    QString CurrentOutputPath() override { return {}; }
    QString LastRecording() override { return {}; }
    QString LastScreenshot() override { return lastScreenshot; }
    QString LastReplay() override { return lastReplay; }
    rir_service_t *Service() override { return nullptr; }
    void SetService(rir_service_t *) override { calls << "SetService"; }
    void SaveService() override { calls << "SaveService"; }

    QMenu *ToolsMenu() override { return &toolsMenu; }
    bool IsDockObjectNameUsed(const QString &name) override { return dockNames.contains(name); }
    QAction *AddDockWidget(QDockWidget *dock) override
    {
        dockNames << dock->objectName();
        return dock->toggleViewAction();
    }
    void AddDockWidget(QDockWidget *dock, Qt::DockWidgetArea, bool, bool) override
    {
        dockNames << dock->objectName();
        calls << "AddDockWidgetById";
    }
    void AddCustomDockWidget(QDockWidget *dock) override { dockNames << dock->objectName(); }
    void RemoveDockWidget(const QString &) override { calls << "RemoveDockWidget"; }

    void SaveProject() override { calls << "SaveProject"; }
    void DeferSaveBegin() override { calls << "DeferSaveBegin"; }
    void DeferSaveEnd() override { calls << "DeferSaveEnd"; }
    qint64 SaveBlockCount() override { return saveBlock; }
    void ResetVideo() override { calls << "ResetVideo"; }
    bool IsPreviewProgramMode() override { return studioMode; }
    void SetPreviewProgramMode(bool) override { calls << "SetPreviewProgramMode"; }
    bool IsPreviewEnabled() override { return previewEnabled; }
    void EnablePreviewDisplay(bool) override { calls << "EnablePreviewDisplay"; }
    bool IsCreateSourceInLoading() override { return false; }
    void SetAllAudioMuted(bool) override { calls << "SetAllAudioMuted"; }
    bool IsAllAudioMuted() override { return false; }

    void OpenSavedProjector(int type, int, const QString &, const QString &) override
    {
        calls << QString("OpenSavedProjector:%1").arg(type);
    }
    void Screenshot(RIRSource) override { calls << "Screenshot"; }
    void OpenProperties(RIRSource) override { calls << "OpenProperties"; }
    void OpenFilters(RIRSource) override { calls << "OpenFilters"; }
    void OpenInteraction(RIRSource) override { calls << "OpenInteraction"; }
    void OpenEditTransform(RIRSceneItem) override { calls << "OpenEditTransform"; }

    void AddUndoAction(const QString &name, const RIRUndoFunction &undo, const RIRUndoFunction &redo,
                       const std::string &undoData, const std::string &redoData, bool repeatable) override
    {
        calls << "AddUndoAction";
        if (undoSink)
            undoSink(name, undo, redo, undoData, redoData, repeatable);
    }

    QString CookiePath(const QString &name) override { return "cookies/" + name; }
};
