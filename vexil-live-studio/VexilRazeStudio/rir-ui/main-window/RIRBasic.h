#pragma once
// The main window of the program (main thread): the form with its docks,
// menus and preview, the profile configuration, librir video and audio, the
// initialisation sequence and the scene collection. Operations of the output,
// studio-mode and editing layers that are not built yet log and do nothing.
#include <RIRMainWindow.h>
#include <RIRStudioAPI.h>
#include <undo_stack.h>

#include <rir/rir-source.h>
#include <rir/rir.hpp>

#include <rir/config-file.h>
#include <rir/rir-data.h>

#include "collection-file.h"

#include <QByteArray>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QMetaType>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QDockWidget;
class QMenu;
class RIRDock;
class RIRStudioAPI;
class Ui_RIRBasic;
struct os_cpu_usage_info;

// The translation of a key from the application's text lookup, or the key.
QString QTStr(const char *key);

Q_DECLARE_METATYPE(RIRScene)

// A projector of the collection file.
struct SavedProjectorInfo
{
    int type = 0;
    int monitor = 0;
    std::string geometry;
    std::string name;
    bool alwaysOnTop = false;
    bool alwaysOnTopOverridden = false;
};

class RIRBasic : public RIRMainWindow
{
    Q_OBJECT
public:
    explicit RIRBasic(QWidget *parent = nullptr);
    ~RIRBasic() override;

    static RIRBasic *Get();

    // The form (built by the constructor, owned by the window).
    Ui_RIRBasic *Ui() const { return ui.get(); }
    // The window state saved when the constructor had added its docks.
    QByteArray StartingDockLayout() const { return startingDockLayout; }
    // 0 minimised, 1 reduced, 2 normal (from the central widget's width).
    int ContextBarSize() const { return contextBarSize; }
    bool StreamingStartPending() const { return streamingStartPending; }
    bool RecordingActive() const { return recordingActive; }
    bool StartupLoading() const { return startupLoading; }
    bool CollectionLoaded() const { return collectionLoaded; }
    QDockWidget *StatsDock() const;
    RIRDock *ControlsDock() const;
    QAction *RenameSceneAction() const { return renameScene; }
    QAction *RenameSourceAction() const { return renameSource; }
    QTimer *CPUUsageTimer() const { return cpuUsageTimer; }
    undo_stack &UndoStack() { return undo_s; }

    // Ties a checkable action to a dock both ways (old-style extra docks).
    static void assignDockToggle(QDockWidget *dock, QAction *action);
    // Rewires a dock's toggle action: shows or hides the dock (the chat dock
    // asks the main frame instead) and never greys out.
    void setupDockAction(QDockWidget *dock);

    // The preview's scale and offsets for a base size; UINT32_MAX twice takes
    // the base size of librir's current video.
    void ResizePreview(uint32_t cx, uint32_t cy);

protected:
    // Hooks of the product main window (the main frame's status bar and chat
    // view, nudge shortcuts); the defaults serve the window alone.
    virtual QObject *FrameStatusBar();
    virtual void addNudgeFunc();
    virtual void ShowChatView();
    // True once the product main window exists.
    virtual bool IsProductWindowReady() const { return false; }

public:
    bool RIRInit() override;
    // The close sequence of the main frame's close event.
    virtual void mainViewClose(QCloseEvent *event);
    // The current scene (strong reference; the caller releases it); none yet.
    rir_source_t *GetCurrentScene() override;

