#pragma once
// The main window of the program (main thread): the form with its docks,
// menus and preview, the profile configuration, librir video and audio, the
// initialisation sequence and the scene collection.
#include <RIRMainWindow.h>
#include <RIRStudioAPI.h>
#include <global-config.h>
#include "RIRBasic-frontend-host.h"
#include "RIRBasic-scene-dock-host.h"
#include <undo_stack.h>

#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-video.h>
#include <rir/rir.hpp>

#include <rir/config-file.h>
#include <rir/rir-data.h>

#include "collection-file.h"
#include "RIRBasicProfiles.h"
#include "main-window-text.h"

#include <IWatermark.h>
#include <VEXOutputHandler.h>
#include <VEXOutro.h>
#include <RIRBasicSourceSelect.h>

#include <QByteArray>
#include <QAction>
#include <QColor>
#include <QDialog>
#include <QMenu>
#include <QIcon>
#include <QPixmap>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSystemTrayIcon>
#include <QMetaType>
#include <QListWidgetItem>
#include <QModelIndex>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <filesystem>
#include <thread>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QJsonObject;
class VEXOutro;
class IWatermark;
class QSystemTrayIcon;
class QDialog;
class QDockWidget;
class QMenu;
class QPushButton;
class QComboBox;
class QLayout;
class QScrollBar;
class RemoteTextThread;
class YouTubeAppDock;
struct os_inhibit_info;
class RIRDock;
class BrowserDock;
class RIRBasicPreview;
class RIRStudioAPI;
class RIRBasicTransform;
class VEXSceneListView;
class VEXSceneItemView;
class QWidgetAction;
class RIRQTDisplay;
class RIRProjector;
class RIRBasicBrowserDocks;
class RIRBasicProjectors;
class RIRBasicScreenshots;
class RIRBasicStudioMode;
class RIRBasicTray;
class QComboBox;
class QLayout;
class QSpinBox;
class Ui_RIRBasic;
class Auth;
struct calldata;
typedef struct calldata calldata_t;
class ISceneCollections;
class IMixerOrder;
struct os_cpu_usage_info;
struct gs_vertex_buffer;

class RIRBasic : public RIRMainWindow, public IOutputHost
{
    Q_OBJECT
    // Read by name by the frontend API (events are held while saves are
    // blocked) and by the source list.
    Q_PROPERTY(qint64 saveBlockCount READ SaveBlockCount)
    Q_PROPERTY(QIcon imageIcon READ GetImageIcon WRITE SetImageIcon DESIGNABLE true)
    Q_PROPERTY(QIcon colorIcon READ GetColorIcon WRITE SetColorIcon DESIGNABLE true)
    Q_PROPERTY(QIcon slideshowIcon READ GetSlideshowIcon WRITE SetSlideshowIcon DESIGNABLE true)
    Q_PROPERTY(QIcon audioInputIcon READ GetAudioInputIcon WRITE SetAudioInputIcon DESIGNABLE true)
    Q_PROPERTY(QIcon audioOutputIcon READ GetAudioOutputIcon WRITE SetAudioOutputIcon DESIGNABLE true)
    Q_PROPERTY(QIcon desktopCapIcon READ GetDesktopCapIcon WRITE SetDesktopCapIcon DESIGNABLE true)
    Q_PROPERTY(QIcon windowCapIcon READ GetWindowCapIcon WRITE SetWindowCapIcon DESIGNABLE true)
    Q_PROPERTY(QIcon gameCapIcon READ GetGameCapIcon WRITE SetGameCapIcon DESIGNABLE true)
    Q_PROPERTY(QIcon cameraIcon READ GetCameraIcon WRITE SetCameraIcon DESIGNABLE true)
    Q_PROPERTY(QIcon textIcon READ GetTextIcon WRITE SetTextIcon DESIGNABLE true)
    Q_PROPERTY(QIcon mediaIcon READ GetMediaIcon WRITE SetMediaIcon DESIGNABLE true)
    Q_PROPERTY(QIcon browserIcon READ GetBrowserIcon WRITE SetBrowserIcon DESIGNABLE true)
    Q_PROPERTY(QIcon groupIcon READ GetGroupIcon WRITE SetGroupIcon DESIGNABLE true)
    Q_PROPERTY(QIcon sceneIcon READ GetSceneIcon WRITE SetSceneIcon DESIGNABLE true)
    Q_PROPERTY(QIcon defaultIcon READ GetDefaultIcon WRITE SetDefaultIcon DESIGNABLE true)
    Q_PROPERTY(
        QIcon audioProcessOutputIcon READ GetAudioProcessOutputIcon WRITE SetAudioProcessOutputIcon DESIGNABLE true)
public:
    explicit RIRBasic(QWidget *parent = nullptr);
    ~RIRBasic() override;

    static RIRBasic *Get();
    // The browser module started and the profile's panel cookie store made
    // (browser-panel.h); nothing without the module.
    static void InitBrowserPanelSafeBlock();

    // The form (built by the constructor, owned by the window).
    Ui_RIRBasic *Ui() const { return ui.get(); }
    // The window state saved when the constructor had added its docks.
    QByteArray StartingDockLayout() const { return startingDockLayout; }
    // 0 minimised, 1 reduced, 2 normal (from the central widget's width).
    int ContextBarSize() const { return contextBarSize; }
    bool StreamingStartPending() const { return streamingStartPending; }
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
    // Draw callback of the preview display (graphics thread); param is the window.
    static void RenderMain(void *param, uint32_t cx, uint32_t cy);
    void InitPrimitives();
    void DestroyPrimitives();
    void InitBasicConfigDefaults2();
    void CheckForSimpleModeX264Fallback();
    void SystemTray(bool firstStarted);
    void SystemTrayInit(bool firstStarted);
    void OnFirstLoad();
    // The stream, recording, replay buffer and virtual camera the command line asked for.
    void StartOutputsFromCommandLine();
    void addVexilPlugins();
    bool PreviewProgramMode() const;
    bool PreviewEnabled() const { return previewEnabled; }
    // The preview's layout as the last ResizePreview and draw left it.
    float PreviewScale() const { return previewScale; }
    QPoint PreviewOrigin() const { return QPoint(previewX, previewY); }
    QSize PreviewSize() const { return QSize(previewCX, previewCY); }
    QSystemTrayIcon *GetSystemTrayIcon() const;

    // ---- Editing in the preview (RIRBasic-transforms.cpp, RIRBasic-overlays.cpp).
    enum class MoveDir : int { Up = 0, Down = 1, Left = 2, Right = 3 };
    enum CenterType { CenterBoth = 0, CenterVerticallyOnly = 1, CenterHorizontallyOnly = 2 };
    float GetDevicePixelRatio() const { return dpi.load(std::memory_order_relaxed); }
    // Clears the pressed-mouse state of the source list's rows.
    Q_INVOKABLE void resetSourcesDockPressedEvent();
    // Moves the selected items of the current scene; a burst of nudges, each
    // within a second of the last, becomes one undo entry.
    void Nudge(int distance, MoveDir direction, RIRBasicPreview *preview);
    // The arrow-key shortcuts of a preview (one and, with Shift, ten pixels).
    void AddNudgeShortcuts(RIRBasicPreview *preview);
    void CenterSelectedSceneItems(const CenterType &type);
    Q_INVOKABLE void resetGroupTransforms(RIRSceneItem item);
    Q_INVOKABLE static void resetAllGroupTransforms();
    // The item of the top selected row of the source list, none without one.
    RIRSceneItem TopSelectedItem();
    // The current scene; holder keeps its source alive.
    rir_scene_t *CurrentSceneForEdit(RIRSource &holder);
    // One transform-state undo entry around edit, named by undoKey and the scene.
    void RecordTransformEdit(const char *undoKey, const std::function<void(rir_scene_t *)> &edit);
    bool TransformCopied() const { return transformCopied; }
    // Overlay colours ("Accessibility" overrides them when "OverrideColors" is on).
    QColor GetSelectionColor() const;
    QColor GetCropColor() const;
    QColor GetHoverColor() const;
    QColor GetAlignLineColor() const;
    // Fills the canvas with opaque black (graphics thread).
    void DrawBackdrop(float cx, float cy);
    gs_vertex_buffer *BoxVertices() const { return box; }
    // Replaces an open edit-transform dialog with one for item.
    void CreateEditTransformWindow(rir_sceneitem_t *item);
    RIRBasicTransform *EditTransformDialog() const;

    // The vertical preview of dual output (RIRBasic-vertical-preview.cpp):
    // created on first use and kept with the window.
    RIRBasicPreview *CreateVerticalDisplay();
    RIRBasicPreview *VerticalDisplay() const { return verticalDisplay; }
    // Lays a vertical canvas of cx x cy into its display and its mask; both
    // UINT32_MAX ask for the size of librir's vertical canvas.
    void ResizeVerticalDisplay(uint32_t cx, uint32_t cy);
    // The vertical preview's scroll bars, reset by a resize out of fixed scaling.
    void SetVerticalPreviewScrollBars(QScrollBar *xScrollBar, QScrollBar *yScrollBar);
    QScrollBar *VerticalPreviewScrollBar(Qt::Orientation orientation) const;
    static void RenderVerticalDisplay(void *param, uint32_t cx, uint32_t cy);
    void ToggleVerticalPreview(bool show);
    // Whether the object that sent the current signal carries "isVerticalPreview".
    bool getIsVerticalPreviewFromAction();
    // Marks a preview menu, its sub-menus and their actions for one preview.
    static void setDynamicPropertyForMenuAndAction(QMenu *menu, bool vertical);
    void setHorizontalPreviewEnabled(bool enabled) { previewEnabled = enabled; }
    bool getHorizontalPreviewEnabled() const { return previewEnabled; }
    bool getVerticalPreviewEnabled() const { return verticalPreviewShown; }
    float VerticalPreviewScale() const { return verticalPreviewScale; }
    QPoint VerticalPreviewOrigin() const { return QPoint(verticalPreviewX, verticalPreviewY); }
    // The preview an edit action aims at: the vertical one when dual output is
    // on and the sender carries "isVerticalPreview" (null while it does not
    // exist), else the horizontal one.
    RIRBasicPreview *PreviewForAction();
    // Window (0), canvas (1) or output (2) scaling of one preview.
    void ApplyPreviewScaling(RIRBasicPreview *preview, int mode);
    QSize VerticalPreviewSize() const { return QSize(verticalPreviewCX, verticalPreviewCY); }
    // Loads the collection the way says (at start, or a file handed over by a second launch).
    virtual void loadProfile(const char *path, const char *file, int way);

protected:
    // Steps of the initialisation that the product main window carries out
    // (login gate, product set-up, collection loading, notices, status panel).
    virtual void createPreviewMaskWidget() {}
    virtual bool willshow() { return true; }
    virtual void VEXInit() {}
    virtual void graphicsCardNotice() {}
    // 1 shows the status panel, 0 hides it, -1 toggles it; true when it is visible.
    virtual bool toggleStatusPanel(int) { return false; }
    virtual void initializeStatusPanelValues() {}
    virtual void showEncodingInStatusBar() {}
    virtual void setDocksVisibleProperty() {}
    // Floating docks follow the window's showing and hiding.
    virtual void setDocksVisible(bool) {}
    // Shows or hides the vertical preview (the product window builds it).
    virtual void showVerticalDisplay(bool show) { verticalPreviewShown = show; }
    // Shows or hides the horizontal preview while dual output is on.
    virtual void showHorizontalDisplay(bool show);
    bool verticalPreviewShown = false;
    // The channel store's answer whether a YouTube channel existed at start.
    virtual bool youTubeChannelAtStart(QString &) { return false; }
    // The monotonic clock that spaces YouTube dock creations (os_gettime_ns).
    virtual uint64_t youTubeDockClock() const;
    // True when an installed RIR of a supported version is present.
    virtual bool IsRIRPluginVersionSupported() const { return false; }
    // The module folders of the mode the program runs in (environment, installed RIR Studio).
    void AddModuleFolders();
    // True when the application holds a collection file to open at launch.
    virtual bool LaunchFileHeld() const { return false; }
    // Starts the camera-effects application when its settings ask for it.
    virtual void startLensIfNeed();

