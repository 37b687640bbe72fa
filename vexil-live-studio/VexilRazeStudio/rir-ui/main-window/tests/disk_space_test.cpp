// A recording folder without room: a start with less than 50 MiB free is refused, and a disk that
// fills while recording stops the recording. Either way one alert says so, in front of every
// window (stand-ins of the launch wizard and a notice come forward while it is open), and the
// stop is complete before the alert is answered. The folder is a small tmpfs the test mounts,
// which needs root.
#include <RIRBasic.h>
#include <RIRDock.h>
#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXErrorHandler.h>

#include <rir-frontend-api.h>
#include <rir/rir.h>

#include "vex-bundle-module.h"
#include "vex-test-x11.h"
#include <vex-studio-config.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

namespace {

using vex::test::userPath;
using vex::test::writeFile;

const QColor kWizardColor(255, 0, 255);
const QColor kNoticeColor(0, 255, 255);

std::vector<int> g_events;

void recordEvent(enum rir_frontend_event event, void *)
{
    g_events.push_back(int(event));
}

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

QList<VEXAlertView *> shownAlerts()
{
    QList<VEXAlertView *> alerts;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *alert = qobject_cast<VEXAlertView *>(widget); alert && alert->isVisible())
            alerts.append(alert);
    return alerts;
}

QString alertText(const VEXAlertView *alert)
{
    QStringList texts;
    for (const QLabel *label : alert->findChildren<QLabel *>())
        texts.append(label->text());
    return texts.join(QLatin1Char('|'));
}

// A plain coloured window that stands in for one that covers the main window.
std::unique_ptr<QWidget> standIn(const QColor &color, const QRect &geometry)
{
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(geometry);
    window->show();
    return window;
}

// Follows the alerts while a step runs: counts every one that opens, closes any beyond the
// first (a second box would otherwise hold the test in its loop), and once the first has been
// open for a while runs the checks on it and answers it; later ones are closed too.
class AlertWatch
{
public:
    std::function<void()> whileOpen;           // soon after the first alert opened
    std::function<void(VEXAlertView *)> check; // after it stayed open long enough for a second one
    int opened = 0;
    QStringList texts; // of every alert that opened
    bool answered = false;
    QString text;

    AlertWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(20);
    }

private:
    void tick()
    {
        // The checks wait for the screen: a tick inside that wait does nothing.
        if (m_busy)
            return;
        m_busy = true;
        step();
        m_busy = false;
    }

    void step()
    {
        for (VEXAlertView *alert : shownAlerts()) {
            if (!m_seen.contains(alert)) {
                m_seen.append(alert);
                ++opened;
                texts.append(alertText(alert));
            }
            if (alert != m_first && (m_first || answered)) {
                alert->reject();
                continue;
            }
            if (!m_first && !answered) {
                m_first = alert;
                text = alertText(alert);
                m_clock.start();
            }
        }
        if (!m_first || answered)
            return;
        if (whileOpen && m_clock.elapsed() > 400) {
            whileOpen();
            whileOpen = nullptr;
        }
        if (m_clock.elapsed() > 3000) {
            if (check)
                check(m_first);
            answered = true;
            m_first->accept();
        }
    }

    QTimer m_timer;
    bool m_busy = false;
    QList<QPointer<VEXAlertView>> m_seen;
    QPointer<VEXAlertView> m_first;
    QElapsedTimer m_clock;
};

