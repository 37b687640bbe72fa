// The status bar and panel while the main window streams to a local nginx
// RTMP ingest: the bar shows the real send rate, CPU use and live time, the
// panel the output's figures; when the ingest stops reading (its worker is
// suspended) the network drops raise the error toast with the frames handled.
#include <vex-studio-screenshot.h>
#include <VEXBasicStatusBar.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXTimerDisplay.h>
#include <VEXBasicStatusPanel.h>
#include <vex-status-figures.h>

#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRDock.h>
#include <frontend-host.h>

#include <vex-frontend-api.h>
#include <vex-media-servers.h>
#include <vex-test-files.h>

#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include "vex-test-x11.h"
#include "vex-bundle-module.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/types.h>

#include <algorithm>
#include <cstdlib>

namespace {

using vex::test::writeFile;

using vex::test::openBundleModule;

// Gives an empty string when the path can't be built, so a caller that writes to it fails at the
// file instead of using a half-filled buffer.
QString userPath(const char *relative)
{
    char path[1024];
    if (GetAppConfigPath(path, sizeof(path), relative) <= 0)
        return {};
    return QString::fromUtf8(path);
}

// The caller receives a reference of its own and has to release it, as SetUp does once the window
// has been given the service. The settings reference is released here, after the service has been
// created from it.
rir_service_t *customService(const QString &server, const QString &key)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", key.toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

// The nginx workers of an ingest: children of the master named in its pid file.
QList<pid_t> ingestWorkers(const vex::test::RtmpIngest &ingest)
{
    // The name x is a placeholder that serves to learn the folder of the recordings; the pid file
    // lies one level above it. If the recording were /t/rec/x.flv, the pid file would be
    // /t/nginx.pid.
    const QString rec = QFileInfo(ingest.recording(QStringLiteral("x"))).absolutePath();
    QFile pidFile(QFileInfo(rec).absolutePath() + QStringLiteral("/nginx.pid"));
    QList<pid_t> workers;
    if (!pidFile.open(QIODevice::ReadOnly))
        return workers;
    const pid_t master = pid_t(pidFile.readAll().trimmed().toInt());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // /proc also holds folders that are not processes, such as sys and net; only names that
        // parse as a number are process ids.
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may end between the listing and this open, so a failure here skips the entry
        // and the scan goes on.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The process name stands in parentheses and may itself contain spaces or parentheses, so
        // the split starts after the last closing one. From "42 (nginx) S 17 ..." the remainder is
        // "S 17 ...", which puts the state at index 0 and the parent's id at index 1.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && pid_t(fields[1].toInt()) == master)
            workers.push_back(pid);
    }
    return workers;
}

// Runs the kill command and waits for it to end, so the signal has been sent when this returns. A
// command that can't start, crashes or exits with an error gives false.
bool sendSignal(pid_t pid, const char *name)
{
    return QProcess::execute(QStringLiteral("kill"),
                             {QStringLiteral("-%1").arg(QLatin1String(name)), QString::number(pid)}) == 0;
}

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    // Reports the window as ready from the start, since no product layer exists here to say so
    // later.
    bool IsProductWindowReady() const override { return true; }
};

// The main frame's side of the toasts, reached as the product layer reaches it:
// what arrived, with the record's dropped frames at that moment.
class Frame : public QWidget, public IFrontendProductHost
{
    Q_OBJECT
public:
    // The three lists grow together, one entry per toast, so the same index in each describes the
    // same toast.
    QStringList toasts;
    QList<int32_t> droppedAtToast;
    QList<int32_t> totalAtToast;
    VEXBasicStatusBar *bar = nullptr;

    // Constructing the frame installs it as the product host, so it has to exist before the window
    // and panel that report through that host.
    Frame() { SetFrontendProductHost(this); }
    ~Frame() override
    {
        // Uninstalls only itself: if another host has been installed since, that one stays in
        // place.
        if (InstalledFrontendProductHost() == this)
            SetFrontendProductHost(nullptr);
    }

    // The status panel's notices carry no link.
    using IFrontendProductHost::ToastMessage;
    void ToastMessage(int type, const QString &message, int autoClose) override
    {
        EXPECT_EQ(type, 1);
        EXPECT_EQ(autoClose, 5000);
        toasts << message;
        // The counters go on changing after the toast, so they are copied at this moment to be
        // compared later with the notice's own figures. A toast that comes before the bar is set
        // records -1, which can't be mistaken for a count.
        droppedAtToast << (bar ? bar->data().networkDropped : -1);
        totalAtToast << (bar ? bar->data().networkTotal : -1);
    }
};

