// The main window's part of the system tray (RIRBasicTray): the entries'
// output state and handlers, the projector menus and the notifications. Where
// the desktop offers no tray the icon object still exists (its menu works),
// and the log says so once.
#include "RIRBasic.h"
#include "RIRBasicTray.h"
#include "main-window-constants.h"
#include "main-window-log.h"

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>

#include <liblog.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

// Rebuilds the menu from nothing on each call. Clearing first keeps repeated fills from piling up
// entries, and the open handler decides which kind of projector the monitor entries start.
template <typename Open> void RIRBasic::fillProjectorMenu(QMenu *menu, Open open)
{
    if (!menu)
        return;
    menu->clear();
    AddProjectorMenuMonitors(menu, open);
}

// Creates the tray icon and menu once, fits their state to the outputs and connects the entries.
// Later calls return at once, which also keeps the connections from being made twice. The icon,
// menus and actions used further down exist only after Create.
void RIRBasic::SystemTrayInit(bool atStartUp)
{
    if (tray->Icon())
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        VEX_LOG_INFO(MAIN_FRAME_MODULE,
                     "the desktop has no system tray: the tray icon stays unseen, the window works without it");

    // A snapshot of the outputs, so the entries start with the right state even if something is
    // already running. Without a handler everything counts as inactive.
    RIRBasicTray::Active active;
    active.streaming = outputHandler && outputHandler.StreamingActive();
    active.recording = outputHandler && outputHandler.RecordingActive();
    active.replayBuffer = outputHandler && outputHandler.ReplayBufferActive();
    active.virtualCam = outputHandler && outputHandler.VirtualCamActive();
    tray->Create(active, atStartUp, [this] {
        QPointer<QAction> banner = addSysTrayAction(
            QTStr("Basic.Main.Wizard"), QLatin1String(vex::mainwindow::kTrayBanner), [this] { wakeLaunchWizard(); });
        // Registered under its own key so that SysTrayBanner can find it later.
        tray->SetAction(RIRBasicTray::Banner, banner);
    });
    fillProjectorMenu(tray->PreviewProjectorMenu(), &RIRBasic::OpenPreviewProjector);
    fillProjectorMenu(tray->StudioProgramProjectorMenu(), &RIRBasic::OpenStudioProgramProjector);

    // Without a replay buffer output there is nothing for the entry to start, so it is disabled.
    if (outputHandler && !outputHandler->replayBuffer.Get())
        tray->SetEnabled(RIRBasicTray::ReplayBuffer, false);

    // An output may have started before the tray existed, so the matching activation step is run
    // here to bring the interface in line with the actual state.
    if (outputHandler && outputHandler.Active()) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "There is output when vexil start");
        OnActivate(true);
    } else {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "There is not output when vexil start");
        OnDeactivate(true);
    }

    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance())) {
        // Direct connections, so the tray menu and the menu bar have changed state by the time the
        // signal's emit returns.
        connect(app, &RIRApp::HotKeyEnabled, tray->Menu(), &QMenu::setEnabled, Qt::DirectConnection);
        if (QMenuBar *bar = menuBar())
            connect(app, &RIRApp::HotKeyEnabled, bar, &QMenuBar::setEnabled, Qt::DirectConnection);
    }

    connect(tray->Icon(), &QSystemTrayIcon::activated, this, &RIRBasic::IconActivated);
    connect(tray->Action(RIRBasicTray::ShowHide), &QAction::triggered, this, &RIRBasic::ToggleShowHide);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Queued, so that streaming and recording are switched from the event loop after the menu's
    // click has been dealt with, not in the middle of it.
    connect(tray->Action(RIRBasicTray::Stream), &QAction::triggered, store, &VEXChannelDataAPI::switchStreaming,
            Qt::QueuedConnection);
    connect(tray->Action(RIRBasicTray::Record), &QAction::triggered, store, &VEXChannelDataAPI::switchRecording,
            Qt::QueuedConnection);
    connect(tray->Action(RIRBasicTray::ReplayBuffer), &QAction::triggered, this,
            &RIRBasic::ReplayBufferActionTriggered);
    connect(tray->Action(RIRBasicTray::VirtualCam), &QAction::triggered, this, &RIRBasic::VirtualCamActionTriggered);
    connect(tray->Action(RIRBasicTray::Exit), &QAction::triggered, this, [this] {
        // Closes the top-level window, which may be a frame around this widget, so that leaving
        // from the tray takes the same way as closing the window.
        if (QWidget *frame = window())
            frame->close();
    });
}

QSystemTrayIcon *RIRBasic::GetSystemTrayIcon() const
{
    return tray->Icon();
}

// The result is a guarded pointer: it turns null if the action is deleted, so callers that keep it
// should check it before use.
QPointer<QAction> RIRBasic::addSysTrayAction(const QString &text, const QString &objectName,
                                             const std::function<void()> &func)
{
    return tray->AddAction(text, objectName, func);
}

QMenu *RIRBasic::TrayMenu() const
{
    return tray->Menu();
}

QMenu *RIRBasic::PreviewProjectorMenu() const
{
    return tray->PreviewProjectorMenu();
}

QMenu *RIRBasic::StudioProgramProjectorMenu() const
{
    return tray->StudioProgramProjectorMenu();
}

QAction *RIRBasic::SysTrayBanner() const
{
    return tray->Action(RIRBasicTray::Banner);
}

// Run by the banner entry that SystemTrayInit adds. Here it only writes a log line.
void RIRBasic::wakeLaunchWizard()
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "the launch wizard belongs to the product main window");
}

// Refills both projector menus whatever the kind of click, so that monitors plugged in or removed
// since the last fill are shown correctly.
void RIRBasic::IconActivated(QSystemTrayIcon::ActivationReason)
{
    fillProjectorMenu(tray->PreviewProjectorMenu(), &RIRBasic::OpenPreviewProjector);
    fillProjectorMenu(tray->StudioProgramProjectorMenu(), &RIRBasic::OpenStudioProgramProjector);
}

void RIRBasic::SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon)
{
    tray->Notify(text, icon);
}

// The handler is tested first, so before one exists the answer is simply false. The three queries
// below follow the same pattern.
bool RIRBasic::StreamingActive()
{
    return outputHandler && outputHandler.StreamingActive();
}

bool RIRBasic::RecordingActive()
{
    return outputHandler && outputHandler.RecordingActive();
}

bool RIRBasic::ReplayBufferActive()
{
    return outputHandler && outputHandler.ReplayBufferActive();
}

bool RIRBasic::VirtualCamActive()
{
    return outputHandler && outputHandler.VirtualCamActive();
}
