// The program's desktop layer on Linux.
#include <platform.h>

#include <gtest/gtest.h>

#include <QWidget>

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