    // Hooks of the product main window (the main frame's status bar and chat
    // view, nudge shortcuts); the defaults serve the window alone.
    virtual QObject *FrameStatusBar();
    // Puts the recording's pause button where the recording time shows; false: the window's own bar.
    virtual bool placeRecordPauseButton(QPushButton *) { return false; }
    // The product's live and recording indicators (a delayed stream's start, a recording stopping).
    virtual void updateRazeStartUI() {}
    virtual void updateRecordEndUI() {}
    virtual void addNudgeFunc();
    virtual void ShowChatView();
    // True once the product main window exists.
    virtual bool IsProductWindowReady() const { return false; }
    // After a scene was added or removed: the product's scene dock picks its display for the count.
    virtual void checkSceneDisplayMethod() {}
    // The tray's "Basic.Main.Wizard" entry: the product window brings its launch wizard forward.
    virtual void wakeLaunchWizard();
    // Pauses the statistics while a collection loads (the product adds its status panel).
    virtual void pauseStatistics(bool pause);
    // The restart the user accepted after a profile switch (the product window restarts itself).
    virtual void restartProgram();

public:
    bool RIRInit() override;
    // The close sequence of the main frame's close event.
    virtual void mainViewClose(QCloseEvent *event);
    // The current scene (strong reference; the caller releases it); none yet.
    rir_source_t *GetCurrentScene() override;
    // The close with no question asked (a running output does not hold it back).
    void CloseForSignal() override;
    // The close under way was asked by a quit signal: nobody is there to answer a question.
    bool IsClosingForSignal() const { return closingForSignal; }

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
    // The collections the registry lists, in its order; empty without a registry.
    Q_INVOKABLE QStringList GetSceneCollections();
    Q_INVOKABLE QString GetProfilePath(const QString &file);
    Q_INVOKABLE bool IsStreamingActive();
    Q_INVOKABLE bool IsVerticalStreamingActive();
    Q_INVOKABLE bool IsRecordingActive();
    Q_INVOKABLE bool IsPreviewProgramMode();
    Q_INVOKABLE bool IsCreateSourceInLoading();
    // The current outputs for the frontend API (null while the handlers have none).
    Q_INVOKABLE RIROutput GetStreamingOutput();
    Q_INVOKABLE RIROutput GetVerticalStreamingOutput();
    Q_INVOKABLE RIROutput GetRecordingOutput();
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
    // Tells the user once of each settings file read with damage (global.ini at the start, the
    // profile's basic.ini): what was kept aside and what was opened instead.
    void TellDamagedSettings();
    // Path of a file in the current profile's folder; 0 or less on failure.
    int GetProfilePath(char *path, size_t size, const char *file) const;

    // librir video and audio from the profile; librir's results.
    Q_INVOKABLE int ResetVideo();
    bool ResetAudio();
    // The vertical canvas of dual output from [Video] "BaseCXV" and the rest.
    void ResetVerticalVideo();
    void RemoveVerticalVideo();
    bool HasVerticalView() const { return verticalView; }
    // Adds the draw callback to the preview's display once it exists.
    void ConnectPreviewDisplay();

    // Scene collection.
    void Save(const char *file);
    void KeepDockTransitions();
    Q_INVOKABLE void SaveProject();
    void SaveProjectNow();
    Q_INVOKABLE void DeferSaveBegin();
    Q_INVOKABLE void DeferSaveEnd();
    void Load(const char *file);
    // With remigrate the loaded collection's coordinates count as absolute anew.
    void Load(const char *file, bool remigrate);
    // Absolute coordinates on or off, in the core and for the next save.
    void DisableRelativeCoordinates(bool enable);
    void ClearSceneData();
    // Clearing left sources behind: no collection is loaded or saved any more.
    bool SceneClearFailed() const { return sceneClearFailed; }
    // The output channel the watermark shows on while it exists, else -1.
    int WatermarkChannel() const;
    void CreateDefaultScene(bool firstStart);
    // The default desktop audio and microphone of a new collection (RIRBasic-first-run.cpp).
    void CreateFirstRunSources();
    // Puts a source of the type on the device on the output channel, or
    // clears the channel for the device "disabled".
    void ResetAudioDevice(const char *sourceId, const char *deviceId, const char *deviceDesc, int channel);
    // The file of the current collection, empty when none is configured.
    std::string CurrentCollectionPath() const;
    qint64 SaveBlockCount() const { return saveBlockCount.load(); }
    // True after a load found the file and its backup unreadable: the
    // program runs on an empty collection and leaves both files alone.
    bool CollectionSaveRefused() const { return collectionSaveRefused; }
    const VEXCollectionState &CollectionState() const { return collection; }
    // The product's collection registry, installed by the product main window;
    // none before (the window then loads its configured file alone).
    void SetSceneCollections(ISceneCollections *registry) { sceneCollections = registry; }
    ISceneCollections *SceneCollections() const { return sceneCollections; }
    // A scene template installed as a new collection through the registry
    // (the frontend's install call reaches it by name).
    Q_INVOKABLE bool importSceneTemplate(const SceneTemplateItem &description, bool fromGallery);

    // ---- Scene switching, transitions and studio mode (RIRBasic-transitions.cpp,
    // RIRBasic-studio-mode.cpp). Every change of the current scene goes through
    // SetCurrentScene or TransitionToScene; in studio mode the current scene is the
    // preview's and TransitionToScene sends a scene to the program.
    void InitDefaultTransitions();
    QComboBox *GetTransitionCombobox();
    Q_INVOKABLE RIRSource GetCurrentTransition();
    Q_INVOKABLE QSpinBox *GetTransitionDurationSpinBox();
    Q_INVOKABLE int GetTransitionDuration();
    void SetCurrentScene(rir_scene_t *scene, bool force = false);
    void TransitionToScene(rir_scene_t *scene, bool force = false);
    void OverrideTransition(RIRSource transition);
    RIRSource GetOverrideTransition(RIRSource source);
    int GetOverrideTransitionDuration(RIRSource source);
    void EnableTransitionWidgets(bool enable);
    // The current scene's override transition and duration; the caller owns it.
    QMenu *CreatePerSceneTransitionMenu();
    rir_source_t *FadeTransition() const { return fadeTransition; }
    rir_source_t *CutTransition() const { return cutTransition; }
    bool OverridingTransition() const { return overridingTransition; }
    // Studio mode (RIRBasicStudioMode, forwarded by RIRBasic-studio-mode.cpp): the scenes of
    // preview and program, the program display and its layout.
    RIRBasicStudioMode &StudioMode() const { return *studioMode; }
    RIRSource PreviewSceneSource() const;
    RIRSource ProgramSceneSource() const;
    RIRSource LastProgramSceneSource() const;
    RIRSource FadeToBlackSource() const;
    RIRQTDisplay *ProgramDisplay() const;
    void CreateProgramDisplay();
    // UINT32_MAX twice takes the canvas size of librir's current video.
    void ResizeProgram(uint32_t cx, uint32_t cy);
    QRect ProgramRect() const;
    float ProgramScale() const;
    void UpdateSudioModeState(bool enabled);
    void UpdatePreviewProgramIndicators();

signals:
    // Every studio-mode switch, after the flag is set and before the displays change.
    void PreviewProgramModeChanged(bool enabled);
    // A source was renamed (its pointer, its type id, the new and the previous name).
    void sourceRenmame(qint64 source, QString id, QString newName, QString prevName);

public slots:
    void TransitionToScene(RIRSource source, bool force = false, bool quick = false, int quickDuration = 0,
                           bool black = false, bool manual = false);
    void TransitionClicked();
    void EnablePreviewProgram();
    void DisablePreviewProgram();
    void ProgramViewContextMenuRequested();

    // ---- Scene actions (RIRBasic-scene-actions.cpp), each with its undo entry.
public:
    // A scene snapshot: the given sources (every item's source without a list), then the scene.
    RIRData BackupScene(rir_scene_t *scene, const std::vector<rir_source_t *> *sources = nullptr);
    void CreateSceneUndoRedoAction(const QString &name, RIRData undoData, RIRData redoData);
    // Asks to confirm the removal; refuses the collection's last scene.
    bool QueryRemoveSource(rir_source_t *source, QWidget *parent);

public slots:
    void on_actionAddScene_triggered();
    void DuplicateSelectedScene();
    void DeleteSelectedScene(RIRScene scene);
    void RemoveSelectedScene();
    void on_actionRemoveScene_triggered();
    void on_actionSceneUp_triggered();
    void on_actionSceneDown_triggered();
    void MoveSceneToTop();
    void MoveSceneToBottom();
    // Every open multiview projector takes the scene list's new layout.
    void UpdateMultiviewProjectors();

