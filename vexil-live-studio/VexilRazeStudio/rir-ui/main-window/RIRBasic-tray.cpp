// The system tray: its icon, its menu of window, projector and output entries,
// and its notifications. Where the desktop offers no tray the icon object
// still exists (its menu works), and the log says so once.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>

#include <liblog.h>
#include <vex-async.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

namespace {

QIcon trayImage()
{
    return QIcon::fromTheme(QStringLiteral("rir-tray"),
                            QIcon(QStringLiteral(":/resource/images/logo/VexilRazeStudio.svg")));
}

} // namespace

template <typename Open> void RIRBasic::fillProjectorMenu(QMenu *menu, Open open)
{
    if (!menu)
        return;
    menu->clear();
    AddProjectorMenuMonitors(menu, open);
}

void RIRBasic::SystemTrayInit(bool atStartUp)
{
    if (trayIcon)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        VEX_LOG_INFO(MAIN_FRAME_MODULE,
                     "the desktop has no system tray: the tray icon stays unseen, the window works without it");

    trayIcon = new QSystemTrayIcon(trayImage(), this);
    trayIcon->setToolTip(QStringLiteral("VEXIL Raze Studio"));

    const bool streaming = outputHandler && outputHandler.StreamingActive();
    const bool recording = outputHandler && outputHandler.RecordingActive();
    const bool replay = outputHandler && outputHandler.ReplayBufferActive();
    const bool vcam = outputHandler && outputHandler.VirtualCamActive();
    auto makeAction = [this](const char *key, const char *name) {
        auto *action = new QAction(QTStr(key), trayIcon);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    showHide = makeAction("Basic.SystemTray.Show", vex::mainwindow::kTrayShowHide);
    sysTrayStream =
        makeAction(streaming ? "Basic.Main.StopStreaming" : "Basic.Main.StartStreaming", vex::mainwindow::kTrayStream);
    sysTrayRecord =
        makeAction(recording ? "Basic.Main.StopRecording" : "Basic.Main.StartRecording", vex::mainwindow::kTrayRecord);
    sysTrayReplayBuffer = makeAction(replay ? "Basic.Main.StopReplayBuffer" : "Basic.Main.StartReplayBuffer",
                                     vex::mainwindow::kTrayReplayBuffer);
    sysTrayVirtualCam =
        makeAction(vcam ? "Basic.Main.StopVirtualCam" : "Basic.Main.StartVirtualCam", vex::mainwindow::kTrayVirtualCam);
    QAction *exit = makeAction("Exit", vex::mainwindow::kTrayExit);

    trayMenu = new QMenu();
    previewProjectorMenu = new QMenu(QTStr("PreviewProjector"));
    previewProjectorMenu->setObjectName(QLatin1String(vex::mainwindow::kTrayPreviewProjector));
    studioProgramProjectorMenu = new QMenu(QTStr("StudioProgramProjector"));
    studioProgramProjectorMenu->setObjectName(QLatin1String(vex::mainwindow::kTrayStudioProgramProjector));
    fillProjectorMenu(previewProjectorMenu, &RIRBasic::OpenPreviewProjector);
    fillProjectorMenu(studioProgramProjectorMenu, &RIRBasic::OpenStudioProgramProjector);

    trayMenu->addAction(showHide);
    trayMenu->addSeparator();
    trayMenu->addMenu(previewProjectorMenu);
    trayMenu->addMenu(studioProgramProjectorMenu);
    trayMenu->addSeparator();
    trayMenu->addAction(sysTrayStream);
    trayMenu->addAction(sysTrayRecord);
    trayMenu->addAction(sysTrayReplayBuffer);
    trayMenu->addAction(sysTrayVirtualCam);
    sysTrayBanner = addSysTrayAction(QTStr("Basic.Main.Wizard"), QLatin1String(vex::mainwindow::kTrayBanner),
                                     [this] { wakeLaunchWizard(); });
    trayMenu->addSeparator();
    trayMenu->addAction(exit);

    trayIcon->setContextMenu(trayMenu);
    // The menus have no parent: they go with the icon.
    connect(trayIcon.data(), &QObject::destroyed,
            [menus = QList<QPointer<QMenu>>{trayMenu, previewProjectorMenu, studioProgramProjectorMenu}] {
                for (const QPointer<QMenu> &menu : menus)
                    delete menu.data();
            });
    trayIcon->setVisible(atStartUp);

    if (outputHandler && !outputHandler->replayBuffer.Get())
        sysTrayReplayBuffer->setEnabled(false);

    if (outputHandler && outputHandler.Active()) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "There is output when vexil start");
        OnActivate(true);
    } else {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "There is not output when vexil start");
        OnDeactivate(true);
    }

    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance())) {
        connect(app, &RIRApp::HotKeyEnabled, trayMenu.data(), &QMenu::setEnabled, Qt::DirectConnection);
        if (QMenuBar *bar = menuBar())
            connect(app, &RIRApp::HotKeyEnabled, bar, &QMenuBar::setEnabled, Qt::DirectConnection);
    }

    connect(trayIcon.data(), &QSystemTrayIcon::activated, this, &RIRBasic::IconActivated);
    connect(showHide.data(), &QAction::triggered, this, &RIRBasic::ToggleShowHide);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    connect(sysTrayStream.data(), &QAction::triggered, store, &VEXChannelDataAPI::switchStreaming,
            Qt::QueuedConnection);
    connect(sysTrayRecord.data(), &QAction::triggered, store, &VEXChannelDataAPI::switchRecording,
            Qt::QueuedConnection);
    connect(sysTrayReplayBuffer.data(), &QAction::triggered, this, &RIRBasic::ReplayBufferActionTriggered);
    connect(sysTrayVirtualCam.data(), &QAction::triggered, this, &RIRBasic::VirtualCamActionTriggered);
    connect(exit, &QAction::triggered, this, [this] {
        if (QWidget *frame = window())
            frame->close();
    });
}

QPointer<QAction> RIRBasic::addSysTrayAction(const QString &text, const QString &objectName,
                                             const std::function<void()> &func)
{
    auto *action = new QAction(text, trayIcon.data());
    action->setObjectName(objectName);
    if (trayMenu)
        trayMenu->addAction(action);
    connect(action, &QAction::triggered, this, [func] {
        if (func)
            func();
    });
    return action;
}

void RIRBasic::wakeLaunchWizard()
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "the launch wizard belongs to the product main window");
}

void RIRBasic::IconActivated(QSystemTrayIcon::ActivationReason)
{
    fillProjectorMenu(previewProjectorMenu, &RIRBasic::OpenPreviewProjector);
    fillProjectorMenu(studioProgramProjectorMenu, &RIRBasic::OpenStudioProgramProjector);
}

void RIRBasic::SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon)
{
    if (!trayIcon || !trayIcon->isVisible() || !QSystemTrayIcon::supportsMessages())
        return;
    trayIcon->showMessage(QStringLiteral("VexilRazeStudio"), text, icon, 10000);
}

bool RIRBasic::StreamingActive()
{
    return outputHandler && outputHandler.StreamingActive();
}

bool RIRBasic::ReplayBufferActive()
{
    return outputHandler && outputHandler.ReplayBufferActive();
}

bool RIRBasic::VirtualCamActive()
{
    return outputHandler && outputHandler.VirtualCamActive();
}
