// The toolbars of the product's own sources: the timer's buttons follow what the timer
// answers and its notifications, the region capture stores a region, the chat template
// offers its resize button.
#include "preview-test-support.h"

#include <VEXRegionCapture.h>
#include <own-source-toolbars.h>

#include <rir/rir-source-info.h>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vex-x-test-pointer.h>

#include <string>
#include <vector>

namespace {

// A timer source of the tests: it records the commands and answers its state.
struct TimerState
{
    // Method names in the order they arrive, commands and questions alike, from every source of
    // this type.
    std::vector<std::string> calls;
    // One state for all sources of the type, not one for each.
    bool started = false;
};
// Global because the callbacks below are plain function pointers: their lambdas can capture
// nothing, so they have no way to reach a fixture.
TimerState g_timer;

void RegisterTimerType()
{
    // The fixture calls this before each test, while the type is to be registered once in the
    // process.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Zeroed, so a callback that is not set below is null.
    rir_source_info info{};
    info.id = "vexil_timer_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Timer"; };
    // The int holds nothing of use; it gives each source a data pointer of its own. The destroy
    // callback has to delete it as the same type.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 16u; };
    info.get_height = [](void *) { return 16u; };
    vex_source_info ext{};
    // The command is recorded first, then changes the state. A method other than the two named
    // here is recorded and changes nothing.
    ext.set_private_data = [](void *, rir_data_t *params) {
        const std::string method = rir_data_get_string(params, "method");
        g_timer.calls.push_back(method);
        if (method == "start_clicked")
            g_timer.started = true;
        if (method == "cancel_clicked")
            g_timer.started = false;
    };
    // The answer is written into the object the caller passed in. The method is recorded but does
    // not select the answer, which depends on the started flag alone.
    ext.get_private_data = [](void *, rir_data_t *params) {
        g_timer.calls.push_back(rir_data_get_string(params, "method"));
        rir_data_set_string(params, "start_text", g_timer.started ? "Pause" : "Start");
        rir_data_set_string(params, "cancel_text", "Reset");
        rir_data_set_bool(params, "start_state", true);
        rir_data_set_bool(params, "cancel_state", g_timer.started);
        rir_data_set_bool(params, "start_highlight", g_timer.started);
        rir_data_set_bool(params, "cancel_highlight", false);
    };
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

class OwnSourceToolbars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper ends only that helper; this wrapper makes it end SetUp
        // too.
        ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
        RegisterTimerType();
        // The state outlives each test, so calls and the started flag of the one before are
        // dropped here.
        g_timer = TimerState{};
    }
};

TEST_F(OwnSourceToolbars, TimerButtonsShowWhatTheTimerAnswers)
{
    RIRSourceAutoRelease timer(rir_source_create_private("vexil_timer_source", "timer", nullptr));
    // Same type, different source: its notifications must not reach the toolbar of the first.
    RIRSourceAutoRelease other(rir_source_create_private("vexil_timer_source", "other timer", nullptr));
    ASSERT_NE(timer.Get(), nullptr);
    TimerSourceToolbar toolbar(nullptr, RIRSource(timer.Get()));
    // Building the toolbar asks for the state exactly once and sends no command.
    EXPECT_EQ(g_timer.calls, (std::vector<std::string>{"get_timer_state"}));
    EXPECT_EQ(toolbar.StartButton()->text(), QStringLiteral("Start"));
    EXPECT_FALSE(toolbar.CancelButton()->isEnabled());
    EXPECT_EQ(toolbar.StartButton()->objectName(), QStringLiteral("toolBarBtn"));

    g_timer.calls.clear();
    toolbar.StartButton()->click();
    // The question has to follow the command: asked before it, the timer would still answer
    // "Start".
    EXPECT_EQ(g_timer.calls, (std::vector<std::string>{"start_clicked", "get_timer_state"}));
    EXPECT_EQ(toolbar.StartButton()->text(), QStringLiteral("Pause"));
    // The answer's start_highlight shows as the checked state of the button.
    EXPECT_TRUE(toolbar.StartButton()->isChecked());
    EXPECT_TRUE(toolbar.CancelButton()->isEnabled());

    // Notifications: only message 26 of the toolbar's own source asks again, once per notice.
    g_timer.calls.clear();
    vex_source_send_notify(other.Get(), 26, 0);
    vex_source_send_notify(timer.Get(), 25, 0);
    // Gives queued notifications the chance to arrive; without it the empty list would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(g_timer.calls.empty());
    // Changed without a command, so the toolbar still shows "Pause" and can learn of the change
    // only through a notification.
    g_timer.started = false;
    vex_source_send_notify(timer.Get(), 26, 0);
    vex_source_send_notify(timer.Get(), 26, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_timer.calls.size() >= 2; }, 2000));
    // Two notices give two questions; they are not merged into one.
    EXPECT_EQ(g_timer.calls, (std::vector<std::string>{"get_timer_state", "get_timer_state"}));
    EXPECT_EQ(toolbar.StartButton()->text(), QStringLiteral("Start"));
}