class DiskSpace : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(vex::test::openBundleModule("rir-image-source"));
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs as the recording folder needs root";
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "which window is in front needs an X server (run under xvfb-run)";
        recordings = folder.filePath("recordings");
        ASSERT_TRUE(QDir().mkpath(recordings));
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        writeFile(collectionPath, R"({"current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 320, "height": 240}}]})");
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                                 "OutputCY=240\nFPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n"
                                 "[SimpleOutput]\nFilePath=%1\nRecFormat2=mkv\nRecQuality=Small\nVBitrate=600\n"
                                 "RecEncoder=x264\n")
                      .arg(recordings)
                      .toUtf8());
        g_events.clear();
    }

    void TearDown() override
    {
        covers.clear();
        if (window) {
            rir_frontend_remove_event_callback(recordEvent, nullptr);
            window->ClearSceneData();
            window.reset();
        }
        if (global)
            vex::test::closeGlobalConfig(global);
        if (mounted)
            ::umount2(QFile::encodeName(recordings).constData(), MNT_DETACH);
    }

    // The recording folder becomes a tmpfs of that many MiB.
    void mountRecordings(int mib)
    {
        const QByteArray options = QByteArray("size=") + QByteArray::number(mib) + "m";
        if (::mount("tmpfs", QFile::encodeName(recordings).constData(), "tmpfs", 0, options.constData()) != 0)
            GTEST_SKIP() << "no tmpfs could be mounted as the recording folder: " << std::strerror(errno);
        mounted = true;
    }

    // The main window, with the wizard's and a notice's stand-ins over its middle.
    void openWindow()
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        rir_frontend_add_event_callback(recordEvent, nullptr);
        window->resize(1000, 900);
        window->move(0, 0);
        window->show();
        window->ControlsDock()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Over the middles of the window and of the screen, where an alert opens.
        covers.push_back(standIn(kWizardColor, QRect(200, 150, 1400, 750)));
        covers.push_back(standIn(kNoticeColor, QRect(650, 330, 620, 420)));
        for (const auto &cover : covers)
            ASSERT_TRUE(QTest::qWaitForWindowExposed(cover.get()));
    }

    // The windows that covered the alert come forward again, and a new one shows, as the wizard
    // and the network notice did while the alert was open.
    void coversComeForward()
    {
        for (const auto &cover : covers)
            cover->raise();
        covers.push_back(standIn(kNoticeColor, QRect(760, 420, 400, 240)));
    }

    void clickRecord()
    {
        auto *button = window->ControlsDock()->findChild<QPushButton *>(QStringLiteral("recordButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The whole screen as the user sees it; the count of the covers' pixels inside the alert.
    int coveredPixels(const VEXAlertView *alert, const char *name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(300);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
        const QRect area = alert->frameGeometry().intersected(screen.rect());
        int covered = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = screen.pixelColor(x, y);
                covered += pixel == kWizardColor || pixel == kNoticeColor;
            }
        return covered;
    }

    QTemporaryDir folder;
    QString recordings;
    QString collectionPath;
    config_t *global = nullptr;
    bool mounted = false;
    std::unique_ptr<ProductWindow> window;
    std::vector<std::unique_ptr<QWidget>> covers;
};

const QString kNoSpace = QStringLiteral("There is not enough space on the disk.");

TEST_F(DiskSpace, AStartWithTooLittleRoomIsRefusedWithOneAlertInFrontOfEveryWindow)
{
    mountRecordings(20);
    if (IsSkipped())
        return;
    openWindow();
    AlertWatch watch;
    watch.whileOpen = [this] { coversComeForward(); };
    int covered = -1;
    watch.check = [&](VEXAlertView *alert) { covered = coveredPixels(alert, "disk_space_start_refused"); };
    clickRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.answered; }, 30000)) << "no alert";
    QTest::qWait(1500);
    EXPECT_TRUE(watch.text.contains(kNoSpace)) << watch.text.toStdString();
    EXPECT_EQ(watch.opened, 1) << watch.texts.join(" / ").toStdString();
    EXPECT_EQ(covered, 0) << "the alert lies under another window: see disk_space_start_refused.png";
    EXPECT_FALSE(window->OutputHandler().RecordingActive());
    EXPECT_TRUE(QDir(recordings).entryList(QDir::Files).isEmpty()) << "no recording file was begun";
}