    // ---- Source actions on the current scene (RIRBasic-source-actions.cpp).
public:
    // A source of the type id through the add-source dialog; its properties open afterwards.
    void AddSource(const char *id);
    // movement is a librir order movement; name the undo text with %1 (source) and %2 (scene) open.
    void MoveSceneItem(int movement, const QString &name);
    void SourcePasteFilters(RIRSource source, RIRSource dstSource);
    void CreateFilterPasteUndoRedoAction(const QString &name, rir_source_t *source, rir_data_array_t *undoArray,
                                         rir_data_array_t *redoArray);
    size_t ClipboardSize() const { return clipboard.size(); }

public slots:
    void on_actionAddSource_triggered();
    void on_actionRemoveSource_triggered();
    void on_actionSourceUp_triggered();
    void on_actionSourceDown_triggered();
    void on_actionMoveUp_triggered();
    void on_actionMoveDown_triggered();
    void on_actionMoveToTop_triggered();
    void on_actionMoveToBottom_triggered();
    void on_actionCopySource_triggered();
    void on_actionPasteRef_triggered();
    void on_actionPasteDup_triggered();
    void on_actionCopyFilters_triggered();
    void on_actionPasteFilters_triggered();

public:
    // Sources were dropped into a group of the source list: the type ids of its children.
    virtual void groupChildrenAdded(const QStringList &) {}

protected:
    // The kind of source to add: the product shows its add-source view; the base a menu of kinds.
    virtual QString chooseSourceType();
    // The product shows its sticker panel for its sticker kinds and answers true.
    virtual bool showStickerView(const char *) { return false; }
    // The product's context-bar toolbar of a source and its reaction to an item added to the current scene.
    virtual QWidget *createProductToolbar(QWidget *, rir_source_t *) { return nullptr; }
    virtual void productSceneItemAdded(rir_sceneitem_t *) {}
    virtual void sourceCreatedFromMenu(const char *) {}

private:
    void PasteSources(bool duplicate);
    // Paste entries follow the clipboard (pairs whose source is gone are dropped) and the filter source.
    void UpdateClipboardActions(int selectedRows);
    std::deque<std::pair<SourceCopyInfo, SourceCopyInfo>> clipboard;

    // ---- Projectors (RIRBasicProjectors, forwarded by RIRBasic-projectors.cpp).
public:
    RIRBasicProjectors *Projectors() const { return projectors; }
    // The host dialog, none when the monitor (above 9 or past the last screen) has no place.
    Q_INVOKABLE QWidget *OpenProjector(RIRSource source, int monitor, int type, bool vertical = false);
    void DeleteProjector(RIRProjector *projector);
    void ClearProjectors();
    std::vector<RIRProjector *> OpenProjectors() const;
    void UpdateProjectorHideCursor();
    void UpdateProjectorAlwaysOnTop(bool top);
    static QStringList GetProjectorMenuMonitorsFormatted();

public slots:
    void OpenSourceProjector();
    void OpenSourceWindow();
    void OpenSceneProjector();
    void OpenSceneWindow();
    void OpenPreviewProjector(bool checked = false);
    void OpenPreviewWindow();
    void OpenStudioProgramProjector();
    void OpenStudioProgramWindow();
    void on_multiviewProjectorWindowed_triggered();

private:
    RIRSource TopSelectedSource();
    RIRBasicProjectors *projectors = nullptr;

    // ---- Screenshots (RIRBasicScreenshots, forwarded by RIRBasic-screenshots.cpp): one at a time.
public:
    Q_INVOKABLE QString GetLastScreenshot() const;
    void SetLastScreenshot(const QString &path);
    bool ScreenshotInProgress() const;

public slots:
    // An empty source captures the whole output of the canvas.
    void Screenshot(RIRSource source = RIRSource(), bool vertical = false);
    void ScreenshotSelectedSource();
    void ScreenshotProgram();
    void ScreenshotScene();

private:
    RIRBasicScreenshots *screenshots = nullptr;

    // ---- Drops from other applications (RIRBasic-drops.cpp).
public:
    enum DropType { DropRawText = 0, DropTextFile = 1, DropImage = 2, DropMedia = 3, DropHtmlFile = 4, DropUrl = 5 };
    // The kind of a dropped file by its extension; false for anything but a regular file of a known kind.
    static bool DropTypeOfFile(const QString &path, DropType &type);
    // Asks whether to add an http or https address as a browser source; other addresses are ignored.
    void ConfirmDropUrl(const QString &url);
    void AddDropSource(const char *data, DropType type);
    void AddDropURL(const char *url, QString &name, rir_data_t *settings, const rir_video_info &videoInfo);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The product main window learns of a source a drop created.
    virtual void droppedSourceCreated(RIRSource) {}

    // ---- Context menus (RIRBasic-context-menus.cpp): the picture areas', the
    // source list's and the scene list's, each built anew and run at the cursor.
public:
    void CreateSourcePopupMenu(int idx, bool preview, QWidget *parent, bool vertical);
    QModelIndexList GetAllSelectedSourceItems();
    // The menu that runs (the popup of the last request) while it is open.
    QMenu *RunningContextMenu() const { return runningContextMenu; }
    // Item display menus (RIRBasic-item-display.cpp) and background colours
    // (RIRBasic-background-colors.cpp).
    QMenu *AddDeinterlacingMenu(QMenu *menu, rir_source_t *source);
    QMenu *AddScaleFilteringMenu(QMenu *menu, rir_sceneitem_t *item);
    QMenu *AddBlendingMethodMenu(QMenu *menu, rir_sceneitem_t *item);
    QMenu *AddBlendingModeMenu(QMenu *menu, rir_sceneitem_t *item);
    QMenu *AddBackgroundColorMenu(QMenu *menu, rir_sceneitem_t *item);
    static const QStringList &presetColorList();
    static const QStringList &presetColorListWithOpacity();
    // Show (visible) and hide transitions of items (RIRBasic-item-transitions.cpp).
    QMenu *CreateVisibilityTransitionMenu(bool visible, bool vertical);
    void PasteShowHideTransition(rir_sceneitem_t *item, bool visible, rir_source_t *transition, int duration);
    // Saved projectors (RIRBasic-saved-projectors.cpp).
    rir_data_array_t *SaveProjectors();
    std::vector<SavedProjectorInfo> OpenProjectorRecords() const;
    void LoadSavedProjectors(rir_data_array_t *array);
    void OpenSavedProjectors();
    const std::vector<SavedProjectorInfo> &SavedProjectors() const;
    // A product event without arguments to the callback table's listeners; 24 tells
    // that the vertical canvas view was made or removed.
    void OnVEXEvent(int event);
    // The profile's frame rate ([Video] "FPSType" and its keys).
    void GetConfigFPS(uint32_t &num, uint32_t &den) const;

public slots:
    void on_preview_customContextMenuRequested();
    void VerticalDisplayContextMenuRequested();
    void on_previewDisabledWidget_customContextMenuRequested();
    void on_sources_customContextMenuRequested(const QPoint &pos);
    void OnScenesCustomContextMenuRequested(const VEXSceneItemView *item);
    void OnScenesItemDoubleClicked();
    void OpenSceneFilters();
    void SceneCopyFilters();
    void ScenePasteFilters();
    void on_actionInteract_triggered();
    void ResizeOutputSizeOfSource();
    void SetDeinterlacingMode();
    void SetDeinterlacingOrder();
    void SetScaleFilter();
    void SetBlendingMethod();
    void SetBlendingMode();
    void ColorChange();
    void ShowTransitionProperties();
    void HideTransitionProperties();
    void OpenSavedProjector(SavedProjectorInfo *info);
    void OpenSavedProjector(int type, int monitor, const QString &geometry, const QString &name);
    void ResetProjectors();

protected:
    // The timer source's own entries (the product window adds them).
    virtual void CreateTimerSourcePopupMenu(QMenu *, rir_source_t *) {}

private:
    void RunContextMenu(QMenu *popup);
    void ChooseSceneMultiview(bool show);
    void ChooseItemTransition(bool visible, bool vertical, const QString &id);
    void RecordItemTransitionUndo(rir_sceneitem_t *item, bool visible, const std::string &before);
    QPointer<QMenu> runningContextMenu;
    QPointer<QMenu> previewProjectorSource;
    QPointer<QMenu> sourceProjector;
    QPointer<QMenu> scaleFilteringMenu;
    QPointer<QMenu> blendingMethodMenu;
    QPointer<QMenu> blendingModeMenu;
    QPointer<QMenu> colorMenu;
    QPointer<QWidgetAction> colorWidgetAction;
    QPointer<QWidget> colorSelect;
    QPointer<QMenu> deinterlaceMenu;
    QPointer<QMenu> previewProjectorMain;
    QPointer<QMenu> sceneProjectorMenu;
    QPointer<QMenu> perSceneTransitionMenu;
    RIRWeakSource copiedShowHideTransition;
    int copiedTransitionDuration = 0;

protected:
    // Hooks of the product main window for studio mode; the defaults serve the window alone.
    virtual void UpdateStudioModeUI(bool) {}
    // The product's portrait layout of studio mode (RIRBasic::ResetUI).
    virtual void UpdateStudioPortraitLayoutUI(bool /*studioMode*/, bool /*portrait*/) {}
    // The main frame's studio-mode button and tip (an empty text closes the tip).
    virtual void mainViewStudioModeChecked(bool) {}
    virtual void mainViewStudioModeTips(const QString &) {}
    // The main frame's virtual-camera tip while the camera runs (an empty text closes it).
    virtual void mainViewVirtualCameraTips(const QString &) {}
    // The studio-mode title: the program scene's name, its apply button and name labels.
    virtual void studioTitleProgramScene(const QString &) {}
    virtual void studioTitleApplyEnabled(bool) {}
    virtual void studioTitleShowSceneNames(bool) {}
    // The mask laid over the program display (none by default) and its rectangle.
    virtual QWidget *createProgramMaskWidget() { return nullptr; }
    // The product's mask around the vertical display, made with the display.
    virtual void createVerticalPreviewMaskWidget() {}
    virtual void setProgramMaskRect(QWidget *, const QRect &) {}

private:
    friend class RIRBasicStudioMode;
    std::unique_ptr<RIRBasicStudioMode> studioMode;
    rir_source_t *fadeTransition = nullptr;
    rir_source_t *cutTransition = nullptr;
    bool overridingTransition = false;

signals:
    void CanvasResized(uint32_t cx, uint32_t cy);
    void OutputResized(uint32_t cx, uint32_t cy);
    void StreamingPreparing();
    void StreamingStarting(bool broadcastAutoStart = false);
    void StreamingStarted(bool withDelay = false);
    void StreamingStopping();
    void StreamingStopped(bool withDelay = false);
    void BroadcastFlowEnabled(bool enabled);
    void BroadcastStreamReady(bool ready);
    // Declared for the controls dock; the main window does not emit it.
    void BroadcastStreamActive();
    void BroadcastStreamStarted(bool autoStop);
    void ReplayBufEnabled(bool enabled);
    void RecordingStarted(bool pausable = true);
    void RecordingStopping();
    void RecordingStopped();
    void ReplayBufStarted();
    void ReplayBufStopping();
    void ReplayBufStopped();
    void VirtualCamStarted();
    void VirtualCamStopped();
    void VirtualCamEnabled();
    void CanvasResizedV(uint32_t cx, uint32_t cy);
    void OutputResizedV(uint32_t cx, uint32_t cy);
    void PreviewXScrollBarMoved(int value);
    void PreviewYScrollBarMoved(int value);

public:
    // The scene dock and the scene switch (RIRBasic-scenes.cpp).
    VEXSceneListView *SceneDock() const;
    RIRSource GetProgramSource();
    std::vector<std::string> SceneDockOrder() const;
    // Marks the scene's entry current in the scene dock.
    void UpdateSceneSelection(RIRSource source);

public slots:
    void SetScene(RIRScene scene);
    void SetCurrentSceneWithoutInterrupt(RIRSource scene, bool force = false);
    bool InterruptPrevTransiton();
    void TransitionStopped();
    void TransitionFullyStopped();
    void OnScenesCurrentItemChanged();

public slots:
    void SaveProjectDeferred();
    void EnablePreviewDisplay(bool enable);
    // False when turning studio mode on is refused (dual output is on).
    bool SetPreviewProgramMode(bool enabled);
    // The user's preview rendering on or off; nothing in studio mode.
    void EnablePreview();
    void DisablePreview();
    void OpenMultiviewWindow();
    void OpenMultiviewProjector();
    void UpdateMultiviewProjectorMenu();
    void ManageExtraBrowserDocks();
    void handleResizeTrackerBeginEvent();
    void handleResizeTrackerEndEvent();

