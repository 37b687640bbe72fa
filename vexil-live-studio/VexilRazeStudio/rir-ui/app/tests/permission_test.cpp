// Capture permissions: the permission each source type needs, what this
// desktop answers for it, and the alert that a refused one shows.
#include "modal-answer.h"

#include <VEXPermissionHelper.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-test-log-lines.h>

#include <gtest/gtest.h>
#include <QTest>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

using Helper = VEXPermissionHelper;

// A device folder of the test's own: nodes are plain files with the modes given.
struct Devices
{
    QTemporaryDir folder;
    // The helper's device folder is global state, so from here until the destructor runs, camera
    // and sound checks look in the temporary folder and not at the machine's own devices.
    Devices() { Helper::setDeviceFolder(folder.path()); }
    ~Devices() { Helper::setDeviceFolder(QStringLiteral("/dev")); }
    // Makes one node. The mode is set after the file is closed and through chmod, so the umask
    // cannot trim it and even a node with mode 0000 can still be created first.
    void add(const QString &name, mode_t mode)
    {
        // A name may hold a subfolder: "snd/pcmC0D0c" needs "snd" to exist before the file can be
        // opened for writing.
        QDir().mkpath(QFileInfo(folder.filePath(name)).path());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(file.fileName().toLocal8Bit().constData(), mode);
    }
};

// Root passes the mode bits of a file, so tests that rely on a refused node have to ask this
// first. The effective user id is what the kernel compares.
bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

TEST(Permission, EachSourceTypeNeedsItsOwnPermission)
{
    // Each row pairs a source id with the type its prefix selects. An id with no known prefix, the
    // empty id and one with a different first letter all end in None.
    const std::pair<const char *, Helper::AVType> cases[] = {
        {"av_capture_input_v2", Helper::Video},
        {"vexil_lens_mobile", Helper::LensMobile}, // the longer prefix wins
        {"vexil_lens", Helper::Lens},
        {"coreaudio_input_capture", Helper::Audio},
        {"coreaudio_output_capture", Helper::Audio},
        {"sck_audio_capture", Helper::Audio},
        {"display_capture", Helper::Screen},
        {"window_capture", Helper::Screen},
        {"screen_capture", Helper::Screen},
        {"image_source", Helper::None},
        {"", Helper::None},
        {"Display_capture", Helper::None}, // prefixes are case-sensitive
    };
    for (const auto &[id, type] : cases) {
        // Starts at a type that no row expects, so reading None below shows that the check wrote
        // its out parameter.
        Helper::AVType found = Helper::ScreenAudio;
        EXPECT_EQ(Helper::typeOfSourceId(id), type) << id;
        // Rows that need a permission are left out here because their answer depends on the
        // devices and display of the machine; a source that needs none must be allowed everywhere.
        if (type == Helper::None) {
            EXPECT_EQ(Helper::checkPermissionWithSource(QString::fromUtf8(id), found), Helper::Allowed) << id;
            EXPECT_EQ(found, Helper::None) << id;
        }
    }
    // Starts at Video to show that a null source resets the type to None. The cast on the null
    // pointer picks the source overload over the one that takes an id string.
    Helper::AVType type = Helper::Video;
    EXPECT_EQ(Helper::checkPermissionWithSource(static_cast<rir_source_t *>(nullptr), type), Helper::Allowed);
    EXPECT_EQ(type, Helper::None);
}

TEST(Permission, CameraAndMicrophoneFollowTheDevicesTheUserMayOpen)
{
    // Takes the sound server out of the picture: without PULSE_SERVER and with a runtime folder
    // that does not exist, the microphone answer rests on the device folder.
    qunsetenv("PULSE_SERVER");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent-runtime");
    Helper::AVType type = Helper::None;
    {
        // An empty folder means there is no device to be refused, so both answers are Allowed. The
        // block scope puts the folder back before the next case sets its own.
        Devices none;
        EXPECT_EQ(Helper::checkPermissionWithSource(QStringLiteral("av_capture_input_v2"), type), Helper::Allowed)
            << "no camera: nothing to allow";
        EXPECT_EQ(Helper::getAudioPermissonStatus(nullptr, nullptr), Helper::Allowed);
    }
    {
        Devices usable;
        // Mode 0666 lets any user open the node, so this half passes for root and for a normal
        // user alike. Cameras sit directly in the folder, sound nodes under snd.
        usable.add("video0", 0666);
        usable.add("snd/pcmC0D0c", 0666);
        EXPECT_EQ(Helper::checkPermissionWithSource(QStringLiteral("vexil_lens"), type), Helper::Allowed);
        // The camera-effects source is checked against the camera node but keeps its own type,
        // which later picks the text of its alert.
        EXPECT_EQ(type, Helper::Lens);
        EXPECT_EQ(Helper::checkPermissionWithSource(QStringLiteral("coreaudio_input_capture"), type), Helper::Allowed);
    }
}