struct StatusEvents
{
    QList<QPair<int, VexilStatus>> events;

    // A static function, because the event API takes a plain callback and hands back the pointer
    // given at registration. Events that don't carry exactly one VexilStatus are ignored, so the
    // list holds status events alone, in order of arrival.
    static void record(vex_frontend_event event, const QList<QVariant> &params, void *data)
    {
        if (params.size() == 1 && params.first().canConvert<VexilStatus>())
            static_cast<StatusEvents *>(data)->events.append({int(event), params.first().value<VexilStatus>()});
    }
};

class StatusStreaming : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The library is started once for the suite and must be running before the module is
        // opened; the module supplies the colour source that the scene collection uses.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QString error;
        // The ingest comes first because the streaming service below is built from its address.
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        // These names must agree with the files written below: the profile folder Untitled and the
        // collection file fixture.json.
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        SetGlobalConfig(global);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // The scene Main shows one opaque colour source, which gives the encoder a picture without
        // needing any device or image file.
        writeFile(collectionPath, R"({"current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 640, "height": 640}}]})");
        // Filler data keeps the send rate at the bitrate, so that the socket
        // buffers fill early once the ingest stops reading.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                                 "OutputCY=240\nFPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n"
                                 "RetryDelay=1\nMaxRetries=40\n[SimpleOutput]\nFilePath=%1\nVBitrate=20000\n"
                                 "Preset=ultrafast\nUseAdvanced=true\nx264Settings=filler=1 keyint=30\n")
                      .arg(folder.path())
                      .toUtf8());

        frame = std::make_unique<Frame>();
        frame->resize(1300, 900);
        auto *layout = new QVBoxLayout(frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window, like the bar and the panel, is a child of the frame, so the raw pointers
        // kept in the fixture own nothing and are valid only as long as the frame lives.
        window = new ProductWindow(frame.get());
        layout->addWidget(window, 1);
        bar = new VEXBasicStatusBar(frame.get());
        frame->bar = bar;
        layout->addWidget(bar);
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        // Loading reads the collection file written above, and follows the video and audio resets
        // so that the scene's sources are created with both in place.
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        rir_service_t *service = customService(ingest.server_url(), QStringLiteral("status"));
        window->SetService(service);
        // Releases the reference from customService; from here on the window's own hold keeps the
        // service alive.
        rir_service_release(service);
        window->ResetOutputs();
        // The test calls through this handler without checking it again, so setup stops here if
        // the outputs were not created.
        ASSERT_TRUE(bool(window->OutputHandler()));
        panel = new VEXBasicStatusPanel(frame.get());
        bar->setStatusPanel(panel);
        bar->setEncoding(320, 240);
        bar->setFps(QStringLiteral("30fps"));
        VEXBasicStatusPanel::InitializeValues();
        frame->show();
        window->ControlsDock()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // Registered last, so that events raised while the window is being built do not enter the
        // list.
        vex_frontend_add_event_callback(StatusEvents::record, &events);
    }

    void TearDown() override
    {
        // The callback writes into a member of this fixture, so it is removed before anything is
        // torn down that could still raise events.
        vex_frontend_remove_event_callback(StatusEvents::record, &events);
        // TearDown also runs after a failed assertion in SetUp, when the window may not have been
        // created yet.
        if (window)
            window->ClearSceneData();
        // Deletes the window, bar and panel along with the frame while the configuration is still
        // open. The global pointer is then cleared before the configuration is closed, so that it
        // doesn't refer to a closed one.
        frame.reset();
        SetGlobalConfig(nullptr);
        config_close(global);
        ingest.stop();
    }

    // The assertion leaves only this helper when the button is missing; the test itself carries on
    // and fails at its next wait.
    void click(const char *name)
    {
        auto *button = window->ControlsDock()->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void grab(QWidget *widget, const char *name)
    {
        // Applies pending layout changes at once, as the text may have changed since the last pass
        // of the event loop.
        if (widget->layout())
            widget->layout()->activate();
        vex::test::saveScreenshot(widget, QLatin1String(name));
    }

    // Searches everything recorded since the list was last cleared, so a match may be older than
    // the latest refresh.
    bool sawEvent(int event, const std::function<bool(const VexilStatus &)> &test) const
    {
        for (const auto &entry : events.events)
            if (entry.first == event && test(entry.second))
                return true;
        return false;
    }

    QTemporaryDir folder;
    QString collectionPath;
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    std::unique_ptr<Frame> frame;
    ProductWindow *window = nullptr;
    VEXBasicStatusBar *bar = nullptr;
    VEXBasicStatusPanel *panel = nullptr;
    StatusEvents events;
};

