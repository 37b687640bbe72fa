// The program's desktop layer on Linux.
#include <platform.h>
#include <process-start.h>

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

TEST(Platform, DataFilesAreFoundInTheBundle)
{
    QString path;
    EXPECT_TRUE(GetDataFilePath("locale", path));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/data/vexil-studio/locale"))) << path.toStdString();
    EXPECT_FALSE(GetDataFilePath("no-such-file.json", path));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/data/vexil-studio/no-such-file.json"))) << "filled in either way";
    EXPECT_TRUE(isInBundle());
}

TEST(Platform, AlwaysOnTopFollowsTheWindowHint)
{
    QWidget window;
    EXPECT_FALSE(IsAlwaysOnTop(&window));
    SetAlwaysOnTop(&window, false); // never on top: stays normal, and is shown
    EXPECT_FALSE(IsAlwaysOnTop(&window));
    EXPECT_TRUE(window.isVisible());
    SetAlwaysOnTop(&window, true);
    EXPECT_TRUE(IsAlwaysOnTop(&window));
    SetAlwaysOnTop(&window, false);
    EXPECT_FALSE(IsAlwaysOnTop(&window));
    EXPECT_FALSE(IsAlwaysOnTop(nullptr));
}

TEST(Platform, PermissionsAreAnsweredAndOtherTypesAreUndetermined)
{
    for (MacPermissionType type : {kAudioDeviceAccess, kVideoDeviceAccess, kScreenCapture, kAccessibility}) {
        const MacPermissionStatus status = CheckPermissionWithPrompt(type, false);
        EXPECT_TRUE(status == kPermissionAuthorized || status == kPermissionDenied) << type;
    }
    EXPECT_EQ(CheckPermissionWithPrompt(MacPermissionType(9), true), kPermissionNotDetermined);
    EXPECT_FALSE(SetDisplayAffinitySupported());
    EnableOSXVSync(false); // no switch here: repeated calls do nothing
    EnableOSXVSync(true);
}

// Root's process runs the browser engine without its sandbox; another user's never does, even
// when started from root's.
TEST(Platform, OnlyRootTurnsTheBrowserSandboxOff)
{
    EXPECT_TRUE(vex_browser_sandbox_off_for(0));
    EXPECT_FALSE(vex_browser_sandbox_off_for(1000));
    if (::geteuid() != 0)
        GTEST_SKIP() << "the other user's case needs a start as root";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        vex_prepare_browser_sandbox();
        ::_exit(::getenv("QTWEBENGINE_DISABLE_SANDBOX") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: turned off for another user; 2: could not become another user";

    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    vex_prepare_browser_sandbox();
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
}
