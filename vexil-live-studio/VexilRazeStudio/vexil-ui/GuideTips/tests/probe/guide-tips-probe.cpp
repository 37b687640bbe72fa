// A plug-in module for the guide tips' start test. Loaded by the program from a
// plug-in folder of its own, it waits for the guide tips of the start (at most
// VEX_GUIDE_PROBE_WAIT_MS), writes each visible tip with its text and where it
// stands next to the widget it points at to the JSON file VEX_GUIDE_PROBE_REPORT
// names, saves a picture of the frame with its tips to VEX_GUIDE_PROBE_SHOT, clicks the cover
// as a user would until the tips are gone, and quits with the frame's close button.
#include <rir-frontend-api.h>
#include <rir/rir-module.h>

#include <QApplication>
#include <algorithm>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

RIR_DECLARE_MODULE()

namespace {

QJsonObject g_report;

void writeReport()
{
    QFile file(qEnvironmentVariable("VEX_GUIDE_PROBE_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(g_report).toJson());
}

QList<QWidget *> tips(bool visibleOnly)
{
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "VEXGuideTipsFrame") == 0 &&
            (!visibleOnly || widget->isVisible()))
            found.append(widget);
    }
    return found;
}

QWidget *cover()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("guideTipsCover") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Pixels between the tip and the widget it points at (0 when they touch or overlap).
int gapTo(const QRect &tip, const QRect &widget)
{
    const int dx = std::max({widget.left() - tip.right(), tip.left() - widget.right(), 0});
    const int dy = std::max({widget.top() - tip.bottom(), tip.top() - widget.bottom(), 0});
    return std::max(dx, dy);
}

QJsonArray describeTips()
{
    QJsonArray list;
    for (QWidget *tip : tips(true)) {
        // The widget it points at (its parent, unless the tip is drawn in the window).
        auto *aligned = tip->property("aliginWidget").value<QWidget *>();
        QJsonObject entry;
        QTextDocument text;
        if (auto *label = tip->findChild<QLabel *>(QStringLiteral("TextLabel")))
            text.setHtml(label->text());
        entry.insert("text", text.toPlainText());
        entry.insert("widget", aligned ? aligned->objectName() : QString());
        entry.insert("widgetVisible", aligned && aligned->isVisible());
        if (aligned) {
            const QRect place(aligned->mapToGlobal(QPoint(0, 0)), aligned->size());
            entry.insert("gap", gapTo(QRect(tip->mapToGlobal(QPoint(0, 0)), tip->size()), place));
        }
        list.append(entry);
    }
    return list;
}

// The frame with the tips drawn where they stand over it.
QPixmap picture(QWidget *frame)
{
    QPixmap shot = frame->grab();
    QPainter painter(&shot);
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    for (QWidget *tip : tips(true))
        painter.drawPixmap(tip->mapToGlobal(QPoint(0, 0)) - origin, tip->grab());
    return shot;
}

void quitWithTheCloseButton(QMainWindow *window)
{
    auto *close = window->window()->findChild<QToolButton *>(QStringLiteral("close"));
    g_report.insert("closeButton", close != nullptr);
    writeReport();
    if (close)
        QTest::mouseClick(close, Qt::LeftButton);
}

// Runs from the event loop in small steps, never waiting inside a call: the
// start sequence may still be on its way to showing the tips.
void closeStep(QPointer<QMainWindow> window, int clicks)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *target = cover();
    if (!window)
        return;
    if (!target || clicks >= 4) {
        g_report.insert("coverClicks", clicks);
        g_report.insert("tipsAfterClicks", int(tips(true).size()));
        writeReport();
        quitWithTheCloseButton(window);
        return;
    }
    // A click on the cover closes them all; while the launch wizard stands in
    // front a click soon after the last only brings the cover forward.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
    QTimer::singleShot(700, window.data(), [window, clicks] { closeStep(window, clicks + 1); });
}

void reportStep(QPointer<QMainWindow> window)
{
    if (!window)
        return;
    g_report.insert("created", int(tips(false).size()));
    g_report.insert("tips", describeTips());
    g_report.insert("cover", cover() != nullptr);
    const QString shot = qEnvironmentVariable("VEX_GUIDE_PROBE_SHOT");
    if (!shot.isEmpty())
        g_report.insert("shotSaved", picture(window->window()).save(shot));
    writeReport();
    closeStep(window, 0);
}

void waitStep(QPointer<QMainWindow> window, QDeadlineTimer deadline, int expected)
{
    if (!window)
        return;
    const bool shown = expected > 0 && tips(true).size() >= expected && cover();
    if (shown || deadline.hasExpired()) {
        // The frames align once more 100 ms after their layout settles.
        QTimer::singleShot(400, window.data(), [window] { reportStep(window); });
        return;
    }
    QTimer::singleShot(50, window.data(), [window, deadline, expected] { waitStep(window, deadline, expected); });
}

void act()
{
    QPointer<QMainWindow> window = static_cast<QMainWindow *>(rir_frontend_get_main_window());
    if (!window)
        return;
    // The tips come 500 ms after the start's show call, located 10 ms later;
    // the cover 100 ms after them.
    const QDeadlineTimer deadline(qEnvironmentVariableIntValue("VEX_GUIDE_PROBE_WAIT_MS"));
    waitStep(window, deadline, qEnvironmentVariableIntValue("VEX_GUIDE_PROBE_EXPECT"));
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING)
        QTimer::singleShot(0, act);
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
    return "Guide tips probe";
}