TEST_F(DiskSpace, AFullDiskStopsTheRecordingOnceAndTheStopIsCompleteBeforeTheAlertIsAnswered)
{
    mountRecordings(64);
    if (IsSkipped())
        return;
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    clickRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return outputs->fileOutput && rir_output_get_total_frames(outputs->fileOutput) >= 20; }, 20000));
    QSignalSpy stopped(window.get(), &RIRBasic::RecordingStopped);
    g_events.clear();

    AlertWatch watch;
    watch.whileOpen = [this] { coversComeForward(); };
    int covered = -1;
    bool stoppedWhileOpen = false;
    bool stoppedEventWhileOpen = false;
    QString buttonWhileOpen;
    watch.check = [&](VEXAlertView *alert) {
        stoppedWhileOpen = !outputs.RecordingActive() && stopped.count() == 1;
        stoppedEventWhileOpen =
            std::count(g_events.begin(), g_events.end(), int(RIR_FRONTEND_EVENT_RECORDING_STOPPED)) == 1;
        auto *button = window->ControlsDock()->findChild<QPushButton *>(QStringLiteral("recordButton"));
        buttonWhileOpen = button ? button->text() : QString();
        covered = coveredPixels(alert, "disk_space_full_while_recording");
    };

    // The disk fills up to its last byte.
    {
        QFile filler(recordings + QStringLiteral("/filler.bin"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.answered; }, 30000)) << "no alert";
    QTest::qWait(2000);
    EXPECT_TRUE(watch.text.contains(kNoSpace)) << watch.text.toStdString();
    EXPECT_EQ(watch.opened, 1) << "one alert, not one from the disk check and one from the stop: "
                               << watch.texts.join(" / ").toStdString();
    EXPECT_TRUE(stoppedWhileOpen) << "the recording had not stopped while its alert was open";
    EXPECT_TRUE(stoppedEventWhileOpen) << "the modules heard of the stop only once the alert was answered";
    EXPECT_EQ(buttonWhileOpen, QTStr("Basic.Main.StartRecording"));
    EXPECT_EQ(covered, 0) << "the alert lies under another window: see disk_space_full_while_recording.png";
    EXPECT_EQ(stopped.count(), 1);
}

// The output's own stop for the full disk reaches the window before the disk check notices: the
// check stops with it, so that it does not add its box, and the stop ends before the alert opens.
TEST_F(DiskSpace, AnOutputStoppedForAFullDiskHasOneAlertOnceItsStopIsComplete)
{
    mountRecordings(64);
    if (IsSkipped())
        return;
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    clickRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    QSignalSpy stopped(window.get(), &RIRBasic::RecordingStopped);
    g_events.clear();

    AlertWatch watch;
    bool stoppedEventWhileOpen = false;
    int openedWhileOpen = 0;
    watch.check = [&](VEXAlertView *) {
        stoppedEventWhileOpen =
            std::count(g_events.begin(), g_events.end(), int(RIR_FRONTEND_EVENT_RECORDING_STOPPED)) >= 1;
        openedWhileOpen = watch.opened;
    };
    {
        QFile filler(recordings + QStringLiteral("/filler.bin"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // What the output's wrapper calls when the core reports the failed write.
    window->RecordingStop(RIR_OUTPUT_NO_SPACE, QStringLiteral("No space left on device"));
    // The stop went through to the modules before the call came back; no box held it.
    const bool heardBeforeAnswer =
        !watch.answered && std::count(g_events.begin(), g_events.end(), int(RIR_FRONTEND_EVENT_RECORDING_STOPPED)) == 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.answered; }, 30000)) << "no alert";
    QTest::qWait(1500);
    EXPECT_TRUE(watch.text.contains(kNoSpace)) << watch.text.toStdString();
    EXPECT_EQ(openedWhileOpen, 1) << "the disk check added its box: " << watch.texts.join(" / ").toStdString();
    EXPECT_TRUE(heardBeforeAnswer) << "the modules heard of the stop only once the alert was answered";
    EXPECT_TRUE(stoppedEventWhileOpen);
    EXPECT_GE(stopped.count(), 1);

    // The output itself still ran (its own stop, which the call above stood for, had not come):
    // it ends now; the watch closes what it reports.
    window->StopRecording();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 20000));
    QTest::qWait(1500);
}

} // namespace