    // Controls and studio mode (the output and studio-mode layers).
    void StreamActionTriggered();
    void StartStreaming();
    void StopStreaming(bool userStop = true);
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
    void on_actionCopyTransform_triggered();
    void on_actionPasteTransform_triggered();
    void on_actionResetTransform_triggered();
    void on_actionRotate90CW_triggered();
    void on_actionRotate90CCW_triggered();
    void on_actionRotate180_triggered();
    void on_actionFlipHorizontal_triggered();
    void on_actionFlipVertical_triggered();
    void on_actionFitToScreen_triggered();
    void on_actionStretchToScreen_triggered();
    void on_actionCenterToScreen_triggered();
    void on_actionVerticalCenter_triggered();
    void on_actionHorizontalCenter_triggered();
    void on_actionLockPreview_triggered();
    void on_actionMainUndo_triggered();
    void on_actionEditTransform_triggered();
    void on_actionScaleWindow_triggered();
    void on_actionScaleCanvas_triggered();
    void on_actionScaleOutput_triggered();
    void on_scalingMenu_aboutToShow();
    void UpdatePreviewScrollbars();
    // The edit-transform dialog for item (the top selected item when empty).
    Q_INVOKABLE void OpenEditTransform(RIRSceneItem item);
    void on_actionMainRedo_triggered();
    void on_previewXScrollBar_valueChanged(int value);
    void on_previewYScrollBar_valueChanged(int value);

    void EditSceneName();
    void EditSceneItemName();
    void CheckDiskSpaceRemaining();
    void PreviewScalingModeChanged(int index);
    void TogglePreview();
    void UpdateContextBar(bool force = false);
    void UpdateTitleBar();
    void UpdatePreviewZoomEnabled();
    // Lays the studio mode out again from "StudioPortraitLayout" and
    // "StudioModeLabels" (global "BasicWindow").
    void ResetUI();
    // The check marks of the scaling entries for the horizontal or the vertical preview.
    void UpdatePreviewScalingMenu(bool vertical);

public:
    // The vertical preview's zoom row, scroll bars, scaling box and layout,
    // set by the dual-output layer (RIRBasic-preview.cpp); any may be null.
    void SetVerticalPreviewZoomWidgets(QWidget *xContainer, QScrollBar *xScrollBar, QScrollBar *yScrollBar,
                                       QComboBox *scalingMode, QLayout *layout);
    // The zoom level of the output scale: round(ln(output / base) / ln(1.0671405)) within -32..32.
    static int OutputZoomLevel(uint32_t baseWidth, uint32_t outputWidth);

public:
    // Streaming, recording, replay buffer and virtual camera
    // (RIRBasic-outputs.cpp, RIRBasic-recording.cpp).
    enum DualOutputType { DualOutputHorizontal = 0, DualOutputVertical = 1 };
    VEXOutputHandler &OutputHandler() { return outputHandler; }
    VEXOutputHandler *MainOutputHandler() override { return &outputHandler; }
    void ResetOutputs();
    // Whether librir has the virtual camera's output type.
    void InitVirtualCamAvailability();
    // The stream services; the window holds one reference to each.
    // Invokable: the frontend API's streaming-service slots reach them by name.
    Q_INVOKABLE rir_service_t *GetService() override;
    Q_INVOKABLE void SetService(rir_service_t *newService);
    rir_service_t *getVerticalService();
    void setVerticalService(rir_service_t *newService);
    void StopStreaming(DualOutputType outputType);
    Q_INVOKABLE void markState(int state, int result = 0);
    Q_INVOKABLE int getState(int state);
    Q_INVOKABLE bool startStreamingCheck();
    Q_INVOKABLE bool stopStreamingCheck();
    Q_INVOKABLE bool startRecordCheck();
    Q_INVOKABLE bool stopRecordCheck();
    void OnActivate(bool force);
    void OnDeactivate(bool force);
    void configureWatermark();
    // Where the outro description ("file", "text", "timeoutMs") and the
    // watermark policy with its image come from; the product layer sets them.
    using OutroInfoSource = std::function<QJsonObject()>;
    using WatermarkPolicySource = std::function<bool(QJsonObject &policy, QString &imagePath)>;
    void setOutroInfoSource(OutroInfoSource source) { outroInfoSource = std::move(source); }
    void setWatermarkPolicySource(WatermarkPolicySource source) { watermarkPolicySource = std::move(source); }
    // The makers of the outro and the watermark (the product layer's); without
    // them a stop plays no outro and a stream shows no watermark.
    void setOutroFactory(VEXOutroFactory factory) { outroFactory = std::move(factory); }
    void setWatermarkFactory(VEXWatermarkFactory factory) { watermarkFactory = std::move(factory); }
    void buildOutroInfo(QJsonObject &json) const;
    static bool checkOutroInfo(const QJsonObject &json);
    std::shared_ptr<VEXOutro> currentOutro() const { return outro; }
    IWatermark *currentWatermark() const { return watermark.get(); }
    void SetupBroadcast() {}
    const char *GetCurrentOutputPath();
    bool OutputPathValid();
    void OutputPathInvalidMessage();
    bool IsFFmpegOutputToURL() const;
    bool LowDiskSpace();
    void DiskSpaceMessage();
    void AutoRemux(QString input, bool noDialog = false);
    void UpdateVirtualCamConfig(const VCamConfig &config);
    void RestartVirtualCam(const VCamConfig &config);
    void UpdatePause(bool activate = true);
    // The settings dialogs alive; no output starts while it is not 0.
    int disableOutputsRef = 0;
    // Set by the platform manager: every stream and recording stop is forced.
    bool outputsMustStop = false;
    QString LastReplayPath() const { return lastReplay; }
    int ActiveOutputCount() const { return activeOutputCount; }
    // The text of the last stream stop alert shown (box or tray notification).
    QString LastStreamAlert() const { return lastStreamAlert; }
    QPushButton *PauseButton() const { return pause.data(); }
    std::optional<std::pair<int32_t, int32_t>> RecordedCanvasSize() const { return lastOutputResolution; }

    // IOutputHost
    QObject *OutputEventReceiver() override { return this; }
    QWidget *OutputAlertParent() override { return this; }
    config_t *OutputProfileConfig() override { return Config; }
    const VCamConfig &VirtualCamConfig() const override { return vcamConfig; }
    bool VirtualCamAvailable() const override { return vcamEnabled; }
    rir_source_t *OutputCurrentSceneSource() override { return GetCurrentScene(); }
    int OutputProfilePath(char *path, size_t size, const char *file) const override
    {
        return GetProfilePath(path, size, file);
    }
    void changeOutputCount(int step) override;
    void ActivateOutput(rir_output_t *output) override;
    void DeactivateOutput(rir_output_t *output) override;
    bool IsOutputActivated(rir_output_t *output) override;
    void OutputStreamConfig() override;
    // The stream encoder's check before a broadcast is prepared: nothing is refused yet.
    bool CheckStreamEncoder() const { return true; }
    // The alert text of a stream stop code (empty for 0), for the notice of one canvas.
    QString getOutputStreamErrorAlert(int code, const QString &lastError);
    QString OutputStreamErrorAlert(int code, const QString &error) override
    {
        return getOutputStreamErrorAlert(code, error);
    }

protected:
    // The alerts of stopped outputs (the product window shows its own).
    virtual void ShowOutputStreamErrorAlert(int code, const QString &lastError, bool vertical, QWidget *parent);
    virtual void ShowOutputRecordErrorAlert(int code, const QString &lastError, QWidget *parent);
    virtual void ShowReplayBufferErrorAlert(int code, const QString &lastError, QWidget *parent);

public slots:
    void DisplayStreamStartError();
    void StreamDelayStarting(int seconds, int verticalSeconds) override;
    void StreamDelayStopping(int seconds, int verticalSeconds) override;
    void StreamingStart() override;
    void StreamStopping() override;
    void StreamingStop(int errorcode, QString last_error, int verrorcode, QString vlast_error) override;
    void SetBroadcastFlowEnabled(bool enabled);
    void StartRecording();
    // Virtual for windows that stand in for the outputs (tests).
    virtual void StopRecording();
    void PauseRecording();
    void UnpauseRecording();
    void RecordStopping() override;
    void RecordingStart() override;
    void RecordingStop(int code, QString last_error) override;
    void RecordingFileChanged(QString lastRecordingPath) override;
    void StartReplayBuffer();
    void StopReplayBuffer();
    void ShowReplayBufferPauseWarning();
    void ReplayBufferStopping() override;
    void ReplayBufferStart() override;
    void ReplayBufferSaved() override;
    void ReplayBufferStop(int code) override;
    void StartVirtualCam();
    void StopVirtualCam();
    void RestartingVirtualCam();
    void OnVirtualCamStart() override;
    void OnVirtualCamStop(int code) override;
    // A timed message (10 s) in the window's status bar; the product shows it in its own bar.
    virtual void ShowStatusBarMessage(const QString &message);

private:
    void FinishStreamSetup(bool succeeded);
    bool ResetBroadcastFlow();
    void UpdateControlButton(const char *name, const QString &text);
    void SetTrayIcon(const char *resource, const char *theme);
    // The system-tray icon exists and shows.
    bool TrayIconShown() const;