TEST(Permission, DevicesTheUserMayNotOpenAreDenied)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root may open every node, so a refused one cannot be shown";
    qunsetenv("PULSE_SERVER");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent-runtime");
    Devices refused;
    // The test's user owns the file, so 0600 would still let it open the node; the chmod that
    // follows takes that last right away.
    refused.add("video0", 0600);
    ::chmod(refused.folder.filePath("video0").toLocal8Bit().constData(), 0000);
    refused.add("snd/pcmC0D0c", 0000);
    EXPECT_EQ(Helper::getVideoPermissonStatus(nullptr, nullptr), Helper::Denied);
    EXPECT_EQ(Helper::getAudioPermissonStatus(nullptr, nullptr), Helper::Denied);
    // The sound node is still refused here. A named sound server outweighs it, and the same call
    // turns from Denied to Allowed.
    qputenv("PULSE_SERVER", "unix:/run/pulse");
    EXPECT_EQ(Helper::getAudioPermissonStatus(nullptr, nullptr), Helper::Allowed) << "the sound server is reachable";
    // The environment is shared by the whole process, so the variable must not reach later tests,
    // where it would hide a refused node.
    qunsetenv("PULSE_SERVER");
}

TEST(Permission, ScreenCaptureNeedsAnX11Display)
{
    // Kept so that the real display can be put back at the end; other tests in this process read
    // the same variable.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":7");
    // The answer follows the variable: with DISPLAY set it is Allowed, and once it is removed in a
    // Wayland session the window source below is Denied.
    EXPECT_EQ(Helper::getScreenRecordPermissonStatus(), Helper::Allowed);
    qunsetenv("DISPLAY");
    qputenv("XDG_SESSION_TYPE", "wayland");
    Helper::AVType type = Helper::None;
    EXPECT_EQ(Helper::checkPermissionWithSource(QStringLiteral("window_capture"), type), Helper::Denied);
    EXPECT_EQ(type, Helper::Screen);
    qunsetenv("XDG_SESSION_TYPE");
    qputenv("DISPLAY", display);
}

// Each check logs its answer alone, in the words the log readers look for.
TEST(Permission, EachCheckLogsItsAnswer)
{
    // Declared before the log starts, so the collector outlives the log's cleanup at the end of
    // the test.
    vex::test::LogLines lines;
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "permission");
    qunsetenv("PULSE_SERVER");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent-runtime");
    const QByteArray display = qgetenv("DISPLAY");
    Devices usable;
    // The camera can be opened and no sound node exists, so the first two cases both log
    // Authorized, one for a usable device and one for no device at all.
    usable.add("video0", 0666);
    struct Case
    {
        const char *what;
        std::function<void()> check;
        const char *line;
    };
    // The cases run in this order and share the environment: the third removes DISPLAY and the
    // fourth sets it again. The real value comes back after the loop.
    const Case cases[] = {
        {"camera", [] { Helper::getVideoPermissonStatus(nullptr, nullptr); }, "mac permission check video: Authorized"},
        {"microphone without devices", [] { Helper::getAudioPermissonStatus(nullptr, nullptr); },
         "mac permission check audio: Authorized"},
        {"screen without a display",
         [] {
             qunsetenv("DISPLAY");
             Helper::getScreenRecordPermissonStatus();
         },
         "mac permission check screen record: Denied"},
        {"screen on a display",
         [] {
             qputenv("DISPLAY", ":7");
             Helper::getScreenRecordPermissonStatus();
         },
         "mac permission check screen record: Authorized"},
    };
    for (const Case &c : cases) {
        // Drops the lines of earlier checks, so the count below belongs to this check alone.
        lines.clear();
        c.check();
        // Fatal on purpose of the next line: first() on an empty list would be invalid, so the
        // test has to stop here when nothing was logged.
        ASSERT_EQ(lines.count(QStringLiteral("mac permission check")), 1) << c.what;
        EXPECT_EQ(lines.matching(QStringLiteral("mac permission check")).first(), QString::fromUtf8(c.line)) << c.what;
    }
    qputenv("DISPLAY", display);
    vex_log_cleanup();
}