TEST_F(OwnSourceToolbars, TimerWithoutAnAnswerGetsEmptyDisabledButtons)
{
    RIRSourceAutoRelease color(previewtest::CreateColor("not a timer", 0xFF000000, 16, 16, true));
    TimerSourceToolbar toolbar(nullptr, RIRSource(color.Get()));
    EXPECT_TRUE(toolbar.StartButton()->text().isEmpty());
    EXPECT_FALSE(toolbar.StartButton()->isEnabled());
    EXPECT_FALSE(toolbar.CancelButton()->isChecked());
}

TEST_F(OwnSourceToolbars, RegionIsStoredWithBothEdgePixelsCounted)
{
    RIRSourceAutoRelease source(previewtest::CreateColor("region", 0xFF000000, 64, 48, true));
    RegionCaptureToolbar toolbar(nullptr, RIRSource(source.Get()));
    // The rows build on each other, as the source keeps its settings through the loop: the two
    // refused regions expect the 5, 5, 1, 1 left by the row before them. A QRect names its last
    // pixel, so 10 to 109 is 109 - 10 + 1 = 100 wide and 20 to 219 is 200 high.
    struct Case
    {
        QRect region;
        bool stored;
        int left, top, width, height;
    } cases[] = {
        {QRect(QPoint(10, 20), QPoint(109, 219)), true, 10, 20, 100, 200},
        {QRect(QPoint(5, 5), QPoint(5, 5)), true, 5, 5, 1, 1},
        {QRect(QPoint(30, 5), QPoint(10, 50)), false, 5, 5, 1, 1}, // right of left: nothing written
        {QRect(), false, 5, 5, 1, 1},
    };
    for (const Case &c : cases) {
        toolbar.ApplyRegion(c.region);
        rir_data_t *settings = rir_source_get_settings(source.Get());
        rir_data_t *select = rir_data_get_obj(settings, "region_select");
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(rir_data_get_int(select, "left"), c.left);
        EXPECT_EQ(rir_data_get_int(select, "top"), c.top);
        EXPECT_EQ(rir_data_get_int(select, "width"), c.width);
        EXPECT_EQ(rir_data_get_int(select, "height"), c.height);
        // The region's width lives in the nested object, so the colour source's own width of 64
        // must survive beside it.
        EXPECT_EQ(rir_data_get_int(settings, "width"), 64) << "other settings stay";
        rir_data_release(select);
        rir_data_release(settings);
    }
    // The fields are left, top, width and height. One that is not a number counts as 0, while a
    // missing field makes the whole rectangle invalid.
    EXPECT_EQ(VEXRegionCapture::ParseRegion(QStringLiteral("1|2|3|4")), QRect(1, 2, 3, 4));
    EXPECT_EQ(VEXRegionCapture::ParseRegion(QStringLiteral("x|2|3|4")), QRect(0, 2, 3, 4));
    EXPECT_FALSE(VEXRegionCapture::ParseRegion(QStringLiteral("1|2|3")).isValid());
    EXPECT_FALSE(VEXRegionCapture::ParseRegion(QString()).isValid());
}