    RIRService service;
    RIRService verticalService;
    std::shared_future<void> setupFutures[2];
    bool setupDone[2] = {true, true};
    bool setupSucceeded[2] = {true, true};
    bool streamingStopping = false;
    QMap<int, int> startStates;
    bool outputsIdle = true;
    std::optional<std::pair<int32_t, int32_t>> lastOutputResolution;
    bool broadcastAutoStart = true;
    bool broadcastAutoStop = true;
    bool broadcastActive = false;
    bool broadcastReady = false;
    bool recordingStopping = false;
    bool replayBufferStopping = false;
    // Owned here; the bar it sits in may delete it first.
    QPointer<QPushButton> pause;
    void DestroyPauseButton();
    QString lastReplay;
    QString lastStreamAlert;
    VCamConfig vcamConfig;
    bool restartingVCam = false;
    int activeOutputCount = 0;
    std::recursive_mutex activatedOutputsLock;
    QSet<rir_output_t *> activatedOutputs;
    os_inhibit_info *sleepInhibitor = nullptr;
    int sleepInhibitCount = 0;

    // ---- Window visibility, tray (RIRBasicTray, wired by RIRBasic-tray.cpp), utilities,
    // view toggles, log and help actions (RIRBasic-visibility.cpp, RIRBasic-utilities.cpp,
    // RIRBasic-view-toggles.cpp, RIRBasic-log-actions.cpp).
public:
    void EnumDialogs();
    void CloseDialogs();
    // The frame that hosts the window (the window itself when it has none).
    QWidget *MainFrame() const;
    static bool sysTrayMinimizeToTray();
    QPointer<QAction> addSysTrayAction(const QString &text, const QString &objectName,
                                       const std::function<void()> &func);
    QMenu *TrayMenu() const;
    QMenu *PreviewProjectorMenu() const;
    QMenu *StudioProgramProjectorMenu() const;
    QAction *SysTrayBanner() const;
    const QList<QPointer<QDialog>> &VisibleDialogs() const { return visDialogs; }
    const QList<QDialog *> &ModalDialogs() const { return modalDialogs; }
    const QList<QDialog *> &VisibleAlerts() const { return visMsgBoxes; }
    void GetFPSCommon(uint32_t &num, uint32_t &den, const char *key) const;
    int64_t GetStreamingNetworkMilliTime(bool vertical);
    double GetStreamingOutputFPS(bool vertical);
    double GetRecordingOutputFPS();
    // Empties the stream service's name and server when they belong to the platform.
    void ClearService(const QString &platformName);
    rir_output_t *GetSrteamOutput();
    bool Active() const;
    // The recording state as the output handler reports it.
    bool HandlerRecordingActive() const;
    // The source list's row widget of the item (by item id), none without one.
    class SourceTreeItem *GetItemWidgetFromSceneItem(rir_sceneitem_t *item);
    void UploadLog(const char *folder, const char *file, bool crash);
    QString RecordingFolder(bool followRecordType) const;
    RemoteTextThread *LogUploadThread() const { return logUploadThread.get(); }

    // Docks of plug-ins and browsers (RIRBasic-plugin-docks.cpp).
    // Runs show with the parent an alert takes (the product's launch banner, once its frame shows).
    virtual void ShowWithAlertParent(std::function<void(QWidget *)> show) { show(this); }
    // The missing-files window while it is open.
    QPointer<QWidget> &MissingFilesWindow() { return missingFilesWindow; }
    Q_INVOKABLE QAction *AddDockWidget(QDockWidget *dock);
    Q_INVOKABLE void AddDockWidget(QDockWidget *dock, Qt::DockWidgetArea area, bool extraBrowser, bool business);
    Q_INVOKABLE void AddCustomDockWidget(QDockWidget *dock);
    Q_INVOKABLE bool IsDockObjectNameUsed(const QString &name);
    Q_INVOKABLE void RemoveDockWidget(const QString &name);
    class YouTubeAppDock *GetYouTubeAppDock();
    void DeleteYouTubeAppDock();
    // From then on, YouTube channels added to or removed from the channel
    // store make, tell and delete the YouTube control-panel dock.
    void FollowYouTubeChannels();
    // The product window's detach action on a browser dock's title bar.
    virtual void createBrowserDockButton(class RIRDock *, const QString &, bool) {}
    // The YouTube channel id the channel store gave at start (empty when none).
    QString YouTubeChannelAtStart() const { return youTubeAtStart; }
    // A business platform's dock with its page address.
    void AddBusinessDock(QDockWidget *dock, const QString &url);
    QAction *ExtraBrowserSeparator() const { return extraBrowserSeparator; }
    QAction *BusinessSeparator() const { return businessSeparator; }

