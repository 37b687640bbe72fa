// Which picture a platform or channel shows, and loading picture files.
#include <channel-data.h>
#include <channel-images.h>
#include <channels-resources.h>

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>
#include <vex-frontend-paths.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace channel_data;

namespace {

// Makes the parent folders first, since QFile::open creates a file but no folder. The one byte
// written is no picture, so this suits path look-ups, not loading. ASSERT_TRUE leaves just this
// function: after a failure the calling test runs on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(ChannelImages, APolicyIconIsFoundInItsFolderAndANameLeavingItIsRefused)
{
    vex_set_config_path(GetAppConfigPath);
    const QString library = vex_get_user_path(QStringLiteral("VexilRazeStudio/resources/library/library_Policy_PC"));
    touch(library + QStringLiteral("/images/twitch-tag.png"));
    // Really exists, one level above the library folder, so the names below are refused for
    // leaving that folder, not for want of a file: images/../../outside.png climbs from images to
    // the library folder, then out to this file.
    touch(library + QStringLiteral("/../outside.png"));
    EXPECT_EQ(getDynamicChannelIcon(QStringLiteral("images/twitch-tag.png")),
              library + QStringLiteral("/images/twitch-tag.png"));
    for (const QString &name :
         {QStringLiteral("../outside.png"), QStringLiteral("images/../../outside.png"), QStringLiteral("/etc/hostname"),
          QStringLiteral("images//x.png"), QStringLiteral("images\\..\\..\\outside.png"), QString()})
        EXPECT_TRUE(getDynamicChannelIcon(name).isEmpty()) << name.toStdString();
    // The folder the policy library unpacks into, and the business icons are written to, is found
    // too, and first.
    const QString unpacked = vex_get_user_path(QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC"));
    touch(unpacked + QStringLiteral("/images/B2B_U2hvcA==_tagIcon.png"));
    EXPECT_EQ(getDynamicChannelIcon(QStringLiteral("images/B2B_U2hvcA==_tagIcon.png")),
              unpacked + QStringLiteral("/images/B2B_U2hvcA==_tagIcon.png"));
    // The same relative name now exists in both folders. The answer moves from the folder expected
    // earlier to this one, so the earlier result must not be remembered.
    touch(unpacked + QStringLiteral("/images/twitch-tag.png"));
    EXPECT_EQ(getDynamicChannelIcon(QStringLiteral("images/twitch-tag.png")),
              unpacked + QStringLiteral("/images/twitch-tag.png"));
    // A copy of twitch-tag.png left here would win on the next run and break the first
    // expectation, which wants the other folder's file.
    QDir(unpacked).removeRecursively();
}

TEST(ChannelImages, TheResourceSearchGoesByNameOrderIntoFoldersIgnoringCase)
{
    QTemporaryDir root;
    // This match lies one folder deeper than the one in b, so a search going level by level would
    // return b's file instead.
    touch(root.filePath(QStringLiteral("a/deep/ORBINTV-profile.svg")));
    touch(root.filePath(QStringLiteral("b/orbintv-profile.png")));
    touch(root.filePath(QStringLiteral("c.txt")));
    EXPECT_EQ(findFileInResources(root.path(), QStringLiteral("orbintv.*profile")),
              root.filePath(QStringLiteral("a/deep/ORBINTV-profile.svg")));
    EXPECT_TRUE(findFileInResources(root.path(), QStringLiteral("nothing")).isEmpty());

    // Without a policy entry: no tag picture at all, the default for the others.
    EXPECT_TRUE(getPlatformImageFromName(QStringLiteral("No Such"), TagIcon, QStringLiteral("x-"), {}).isEmpty());
    EXPECT_EQ(getPlatformImageFromName(QStringLiteral("No Such"), DashboardButtonIcon, QStringLiteral("x-"), {}),
              g_dashboardButtonIcon);
    EXPECT_TRUE(getChatIcon(QStringLiteral("No Such"), ChatIconOnNormal, QString()).isEmpty());
}

// The pictures a look-up falls back to are in the resources and draw: a path to
// nothing leaves the button or logo that shows it empty.
TEST(ChannelImages, EveryDefaultPictureIsInTheResourcesAndLoads)
{
    // A Qt resource path exists once its data is registered, so this precedes the first check.
    vex_channels_init_resources();
    for (const QString &path :
         {g_tagIcon, g_dashboardButtonIcon, g_addChannelButtonIcon, g_addChannelButtonConnectedIcon,
          g_channelSettingBigIcon, g_defaultHeaderIcon, g_defualtPlatformIcon, g_defualtPlatformSmallIcon}) {
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        QPixmap pixmap;
        loadPixmap(pixmap, path, QSize(48, 48));
        EXPECT_FALSE(pixmap.isNull()) << path.toStdString();
    }
    // A platform without a picture of its own for the channel settings' guide gets the default one.
    EXPECT_EQ(getPlatformImageFromName(QStringLiteral("Custom RTMP"), ChannelSettingBigIcon, QStringLiteral("addch-"),
                                       QStringLiteral("-large")),
              g_channelSettingBigIcon);
}

TEST(ChannelImages, AChannelsPicturesAndAFileLoad)
{
    // A marker text tells outputs left untouched from outputs cleared: for an unknown channel the
    // caller's values stay.
    QString user = QStringLiteral("kept"), badge = QStringLiteral("kept");
    getComplexImageOfChannel(QStringLiteral("{nobody}"), TagIcon, user, badge, {}, {});
    EXPECT_EQ(user, QStringLiteral("kept"));
    EXPECT_EQ(badge, QStringLiteral("kept"));

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap custom = createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, {});
    store->addChannelInfo(custom, false);
    getComplexImageOfChannel(custom.value(g_channelUUID).toString(), TagIcon, user, badge, {}, {});
    EXPECT_EQ(badge, g_defualtPlatformSmallIcon);
    EXPECT_FALSE(user.isEmpty());
    // The store is shared through getInstance, so the channel would stay for later tests. The
    // checks above are EXPECT, not ASSERT, so a failed one still reaches this line.
    store->clearAll();

    QTemporaryDir folder;
    const QString svg = folder.filePath(QStringLiteral("icon.SVG"));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)");
    // Writes are buffered; closing puts them on disk before loadPixmap reads the path.
    file.close();
    QPixmap pixmap;
    // Square source, oblong target: keeping the proportions would give 20x20 instead of 40x20.
    loadPixmap(pixmap, svg, QSize(40, 20));
    EXPECT_EQ(pixmap.size(), QSize(40, 20)) << "drawn at the size asked, whatever the suffix's case";
    // The pixmap still holds the 40x20 picture, so an empty path has to reset it, not just return.
    loadPixmap(pixmap, QString(), QSize(4, 4));
    EXPECT_TRUE(pixmap.isNull());
}

} // namespace