TEST_F(OwnSourceToolbars, ChatTemplateHasItsResizeButton)
{
    RIRSourceAutoRelease source(previewtest::CreateColor("chat", 0xFF000000, 16, 16, true));
    ChatTemplateSourceToolbar toolbar(nullptr, RIRSource(source.Get()));
    auto *button = toolbar.findChild<QPushButton *>(QStringLiteral("ResizeCT"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->text().isEmpty());
    button->click(); // without a main window nothing happens
}

// The selection tool answers its region; one still open when its capture object goes is
// asked to end (it may clean up) and nothing is announced.
TEST(RegionCapture, TheToolsAnswerIsKeptAndAnOpenToolIsAskedToEnd)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Writes a shell script that can stand in for the selection tool and returns its path.
    const auto writeTool = [&folder](const char *name, const QByteArray &body) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Closed before use: the text must be complete, and Linux refuses to execute a file that
        // is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };

    VEXRegionCapture::setToolPath(writeTool("answer.sh", "echo '10|20|300|200'\n"));
    {
        VEXRegionCapture capture;
        QList<QRect> announced;
        QObject::connect(&capture, &VEXRegionCapture::selectedRegion, [&](const QRect &r) { announced.append(r); });
        EXPECT_TRUE(capture.GetSelectedRect().isNull());
        capture.StartCapture(1920, 1080);
        // The wait runs the event loop, through which the answer of the tool arrives.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.isEmpty(); }, 5000));
        EXPECT_EQ(announced.first(), QRect(10, 20, 300, 200));
        EXPECT_EQ(capture.GetSelectedRect(), QRect(10, 20, 300, 200));
    }

    const QString started = folder.filePath("started");
    const QString ended = folder.filePath("ended");
    // The trap is set before the started file appears, so once that file exists the script is
    // ready for the signal. A shell runs a trap only after its current command ends, hence the
    // short sleeps.
    VEXRegionCapture::setToolPath(writeTool(
        "open.sh", QStringLiteral("trap 'echo term > %1; exit 0' TERM\ntouch %2\nwhile true; do sleep 0.05; done\n")
                       .arg(ended, started)
                       .toUtf8()));
    // Declared outside the block so that it outlives the capture that counts into it.
    int announced = 0;
    {
        VEXRegionCapture capture;
        QObject::connect(&capture, &VEXRegionCapture::selectedRegion, [&] { ++announced; });
        capture.StartCapture(1920, 1080);
        // The block ends with the tool still in its loop, so destroying the capture is what has to
        // end it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 5000));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 0);
    QFile mark(ended);
    // Read without waiting for the file: the script must have finished its trap by the time the
    // capture is gone.
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly)) << "the tool was not asked to end";
    EXPECT_EQ(mark.readAll().trimmed(), "term");
    VEXRegionCapture::setToolPath(QString());
}

// A selection tool that cannot be started answers "nothing selected", once, so that the
// caller that waits for the answer lets its capture object go; the next start runs again.
TEST(RegionCapture, AToolThatCannotStartAnswersTheNullRectangle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    VEXRegionCapture::setToolPath(folder.filePath(QStringLiteral("missing/region-capture.exe")));
    VEXRegionCapture capture;
    QList<QRect> announced;
    QObject::connect(&capture, &VEXRegionCapture::selectedRegion, [&](const QRect &r) { announced.append(r); });
    capture.StartCapture(1920, 1080);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.isEmpty(); }, 5000));
    // Leaves time for a second, unwanted answer to show up before the count is checked.
    QTest::qWait(100);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.first().isNull());
    EXPECT_TRUE(capture.GetSelectedRect().isNull());

    const QString tool = folder.filePath(QStringLiteral("answer.sh"));
    QFile file(tool);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho '1|2|30|40'\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The capture was built before this path was set, so the path has to be looked up at each
    // start.
    VEXRegionCapture::setToolPath(tool);
    capture.StartCapture(1920, 1080);
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.size() == 2; }, 5000));
    EXPECT_EQ(announced.last(), QRect(1, 2, 30, 40));
    VEXRegionCapture::setToolPath(QString());
}

// The selector program of the bundle: a drag over the desktop is answered as the region,
// within the limits it was started with.
TEST(RegionCapture, TheSelectorProgramAnswersTheDraggedRegion)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "the selector needs an X display";
    vex::test::XTestPointer pointer;
    ASSERT_TRUE(pointer.ready()) << "no X test extension";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // The selector inherits this environment. The test's own platform was chosen when its
    // application object was created and does not change.
    qputenv("QT_QPA_PLATFORM", "xcb");
    VEXRegionCapture::setToolPath(QStringLiteral(VEX_BUNDLE_DIR "/bin/region-capture.exe"));
    struct Case
    {
        uint64_t maxWidth, maxHeight;
        QRect answer;
    };
    // Both end pixels count: 100 to 300 is 201 wide and 120 to 270 is 151 high. With a width limit
    // of 150 the region keeps its corner and its height and is cut to 150 wide.
    for (const Case &c : {Case{4096, 4096, QRect(100, 120, 201, 151)}, Case{150, 4096, QRect(100, 120, 150, 151)}}) {
        SCOPED_TRACE(c.maxWidth);
        VEXRegionCapture capture;
        QList<QRect> announced;
        QObject::connect(&capture, &VEXRegionCapture::selectedRegion,
                         [&](const QRect &region) { announced.append(region); });
        capture.StartCapture(c.maxWidth, c.maxHeight);
        // Dragged again until the selector's window is up and answers.
        for (int round = 0; round < 100 && announced.isEmpty(); ++round) {
            pointer.drag(QPoint(100, 120), QPoint(300, 270));
            QTest::qWait(200);
        }
        // However many drags were needed, one start gives one answer.
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced.first(), c.answer);
    }
    VEXRegionCapture::setToolPath(QString());
    // A variable that was not set reads as empty, and is removed again instead of being left
    // behind as an empty string.
    if (platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace
