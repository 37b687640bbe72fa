// A plug-in module that the program benches have the program load from a plug-in folder of its
// own. Once the start-up has finished loading it acts as a user would, in the step that
// VEX_BENCH_PROBE names, and writes what it measured to the JSON file VEX_BENCH_PROBE_REPORT:
//
// - "golive": selects the first custom server channel of the channels bar with its switch, then
//   clicks the go-live button; reports the click's time ("clickNs", the steady clock shared by all
//   processes), when streaming became active and when the stream output had its first frame.
// - "switch": clicks the scene tiles "Scene 2" and "Scene 1" in turn (VEX_BENCH_PROBE_SWITCHES
//   clicks, default 10), while a 1 ms timer on the main thread notes the longest time between its
//   ticks, that is the longest block of the main thread, around every switch and in a quiet
//   stretch before them. The guide tips of a first start are dismissed first, by clicks on their
//   cover as a user gives them, and that dismissal's longest block is reported apart.
//
// Either way it ends with "done": true (or "error": text).
#include <rir-frontend-api.h>
#include <rir/rir-module.h>
#include <rir/rir-output.h>
#include <rir/rir-source.h>

#include <VEXAlertView.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

RIR_DECLARE_MODULE()

namespace {

QJsonObject g_report;

void writeReport()
{
    QFile file(qEnvironmentVariable("VEX_BENCH_PROBE_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(g_report).toJson());
}

void finish(const QString &error = {})
{
    if (!error.isEmpty())
        g_report.insert("error", error);
    g_report.insert("done", true);
    writeReport();
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double msSince(qint64 ns)
{
    return double(nowNs() - ns) / 1e6;
}

// Every widget of every top-level window.
QList<QWidget *> allWidgets()
{
    QList<QWidget *> widgets;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        widgets << top;
        widgets << top->findChildren<QWidget *>();
    }
    return widgets;
}

bool inside(const QWidget *widget, const char *className)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->inherits(className))
            return true;
    return false;
}

// A press and release in the middle of the widget, as the window system delivers them.
void click(QWidget *widget)
{
    QTest::mouseMove(widget, widget->rect().center());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

QString currentSceneName()
{
    rir_source_t *scene = rir_frontend_get_current_scene();
    const QString name = scene ? QString::fromUtf8(rir_source_get_name(scene)) : QString();
    rir_source_release(scene);
    return name;
}

// ---- go live ----

QAbstractButton *channelSwitch()
{
    for (QWidget *widget : allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->objectName() == QLatin1String("EnableSwitch") && button->isEnabled() &&
            inside(button, "ChannelCapsule"))
            return button;
    }
    return nullptr;
}

QPushButton *goLiveButton()
{
    for (QWidget *widget : allWidgets())
        if (auto *button = qobject_cast<QPushButton *>(widget);
            button && button->objectName() == QLatin1String("GoRazeShift") && button->isVisible())
            return button;
    return nullptr;
}

int streamFrames()
{
    rir_output_t *output = rir_frontend_get_streaming_output();
    const int frames = output ? rir_output_get_total_frames(output) : 0;
    rir_output_release(output);
    return frames;
}

// The channel switches in the bar, for a report of why none could be used.
QString describeSwitches()
{
    QStringList states;
    for (QWidget *widget : allWidgets())
        if (widget->objectName() == QLatin1String("EnableSwitch"))
            states << QStringLiteral("%1%2%3").arg(inside(widget, "ChannelCapsule") ? "in a capsule" : "elsewhere",
                                                   widget->isEnabled() ? ", enabled" : ", disabled",
                                                   widget->isVisible() ? ", visible" : ", hidden");
    return states.isEmpty() ? QStringLiteral("no channel switch at all") : states.join(QStringLiteral("; "));
}

void goLive()
{
    QAbstractButton *onOff = nullptr;
    // The account's custom servers do not always come at the start; the channels menu's refresh
    // (its third entry) fetches them again, as a user would ask for them.
    if (!QTest::qWaitFor([&] { return (onOff = channelSwitch()) != nullptr; }, 20000)) {
        for (QWidget *widget : allWidgets())
            if (auto *menu = qobject_cast<QMenu *>(widget);
                menu && menu->objectName() == QLatin1String("MyChannelsMenu") && menu->actions().size() > 2) {
                g_report.insert("refreshedFromTheMenu", true);
                menu->actions().at(2)->trigger();
                break;
            }
    }
    if (!onOff && !QTest::qWaitFor([&] { return (onOff = channelSwitch()) != nullptr; }, 60000))
        return finish(
            QStringLiteral("no custom server channel came into the channels bar (%1)").arg(describeSwitches()));
    if (!onOff->isChecked()) {
        click(onOff);
        if (!QTest::qWaitFor([&] { return onOff->isChecked(); }, 2000))
            onOff->click();
    }
    QPushButton *golive = nullptr;
    if (!QTest::qWaitFor([&] { return (golive = goLiveButton()) && golive->isEnabled() && onOff->isChecked(); }, 30000))
        return finish(QStringLiteral("the go-live button did not become ready"));
    // What the selection started settles first.
    QTest::qWait(3000);
    if (!golive->isEnabled())
        return finish(QStringLiteral("the go-live button is disabled"));

    QJsonArray alerts;
    VEXAlertView::setRunHook([&alerts](VEXAlertView *view) {
        alerts.append(view->messageLabel() ? view->messageLabel()->text() : QStringLiteral("(an alert)"));
        view->delayAutoClick(0, QDialogButtonBox::Ok);
    });
    const qint64 clicked = nowNs();
    g_report.insert("clickNs", QString::number(clicked));
    writeReport();
    click(golive);
    g_report.insert("clickHandledMs", msSince(clicked));
    bool active = false;
    const bool delivered = QTest::qWaitFor(
        [&] {
            if (!active && rir_frontend_streaming_active()) {
                active = true;
                g_report.insert("activeMs", msSince(clicked));
            }
            if (streamFrames() > 0) {
                g_report.insert("firstOutputFrameMs", msSince(clicked));
                return true;
            }
            return false;
        },
        30000);
    g_report.insert("outputDelivered", delivered);
    writeReport();
    // A few seconds of stream, so that the ingest holds whole frames.
    if (delivered)
        (void)QTest::qWaitFor([] { return streamFrames() >= 90; }, 20000);
    g_report.insert("streamFrames", streamFrames());
    g_report.insert("alerts", alerts);
    VEXAlertView::setRunHook({});
    // The stream ends before the report does: the bench ends the program once it reads "done", and a
    // program still live asks first whether to stop.
    rir_frontend_streaming_stop();
    const bool stopped = QTest::qWaitFor([] { return !rir_frontend_streaming_active(); }, 15000);
    g_report.insert("streamStopped", stopped);
    finish(active ? QString() : QStringLiteral("streaming did not start"));
}

// ---- scene switch ----

// The main thread's heartbeat: the longest time between two ticks since the last reset.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, &Heartbeat::tick);
        clock.start();
        last = clock.nsecsElapsed();
        timer.start();
    }
    void reset()
    {
        longest = 0;
        last = clock.nsecsElapsed();
    }
    double longestMs() const { return double(std::max(longest, clock.nsecsElapsed() - last)) / 1e6; }