TEST(Permission, OnlyARefusedPermissionShowsTheAlertAndDoneFollowsEitherButton)
{
    int done = 0;
    int alerts = 0;
    // Neither state counts as a refusal. No answer is installed for a modal here, and the callback
    // must not run, because it belongs to the closing of an alert.
    for (Helper::AVStatus status : {Helper::Allowed, Helper::NotDetermined}) {
        Helper::showPermissionAlertIfNeeded(Helper::Video, status, nullptr, [&] { ++done; });
        EXPECT_EQ(done, 0) << status;
    }
    // A refusal without a permission type has nothing to tell the user, so it shows no alert and
    // leaves done at 0.
    Helper::showPermissionAlertIfNeeded(Helper::None, Helper::Denied, nullptr, [&] { ++done; });
    EXPECT_EQ(done, 0);

    // The desktop's settings program: a stand-in that notes the panel it was asked for.
    QTemporaryDir programs;
    const QString asked = programs.filePath(QStringLiteral("asked.txt"));
    QFile script(programs.filePath(QStringLiteral("gnome-control-center")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script appends its arguments to asked.txt, so a call with "camera" leaves the line
    // "camera", and the mere existence of the file shows that the program was started.
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> %1\n").arg(asked).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // PATH holds this one folder, so a settings program installed on the machine cannot be found.
    // The script still works, as it names its shell by absolute path and echo is built into the
    // shell.
    qputenv("PATH", programs.path().toUtf8());

    struct Case
    {
        Helper::AVType type;
        Helper::AVStatus status;
        QDialogButtonBox::StandardButton press;
        const char *textStart;
        bool settings; // the desktop has a settings window for it: Open is offered
        // The argument the script must receive, or null where the pressed button must not start
        // it.
        const char *panel;
    };
    const Case cases[] = {
        {Helper::Lens, Helper::Denied, QDialogButtonBox::Open, "The camera-effects source cannot use the camera", true,
         "camera"},
        {Helper::Audio, Helper::Restricted, QDialogButtonBox::Open, "VexilRazeStudio cannot use the microphone", true,
         "microphone"},
        {Helper::Video, Helper::Denied, QDialogButtonBox::Ok, "VexilRazeStudio cannot use the camera", true, nullptr},
        {Helper::ScreenAudio, Helper::Denied, QDialogButtonBox::Ok, "VexilRazeStudio cannot capture the system", false,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Existence of the file is the signal and the script appends, so a leftover from the
        // previous row would give a false answer.
        QFile::remove(asked);
        QString text;
        QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton;
        bool openOffered = false;
        // The answer is installed before the alert is requested, because the request returns after
        // the alert has been closed.
        apptest::answerNextModal<VEXAlertView>(
            [&](VEXAlertView *view) {
                text = view->messageLabel()->text();
                for (QAbstractButton *button : view->buttonBox()->buttons()) {
                    if (auto *push = qobject_cast<QPushButton *>(button); push && push->isDefault())
                        defaultButton = view->buttonBox()->standardButton(button);
                }
                openOffered = view->buttonBox()->button(QDialogButtonBox::Open) != nullptr;
                // Clicked last: the click closes the alert, so its text and buttons are read
                // before it.
                view->buttonBox()->button(c.press)->click();
            },
            &alerts);
        const int before = done;
        Helper::showPermissionAlertIfNeeded(c.type, c.status, nullptr, [&] { ++done; });
        // Done has already run when the call returns, exactly once, whether Open or Ok was
        // pressed.
        EXPECT_EQ(done, before + 1);
        // Accepts the English sentence or the bare text key, so the result does not depend on a
        // translation being loaded.
        EXPECT_TRUE(text.startsWith(c.textStart) || text == Helper::alertKey(c.type)) << text.toStdString();
        EXPECT_EQ(openOffered, c.settings);
        EXPECT_EQ(defaultButton, c.settings ? QDialogButtonBox::Open : QDialogButtonBox::Ok);
        if (c.panel) {
            // The settings program is a separate process that may finish after the alert's call
            // returns, so its file is polled for up to five seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(asked); }, 5000));
            QFile file(asked);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().trimmed(), QByteArray(c.panel));
        } else {
            // Something that must not happen cannot be waited for; the pause gives a wrongly
            // started program time to leave its file.
            QTest::qWait(200);
            EXPECT_FALSE(QFile::exists(asked)) << "nothing opened";
        }
    }
    // Without a settings program the camera's alert only says what to change.
    qputenv("PATH", QTemporaryDir().path().toUtf8());
    // Starts at true, so the false expected below also shows that the alert appeared. PATH now
    // names a temporary folder that was removed when its statement ended.
    bool openOffered = true;
    apptest::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *view) {
            openOffered = view->buttonBox()->button(QDialogButtonBox::Open) != nullptr;
            view->buttonBox()->button(QDialogButtonBox::Ok)->click();
        },
        &alerts);
    // The callback is empty here, so closing the alert has to work without one.
    Helper::showPermissionAlertIfNeeded(Helper::Video, Helper::Denied, nullptr, {});
    EXPECT_FALSE(openOffered);
    qputenv("PATH", path);
    // Four rows of the table plus the alert without a settings program.
    EXPECT_EQ(alerts, 5);
}
