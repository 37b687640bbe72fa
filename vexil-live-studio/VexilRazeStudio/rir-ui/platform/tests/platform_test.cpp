// The program's desktop layer on Linux.
#include <platform.h>
#include <process-start.h>

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Needs the test program to run from a bundle that has the locale entry in its data folder.
TEST(Platform, DataFilesAreFoundInTheBundle)
{
    QString path;
    EXPECT_TRUE(GetDataFilePath("locale", path));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/data/vexil-studio/locale"))) << path.toStdString();
    EXPECT_FALSE(GetDataFilePath("no-such-file.json", path));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/data/vexil-studio/no-such-file.json"))) << "filled in either way";
    EXPECT_TRUE(isInBundle());
}

// The test never calls show() itself, so the visibility checked after the first call comes from
// SetAlwaysOnTop.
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
    // Whether the answer is authorised or denied depends on the machine, so both pass; an
    // undetermined answer for one of these four types fails.
    for (MacPermissionType type : {kAudioDeviceAccess, kVideoDeviceAccess, kScreenCapture, kAccessibility}) {
        const MacPermissionStatus status = CheckPermissionWithPrompt(type, false);
        EXPECT_TRUE(status == kPermissionAuthorized || status == kPermissionDenied) << type;
    }
    // The enum has int as its fixed underlying type, so 9 is a valid value that matches no
    // enumerator.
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
    // Giving up root cannot be undone in a process, so a child does it and reports through its
    // exit code while the parent stays root for the last check.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        // The group goes first: once the user id is no longer root's, the process may not change
        // its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        vex_prepare_browser_sandbox();
        ::_exit(::getenv("QTWEBENGINE_DISABLE_SANDBOX") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: turned off for another user; 2: could not become another user";

    // The child's changes to its environment do not reach the parent. Clearing the variable here
    // makes sure that the "1" read below was set by the call.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    vex_prepare_browser_sandbox();
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
}

// Memory freed in small blocks below one still in use stays with the allocator until given back.
TEST(Platform, TheStartsFreedMemoryGoesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory in its own quarantine";
#endif
    // 64 * 1024 blocks of 1024 bytes make 64 MiB. Blocks this small come from the allocator's heap
    // and not from mappings of their own, which would return to the system as soon as they are
    // freed.
    static std::vector<char *> blocks(64 * 1024);
    volatile int sum = 0;
    for (char *&block : blocks) {
        block = static_cast<char *>(std::malloc(1024));
        // Writing to each block makes its pages resident; untouched memory would not show in the
        // figure that is compared. The volatile sum keeps the reads from being optimised away.
        std::memset(block, 1, 1024);
        sum = sum + block[512];
    }
    // Allocated last and still in use, this block keeps the free calls from simply shrinking the
    // heap from its top.
    char *kept = static_cast<char *>(std::malloc(1024));
    kept[0] = char(sum);
    for (char *block : blocks)
        std::free(block);
    // The bound is 16 MiB of the 64, which leaves room for pages the allocator keeps and for other
    // changes in resident memory.
    EXPECT_GT(vex_give_back_start_memory(), 16 * 1024) << "kB of the 64 MiB freed";
    EXPECT_LT(vex_give_back_start_memory(), 1024) << "little is left to give back";
    std::free(kept);
}