private:
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

QWidget *sceneTile(const QString &name)
{
    for (QWidget *widget : allWidgets()) {
        if (!widget->inherits("VEXSceneItemView") || !widget->isVisible())
            continue;
        for (QLabel *label : widget->findChildren<QLabel *>())
            if (label->toolTip() == name)
                return widget;
    }
    return nullptr;
}

// Runs the event loop for ms as the program's own loop runs, calling each (when given) at once
// and then on a 1 ms timer: the thread sleeps only in the loop's wait for its next event.
// QTest::qWait and qWaitFor sleep up to 10 ms between their passes of the loop, time the
// heartbeat would count as a block.
void runLoop(int ms, const std::function<void()> &each = {})
{
    QEventLoop loop;
    QTimer check;
    if (each) {
        check.setTimerType(Qt::PreciseTimer);
        check.setInterval(1);
        QObject::connect(&check, &QTimer::timeout, each);
        each();
        check.start();
    }
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The cover that a first start of a version lays over the main window while its guide tips show.
QWidget *guideTipsCover()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("guideTipsCover") && top->isVisible())
            return top;
    return nullptr;
}

// Clicks the guide tips' cover until the tips are gone, as a user does: with the launch wizard in
// front the first click only brings the cover forward. Returns the clicks it took (-1 when the
// tips stayed) and the main thread's longest block from the first click to 1.5 s after the last.
int dismissGuideTips(Heartbeat &heartbeat, double *longestMs)
{
    *longestMs = 0;
    heartbeat.reset();
    int clicks = 0;
    for (QWidget *cover = guideTipsCover(); cover; cover = guideTipsCover()) {
        if (clicks == 3)
            return -1;
        click(cover);
        ++clicks;
        runLoop(1500);
    }
    if (clicks > 0)
        *longestMs = heartbeat.longestMs();
    return clicks;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void switchScenes()
{
    const int count = qEnvironmentVariableIsSet("VEX_BENCH_PROBE_SWITCHES")
                          ? std::max(1, qEnvironmentVariableIntValue("VEX_BENCH_PROBE_SWITCHES"))
                          : 10;
    if (!QTest::qWaitFor([] { return sceneTile(QStringLiteral("Scene 1")) && sceneTile(QStringLiteral("Scene 2")); },
                         60000))
        return finish(QStringLiteral("the scene dock shows no tiles \"Scene 1\" and \"Scene 2\""));
    // The collection's loading and the first pictures settle.
    QTest::qWait(5000);
    Heartbeat heartbeat;
    runLoop(200);
    // The scene tiles take a click the cover would have taken: the tips go first, so that the
    // switches are timed as a user makes them.
    double tipsLongest = 0;
    const int tipsClicks = dismissGuideTips(heartbeat, &tipsLongest);
    if (tipsClicks < 0)
        return finish(QStringLiteral("the guide tips did not go away after three clicks on their cover"));
    g_report.insert("guideTipsClicks", tipsClicks);
    g_report.insert("guideTipsLongestBlockMs", tipsLongest);
    runLoop(1000);
    heartbeat.reset();
    runLoop(3000);
    g_report.insert("quietLongestMs", heartbeat.longestMs());

    QJsonArray runs;
    std::vector<double> blocks, clicks, switched;
    for (int i = 0; i < count; ++i) {
        const QString target = i % 2 == 0 ? QStringLiteral("Scene 2") : QStringLiteral("Scene 1");
        QWidget *tile = sceneTile(target);
        if (!tile)
            return finish(QStringLiteral("the tile of %1 went away").arg(target));
        // In the grid the thumbnail takes the click, in the list the tile itself.
        QWidget *pressed = tile->findChild<QWidget *>(QStringLiteral("display"));
        if (!pressed || !pressed->isVisible())
            pressed = tile;
        heartbeat.reset();
        const qint64 start = nowNs();
        click(pressed);
        const double clickMs = msSince(start);
        double switchedMs = -1;
        // Waits the whole time: the heartbeat goes on noting the main thread's blocks meanwhile.
        runLoop(1500, [&] {
            if (switchedMs < 0 && currentSceneName() == target)
                switchedMs = msSince(start);
        });
        const double longest = heartbeat.longestMs();
        runs.append(
            QJsonObject{{"to", target}, {"clickMs", clickMs}, {"switchedMs", switchedMs}, {"longestBlockMs", longest}});
        blocks.push_back(longest);
        clicks.push_back(clickMs);
        switched.push_back(switchedMs);
        // Between switches the tiles' pictures and the transition end.
        runLoop(500);
    }
    g_report.insert("switches", runs);
    g_report.insert("longestBlockMs", *std::max_element(blocks.begin(), blocks.end()));
    g_report.insert("medianBlockMs", median(blocks));
    g_report.insert("medianClickMs", median(clicks));
    g_report.insert("medianSwitchedMs", median(switched));
    const bool all = std::all_of(switched.begin(), switched.end(), [](double ms) { return ms >= 0; });
    finish(all ? QString() : QStringLiteral("a click did not switch the scene"));
}

void act()
{
    const QString step = qEnvironmentVariable("VEX_BENCH_PROBE");
    QPointer<QWidget> window = static_cast<QWidget *>(rir_frontend_get_main_window());
    if (!window)
        return finish(QStringLiteral("no main window"));
    if (!QTest::qWaitForWindowExposed(window->window(), 60000))
        return finish(QStringLiteral("the main window was not shown"));
    if (step == QLatin1String("golive"))
        goLive();
    else if (step == QLatin1String("switch"))
        switchScenes();
    else
        finish(QStringLiteral("unknown step \"%1\"").arg(step));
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
    return "Program bench probe";
}