    void SetShowing(bool showing, bool restore = true);
    void SetDisplayAffinity(QWindow *window);
    void SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon) override;
    // The main callback table, installed for the rest of the process.
    RIRStudioAPI *GetApi() const { return api; }

    // Answers and operations the main callback table reaches by name
    // (RIRBasic-api.cpp): the collection's scenes in their order, the current
    // scene, the profiles and collections on disk, output states.
    Q_INVOKABLE QList<RIRSource> GetDisplayedScenes();
    Q_INVOKABLE RIRSource GetCurrentSceneSource();
    Q_INVOKABLE RIRSource GetProgramScene();
    Q_INVOKABLE QStringList EnumProfiles();
    Q_INVOKABLE QStringList EnumSceneCollections();
    Q_INVOKABLE QString GetProfilePath(const QString &file);
    Q_INVOKABLE bool IsStreamingActive();
    Q_INVOKABLE bool IsVerticalStreamingActive();
    Q_INVOKABLE bool IsRecordingActive();
    Q_INVOKABLE bool IsPreviewProgramMode();
    Q_INVOKABLE bool IsCreateSourceInLoading();
    Q_INVOKABLE config_t *ProfileConfig() { return Config; }
    Q_INVOKABLE void SetCurrentScene(RIRSource scene, bool force);
    // The frontend event to every listener of the callback table.
    void OnFrontendEvent(rir_frontend_event event);
    // The plug-in modules: the user's plug-in folder, RIR_PLUGINS_PATH and the
    // bundle's own; then their post-load step.
    void LoadModules();

    // Profile configuration (basic.ini of the current profile).
    ConfigFile Config;
    bool InitBasicConfig();
    bool InitBasicConfigDefaults();
    // Path of a file in the current profile's folder; 0 or less on failure.
    int GetProfilePath(char *path, size_t size, const char *file) const;

    // librir video and audio from the profile; librir's results.
    int ResetVideo();
    bool ResetAudio();

    // Scene collection.
    void Save(const char *file);
    void SaveProject();
    void SaveProjectNow();
    void DeferSaveBegin();
    void DeferSaveEnd();
    void Load(const char *file);
    void ClearSceneData();
    void CreateDefaultScene(bool firstStart);
    // The file of the current collection, empty when none is configured.
    std::string CurrentCollectionPath() const;
    int64_t SaveBlockCount() const { return saveBlockCount.load(); }
    // True after a load found the file and its backup unreadable: the
    // program runs on an empty collection and leaves both files alone.
    bool CollectionSaveRefused() const { return collectionSaveRefused; }
    const VEXCollectionState &CollectionState() const { return collection; }

signals:
    void CanvasResized(uint32_t cx, uint32_t cy);
    void OutputResized(uint32_t cx, uint32_t cy);
    void StreamingStarting();
    void StreamingStarted();
    void StreamingStopped();
    void RecordingStarted();
    void RecordingStopped();
    void VirtualCamEnabled();

public slots:
    void SaveProjectDeferred();

    // Controls and studio mode (the output and studio-mode layers).
    void StreamActionTriggered();
    void StartStreaming();
    void StopStreaming(bool userRequested = false);
    void ForceStopStreaming();
    void BroadcastButtonClicked();
    void RecordActionTriggered();
    void RecordPauseToggled();
    void ReplayBufferActionTriggered();
    void ReplayBufferSave();
    void VirtualCamActionTriggered();
    void OpenVirtualCamConfig();
    void TogglePreviewProgramMode();
    void on_action_Settings_triggered();
    void on_actionQuitApp_triggered();

    // Form actions bound by name.
    void on_resetDocks_triggered(bool force = false);
    void on_lockDocks_toggled(bool lock);
    void on_sideDocks_toggled(bool side);
    void on_actionViewCurrentLog_triggered();

    void EditSceneName();
    void EditSceneItemName();
    void CheckDiskSpaceRemaining();
    void PreviewScalingModeChanged(int index);
    void TogglePreview();
    void UpdateContextBar(bool force = false);
    void UpdateTitleBar();
    void UpdatePreviewZoomEnabled();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildForm();
    void DisplayResizeHandler();
    void FixedScalingHandler(bool fixed);

    // The form is allocated before the undo stack, which reads its actions.
    std::unique_ptr<Ui_RIRBasic> ui;
    undo_stack undo_s;
    QPointer<RIRDock> controlsDock;
    QPointer<QDockWidget> statsDock;
    QPointer<QTimer> cpuUsageTimer;
    QPointer<QTimer> diskFullTimer;
    QPointer<QAction> renameScene;
    QPointer<QAction> renameSource;
    QPointer<QObject> shortcutFilter;
    QTimer valueTimer;
    QByteArray startingDockLayout;
    os_cpu_usage_info *cpuUsageInfo = nullptr;
    int contextBarSize = 2;
    bool streamingStartPending = false;
    bool recordingActive = false;
    bool startupLoading = true;
    bool collectionLoaded = false;
    bool previewEnabled = true;
    bool verticalPreviewEnabled = true;
    bool showSafeAreas = false;
    bool drawSpacingHelpers = true;
    bool previewZoomEnabled = false;
    bool previewScrollBarsShown = true;
    bool verticalPreviewScrollBarsShown = true;
    float dpi = 1.0f;

    std::atomic<int64_t> saveBlockCount{0};
    bool projectDirty = false;
    bool loadingCollection = false;
    bool collectionSaveRefused = false;
    std::string refusedCollectionPath;
    VEXCollectionState collection;
    rir_data_t *moduleSaveData = nullptr;
    rir_data_t *recentColorConfig = nullptr;
    rir_source_t *currentScene = nullptr;
    // The collection's sources, held while it is loaded.
    std::vector<rir_source_t *> collectionSources;
    RIRStudioAPI *api = nullptr;
};
