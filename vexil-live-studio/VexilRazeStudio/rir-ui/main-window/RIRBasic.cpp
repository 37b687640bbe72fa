/*
 * Builds the main window and connects its parts. The constructor makes the API object and the
 * helpers, sets up the form, links the window's signals with the control panel and the preview,
 * and reads the view settings from the global config. Its order counts: resources come before the
 * form, the form before anything that uses ui, and the starting layout is saved before the
 * statistics dock exists. The other methods keep docks and menu actions in step, with signals
 * blocked so that they don't set each other off. They also react to resizing and pass a close on
 * to the surrounding frame.
 */
#include "RIRBasic.h"
#include "RIRBasicStudioMode.h"
#include "RIRChannelCommands.h"
#include "main-window-constants.h"
#include "RIRBasicBrowserDocks.h"
#include "RIRBasicProjectors.h"
#include "RIRBasicScreenshots.h"
#include "RIRBasicTray.h"
#include "main-window-log.h"
#include "main-window-actions.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicControls.h>
#include <RIRBasicStatusBar.h>
#include <RIRBasicTransform.h>
#include <RIRDock.h>
#include <RIRStudioAPI.h>
#include <RemoteTextThread.h>
#include <VEXChannelDataAPI.h>
#include <VEXCopyLabel.h>
#include <VEXDock.h>
#include <platform.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-performance.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>
#include <vex-ui-modal.h>

#include <rir/platform.h>
#include <rir/rir-hotkey.h>

#include <QActionGroup>
#include <QCloseEvent>
#include <QListWidget>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// The form's icons live in this static library.
static void initMainWindowResources()
{
    // The linker drops the resource initialiser of a static library unless something refers to it.
    // The macro does so, and must stand outside any namespace because it declares a global
    // function.
    Q_INIT_RESOURCE(main_window);
}

namespace {

config_t *globalConfig()
{
    return GetGlobalConfig();
}

// Sorts the width into three steps, so the context bar is redone only when a border is crossed:
// 740 and more gives 2, 700 to 739 gives 1, less gives 0.
int contextBarSizeForWidth(int width)
{
    if (width > 739)
        return 2;
    if (width > 699)
        return 1;
    return 0;
}

} // namespace