TEST_F(StatusStreaming, TheBarShowsTheStreamAndAStalledIngestRaisesTheDropNotice)
{
    // Clears the notified mark of the eight notice types, since a notice already marked would stay
    // silent and the expected toast would not come.
    for (int type = 0; type < 8; ++type)
        panel->SetNotified(VEXBasicStatusPanel::StreamingNoticeType(type), false);
    VEXOutputHandler &outputs = window->OutputHandler();
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    rir_output_t *stream = outputs->CurrentStreamOutput();
    ASSERT_NE(stream, nullptr);
    // The test passes the start to the bar itself, and does so only after the output is active, so
    // that the bar receives a running stream.
    bar->StreamStarted(stream);
    bar->OnRazeStatus(true);
    panel->show();
    EXPECT_TRUE(bar->isActive());

    // The main window's CPU timer drives the bar.
    QTimer cpuTimer;
    QObject::connect(&cpuTimer, &QTimer::timeout, bar, &VEXBasicStatusBar::UpdateCPUUsage);
    cpuTimer.start(500);

    // The bar raises the rate of the previous refresh; the panel completes the record after it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Three signs together show that the figures have settled: a send rate above 2000,
            // more than 30 frames handled, which is about one second at 30 fps, and a live clock
            // of at least two seconds.
            return sawEvent(VEXStatusEventSendRate, [](const VexilStatus &s) { return s.bitrate > 2000; }) &&
                   bar->data().networkTotal > 30 && bar->razeTitle()->liveDisplay()->elapsedSeconds() >= 2;
        },
        30000))
        << bar->data().streamKbps;
    EXPECT_TRUE(sawEvent(VEXStatusEventCPU, [](const VexilStatus &s) { return s.cpuUsage > 0; }));
    EXPECT_TRUE(bar->cpuText().startsWith(QStringLiteral("CPU "))) << bar->cpuText().toStdString();
    EXPECT_NE(bar->cpuText(), QStringLiteral("CPU 0.0%"));
    EXPECT_EQ(bar->resolutionText(), QStringLiteral("320x240"));
    EXPECT_EQ(bar->data().networkDropped, 0);
    EXPECT_GT(bar->data().memoryMiB, 1.0);
    EXPECT_GT(bar->data().activeFps, 1.0);
    EXPECT_DOUBLE_EQ(bar->data().targetFps, 30.0);
    EXPECT_DOUBLE_EQ(bar->data().streamOutputFpsV, 0.0);
    // The report carries the record's figures, bitrates truncated.
    const QJsonObject report = bar->statusReport();
    EXPECT_EQ(report.value(QStringLiteral("streamBitrate")).toInt(), int(bar->data().streamKbps));
    EXPECT_EQ(report.value(QStringLiteral("realStreamBitrate")), report.value(QStringLiteral("streamBitrate")));
    EXPECT_EQ(report.value(QStringLiteral("dbrStreamBitrate")), report.value(QStringLiteral("streamBitrate")));
    EXPECT_EQ(report.value(QStringLiteral("renderFPS")).toInt(), 30);
    // The default of -1 tells a missing field from a reported 0.
    EXPECT_EQ(report.value(QStringLiteral("bufferedVideoDurationMS")).toInt(-1), 0);
    EXPECT_EQ(report.value(QStringLiteral("realRenderFPS")).toInt(), int(bar->data().activeFps));
    EXPECT_EQ(report.value(QStringLiteral("memoryUsing")).toInteger(), qint64(bar->data().memoryMiB));
    EXPECT_NE(panel->form().streamBitrate->text(), QStringLiteral("0 kb/s"));
    EXPECT_TRUE(panel->form().streamBitrate->property("active").toBool());
    const QString liveText = bar->razeTitle()->liveDisplay()->timeLabel()->text();
    EXPECT_TRUE(liveText.contains(QStringLiteral("00:00:0"))) << liveText.toStdString();
    EXPECT_TRUE(frame->toasts.isEmpty());
    grab(bar, "status_bar_streaming");
    grab(panel, "status_panel_streaming");

    const QList<pid_t> workers = ingestWorkers(ingest);
    ASSERT_FALSE(workers.isEmpty());
    // A stopped worker keeps its connection open but reads nothing, so the sender's buffers fill
    // and frames are dropped, where a killed worker would cause a disconnect instead.
    for (pid_t pid : workers)
        ASSERT_TRUE(sendSignal(pid, "STOP"));
    const bool toasted = QTest::qWaitFor([&] { return !frame->toasts.isEmpty(); }, 40000);
    // The workers are resumed before the result is asserted, because a failed assertion would
    // leave the test and TearDown would then have to stop an ingest whose workers are suspended.
    for (pid_t pid : workers)
        EXPECT_TRUE(sendSignal(pid, "CONT"));
    ASSERT_TRUE(toasted) << "dropped " << bar->data().networkDropped << " of " << bar->data().networkTotal;
    ASSERT_EQ(frame->toasts.size(), 1);
    // Taken from the copies made when the toast arrived, since the timer may have refreshed the
    // bar's record again by now.
    const int32_t dropped = frame->droppedAtToast.first();
    const int32_t total = frame->totalAtToast.first();
    EXPECT_GT(dropped, 0);
    EXPECT_GT(total, dropped);
    // The notice counts all the frames the output handled, beside the share dropped.
    const VEXBasicStatusPanel::RaisedNotice raised = VEXBasicStatusPanel::LastRaised();
    EXPECT_EQ(raised.type, VEXBasicStatusPanel::NoticeDropNetworkFrameError);
    EXPECT_EQ(raised.count, total);
    // The same bound above which networkLevel returns 2, its highest level.
    EXPECT_GT(raised.percent, 5.0);
    EXPECT_EQ(frame->toasts.first(), raised.text);
    // Builds the text again from the total and the share, which shows that the first number in the
    // message is the frames handled and not the frames dropped.
    EXPECT_EQ(raised.text, vex::status::noticeText(QTStr("Basic.Stats.DropNetworkFrame.Error"), total, raised.percent));
    EXPECT_TRUE(VEXBasicStatusPanel::IsNotified(VEXBasicStatusPanel::NoticeDropNetworkFrameError));
    // Pure green is what congestionColor returns when there is practically no congestion, so any
    // other colour shows a backlog.
    EXPECT_NE(bar->congestionColor(), QColor(0, 255, 0));
    grab(bar, "status_bar_dropping");
    grab(panel, "status_panel_dropping");
    // Once notified the error stays silent while the drops last: three more refreshes.
    const auto refreshes = [&] {
        // Counts CPU events as a measure of refreshes. It reads the list anew on each call, so the
        // wait below sees the count grow.
        return std::count_if(events.events.cbegin(), events.events.cend(),
                             [](const auto &entry) { return entry.first == VEXStatusEventCPU; });
    };
    const auto seen = refreshes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes() >= seen + 3; }, 10000));
    EXPECT_EQ(frame->toasts.size(), 1);
    EXPECT_TRUE(sawEvent(VEXStatusEventDroppedFrames, [](const VexilStatus &s) { return s.droppedFrames > 0; }));

    // With the timer stopped no refresh can add events of its own, and the list is cleared only
    // after the output has ended. What it holds after StreamStopped therefore comes from that
    // call.
    cpuTimer.stop();
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    events.events.clear();
    bar->StreamStopped();
    EXPECT_FALSE(bar->isActive());
    QList<int> order;
    for (const auto &entry : events.events) {
        order << entry.first;
        EXPECT_EQ(entry.second.bitrate, 0.0);
        EXPECT_EQ(entry.second.droppedFrames, 0);
    }
    // Compares order and number at once, so a missing, extra or swapped event fails. The loop
    // above has already checked that each one carries a zero rate and no dropped frames.
    EXPECT_EQ(order, (QList<int>{14, 13, 13, 14}));
    // With the stream gone, the next refresh reads 0 and both network notices clear.
    bar->UpdateCPUUsage();
    EXPECT_FALSE(VEXBasicStatusPanel::IsNotified(VEXBasicStatusPanel::NoticeDropNetworkFrameError));
}

} // namespace

#include "status_streaming_test.moc"
