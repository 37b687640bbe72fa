// A plug-in module for the window-state and restart test. Loaded by the
// program from a plug-in folder of its own once its start-up has finished
// loading, it writes what it saw to the JSON file that VEX_WINDOW_PROBE_REPORT
// names. In a first run it records whether the status panel opened at start,
// then clicks and presses around it as a user would, recording after each
// step whether the panel is open, and then checks for an update with the title
// bar's logo and answers the offered release's dialog "update now", which ends
// the program and restarts it. In the restarted run (its command line carries the start
// type) it records its arguments and answers the refused package's alert.
#include "probe-report.h"

#include <rir-frontend-api.h>
#include <rir/rir-module.h>
#include <rir/base.h>

#include <VEXAlertView.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

RIR_DECLARE_MODULE()

namespace {
QString reportPath()
{
    return qEnvironmentVariable("VEX_WINDOW_PROBE_REPORT");
}

QJsonObject readReport()
{
    QFile file(reportPath());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

void writeReport(const QJsonObject &report)
{
    vex_probe_write_report(reportPath(), report);
}

QWidget *statusPanel(QWidget *frame)
{
    for (QWidget *widget : frame->findChildren<QWidget *>())
        if (widget->inherits("VEXBasicStatusPanel"))
            return widget;
    return nullptr;
}

// A press and release at a point of a widget, through the application as the window system delivers it.
void clickAt(QWidget *widget, const QPoint &local)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, local);
    QTest::qWait(100);
}

QJsonObject panelSteps(QMainWindow *window)
{
    QWidget *frame = window->window();
    QWidget *button = frame->findChild<QWidget *>(QStringLiteral("statsFrame"));
    QWidget *central = window->centralWidget();
    QJsonObject result;
    if (!button || !central) {
        result.insert("missing", true);
        return result;
    }
    QJsonArray open;
    auto record = [&open, frame] {
        QWidget *panel = statusPanel(frame);
        open.append(panel && panel->isVisible());
    };
    auto clickButton = [button] { clickAt(button, button->rect().center()); };
    auto clickPanel = [frame] {
        if (QWidget *panel = statusPanel(frame))
            clickAt(panel, panel->rect().center());
    };
    auto clickElsewhere = [central] { clickAt(central, QPoint(central->width() / 2, 30)); };

    // The profile asks for the panel at start; a press elsewhere closes it.
    record();
    clickElsewhere();
    record();
    clickButton();
    record();
    if (QWidget *panel = statusPanel(frame)) {
        const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
        result.insert("panelLeft", panel->pos().x() - origin.x());
        result.insert("panelBottom", origin.y() + frame->height() - (panel->pos().y() + panel->height()));
    }
    clickPanel();
    record();
    clickElsewhere();
    record();
    clickElsewhere();
    record();
    clickButton();
    record();
    clickButton();
    record();
    result.insert("open", open);
    return result;
}

void quitWithTheCloseButton(QMainWindow *window)
{
    auto *close = window->window()->findChild<QToolButton *>(QStringLiteral("close"));
    if (close)
        QTest::mouseClick(close, Qt::LeftButton);
}

void checkForUpdateAndAcceptIt(QPushButton *logo);

void act()
{
    QPointer<QMainWindow> window = static_cast<QMainWindow *>(rir_frontend_get_main_window());
    if (!window)
        return;
    QJsonObject report = readReport();
    const QStringList arguments = QCoreApplication::arguments();
    const bool restarted = arguments.contains(QStringLiteral("--from-type=3"));
    QJsonObject run{{"exposed", QTest::qWaitForWindowExposed(window->window(), 30000)}};
    if (restarted) {
        run.insert("arguments", QJsonArray::fromStringList(arguments));
        report.insert("restarted", run);
        writeReport(report);
        QTimer::singleShot(0, window.data(), [window] {
            if (window)
                quitWithTheCloseButton(window);
        });
        return;
    }
    run.insert("panel", panelSteps(window));
    if (!window)
        return;
    // The title bar's logo checks for an update; the offered release's dialog
    // is answered "update now": the program ends and starts again.
    auto *logo = window->window()->findChild<QPushButton *>(QStringLiteral("logo_update"));
    run.insert("restartAsked", logo != nullptr);
    report.insert("first", run);
    writeReport(report);
    if (!logo)
        return;
    // The test offers the release once it has read the report, then tells so with a file.
    auto *offered = new QTimer(logo);
    QObject::connect(offered, &QTimer::timeout, logo, [offered, logo] {
        if (!QFile::exists(reportPath() + QStringLiteral(".offered")))
            return;
        offered->stop();
        checkForUpdateAndAcceptIt(logo);
    });
    offered->start(100);
}

void checkForUpdateAndAcceptIt(QPushButton *logo)
{
    auto *answer = new QTimer(logo);
    QObject::connect(answer, &QTimer::timeout, answer, [answer] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *now =
                widget->isVisible() ? widget->findChild<QPushButton *>(QStringLiteral("nowUpdateBtn")) : nullptr;
            if (now && now->isVisible()) {
                answer->stop();
                QTest::mouseClick(now, Qt::LeftButton);
                return;
            }
        }
    });
    answer->start(100);
    QTest::mouseClick(logo, Qt::LeftButton);
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING)
        QTimer::singleShot(0, act);
}

// The restarted program's watch for its login window; it goes with the module.
QTimer *g_watch = nullptr;

// Records the restarted run once its login window shows; false while it does not.
bool recordRestartedLoginWindow()
{
    static bool recorded = false;
    if (recorded)
        return true;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String("VEXLoginMainView") || !widget->isVisible())
            continue;
        recorded = true;
        // The wait runs the event loop, in which the download's alert may write its own entry:
        // the report is read after it, so that entry stays.
        const bool exposed = QTest::qWaitForWindowExposed(widget, 30000);
        QJsonObject report = readReport();
        report.insert("restarted",
                      QJsonObject{{"exposed", exposed},
                                  {"arguments", QJsonArray::fromStringList(QCoreApplication::arguments())}});
        writeReport(report);
        return true;
    }
    return false;
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
    // Started for an update, the program shows the login window's download. The test's
    // package is no application archive, so its failure alert is answered as a user
    // would, and the program then ends by itself.
    if (QCoreApplication::arguments().contains(QStringLiteral("--from-type=3"))) {
        VEXAlertView::setRunHook([](VEXAlertView *view) {
            // A quick download brings the alert between two looks of the watch below, and
            // its answer ends the program: the login window under it is recorded first.
            recordRestartedLoginWindow();
            QJsonObject report = readReport();
            report.insert("restartedAlert", true);
            writeReport(report);
            view->delayAutoClick(0, QDialogButtonBox::Ok);
        });
        auto *watch = g_watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, watch, [watch] {
            if (recordRestartedLoginWindow())
                watch->stop();
        });
        watch->start(100);
    }
    return true;
}

void rir_module_unload(void)
{
    rir_frontend_remove_event_callback(onEvent, nullptr);
    delete g_watch;
    g_watch = nullptr;
}

const char *rir_module_description(void)
{
    return "Window state probe";
}
