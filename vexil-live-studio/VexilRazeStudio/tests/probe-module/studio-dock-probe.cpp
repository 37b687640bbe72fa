// A plug-in module for the dock-layout restart test. Loaded by the program
// from a plug-in folder of its own once its start-up has finished loading, it
// writes where every dock of the main window is to the JSON file that
// VEX_DOCK_PROBE_REPORT names. With VEX_DOCK_PROBE_STEP "move" it first drags
// the mixer dock by its title bar onto the window's left side, as a user
// would; with "read" it only reports, and saves a picture of the window to
// VEX_DOCK_PROBE_SHOT. With "youtube" it reports whether the YouTube control
// panel dock is there and hears the YouTube platform's broadcast choice, and
// saves the picture; then it disconnects the YouTube channel from its
// capsule's menu, as a user would, and reports whether the dock went with it.
// Either way it then quits with the frame's close button.
#include "probe-report.h"

#include <VEXAlertView.h>

#include <rir-frontend-api.h>
#include <rir/rir-module.h>
#include <rir/base.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QMutex>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

RIR_DECLARE_MODULE()

namespace {

QJsonObject g_report;

void writeReport()
{
    vex_probe_write_report(qEnvironmentVariable("VEX_DOCK_PROBE_REPORT"), g_report);
}

QMainWindow *mainWindow()
{
    return static_cast<QMainWindow *>(rir_frontend_get_main_window());
}

QJsonObject dockPlaces(QMainWindow *window)
{
    QJsonObject docks;
    for (const char *name : {"scenesDock", "sourcesDock", "mixerDock", "chatDock", "controlsDock"}) {
        auto *dock = window->findChild<QDockWidget *>(QLatin1String(name));
        if (!dock)
            continue;
        const QRect place = dock->geometry();
        docks.insert(QLatin1String(name), QJsonObject{{"area", int(window->dockWidgetArea(dock))},
                                                      {"floating", dock->isFloating()},
                                                      {"visible", dock->isVisible()},
                                                      {"width", place.width()},
                                                      {"height", place.height()}});
    }
    return docks;
}

// One mouse event where the pointer is, delivered as the window system
// delivers it: to the widget holding the mouse grab, else to the widget under
// the press; an event a child ignores goes on to its parents.
void mouseAt(QEvent::Type type, QWidget *pressed, const QPoint &global, Qt::MouseButtons buttons)
{
    QWidget *receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : pressed;
    const QPoint local = receiver->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
    QCoreApplication::processEvents();
}

// Press on the dock's title, move in small steps to the target, release.
void dragByTitle(QDockWidget *dock, const QPoint &target)
{
    QWidget *title = dock->titleBarWidget() ? dock->titleBarWidget() : dock;
    const QPoint start = title->mapToGlobal(QPoint(title->width() / 4, title->height() / 2));
    mouseAt(QEvent::MouseButtonPress, title, start, Qt::LeftButton);
    constexpr int steps = 24;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = start + (target - start) * i / steps;
        mouseAt(QEvent::MouseMove, title, at, Qt::LeftButton);
        QTest::qWait(20);
    }
    // The main window opens its drop gap while the pointer rests there.
    QTest::qWait(300);
    mouseAt(QEvent::MouseMove, title, target, Qt::LeftButton);
    mouseAt(QEvent::MouseButtonRelease, title, target, Qt::NoButton);
}

QDockWidget *youtubeDock(QMainWindow *window)
{
    return window->findChild<QDockWidget *>(QStringLiteral("youtubeRazeControlPanel"));
}

QMutex g_dumpLock;
QStringList g_dumped;

void keepDumpLine(QtMsgType, const QMessageLogContext &, const QString &line)
{
    QMutexLocker locker(&g_dumpLock);
    g_dumped.append(line);
}

// Whether the YouTube platform object's signal reaches the dock: Qt's dump of
// the dock's connections names the class of every object sending to it.
bool hearsTheYoutubePlatform(QObject *dock)
{
    {
        QMutexLocker locker(&g_dumpLock);
        g_dumped.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(keepDumpLine);
    dock->dumpObjectInfo();
    qInstallMessageHandler(previous);
    QMutexLocker locker(&g_dumpLock);
    for (const QString &line : std::as_const(g_dumped))
        if (line.contains(QLatin1String("<-- VEXPlatformYoutube")))
            return true;
    return false;
}

// The menu button of the YouTube channel's capsule, once the channels bar shows it and takes clicks.
QAbstractButton *youtubeCapsuleMenuButton()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || button->objectName() != QLatin1String("ConfigBtn"))
            continue;
        for (QWidget *parent = button; parent; parent = parent->parentWidget())
            if (parent->inherits("ChannelCapsule"))
                return parent->isVisible() && button->isEnabled() ? button : nullptr;
    }
    return nullptr;
}