RIRBasic::RIRBasic(QWidget *parent)
    : RIRMainWindow(parent), studioMode(std::make_unique<RIRBasicStudioMode>(*this)), ui(new Ui_RIRBasic),
      undo_s([this] {
          // A callback rather than the two actions, because setupUi creates them only later in the
          // constructor body.
          return undo_stack::menu_actions{ui ? ui->actionMainUndo : nullptr, ui ? ui->actionMainRedo : nullptr};
      })
{
    // Has to run before setupUi, which loads the form's icons from these resources.
    initMainWindowResources();
    // No save until the initialisation has loaded a collection.
    saveBlockCount = 1;
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RIRBasic", "window-basic-main", 409,
                                              "");

    // The window lives inside another frame, so it must not become a top-level window of its own;
    // window() then finds the frame around it.
    setWindowFlags(Qt::SubWindow);
    setAttribute(Qt::WA_NativeWindow);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Reserves this number, so that a later registerEventType call without a wish of its own isn't
    // given the same one.
    QEvent::registerEventType(QEvent::User + 19);

    api = InitializeAPIInterface(this, &frontendHost);
    projectors = new RIRBasicProjectors(this);
    browserDocks = std::make_unique<RIRBasicBrowserDocks>(*this);
    screenshots = new RIRBasicScreenshots(this);
    tray = new RIRBasicTray(this);
    // Without a product layer the window's own commands take the store's steps.
    RIRChannelCommands::installIfNone(this);

    // The scene view lays itself out with its own form's layout: the window's form gives it none (Qt
    // refused a second one with a warning and left it without an owner).
    ui->setupUi(this);
    vex_connect_main_window_actions(this, ui.get());
    ui->preview->SetMainWindow(this);
    ui->sourcesToolbar->hide();
    ui->scenesToolbar->hide();
    ui->previewDisabledWidget->hide();

    // These flags are connected before the control panel, and Qt calls slots in the order of
    // connection. Direct connections set them in the emitting thread before the emit returns, so
    // whoever reads a flag right afterwards sees the new state.
    connect(
        this, &RIRBasic::StreamingStarting, this, [this] { streamingStartPending = true; }, Qt::DirectConnection);
    connect(
        this, &RIRBasic::StreamingStarted, this, [this] { streamingStartPending = false; }, Qt::DirectConnection);
    connect(
        this, &RIRBasic::StreamingStopped, this, [this] { streamingStartPending = false; }, Qt::DirectConnection);
    connect(
        this, &RIRBasic::RecordingStarted, this, [this] { recordingActive = true; }, Qt::DirectConnection);
    connect(
        this, &RIRBasic::RecordingStopped, this, [this] { recordingActive = false; }, Qt::DirectConnection);

    ui->statusbar->hide();

    // The panel is linked in both directions: the window's signals keep its buttons up to date
    // here, and its clicks come back as calls further down.
    auto *controls = new RIRBasicControls;
    connect(this, &RIRBasic::StreamingPreparing, controls, &RIRBasicControls::StreamingPreparing);
    connect(this, &RIRBasic::StreamingStarting, controls, &RIRBasicControls::StreamingStarting);
    connect(this, &RIRBasic::StreamingStarted, controls, &RIRBasicControls::StreamingStarted);
    connect(this, &RIRBasic::StreamingStopping, controls, &RIRBasicControls::StreamingStopping);
    connect(this, &RIRBasic::StreamingStopped, controls, &RIRBasicControls::StreamingStopped);
    connect(this, &RIRBasic::BroadcastStreamReady, controls, &RIRBasicControls::BroadcastStreamReady);
    connect(this, &RIRBasic::BroadcastStreamActive, controls, &RIRBasicControls::BroadcastStreamActive);
    connect(this, &RIRBasic::BroadcastStreamStarted, controls, &RIRBasicControls::BroadcastStreamStarted);
    connect(this, &RIRBasic::RecordingStarted, controls, &RIRBasicControls::RecordingStarted);
    connect(this, &RIRBasic::RecordingStopping, controls, &RIRBasicControls::RecordingStopping);
    connect(this, &RIRBasic::RecordingStopped, controls, &RIRBasicControls::RecordingStopped);
    connect(this, &RIRBasic::ReplayBufStarted, controls, &RIRBasicControls::ReplayBufferStarted);
    connect(this, &RIRBasic::ReplayBufStopping, controls, &RIRBasicControls::ReplayBufferStopping);
    connect(this, &RIRBasic::ReplayBufStopped, controls, &RIRBasicControls::ReplayBufferStopped);
    connect(this, &RIRBasic::VirtualCamStarted, controls, &RIRBasicControls::VirtualCamStarted);
    connect(this, &RIRBasic::VirtualCamStopped, controls, &RIRBasicControls::VirtualCamStopped);
    connect(this, &RIRBasic::PreviewProgramModeChanged, controls, &RIRBasicControls::UpdateStudioModeState);
    connect(this, &RIRBasic::BroadcastFlowEnabled, controls, &RIRBasicControls::EnableBroadcastFlow);
    connect(this, &RIRBasic::ReplayBufEnabled, controls, &RIRBasicControls::EnableReplayBufferButtons);
    connect(this, &RIRBasic::VirtualCamEnabled, controls, &RIRBasicControls::EnableVirtualCamButtons);
    controlsDock = new RIRDock(this);
    // saveState and restoreState recognise a dock by its object name, so it has to be set before
    // the layout is saved below.
    controlsDock->setObjectName(QLatin1String(vex::mainwindow::kControlsDock));
    controlsDock->setWindowTitle(QTStr("Basic.Main.Controls"));
    // The dock takes ownership of the panel here, so nothing has to delete it.
    controlsDock->setWidget(controls);
    addDockWidget(Qt::BottomDockWidgetArea, controlsDock);
    controlsDock->hide();
    connect(controls, &RIRBasicControls::StreamButtonClicked, this, &RIRBasic::StreamActionTriggered);
    // Through the channel store, as every start: starting the outputs at once would stream
    // before the broadcast's platforms are prepared (no stream key or address from them).
    connect(controls, &RIRBasicControls::StartStreamMenuActionClicked, this,
            [] { emit VEXChannelDataAPI::getInstance()->toStartBroadcast(); });
    // The lambda supplies the argument that StopStreaming takes and the click signal doesn't
    // carry.
    connect(controls, &RIRBasicControls::StopStreamMenuActionClicked, this, [this] { StopStreaming(true); });
    connect(controls, &RIRBasicControls::ForceStopStreamMenuActionClicked, this, &RIRBasic::ForceStopStreaming);
    connect(controls, &RIRBasicControls::BroadcastButtonClicked, this, &RIRBasic::BroadcastButtonClicked);
    connect(controls, &RIRBasicControls::RecordButtonClicked, this, &RIRBasic::RecordActionTriggered);
    connect(controls, &RIRBasicControls::PauseRecordButtonClicked, this, &RIRBasic::RecordPauseToggled);
    connect(controls, &RIRBasicControls::ReplayBufferButtonClicked, this, &RIRBasic::ReplayBufferActionTriggered);
    connect(controls, &RIRBasicControls::SaveReplayBufferButtonClicked, this, &RIRBasic::ReplayBufferSave);
    connect(controls, &RIRBasicControls::VirtualCamButtonClicked, this, &RIRBasic::VirtualCamActionTriggered);
    connect(controls, &RIRBasicControls::VirtualCamConfigButtonClicked, this, &RIRBasic::OpenVirtualCamConfig);
    connect(controls, &RIRBasicControls::StudioModeButtonClicked, this, &RIRBasic::TogglePreviewProgramMode);
    connect(controls, &RIRBasicControls::SettingsButtonClicked, this, &RIRBasic::on_action_Settings_triggered);
    connect(controls, &RIRBasicControls::ExitButtonClicked, this, &QWidget::close);

    // Holds the docks that exist at this point, the hidden controls dock among them. The
    // statistics dock is made afterwards and is not part of it.
    startingDockLayout = saveState();

    auto *stats = new VEXDock();
    statsDock = stats;
    stats->setObjectName(QLatin1String(vex::mainwindow::kStatsDock));
    stats->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                       QDockWidget::DockWidgetFloatable);
    stats->setWindowTitle(QTStr("Basic.Stats"));
    // Adding the dock also gives it this window as its parent, which it was created without.
    addDockWidget(Qt::BottomDockWidgetArea, stats);
    stats->hide();
    stats->setFloating(true);
    stats->resize(700, 200);

    vex_add_css(ui->scenesDock, {QStringLiteral("VEXScene"), QStringLiteral("ScenesDock")});
    vex_add_css(ui->sourcesDock, {QStringLiteral("VEXSource"), QStringLiteral("SourcesDock")});
    vex_add_css(ui->mixerDock, {QStringLiteral("VEXAudioMixer"), QStringLiteral("MixerDock")});
    vex_add_css(ui->chatDock, {QStringLiteral("ChatDock")});
    // The icon of each source type, which GetSourceIcon hands out.
    vex_add_css(this, {QStringLiteral("SourceTypeIcons")});
    InitMixerContents();
    // The scroll area deletes its former bar and owns the new one.
    ui->hMixerScrollArea->setVerticalScrollBar(new VEXCommonScrollBar(ui->hMixerScrollArea));
    vex_scroll_area_clips_to_bounds(ui->hMixerScrollArea, true);
    vex_scroll_area_clips_to_bounds(ui->vMixerScrollArea, true);

    // A queued connection looks up its argument types by name. An unregistered one makes Qt drop
    // the call with a warning.
    qRegisterMetaType<int64_t>("int64_t");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<RIRScene>("RIRScene");
    qRegisterMetaType<RIRSceneItem>("RIRSceneItem");
    qRegisterMetaType<RIRSource>("RIRSource");
    qRegisterMetaType<rir_hotkey_id>("rir_hotkey_id");
    qRegisterMetaType<SavedProjectorInfo *>("SavedProjectorInfo *");

    ui->sources->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Atomic, so other threads can read it. Relaxed order is enough because no other data is
    // published along with the value. DisplayResizeHandler keeps it current.
    dpi.store(float(devicePixelRatioF()), std::memory_order_relaxed);

    // The handle is null as long as no native window has been created, and screen changes aren't
    // followed then.
    if (QWindow *handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, [this] { DisplayResizeHandler(); });
    connect(ui->preview, &RIRBasicPreview::DisplayResized, this, [this] { DisplayResizeHandler(); });
    InitSceneDock();
    connect(ui->preview, &RIRBasicPreview::scalingChanged, ui->previewScalePercent,
            &RIRPreviewScalingLabel::PreviewScaleChanged);
    connect(ui->preview, &RIRBasicPreview::scalingChanged, ui->previewScalingMode,
            &RIRPreviewScalingComboBox::PreviewScaleChanged);
    connect(ui->preview, &RIRBasicPreview::fixedScalingChanged, this,
            [this](bool fixed) { FixedScalingHandler(fixed); });
    connect(ui->preview, &RIRBasicPreview::fixedScalingChanged, ui->previewScalingMode,
            &RIRPreviewScalingComboBox::PreviewFixedScalingChanged);
    connect(ui->previewScalingMode, &QComboBox::currentIndexChanged, this, &RIRBasic::PreviewScalingModeChanged);
    connect(this, &RIRBasic::CanvasResized, ui->previewScalingMode, &RIRPreviewScalingComboBox::CanvasResized);
    connect(this, &RIRBasic::OutputResized, ui->previewScalingMode, &RIRPreviewScalingComboBox::OutputResized);

    // Any former filter goes first, so key events don't run through two of them.
    delete shortcutFilter;
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance())) {
        shortcutFilter = app->CreateShortcutFilter(this);
        projectors->SetShortcutFilter(shortcutFilter);
        installEventFilter(shortcutFilter);
        // The surrounding frame gets the filter as well, since keys pressed while the frame itself
        // has the focus never pass through this window.
        if (QWidget *frame = parentWidget() ? parentWidget()->window() : nullptr)
            frame->installEventFilter(shortcutFilter);
    }

    blog(LOG_INFO, "RIR %s", RIRApp::GetVersionString(true).c_str());
    blog(LOG_INFO, "---------------------------------");

    UpdateTitleBar();

    // The measurement must exist before the status bar gets a source that queries it. Both timers
    // are only created and connected here, not started.
    cpuUsageInfo = os_cpu_usage_info_start();
    cpuUsageTimer = new QTimer(this);
    connect(cpuUsageTimer.data(), &QTimer::timeout, ui->statusbar, &RIRBasicStatusBar::UpdateCPUUsage);
    ui->statusbar->SetCPUUsageSource([this] { return os_cpu_usage_info_query(cpuUsageInfo); });
    // The reader is set for the whole class and can outlive this window. The guarded pointer turns
    // that case into an empty size.
    RIRBasicSourceSelect::SetPreviewSizeReader(
        [window = QPointer<RIRBasic>(this)] { return window ? window->PreviewSize() : QSize(); });
    diskFullTimer = new QTimer(this);
    connect(diskFullTimer.data(), &QTimer::timeout, this, &RIRBasic::CheckDiskSpaceRemaining);

    renameScene = new QAction(QTStr("Rename"), ui->scenesDock);
    // Both rename actions use F2. Each is limited to its own dock and the widgets in it; with a
    // wider context the key would be ambiguous and Qt would trigger neither.
    renameScene->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(renameScene.data(), &QAction::triggered, this, &RIRBasic::EditSceneName);
    ui->scenesDock->addAction(renameScene);
    auto *hiddenScenes = new QListWidget(ui->scenesDock);
    // The list stays empty and hidden here; the object name lets it be found with findChild.
    hiddenScenes->setObjectName(QStringLiteral("scenes"));
    hiddenScenes->hide();
    renameSource = new QAction(QTStr("Rename"), ui->sourcesDock);
    renameSource->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(renameSource.data(), &QAction::triggered, this, &RIRBasic::EditSceneItemName);
    ui->sourcesDock->addAction(renameSource);
    renameScene->setShortcut({Qt::Key_F2});
    renameSource->setShortcut({Qt::Key_F2});

    // The delete key of a Mac keyboard arrives in Qt as Key_Backspace.
    ui->actionRemoveScene->setShortcuts({QKeySequence(Qt::Key_Backspace)});
    ui->actionRemoveSource->setShortcuts({QKeySequence(Qt::Key_Backspace)});
    // On macOS Qt moves actions into the application menu by their role, or by their text if the
    // role is left to it. NoRole keeps Settings and About where the form put them, and the roles
    // below place the others.
    ui->action_Settings->setMenuRole(QAction::NoRole);
    // Qt maps CTRL to the Command key on macOS, so this is Command and comma there.
    ui->action_Settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    ui->actionShowAbout->setMenuRole(QAction::NoRole);
    ui->actionCheckForUpdates->setMenuRole(QAction::AboutQtRole);
    ui->actionShowMacPermissions->setMenuRole(QAction::ApplicationSpecificRole);
    ui->actionE_xit->setMenuRole(QAction::QuitRole);

    addNudgeFunc();

    // Each dock gets its new toggle handler before its action goes into the menu, and starts
    // hidden.
    for (QDockWidget *dock : {static_cast<QDockWidget *>(ui->scenesDock), static_cast<QDockWidget *>(ui->sourcesDock),
                              static_cast<QDockWidget *>(ui->mixerDock), static_cast<QDockWidget *>(ui->chatDock)}) {
        setupDockAction(dock);
        ui->menuDocks->addAction(dock->toggleViewAction());
        dock->hide();
    }
    // The output controls (the replay buffer's save button among them) open from the Docks menu too.
    setupDockAction(controlsDock);
    ui->menuDocks->addAction(controlsDock->toggleViewAction());

    ui->actionMainUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ui->actionMainRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Undo and redo are to work from each window of the application, floating docks included, and
    // not only while the main window has the focus.
    ui->actionMainUndo->setShortcutContext(Qt::ApplicationShortcut);
    ui->actionMainRedo->setShortcutContext(Qt::ApplicationShortcut);

    // Centres the statistics dock over the window. At position (100, 100) with a window of 1280 x
    // 720 and a dock of 700 x 200, that gives 100 + 640 - 350 = 390 and 100 + 360 - 100 = 360.
    const QSize half = size() / 2;
    const QSize dockHalf = stats->size() / 2;
    stats->move(pos() + QPoint(half.width(), half.height()) - QPoint(dockHalf.width(), dockHalf.height()));

    ui->previewDisabledWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->enablePreviewButton, &QPushButton::clicked, this, &RIRBasic::TogglePreview);

    // The group makes list and grid mode exclude each other: checking one unchecks the other.
    auto *sceneModes = new QActionGroup(this);
    sceneModes->setExclusive(true);
    sceneModes->addAction(ui->actionSceneListMode);
    sceneModes->addAction(ui->actionSceneGridMode);

    // Without a global config the members keep the values they already have.
    if (config_t *global = globalConfig()) {
        showSafeAreas = config_get_bool(global, config::kSectionBasicWindow, config::kShowSafeAreas);
        drawSpacingHelpers = config_get_bool(global, config::kSectionBasicWindow, config::kSpacingHelpersEnabled);
        ui->preview->overflowHidden = config_get_bool(global, config::kSectionBasicWindow, config::kOverflowHidden);
        ui->preview->overflowSelectionHidden =
            config_get_bool(global, config::kSectionBasicWindow, config::kOverflowSelectionHidden);
        ui->preview->overflowAlwaysVisible =
            config_get_bool(global, config::kSectionBasicWindow, config::kOverflowAlwaysVisible);
    }
    UpdatePreviewZoomEnabled();

    ui->actionRemigrateSceneCollection->setVisible(false);
    InitPlumbingActions();
}

// Handed out as a QObject, so a caller that wants to show or hide it has to cast, as
// on_toggleStatusBar_toggled does.
QObject *RIRBasic::FrameStatusBar()
{
    return ui->statusbar;
}

void RIRBasic::addNudgeFunc()
{
    AddNudgeShortcuts(ui->preview);
}

QDockWidget *RIRBasic::StatsDock() const
{
    return statsDock;
}

RIRDock *RIRBasic::ControlsDock() const
{
    return controlsDock;
}

// Ties a menu action and a dock together in both directions. Both ways stop during exit, when
// docks disappear on their own and would otherwise untick the action and be noted as hidden by
// choice.
void RIRBasic::assignDockToggle(QDockWidget *dock, QAction *action)
{
    connect(dock->toggleViewAction(), &QAction::toggled, action, [action](bool visible) {
        if (vex_get_app_exiting())
            return;
        // Without the blocker, the change would come back through the second connection and set
        // the dock again.
        const QSignalBlocker block(action);
        action->setChecked(visible);
    });
    connect(action, &QAction::toggled, dock, [dock](bool visible) {
        if (vex_get_app_exiting())
            return;
        {
            // Only the dock's own signals are held back. Its toggle action is another object and
            // may still fire, but then finds the menu action already in the right state.
            const QSignalBlocker block(dock);
            dock->setVisible(visible);
        }
        // Keeps the wanted state, which isVisible can't tell: a dock the user left open also
        // counts as invisible while the main window is hidden.
        dock->setProperty("vis", visible);
    });
}