    // Source-type icons (RIRBasic-source-icons.cpp), set by the style sheet.
    QIcon GetSourceIcon(const char *id) const;
    QPixmap GetSourcePixmap(const QString &id, bool selected, const QSize &size) const;
    QIcon GetImageIcon() const { return imageIcon; }
    void SetImageIcon(const QIcon &icon) { imageIcon = icon; }
    QIcon GetColorIcon() const { return colorIcon; }
    void SetColorIcon(const QIcon &icon) { colorIcon = icon; }
    QIcon GetSlideshowIcon() const { return slideshowIcon; }
    void SetSlideshowIcon(const QIcon &icon) { slideshowIcon = icon; }
    QIcon GetAudioInputIcon() const { return audioInputIcon; }
    void SetAudioInputIcon(const QIcon &icon) { audioInputIcon = icon; }
    QIcon GetAudioOutputIcon() const { return audioOutputIcon; }
    void SetAudioOutputIcon(const QIcon &icon) { audioOutputIcon = icon; }
    QIcon GetDesktopCapIcon() const { return desktopCapIcon; }
    void SetDesktopCapIcon(const QIcon &icon) { desktopCapIcon = icon; }
    QIcon GetWindowCapIcon() const { return windowCapIcon; }
    void SetWindowCapIcon(const QIcon &icon) { windowCapIcon = icon; }
    QIcon GetGameCapIcon() const { return gameCapIcon; }
    void SetGameCapIcon(const QIcon &icon) { gameCapIcon = icon; }
    QIcon GetCameraIcon() const { return cameraIcon; }
    void SetCameraIcon(const QIcon &icon) { cameraIcon = icon; }
    QIcon GetTextIcon() const { return textIcon; }
    void SetTextIcon(const QIcon &icon) { textIcon = icon; }
    QIcon GetMediaIcon() const { return mediaIcon; }
    void SetMediaIcon(const QIcon &icon) { mediaIcon = icon; }
    QIcon GetBrowserIcon() const { return browserIcon; }
    void SetBrowserIcon(const QIcon &icon) { browserIcon = icon; }
    QIcon GetGroupIcon() const { return groupIcon; }
    void SetGroupIcon(const QIcon &icon) { groupIcon = icon; }
    QIcon GetSceneIcon() const { return sceneIcon; }
    void SetSceneIcon(const QIcon &icon) { sceneIcon = icon; }
    QIcon GetDefaultIcon() const { return defaultIcon; }
    void SetDefaultIcon(const QIcon &icon) { defaultIcon = icon; }
    QIcon GetAudioProcessOutputIcon() const { return audioProcessOutputIcon; }
    void SetAudioProcessOutputIcon(const QIcon &icon) { audioProcessOutputIcon = icon; }

public slots:
    void ToggleShowHide();
    Q_INVOKABLE void mainViewChangeEvent(QEvent *event);
    void on_actionAlwaysOnTop_triggered();
    void ToggleAlwaysOnTop();
    void on_actionFullscreenInterface_triggered();
    void IconActivated(QSystemTrayIcon::ActivationReason reason);
    bool StreamingActive();
    bool RecordingActive();
    bool ReplayBufferActive();
    bool VirtualCamActive();
    virtual void ResetStatsHotkey();
    void on_toggleListboxToolbars_toggled(bool visible);
    void on_toggleContextBar_toggled(bool visible);
    void ShowContextBar();
    void HideContextBar();
    void on_toggleStatusBar_toggled(bool visible);
    void on_toggleSourceIcons_toggled(bool visible);
    void on_resetUI_triggered();
    void on_actionShowLogs_triggered();
    void on_actionUploadCurrentLog_triggered();
    void on_actionUploadLastLog_triggered();
    void on_actionShowCrashLogs_triggered();
    void on_actionUploadLastCrashLog_triggered();
    void logUploadFinished(const QString &text, const QString &error);
    void crashUploadFinished(const QString &text, const QString &error);
    void openLogDialog(const QString &text, bool crash);
    // Help > FAQ; the product window opens its own FAQ page.
    virtual void on_actionHelpPortal_triggered();
    virtual void on_actionWebsite_triggered();
    virtual void on_actionDiscord_triggered();
    void on_actionReleaseNotes_triggered();
    void CheckForUpdates(bool manualUpdate);
    void MacBranchesFetched(const QString &branch, bool manualUpdate);
    void updateCheckFinished();
    void on_actionCheckForUpdates_triggered();
    virtual void on_actionRepair_triggered();
    void on_actionRestartSafe_triggered();
    void on_actionShowWhatsNew_triggered();
    void on_autoConfigure_triggered();
    virtual void on_stats_triggered();
    void addRIRThirdPlugins();
    void on_actionShowSettingsFolder_triggered();
    void on_actionShow_Recordings_triggered();
    void on_actionRemux_triggered();
    void on_actionShowMissingFiles_triggered();
    void on_actionShowMacPermissions_triggered();
    void on_actionMixerToolbarAdvAudio_triggered();
    void on_actionMixerToolbarMenu_triggered();
    virtual void on_actionShowAbout_triggered();
    void on_sourceInteractButton_clicked();
    void RepairOldExtraDockName();
    void RepairCustomExtraDockName();
    void on_RIRBasic_customContextMenuRequested(const QPoint &position);

protected:
    void changeEvent(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    // The drawing pen of the product main window keeps the context bar hidden.
    virtual bool DrawPenModeOn() const { return false; }
    // The product's drawing pen follows the current scene and the preview lock.
    virtual void UpdateDrawPenView(RIRSource /*scene*/, bool /*loading*/) {}
    virtual void UpdateDrawPenVisible(bool /*locked*/) {}
    virtual void OnSourceInteractButtonClick(RIRSource source);
    // The icon of a product icon code; false leaves the icon alone.
    virtual bool GetSourceIcon(QIcon &icon, int iconType) const;

private:
    struct RateSample
    {
        const void *handler = nullptr;
        uint64_t timeNs = 0;
        int frames = 0;
    };
    template <typename Open> void fillProjectorMenu(QMenu *menu, Open open);
    static double OutputRate(RateSample &sample, const void *handler, rir_output_t *output);
    bool OutputReadingsReady();
    bool trayIconShown() const;
    void SwitchPreviewDisplay(bool enable);
    void uploadFinished(const QString &text, const QString &error, bool crash);
    void InitPlumbingActions();
    QList<QPointer<QDialog>> visDialogs;
    QList<QDialog *> modalDialogs;
    QList<QDialog *> visMsgBoxes;
    QList<QPoint> visDlgPositions;
    QPointer<QWidget> launchWizardView;
    QPointer<QWidget> remuxWindow;
    QPointer<QWidget> aboutWindow;
    QPointer<QWidget> missingFilesWindow;
    RateSample streamSample;
    RateSample verticalStreamSample;
    RateSample recordSample;
    std::unique_ptr<RemoteTextThread> logUploadThread;
    static QPointer<RIRBasic> hotkeyWindow;
    void RepairDockName(const QList<QPointer<QDockWidget>> &docks, const QStringList &names, bool custom);
    // Shows, floats, centres on the window and hides a dock (a layout reset).
    void floatDockToCentre(QDockWidget *dock);
    QStringList oldExtraDockNames;
    QList<QPointer<QDockWidget>> oldExtraDocks;
    QStringList extraDockNames;
    std::vector<std::shared_ptr<QDockWidget>> extraDocks;
    QStringList customDockNames;
    QList<QPointer<QDockWidget>> customDocks;
    std::unique_ptr<RIRBasicBrowserDocks> browserDocks;
    QPointer<QAction> extraBrowserSeparator;
    QPointer<QAction> businessSeparator;
    QPointer<class YouTubeAppDock> youtubeAppDock;
    QIcon imageIcon;
    QIcon colorIcon;
    QIcon slideshowIcon;
    QIcon audioInputIcon;
    QIcon audioOutputIcon;
    QIcon desktopCapIcon;
    QIcon windowCapIcon;
    QIcon gameCapIcon;
    QIcon cameraIcon;
    QIcon textIcon;
    QIcon mediaIcon;
    QIcon browserIcon;
    QIcon groupIcon;
    QIcon sceneIcon;
    QIcon defaultIcon;
    QIcon audioProcessOutputIcon;

protected:
    void closeEvent(QCloseEvent *event) override;

    // ---- The chat source's size window (RIRBasic-chat-size.cpp): the selected chat
    // source shown at its stored size; resizing the window resizes the source.
public:
    // Sizes an open, visible window to the chat source's stored size.
    Q_INVOKABLE void resizeCTView();
    QWidget *ChatSizeWindow() const;
    RIRProjector *ChatSizeProjector() const;

public slots:
    void OnResizeCTClicked();

signals:
    void updateChatV2PropertBrowserSize(QSize size);

private:
    void ChatSizeWindowResized(const QSize &size);
    QPointer<QWidget> chatSizeWindow;
    QPointer<QWidget> chatSizeProjector;
    bool ignoreNextChatResize = false;

    // ---- Core signals, streaming service, hotkeys (RIRBasic-signals.cpp,
    // RIRBasic-service.cpp, RIRBasic-hotkeys.cpp).
public:
    static void SourceCreated(void *data, calldata_t *params);
    static void SourceRemoved(void *data, calldata_t *params);
    static void SourceActivated(void *data, calldata_t *params);
    static void SourceDeactivated(void *data, calldata_t *params);
    static void SourceAudioActivated(void *data, calldata_t *params);
    static void SourceAudioDeactivated(void *data, calldata_t *params);
    static void SourceRenamed(void *data, calldata_t *params);
    static void AnalogCodecNotify(void *data, calldata_t *params);
    static void SceneItemAdded(void *data, calldata_t *params);
    static void SceneItemSelected(void *data, calldata_t *params);
    static void SceneItemDeselected(void *data, calldata_t *params);
    static void SceneReordered(void *data, calldata_t *params);
    static void SceneRefreshed(void *data, calldata_t *params);
    static void HotkeyTriggered(void *data, rir_hotkey_id id, bool pressed);
    // The frontend event to the installed main callback table.
    void OnEvent(rir_frontend_event event);
    // The number of core signal connections the window holds.
    size_t CoreSignalCount() const { return signalHandlers.size(); }

    bool LoadService();
    Q_INVOKABLE void SaveService();
    // The content of service.json with "type" defaulting to "rtmp_common"; the caller releases it.
    rir_data_t *LoadServiceData();

    void InitRIRCallbacks();
    void InitHotkeys();
    void CreateHotkeys();
    bool InitService();
    Q_INVOKABLE void UpdateEditMenu();
    void InitSceneCollections();
    void LoadAuth();
    void NewYouTubeAppDock();
    void ClearHotkeys();
    void UpdatePreviewSafeAreas();
    void UpdatePreviewSpacingHelpers();
    void UpdatePreviewOverflowSettings();
    bool ShowSafeAreas() const { return showSafeAreas; }
    bool SpacingHelpersEnabled() const { return drawSpacingHelpers; }
    bool PreviewZoomEnabled() const { return previewZoomEnabled; }
    // Context bar: the toolbar for the selected source, sized to the window.
    void UpdateContextBarDeferred(bool force = false);
    void UpdateContextBarVisibility();
    void ClearContextBar();
    void SourceToolBarActionsSetEnabled();
    // Hotkey ids of the window's own hotkeys, by name; the invalid id when not registered.
    rir_hotkey_id HotkeyId(const char *name) const;
    Q_INVOKABLE void ProcessHotkey(rir_hotkey_id id, bool pressed);
    // The window the core's hotkey callbacks are routed to (it may stand
    // without the studio's application object).
    static RIRBasic *HotkeyWindow();

    // ---- Scenes and items (RIRBasic-scenes.cpp).
    Q_INVOKABLE void AddScene(RIRSource source);
    Q_INVOKABLE void RemoveScene(RIRSource source);
    Q_INVOKABLE void RenameSources(RIRSource source, QString newName, QString prevName);
    Q_INVOKABLE void AddSceneItem(RIRSceneItem item);
    Q_INVOKABLE void SelectSceneItem(RIRScene scene, RIRSceneItem item, bool select);
    Q_INVOKABLE void ActivateAudioSource(RIRSource source);
    Q_INVOKABLE void DeactivateAudioSource(RIRSource source);
    // The mixer strips in mixer order.
    const std::vector<class VolControl *> &VolumeControls() const { return volumes; }
    void ClearVolumeControls();
    void UpdateVolumeControlsDecayRate();
    void UpdateVolumeControlsPeakMeterType();
    void RefreshVolumeColors();
    // The source whose filters the mixer or the source list copied.
    RIRWeakSource copyFiltersSource;
    Q_INVOKABLE void ReorderSources(RIRScene scene);
    Q_INVOKABLE void RefreshSources(RIRScene scene);
    Q_INVOKABLE void AddUndoAction(const QString &name, const RIRUndoFunction &undo, const RIRUndoFunction &redo,
                                   const std::string &undoData, const std::string &redoData, bool repeatable);
    // Row of the top selected source item, -1 when none.
    int GetTopSelectedSourceItem();
    rir_sceneitem_t *GetCurrentSceneItem();
    // The scene item a list entry holds under its user role; null for no entry.
    RIRSceneItem GetSceneItem(QListWidgetItem *item);

    // ---- Profiles (RIRBasic-profiles.cpp).
    Q_INVOKABLE bool NewProfile(const QString &name);
    Q_INVOKABLE bool DuplicateProfile(const QString &name);
    Q_INVOKABLE void DeleteProfile(const QString &name);
    Q_INVOKABLE QMenu *GetProfileMenu();
    bool CreateProfile(const std::string &name, const std::string &dir, bool createNew, bool showWizard, bool rename,
                       const char *sourceDir);
    bool AddProfile(bool createNew, const char *title, const char *text, const char *placeholder, bool rename);
    bool RenameProfile(const char *title, const char *text, const char *oldName, const char *oldDir);
    void DeleteProfile(const char *name, const char *dir);
    bool ExportProfile(QString &exportedDir, const QString &chosen);
    void ImportProfile(const QString &dir);
    void ResetProfileData();
    void RefreshProfiles();

    // ---- Scene collections (RIRBasic-scene-collections.cpp).
    struct RIRSceneCollection
    {
        std::string name;
        std::string fileName;
        std::filesystem::path filePath;
    };
    Q_INVOKABLE bool AddSceneCollection(bool createNew, QWidget *parent, const QString &name, const QString &sourceName,
                                        const QString &sourceFile);
    // The name dialog of a new collection or of a copy; false when the user cancels.
    bool askSceneCollectionName(QWidget *parent, std::string &name, std::string &file, bool copy);
    Q_INVOKABLE void SetCurrentSceneCollection(const QString &name);
    Q_INVOKABLE QString getSceneCollectionFilePath(const QString &name);
    std::string ExtractFileName(const std::string &path) const;
    Q_INVOKABLE bool CreateNewSceneCollection(const QString &name);
    Q_INVOKABLE bool CreateDuplicateSceneCollection(const QString &name);
    void SetupNewSceneCollection(const std::string &name);
    void SetupDuplicateSceneCollection(const std::string &name);
    void SetupRenameSceneCollection(const std::string &name);
    RIRSceneCollection &CreateSceneCollection(const std::string &name);
    void ActivateSceneCollection(const RIRSceneCollection &collection, bool remigrate);
    void RemoveSceneCollection(RIRSceneCollection collection);
    void DeleteSceneCollection(const QString &name);
    std::optional<RIRSceneCollection> GetSceneCollectionByName(const std::string &name) const;
    std::optional<RIRSceneCollection> GetSceneCollectionByFileName(const std::string &fileName) const;
    RIRSceneCollection &GetCurrentSceneCollection();
    void RefreshSceneCollections(bool refreshCache = false);
    // The product's lists mark the collection the window switched to.
    void markCurrentProductCollection(const RIRSceneCollection &record);
    void RefreshSceneCollectionCache();

    // ---- The properties and filters windows (RIRBasic-source-windows.cpp). One at a time: an
    // open one is asked to close first and keeps its place when it refuses. The
    // operation code is 1 when the window opens for a newly added source.
    Q_INVOKABLE void CreatePropertiesWindow(RIRSource source, uint operationFlags = 0);
    Q_INVOKABLE void CreatePropertiesWindow(rir_source_t *source, uint operationFlags);
    void updateSpectralizerAudioSources(rir_source_t *source, uint operationFlags);
    // A null source means the top selected item's source.
    Q_INVOKABLE void OpenProperties(RIRSource source);
    // Closes the open properties window when it edits this source.
    Q_INVOKABLE void DeletePropertiesWindow(RIRSource source);
    QWidget *GetPropertiesWindow() const;
    // Reloads the open properties window when it edits the source of that name.
    void ReloadPropertiesWindowOf(const QString &sourceName);
    // The filters window likewise; a refusing one keeps its place.
    Q_INVOKABLE void CreateFiltersWindow(RIRSource source);
    Q_INVOKABLE void OpenFilters(RIRSource source);
    Q_INVOKABLE void DeleteFiltersWindow(RIRSource source);
    QDialog *GetFiltersWindow() const;

    // ---- Answers the frontend table asks for by name (RIRBasic-product-answers.cpp).
    Q_INVOKABLE bool IsVirtualCamActive();
    Q_INVOKABLE bool IsStreamDelayActive();
    Q_INVOKABLE void SetAllAudioMuted(bool muted);
    Q_INVOKABLE bool IsAllAudioMuted();
    Q_INVOKABLE bool IsPreviewEnabled() const { return previewEnabled; }
    Q_INVOKABLE bool IsRecordingPaused();
    Q_INVOKABLE bool IsReplayBufferActive();
    Q_INVOKABLE RIROutput GetReplayBufferOutput();
    Q_INVOKABLE RIROutput GetVirtualCamOutput();
    Q_INVOKABLE QString GetLastReplay() const { return lastReplay; }
    Q_INVOKABLE QObject *GetSystemTray() const;
    Q_INVOKABLE QMenu *GetToolsMenu() const;
    // Through the scene dock, where the transitions are chosen.
    Q_INVOKABLE void SetTransition(RIRSource transition);
    // The dock's transitions in their order.
    Q_INVOKABLE QList<RIRSource> GetTransitions();

    // ---- The collection's recent source colours, newest first, at most 8
    // (RIRBasic-recent-colors.cpp); saved with the collection.
    Q_INVOKABLE void UpdateSourceRecentColorConfig(const QString &colour);
    QStringList SourceRecentColors() const;
    // True while a collection's sources are being loaded.
    bool IsLoadingCollection() const { return loadingCollection; }

    // ---- Docks and shut-down (RIRBasic-docks.cpp, RIRBasic-shutdown.cpp).
    void ToggleMixerLayout(bool vertical);
    bool CloseStarted() const { return closeStarted; }
    // Seconds the exit watchdogs wait before they end the process.
    static void SetExitWatchdogTimeout(std::chrono::milliseconds timeout);
    // Sees each step of the close sequence and of the destructor by name, in
    // order (null: none).
    static void SetShutdownStepObserver(std::function<void(const char *step)> observer);
    // The authentication object of the current profile (none without a provider).
    std::shared_ptr<Auth> auth;

public slots:
    void ChangeProfile();
    void ChangeSceneCollection();
    void on_actionNewProfile_triggered();
    void on_actionDupProfile_triggered();
    void on_actionRenameProfile_triggered();
    void on_actionRemoveProfile_triggered(bool skipConfirmation = false);
    void on_actionImportProfile_triggered();
    void on_actionExportProfile_triggered();
    void on_actionShowProfileFolder_triggered();
    void on_actionNewSceneCollection_triggered();
    // Saves the current collection at its migration base size and loads it again.
    void on_actionRemigrateSceneCollection_triggered();
    void HideAudioControl();
    void UnhideAllAudioControls();
    void ToggleHideMixer();
    void LockVolumeControl(bool locked);
    void MixerRenameSource();
    void AudioMixerCopyFilters();
    void AudioMixerPasteFilters();
    void GetAudioSourceFilters();
    void GetAudioSourceProperties();
    void on_actionAdvAudioProperties_triggered();
    void ToggleVolControlLayout();
    void VolControlContextMenu();
    void StackedMixerAreaContextMenuRequested();
    void on_hMixerScrollArea_customContextMenuRequested();
    void on_vMixerScrollArea_customContextMenuRequested();
    void SaveProjectDeferredSlot() { SaveProjectDeferred(); }
    void on_actionSourceProperties_triggered();
    void on_sourcePropertiesButton_clicked();
    void on_sourceFiltersButton_clicked();
    void on_actionSceneFilters_triggered();

signals:
    void mainClosing();
    void mainCloseFinished();

protected:
    // Whether closing may go on: asks when an output runs ([General] "ConfirmOnExit").
    virtual bool checkMainViewClose(QCloseEvent *event);
    // Hooks of the product main window around the close sequence; the base
    // stores the dock layout in closeMainBegin.
    virtual void closeMainBegin();
    virtual void closeMainFinished() {}
    // The main frame's plain close handling (its geometry, its close hook); false when it refuses.
    virtual bool frameCloseHandling(QCloseEvent *) { return true; }
    // Waits for the window's worker threads at exit (the log upload; the product adds its own).
    virtual void waitForWorkerThreads();
    // Stops running outputs for the exit and waits at most timeoutMs for them.
    virtual void ensureStopOutput(int timeoutMs);
    // The product's collection list (the collection manager); the base has none.
    virtual void productCollectionAdded(const QString &, const QString &, bool) {}
    virtual QString productCollectionPath(const QString &name);
    friend struct RIRBasicProductSignals;
    virtual void productSourceNotify(calldata_t *) {}
    virtual void productSourceMessage(calldata_t *) {}
    virtual void productInvalidVideo(calldata_t *) {}
    // A source finished loading (the source itself is not handed on).
    virtual void productSourceLoaded() {}
    // A sticker source was made, on the thread that made it.
    virtual void productStickerSourceCreated(rir_source_t *) {}
    // A codec the core reports in use ("codec", "encodeDecode", "hw"), on the main thread.
    virtual void productCodecReport(const QVariantMap &) {}
    // The collection's keys kept for the product layers: read after a load (null when
    // the file had none), written before a save.
    virtual void productCollectionKeptLoaded(rir_data_t *) {}
    virtual void productCollectionKeptSaving(rir_data_t *) {}
    // The scene data is about to be cleared (a collection switch or the exit).
    virtual void productSceneDataClearing() {}
    // The docks were locked or unlocked (the product's title-bar detach entries follow).
    virtual void productDocksLocked(bool) {}
    // Whether a loaded "vexil_tavik_sponsor" source stays; the base keeps it.
    virtual bool productKeepsSponsorSource(rir_source_t *) { return true; }
    // The product's properties window for a source; the base has none.
    virtual QWidget *createPropertiesDialog(rir_source_t *source, uint operationFlags);
    // The filters window for a source; the base's own by default.
    virtual QDialog *createFiltersDialog(rir_source_t *source);
    // Cancels a visible properties window (its settings come back) before the exit.
    void cancelPropertiesWindowForExit();
    // The mixer's order of sources per scene, owned by the product window; the
    // base has none and keeps strips in the order they came.
    virtual IMixerOrder *MixerOrder() { return nullptr; }

public:
    // ---- Mixer order (RIRBasic-mixer.cpp).
    // Sorts the strips by the current scene's mixer order and lays them out so.
    void SortVolumeControls();
    // Stores the order the user dragged the strips into for the current scene.
    void MixerStripsReordered();
    // Watches the mixer dock's presses and the strips' drops (construction).
    void InitMixerContents();
    // Adds every strip, in vector order, to the mixer content in use.
    void PlaceVolumeControls();
    // The product names the mixer dock's layout entry after the layout it turns to.
    virtual void UpdateAudioMixerMenuTxt() {}

    // ---- Items leaving a scene (RIRBasic-scenes.cpp): the core's signal hands
    // the item to the window on the main thread.
    static void SceneItemRemoved(void *data, calldata_t *params);
    void RemoveSceneItem(RIRSceneItem item);
    // The product closes what it opened on the item; nothing in the base.
    virtual void OnRemoveSceneItem(rir_sceneitem_t *) {}
    // Close the properties or filters window of any source the scene shows (group
    // members included, the groups themselves not).
    void DeletePropertiesWindowInScene(RIRSource scene);
    void DeleteFiltersWindowInScene(RIRSource scene);

protected:
private:
    bool ProfileNeedsRestart(config_t *newConfig, QString &settings);
    void addProfileEntry(int &count, const char *name, const char *path);
    void SwitchToProfileConfig(ConfigFile &incoming);
    void AfterProfileSwitch(const QString &restartSettings, bool needsRestart);
    void ProcessSceneRemoved(rir_source_t *scene);
    std::vector<RIRSignal> signalHandlers;
    std::vector<class VolControl *> volumes;
    std::map<std::string, rir_hotkey_id> hotkeyIds;
    std::map<std::string, rir_hotkey_pair_id> hotkeyPairIds;
    std::map<std::string, RIRSceneCollection> collectionCache;
    RIRBasicProfiles profileStore;
    bool closeStarted = false;
    bool closingForSignal = false;
    bool restartRequested = false;
    std::timed_mutex exitWatchdogMutex;
    std::thread exitWatchdog;
    void ArmExitWatchdog(const char *field);
    void DisarmExitWatchdog();
    // The destructor's steps (RIRBasic-shutdown.cpp).
    void RunDestructorSteps();
    // The closing picture of a user stop and the live watermark.
    void finishStreamStop(bool emitReady);
    void stopOutputsFollowingStream();
    // False without an outro maker.
    bool startOutro(const QJsonObject &info);
    void removeWatermark();
    OutroInfoSource outroInfoSource;
    WatermarkPolicySource watermarkPolicySource;
    VEXOutroFactory outroFactory;
    VEXWatermarkFactory watermarkFactory;
    std::shared_ptr<VEXOutro> outro;
    std::unique_ptr<IWatermark> watermark;

private:
    void InitBrowserModule();
    void CreateMasterAudioControl();
    void LoadExtraBrowserDocks();
    void loadOcb2bBrowserSettingsDocks();
    // One entry per screen, each carrying its "monitor" and triggering open.
    void AddProjectorMenuMonitors(QMenu *parent, void (RIRBasic::*open)());
    void AddProjectorMenuMonitors(QMenu *parent, void (RIRBasic::*open)(bool));
    void BuildForm();
    void InitSceneDock();
    void FillSceneDock();
    void ClearSceneDock();
    void DisplayResizeHandler();
    void FixedScalingHandler(bool fixed);
    // With the vertical preview's scroll bar (the product's "previewXScrollBarV"), the two bar
    // rows keep their labels level: the side whose bar is hidden moves down by the other bar.
    void AlignScrollBarRows();
    // What follows a successful video reset: the preview, program and projectors at the new
    // size, the status values, the remigrate entry, the size signals and the watermark.
    void afterVideoReset(const rir_video_info &info);

protected:
    // After the preview is laid out again: the product resizes its pen cursor and its title.
    virtual void productDisplayResized() {}

private:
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
    // Read by modules on their own threads through the frontend API.
    std::atomic<bool> recordingActive{false};
    bool startupLoading = true;
    // True while RIRInit runs: a failure to build the outputs then ends the start.
    bool outputsFailEndStart = false;
    bool collectionLoaded = false;
    bool previewEnabled = true;
    bool verticalPreviewEnabled = true;
    bool showSafeAreas = false;
    bool drawSpacingHelpers = true;
    bool previewZoomEnabled = false;
    bool previewScrollBarsShown = true;
    bool verticalPreviewScrollBarsShown = true;
    QPointer<QWidget> verticalPreviewXContainer;
    QPointer<QScrollBar> verticalPreviewXScrollBar;
    QPointer<QScrollBar> verticalPreviewYScrollBar;
    QPointer<QComboBox> verticalPreviewScalingMode;
    QPointer<QLayout> verticalPreviewLayout;
    // Written on the main thread, read by the draw callbacks on the graphics thread: a plain float
    // could be read torn.
    std::atomic<float> dpi{1.0f};
    bool verticalView = false;
    bool vcamEnabled = false;
    QString youTubeAtStart;
    // os_gettime_ns() of the last YouTube dock creation; 0 before the first.
    uint64_t lastYouTubeDockCreated = 0;
    RIRBasicTray *tray = nullptr;
    QPointer<QMenu> multiviewProjectorMenu;
    QPointer<QWidget> logViewer;
    QPointer<QWidget> advAudioWindow;
    QPointer<QWidget> propertiesWindow;
    RIRWeakSource propertiesWindowSource;
    QPointer<QDialog> filtersWindow;
    RIRWeakSource filtersWindowSource;
    // Written by ResizePreview and the draw callback; read on both threads.
    std::atomic<float> previewScale{1.0f};
    std::atomic<int> previewX{0};
    std::atomic<int> previewY{0};
    std::atomic<int> previewCX{0};
    std::atomic<int> previewCY{0};
    rir_transform_info copiedTransform{};
    rir_sceneitem_crop copiedCrop{};
    bool transformCopied = false;
    QPointer<QTimer> nudgeTimer;
    bool nudgeBurst = false;
    QPointer<RIRBasicTransform> editTransformDialog;
    gs_vertex_buffer *box = nullptr;
    gs_vertex_buffer *boxLeft = nullptr;
    gs_vertex_buffer *boxTop = nullptr;
    gs_vertex_buffer *boxRight = nullptr;
    gs_vertex_buffer *boxBottom = nullptr;
    gs_vertex_buffer *circle = nullptr;
    gs_vertex_buffer *safeAreas[6] = {};
    gs_vertex_buffer *verticalSafeAreas[6] = {};
    RIRBasicPreview *verticalDisplay = nullptr; // a child of the preview area
    std::atomic<float> verticalPreviewScale{1.0f};
    std::atomic<int> verticalPreviewX{0};
    std::atomic<int> verticalPreviewY{0};
    std::atomic<int> verticalPreviewCX{0};
    std::atomic<int> verticalPreviewCY{0};

    std::atomic<int64_t> saveBlockCount{0};
    bool projectDirty = false;
    bool loadingCollection = false;
    // While set, item selection signals leave the source list alone.
    bool selectionUpdatesIgnored = false;
    bool collectionSaveRefused = false;
    bool sceneClearFailed = false;
    bool loadRemigrating = false;           // Load(file, true) runs
    bool collectionSaveFailureTold = false; // a failed save was told; reset by the next one that works
    std::string refusedCollectionPath;
    std::vector<VEXDamagedSettings> damagedSettingsToTell;
    VEXCollectionState collection;
    rir_data_t *moduleSaveData = nullptr;
    rir_data_t *recentColorConfig = nullptr;
    // Written on the main thread only, through ReplaceCurrentScene; read by other threads
    // (the start and stop information) through GetCurrentScene, under the lock.
    rir_source_t *currentScene = nullptr;
    std::mutex currentSceneLock;
    // Takes the given reference as the current scene and releases the one it replaces.
    void ReplaceCurrentScene(rir_source_t *reference);
    // The collection's sources, held while it is loaded.
    std::vector<rir_source_t *> collectionSources;
    RIRStudioAPI *api = nullptr;
    ISceneCollections *sceneCollections = nullptr;
    // ---- Browser docks: the user's custom browser docks and the business platform's
    // docks, kept in the global configuration (RIRBasicBrowserDocks, forwarded by
    // RIRBasic-browser-docks.cpp).
public:
    // A dock showing the page; floating over the window and shown on first
    // creation, else placed by the saved geometry. Needs the browser module.
    BrowserDock *createBrowserDock(const QString &title, const QString &url, const QString &uuid, bool firstCreate,
                                   const QByteArray &state, bool business);
    void AddExtraBrowserDock(const QString &title, const QString &url, const QString &uuid, bool firstCreate);
    void SaveExtraBrowserDocks();
    void saveOcb2bBrowserSettingsDocks();
    // Deletes the custom browser docks (the business docks stay).
    void ClearExtraBrowserDocks();
    QList<QDockWidget *> ExtraBrowserDocks() const;
    QStringList ExtraBrowserDockTitles() const;
    QStringList ExtraBrowserDockUrls() const;
    // Edits of the custom browser docks dialog, by list index; out of range does nothing.
    void SetExtraBrowserDockTitle(int index, const QString &title);
    void SetExtraBrowserDockUrl(int index, const QString &url);
    // Removes the URL, the title and the dock (deleted); the last one lets go of the separator.
    void RemoveExtraBrowserDock(int index);
    // The open custom browser docks dialog, if any.
    QWidget *ExtraBrowsersDialog() const;
    // With the browser module: the Docks menu's custom docks entry and both stored lists.
    void InitBrowserDocks();
    // Loads both stored lists again (at start-up with the browser module).
    void LoadBrowserDocks();

    BrowserDock *addOcb2bCustomDock(const QString &title, const QString &url, const QString &uuid, bool firstCreate,
                                    QByteArray state);
    std::vector<std::shared_ptr<QDockWidget>> getOcb2bCustomDocks() const;
    QStringList getOcb2bCustomDocksUrls() const;
    QStringList getOcb2bCustomDocksNames() const;
    // The first business dock of that name; null for an unknown name.
    QDockWidget *getOcb2bCustomDock(const QString &name) const;
    void updateOcb2bDockUrl(int index, const QString &url);
    void updateOcb2bDockName(int index, const QString &name);

    // ---- Operations of the frontend API, the scene dock and the collection manager.
public:
    // The studio-mode T-bar (0 to 1024) drives a manual transition to the preview's
    // scene; at the end of its travel the program has switched, released before it
    // the program stays on its scene.
    void TBarChanged(int position);
    void TBarReleased();
    // The interaction window of the source (null: the top selected row's source).
    void OpenInteraction(RIRSource source);
    void CreateInteractionWindow(rir_source_t *source);
    // The cookie folder of a login or panel: "vexil_profile_cookies/", the global
    // [Panels] "CookieId" and the name.
    QString cookiePath(const QString &name) const;
    // The collection manager's new and duplicate commands, over its window.
    void on_actionNewSceneCollection_triggered_with_parent(QWidget *parent);
    void on_actionDupSceneCollection_triggered(const QString &name, const QString &path);
    // A source-list row's delete button: asks, then removes the item and its twin
    // with one undo step; false when refused.
    bool queryRemoveSourceItem(RIRSceneItem item);
    IFrontendHost &FrontendHost() { return frontendHost; }
    // The product window's part of the scene dock's transition changes.
    virtual void OnTransitionSet() {}
    virtual void OnTransitionDurationValueChanged(int) {}
    virtual void OnTransitionAdded() {}
    virtual void OnTransitionRenamed() {}
    virtual void onTransitionRemoved(RIRSource) {}
    // The scene's multiview entry from the scene menu: the window stores it on the
    // scene; the product window keeps its own setting.
    virtual void OnMultiviewShowTriggered(bool show);
    virtual void OnMultiviewHideTriggered(bool show);
    void StoreSceneMultiview(bool show);
    // Opens the settings view at a page and an item; the product window has it.
    virtual void onPopupSettingView(const QString &page, const QString &item);

private:
    RIRBasicFrontendHost frontendHost{*this};
    RIRBasicSceneDockHost sceneDockHost{*this};
    QPointer<QWidget> interactionWindow;
    bool tBarActive = false;
    int tBarPosition = 0;

    // Last, so that the outputs go first: their events name this window.
    struct OutputHostRegistration
    {
        explicit OutputHostRegistration(IOutputHost *host) { SetOutputMainHost(host); }
        ~OutputHostRegistration();
    } outputHostRegistration{this};
    VEXOutputHandler outputHandler;
};