// The capsule's menu and its first entry (disconnect); the question that follows is answered yes.
void disconnectTheChannel()
{
    VEXAlertView::setRunHook([](VEXAlertView *view) {
        g_report.insert("asked", true);
        view->delayAutoClick(0, QDialogButtonBox::Yes);
    });
    auto *pick = new QTimer(QApplication::instance());
    QObject::connect(pick, &QTimer::timeout, pick, [pick] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        pick->stop();
        pick->deleteLater();
        g_report.insert("menuOpened", true);
        if (!menu->actions().isEmpty())
            menu->actions().first()->trigger();
        menu->close();
    });
    pick->start(100);
    // A menu that did not open (the channels bar still settling) is asked for again, as a user clicks again.
    for (int attempt = 0; attempt < 10 && !g_report.contains("menuOpened"); ++attempt) {
        if (QAbstractButton *more = youtubeCapsuleMenuButton())
            more->click();
        QTest::qWait(500);
    }
}

void reportTheYoutubeDock(const QPointer<QMainWindow> &window)
{
    // The platform object comes from the channel manager's queued handling of the added channel.
    const bool connected = QTest::qWaitFor(
        [&] {
            QDockWidget *dock = window ? youtubeDock(window) : nullptr;
            return dock && hearsTheYoutubePlatform(dock);
        },
        60000);
    if (!window)
        return;
    g_report.insert("youtubeDock", youtubeDock(window) != nullptr);
    g_report.insert("hearsYoutube", connected);
    const QString shot = qEnvironmentVariable("VEX_DOCK_PROBE_SHOT");
    if (!shot.isEmpty())
        g_report.insert("shotSaved", window->window()->grab().save(shot));
    QPointer<QDockWidget> dock = youtubeDock(window);
    if (!dock)
        return;
    // The channels bar shows the capsule once the start's channel refresh has ended.
    g_report.insert("menuButton", QTest::qWaitFor([] { return youtubeCapsuleMenuButton() != nullptr; }, 60000));
    disconnectTheChannel();
    g_report.insert("dockGone", QTest::qWaitFor([&] { return !dock && window && !youtubeDock(window); }, 30000));
    VEXAlertView::setRunHook({});
}

void quitWithTheCloseButton(QMainWindow *window)
{
    auto *close = window->window()->findChild<QToolButton *>(QStringLiteral("close"));
    g_report.insert("closeButton", close != nullptr);
    writeReport();
    if (close)
        QTest::mouseClick(close, Qt::LeftButton);
}

void act()
{
    QPointer<QMainWindow> window = mainWindow();
    if (!window)
        return;
    if (!QTest::qWaitForWindowExposed(window->window(), 30000))
        g_report.insert("notExposed", true);
    g_report.insert("docks", dockPlaces(window));

    const QString step = qEnvironmentVariable("VEX_DOCK_PROBE_STEP");
    if (step == QLatin1String("youtube")) {
        reportTheYoutubeDock(window);
        if (!window)
            return;
    } else if (step == QLatin1String("move")) {
        auto *mixer = window->findChild<QDockWidget *>(QStringLiteral("mixerDock"));
        if (mixer) {
            const QRect central = window->centralWidget()->geometry();
            dragByTitle(mixer, window->mapToGlobal(QPoint(12, central.center().y())));
            // The drop animates the dock into its place: it is docked once that has ended.
            const bool docked = QTest::qWaitFor(
                [&] {
                    return window && !mixer->isFloating() && window->dockWidgetArea(mixer) == Qt::LeftDockWidgetArea;
                },
                10000);
            g_report.insert("dockedLeft", docked);
        }
        if (!window)
            return;
        g_report.insert("moved", dockPlaces(window));
    } else {
        const QString shot = qEnvironmentVariable("VEX_DOCK_PROBE_SHOT");
        if (!shot.isEmpty())
            g_report.insert("shotSaved", window->window()->grab().save(shot));
    }
    writeReport();
    // The click closes the program: it runs from the event loop, not inside this call.
    QTimer::singleShot(0, window.data(), [window] {
        if (window)
            quitWithTheCloseButton(window);
    });
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING)
        QTimer::singleShot(0, act);
    if (event == RIR_FRONTEND_EVENT_EXIT) {
        g_report.insert("exitEvent", true);
        writeReport();
    }
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
    return true;
}

void rir_module_unload(void)
{
    rir_frontend_remove_event_callback(onEvent, nullptr);
}

const char *rir_module_description(void)
{
    return "Dock layout probe";
}