// Replaces what a dock's toggle action does when clicked, and keeps the action enabled. To be
// called once per dock, since each call adds another handler.
void RIRBasic::setupDockAction(QDockWidget *dock)
{
    QAction *action = dock->toggleViewAction();
    // Takes away QDockWidget's built-in slot, which would show or hide the dock before the handler
    // below sees it.
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    // The sizes the other docks of its area had before the dock was shown there. A dock taller than its
    // row grew the row and shrank the preview; hidden again, it leaves the row and the preview as they were.
    auto before = std::make_shared<std::vector<std::pair<QPointer<QDockWidget>, QSize>>>();
    // The sizes are shared through a pointer because they must last from the click that shows the
    // dock to the later one that hides it.
    connect(action, &QAction::triggered, dock, [this, dock, before](bool checked) {
        const QSignalBlocker block(dock);
        // The chat has a view of its own, so its dock is neither shown nor hidden from here.
        if (dock == ui->chatDock) {
            ShowChatView();
            return;
        }
        const Qt::DockWidgetArea area = dockWidgetArea(dock);
        // Recorded before the dock is shown, because showing it already resizes its neighbours. If
        // a row 300 high grows to 400 for the new dock, the 300 is what gets restored. A floating
        // dock takes no room in the row, so nothing is recorded.
        if (checked && dock->isHidden() && !dock->isFloating()) {
            before->clear();
            for (QDockWidget *other : findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (other != dock && other->isVisible() && !other->isFloating() && dockWidgetArea(other) == area)
                    before->emplace_back(other, other->size());
        }
        dock->setVisible(checked);
        dock->setProperty("vis", checked);
        if (checked || before->empty())
            return;
        // A vector that was moved from is valid but its content is unspecified; clear makes sure
        // the next hide finds it empty.
        auto sizes = std::move(*before);
        before->clear();
        // A dock that was floated in the meantime has left the row already, and the old sizes no
        // longer belong to it.
        if (dock->isFloating())
            return;
        // Deferred until the layout has taken the hidden dock out; resizing at once would still
        // share the room with it.
        vex_async_call(this, [this, area, sizes = std::move(sizes)] {
            QList<QDockWidget *> docks;
            QList<int> widths;
            QList<int> heights;
            for (const auto &[other, size] : sizes) {
                // Between the showing and this call a neighbour may have been deleted, hidden,
                // floated or moved to another area. Only those still in the row get their size
                // back.
                if (!other || !other->isVisible() || other->isFloating() || dockWidgetArea(other) != area)
                    continue;
                docks.append(other);
                widths.append(size.width());
                heights.append(size.height());
            }
            if (docks.isEmpty())
                return;
            // resizeDocks handles one direction per call and expects a size for each dock, which
            // is why the three lists are filled together.
            resizeDocks(docks, widths, Qt::Horizontal);
            resizeDocks(docks, heights, Qt::Vertical);
        });
    });
    // Whenever something disables the action it is enabled again, so the menu entry stays usable.
    // The blocker keeps setEnabled from calling this handler once more.
    connect(action, &QAction::enabledChanged, action, [action] {
        const QSignalBlocker block(action);
        action->setEnabled(true);
    });
}

void RIRBasic::ShowChatView()
{
    VEX_LOG_INFO(MAIN_WINDOW_MODULE, "the chat view is shown by the main frame");
}

// Runs on a change of screen or preview size. Before the window is ready it returns at once, as
// the signals can already arrive while the window is being set up.
void RIRBasic::DisplayResizeHandler()
{
    if (!IsProductWindowReady())
        return;
    ResizePreview(UINT32_MAX, UINT32_MAX);
    const int size = contextBarSizeForWidth(ui->centralwidget->width());
    // Going from 720 to 730 pixels stays in one step and costs nothing; going from 730 to 745
    // changes the step from 1 to 2 and queues an update.
    if (size != contextBarSize) {
        contextBarSize = size;
        vex_async_call(this, [this] { UpdateContextBar(false); });
    }
    // Without fixed scaling the picture fits the preview, so an old scroll range would let the
    // user move it out of place.
    if (!ui->preview->IsFixedScaling()) {
        ui->previewXScrollBar->setRange(0, 0);
        ui->previewYScrollBar->setRange(0, 0);
    }
    productDisplayResized();
    dpi.store(float(devicePixelRatioF()), std::memory_order_relaxed);
}

// The scroll bars belong to fixed scaling. The vertical one also needs the preview zoom to be on,
// so the rows are aligned anew after each change.
void RIRBasic::FixedScalingHandler(bool fixed)
{
    previewScrollBarsShown = fixed;
    ui->previewXScrollBar->setVisible(fixed);
    ui->previewYScrollBar->setVisible(fixed && previewZoomEnabled);
    AlignScrollBarRows();
}

RIRBasic::~RIRBasic()
{
    // The watermark's worker and the outro's mute end before anything else goes.
    removeWatermark();
    outro.reset();
    // Members are destroyed only after this body, so these steps can still use the form and the
    // helpers.
    RunDestructorSteps();
}

// Null before the main window exists or when it is of another class, so callers have to check the
// result.
RIRBasic *RIRBasic::Get()
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    return app ? qobject_cast<RIRBasic *>(app->GetMainWindow()) : nullptr;
}

void RIRBasic::closeEvent(QCloseEvent *event)
{
    // The main frame owns the close: asking it runs mainViewClose.
    QWidget *frame = window();
    // Once the main window is closing, the event has to be accepted: ignoring it and asking the
    // frame again would hold up the close already under way.
    if (frame && frame != this && !vex_is_main_window_closing()) {
        event->ignore();
        frame->close();
        return;
    }
    event->accept();
}

void RIRBasic::SetDisplayAffinity(QWindow *)
{
    if (!SetDisplayAffinitySupported())
        return;
}
