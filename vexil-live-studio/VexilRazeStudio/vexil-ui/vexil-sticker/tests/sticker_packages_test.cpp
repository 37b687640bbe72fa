// Reaction sticker packages on disk: the two configuration formats, the videos
// made from the frame folders (with their transparency), folder names from the
// package that would leave it, the category's checks and the download cache.
#include <CategoryVexilSticker.h>
#include <VEXStickerDataHandler.h>
#include <RIRApp.h>
#include <VEXSyncServerManager.h>

#include <vex-frontend-paths.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <list>
#include <memory>
#include <tuple>

namespace {

using vex::rsm::Attrs;

// One item of a hand-made "reaction" category whose package lies in a folder of its own.
struct Package
{
    // Held beside the item so that the category outlives the checks, whatever kind of pointer the
    // item keeps to it.
    std::shared_ptr<vex::rsm::CategoryImpl> category;
    vex::rsm::Item item;
    QString home;
    QString dir; // the package folder, with its trailing slash
};

// Builds the category, group and item in memory and writes no file; writeConfig and writeFrames
// fill the folder. The default URL is there for its file name, which decides the package folder:
// wave.zip under home gives home/wave/.
Package makePackage(const QString &home, const QString &groupId, const QString &itemId,
                    const QString &url = QStringLiteral("http://127.0.0.1:1/res/wave.zip"))
{
    Package p;
    p.home = home;
    p.category = std::make_shared<vex::rsm::CategoryImpl>(1, QStringLiteral("reaction"), QJsonObject{});
    auto item = std::make_shared<vex::rsm::ItemImpl>(
        3, itemId, Attrs{{"itemId", itemId}, {"version", 3}, {"resourceUrl", url}, {"title", "Wave"}}, false);
    item->category = p.category;
    // Null and empty differ here. QString() leaves the item without a group, while an empty
    // literal makes a group whose id is empty. The category's checks are tested with both.
    if (!groupId.isNull()) {
        auto group = std::make_shared<vex::rsm::GroupImpl>(groupId, Attrs{{"groupId", groupId}}, false);
        group->category = p.category;
        // Group and item must name each other: the group lists the item's id and the item lists
        // the group's.
        group->itemIds = {itemId};
        item->groupIds = {groupId};
        p.category->groupMap.insert(groupId, group);
    }
    p.category->itemMap.insert(itemId, item);
    vex::rsm::UrlAndHowSave download;
    download.url(QUrl(url));
    // The saved file lies directly in home, so the package folder is its neighbour and not its
    // child.
    download->savedFilePath = home + QLatin1Char('/') + itemId;
    item->urlAndHowSaves = {download};
    p.item = vex::rsm::Item(item);
    // baseName stops at the first dot, so a.b.zip gives the folder a. The expected video paths are
    // built on this folder, so it must agree with the one the handler works out.
    p.dir = home + QLatin1Char('/') + QFileInfo(QUrl(url).fileName()).baseName() + QLatin1Char('/');
    return p;
}

// Frames with a transparent border around a green square.
void writeFrames(const QString &dir, int count = 3)
{
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        QImage frame(24, 16, QImage::Format_ARGB32);
        // The alpha is what the transparency test rests on. The square covers x 6 to 17 and y 4 to
        // 11 of a 24 x 16 frame, so each side keeps a clear border.
        frame.fill(Qt::transparent);
        for (int y = 4; y < 12; ++y)
            for (int x = 6; x < 18; ++x)
                frame.setPixelColor(x, y, QColor(40, 200, 60));
        ASSERT_TRUE(frame.save(dir + QStringLiteral("/Frame_%1.png").arg(i)));
    }
}

void writeConfig(const Package &p, const QJsonObject &config)
{
    // absolutePath drops the trailing slash; with it, fileName would be empty. The folder
    // home/wave/ thus gets wave.json, the configuration's name inside a package.
    const QString name = QFileInfo(QDir(p.dir).absolutePath()).fileName();
    vex::test::writeFile(p.dir + name + QStringLiteral(".json"), QJsonDocument(config).toJson());
}

// Writes the format with an orientation per entry. The frameCount of 3 matches the default count
// of writeFrames, so change both together. An empty list gives a valid configuration without
// entries.
QJsonObject touch(const QList<std::pair<QString, QString>> &entries)
{
    QJsonArray items;
    for (const auto &[dir, orientation] : entries)
        items.append(
            QJsonObject{{"frameCount", 3}, {"resourceDirectory", dir}, {"fps", 10}, {"orientation", orientation}});
    return QJsonObject{{"stickerId", "wave"}, {"name", "Wave"}, {"items", items}};
}

// Needs ffprobe on the path. The output options strip the section wrapper and the key, so just the
// value is left, such as "rgba". If the tool does not start, the result is empty and the
// comparison fails instead of passing unnoticed.
QString pixelFormat(const QString &video)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=pix_fmt", "-of",
                            "default=nw=1:nk=1", video});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput().trimmed());
}

class StickerPackages : public testing::Test
{
protected:
    static void SetUpTestSuite() { vex_set_config_path(GetAppConfigPath); }

    QTemporaryDir folder;
    // Tests with several packages append a number to this path, as in home0 and home1. The
    // packages share item ids and the name wave, so in one folder they would find each other's
    // videos.
    QString home() const { return folder.filePath("home"); }
};

TEST_F(StickerPackages, EachConfigurationFormatFillsBothRenditions)
{
    struct Case
    {
        const char *name;
        QString group;
        QJsonObject config;
        QStringList frames;
        QString landscape; // expected video base names
        QString portrait;
    };
    // This format has other keys, resourceCount and frameRate, and no orientation, so nothing in
    // an entry says which rendition it is for.
    const QJsonObject random{
        {"name", "Pop"},
        {"randomItems", QJsonArray{QJsonObject{{"resourceCount", 3}, {"resourceDirectory", "r1"}, {"frameRate", 10}},
                                   QJsonObject{{"resourceCount", 3}, {"resourceDirectory", "r2"}, {"frameRate", 10}}}}};
    // A missing orientation borrows the other one's video. Of several entries for one orientation
    // the last wins, so p1 and p2 give p2, and "portrait" in lower case counts too. Random entries
    // fill both renditions, again with the last one, r2.
    const Case cases[] = {
        {"both", "TOUCH", touch({{"l", "LANDSCAPE"}, {"p", "PORTRAIT"}}), {"l", "p"}, "l", "p"},
        {"landscape only", "TOUCH", touch({{"l", "LANDSCAPE"}}), {"l"}, "l", "l"},
        {"portrait only", "TOUCH", touch({{"p1", "PORTRAIT"}, {"p2", "portrait"}}), {"p1", "p2"}, "p2", "p2"},
        {"random touch", "RandomTouch", random, {"r1", "r2"}, "r2", "r2"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Package p = makePackage(home() + QString::number(n++), c.group, QStringLiteral("TOUCH_1"));
        writeConfig(p, c.config);
        for (const QString &dir : c.frames)
            writeFrames(p.dir + dir);
        const StickerHandleResult result = VEXStickerDataHandler::RemuxItemResource(p.item);
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.landscapeVideo, p.dir + c.landscape + ".mp4");
        EXPECT_EQ(result.portraitVideo, p.dir + c.portrait + ".mp4");
        EXPECT_TRUE(QFileInfo::exists(result.landscapeVideo));
        EXPECT_EQ(result.stickerData.id, "TOUCH_1");
        EXPECT_EQ(result.stickerData.groupId, c.group);
        EXPECT_EQ(result.stickerData.version, 3);
        // The check that decides whether a package is complete must accept what RemuxItemResource
        // has just made; otherwise a finished package would still count as missing.
        EXPECT_TRUE(CategoryVexilSticker::instance().checkItem(nullptr, p.item));
    }
}

TEST_F(StickerPackages, MadeVideosKeepTheStickersTransparencyAndAreMadeOnce)
{
    const Package p = makePackage(home(), "TOUCH", "TOUCH_1");
    writeConfig(p, touch({{"l", "LANDSCAPE"}, {"p", "PORTRAIT"}}));
    writeFrames(p.dir + "l");
    writeFrames(p.dir + "p");
    // Configuration and frames alone do not make a package complete; the videos must exist.
    EXPECT_FALSE(CategoryVexilSticker::instance().checkItem(nullptr, p.item)) << "no videos yet";
    ASSERT_TRUE(VEXStickerDataHandler::RemuxItemResource(p.item).success);
    EXPECT_EQ(pixelFormat(p.dir + "l.mp4"), "rgba") << "an opaque video shows the sticker as a box";
    // Hidden files are listed too, so a leftover partial file would show up whatever its name. The
    // frame folders l and p are left out by the Files filter.
    const QStringList made = QDir(p.dir).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(made, (QStringList{"l.mp4", "p.mp4", "wave.json"})) << "no partial files stay behind";

    // An existing video is used as it is, even without its frames.
    QDir(p.dir + "l").removeRecursively();
    // An unchanged time shows that the video was not written again. With its frames gone it could
    // not have been made anew either.
    const QDateTime before = QFileInfo(p.dir + "l.mp4").lastModified();
    const StickerHandleResult again = VEXStickerDataHandler::RemuxItemResource(p.item);
    EXPECT_TRUE(again.success);
    EXPECT_EQ(QFileInfo(p.dir + "l.mp4").lastModified(), before);

    // Without frames or video one entry fails; the other keeps its paths.
    QFile::remove(p.dir + "l.mp4");
    // Now l has neither frames nor a video, while p.mp4 is still there. The overall result is a
    // failure, so callers must look at success and not just at a path that is filled.
    const StickerHandleResult broken = VEXStickerDataHandler::RemuxItemResource(p.item);
    EXPECT_FALSE(broken.success);
    EXPECT_EQ(broken.portraitVideo, p.dir + "p.mp4");
    EXPECT_FALSE(QFileInfo::exists(p.dir + "l.mp4"));
}

TEST_F(StickerPackages, ADownloadedPackageHasItsVideosWhenTheManagersThreadAnnouncesItsEnd)
{
    struct Case
    {
        const char *name;
        bool ok;
        std::list<vex::rsm::DownloadResult> results;
        bool timeout;
    };
    // The timeout is passed in as one entry of the result list, while the signal carries it as a
    // plain flag, so the category has to derive the one from the other.
    vex::rsm::DownloadResult timedOut;
    timedOut.timeout = true;
    const Case cases[] = {{"downloaded", true, {}, false}, {"timed out", false, {timedOut}, true}};
    // The program makes the sticker policy on the main thread before any download.
    VEXSyncServerManager::instance();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Package p = makePackage(home() + QString::number(n++), "TOUCH", "TOUCH_1");
        writeConfig(p, touch({{"l", "LANDSCAPE"}, {"p", "PORTRAIT"}}));
        writeFrames(p.dir + "l");
        writeFrames(p.dir + "p");

        // The hook runs on the resource manager's thread, as the manager calls it.
        std::unique_ptr<QThread> manager(QThread::create(
            [&] { CategoryVexilSticker::instance().itemDownloaded(nullptr, p.item, c.ok, c.results); }));
        // The starting values are chosen to fail: with no signal the thread stays null and
        // timeoutThen stays the opposite of what the case expects.
        QThread *announcedOn = nullptr;
        bool videosThen = false;
        bool timeoutThen = !c.timeout;
        // A direct connection runs the handler on the thread that emits, which is what the test
        // measures. A queued one would wait for the main thread, and that is blocked in wait()
        // below.
        const QMetaObject::Connection heard = QObject::connect(
            &CategoryVexilSticker::instance(), &CategoryVexilSticker::finishDownloadItem,
            &CategoryVexilSticker::instance(),
            [&](vex::rsm::Item item, bool, bool timeout) {
                // The category is one shared instance, so announcements for other items are passed
                // over.
                if (item.itemId() != "TOUCH_1")
                    return;
                announcedOn = QThread::currentThread();
                videosThen = QFileInfo::exists(p.dir + "l.mp4") && QFileInfo::exists(p.dir + "p.mp4");
                timeoutThen = timeout;
            },
            Qt::DirectConnection);
        manager->start();
        // The main thread runs no events while it waits, so itemDownloaded has to finish without
        // its help. After the join the handler's variables can be read without a lock.
        ASSERT_TRUE(manager->wait(60000));
        // The handler refers to variables of this loop pass and the category lives on, so the
        // connection must not outlast the pass.
        QObject::disconnect(heard);

        EXPECT_EQ(announcedOn, manager.get()) << "the end is told before the manager goes on";
        EXPECT_EQ(videosThen, c.ok) << "the videos are made before the end is told, and only after a download";
        EXPECT_EQ(timeoutThen, c.timeout);
        // After a timeout the same package stays incomplete although its frames lie ready: no
        // videos were made from them.
        EXPECT_EQ(CategoryVexilSticker::instance().checkItem(nullptr, p.item), c.ok)
            << "a second request right after the end finds the package complete";
    }
}

TEST_F(StickerPackages, FolderNamesThatLeaveThePackageAreNeverUsed)
{
    // Seen from home/wave/, "../x" is home/x, ".." is home itself and "/tmp/abs" ignores the
    // package. "sub/dir" stays inside but is not a plain folder name, and an empty name would mean
    // the package folder itself.
    for (const char *name : {"../x", "..", "sub/dir", "/tmp/abs", ""}) {
        SCOPED_TRACE(name);
        QTemporaryDir root;
        const Package p = makePackage(root.filePath("home"), "TOUCH", "TOUCH_1");
        writeConfig(p, touch({{QString::fromUtf8(name), "LANDSCAPE"}}));
        // Frames that the name would reach from the package folder.
        writeFrames(root.filePath("home/x"));
        // With real frames in both places, "../x" and "sub/dir" can't fail merely because there is
        // nothing to convert; the name itself must be refused.
        writeFrames(root.filePath("home/wave/sub/dir"));
        const StickerHandleResult result = VEXStickerDataHandler::RemuxItemResource(p.item);
        EXPECT_FALSE(result.success) << "a package that names such a folder is not applied";
        EXPECT_TRUE(result.landscapeVideo.isEmpty());
        // The search starts above home, so a video or partial file written beside the package is
        // found as well as one inside it.
        QDirIterator all(root.path(), {"*.mp4", "*.part"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        EXPECT_FALSE(all.hasNext()) << "nothing was written: " << qPrintable(all.hasNext() ? all.next() : QString());
    }
}

TEST_F(StickerPackages, TheCategoryChecksPackagesAndLeavesMasksOut)
{
    CategoryVexilSticker &category = CategoryVexilSticker::instance();
    EXPECT_EQ(category.categoryId(nullptr), "reaction");
    EXPECT_EQ(category.useMaxCount(nullptr), 21);
    // The part before the first underscore decides, and case counts: MASK and MASK_1200 are left
    // out, while MASKED_1, mask_1 and TOUCH_MASK_1 are loaded.
    const std::pair<const char *, bool> ids[] = {{"MASK_1200", false}, {"MASK", false},        {"MASKED_1", true},
                                                 {"mask_1", true},     {"TOUCH_MASK_1", true}, {"TOUCH", true}};
    for (const auto &[id, loaded] : ids) {
        const vex::rsm::Item item(std::make_shared<vex::rsm::ItemImpl>(1, id, Attrs{{"itemId", id}}, false));
        EXPECT_EQ(category.itemNeedLoad(nullptr, item), loaded) << id;
    }

    // A package named by a file with several dots is the part before the first.
    const Package dotted = makePackage(home() + "1", "TOUCH", "TOUCH_1", "http://127.0.0.1:1/res/a.b.zip");
    EXPECT_TRUE(dotted.dir.endsWith("/a/"));
    writeConfig(dotted, touch({}));
    EXPECT_TRUE(category.checkItem(nullptr, dotted.item)) << "a configuration without entries passes";

    const Package first = makePackage(home() + "2", "TOUCH", "TOUCH_1");
    writeConfig(first, touch({{"l", "LANDSCAPE"}, {"p", "PORTRAIT"}}));
    // The second entry's video is present and the first one's is not, so a check that looked at
    // the last entry alone would wrongly pass.
    vex::test::writeFile(first.dir + "p.mp4", "video");
    EXPECT_FALSE(category.checkItem(nullptr, first.item)) << "the first entry's video is missing";

    // The configuration has no entries, which passed for the dotted package above. The group is
    // therefore the one thing that can make this item and the next one fail.
    const Package lonely = makePackage(home() + "3", QString(), "TOUCH_1");
    writeConfig(lonely, touch({}));
    EXPECT_FALSE(category.checkItem(nullptr, lonely.item)) << "an item without a group";
    const Package unnamed = makePackage(home() + "4", QStringLiteral(""), "TOUCH_1");
    writeConfig(unnamed, touch({}));
    EXPECT_FALSE(category.checkItem(nullptr, unnamed.item)) << "a group without an id";

    // A configuration that is no JSON reads as one without entries.
    const Package garbled = makePackage(home() + "5", "TOUCH", "TOUCH_1");
    vex::test::writeFile(garbled.dir + "wave.json", "not json");
    // Success here means that no entry failed, not that there is a video. A caller has to expect
    // empty paths along with it.
    const StickerHandleResult result = VEXStickerDataHandler::RemuxItemResource(garbled.item);
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.landscapeVideo.isEmpty());
}

TEST_F(StickerPackages, TheStillImageIsThePolicysFrameInNameOrder)
{
    VEXSyncServerManager::instance();
    const QString policy = VEXSyncServerManager::userPolicyFolder() + "Vexil_Sticker_Reaction.json";
    // The policy lists items under their group id, each with one frame number for landscape and
    // one for portrait.
    const QJsonObject document{
        {"data", QJsonObject{{"reaction", QJsonObject{{"TOUCH", 1}}}}},
        {"TOUCH", QJsonArray{QJsonObject{{"itemId", "TOUCH_1"}, {"landscapeFrame", 1}, {"portraitFrame", 0}},
                             QJsonObject{{"itemId", "TOUCH_2"}, {"landscapeFrame", 9}, {"portraitFrame", 2}}}}};
    vex::test::writeFile(policy, QJsonDocument(document).toJson());
    const QString frames = folder.filePath("frames");
    // Written out of order, so the result depends on sorting by name: A.png, b.png, c.png. The
    // contents are no pictures; the lookup gives a path and does not need to decode the file.
    for (const char *name : {"b.png", "A.png", "c.png"})
        vex::test::writeFile(frames + "/" + name, "x");
    // Frame numbers count from 1 and the last argument picks landscape. Landscape 1 of TOUCH_1 is
    // A.png and portrait 2 of TOUCH_2 is b.png. 0 means no frame, and 9 lies past the three files;
    // both give an empty path.
    EXPECT_EQ(VEXStickerDataHandler::getTargetImagePath(frames, "TOUCH", "TOUCH_1", true), frames + "/A.png");
    EXPECT_EQ(VEXStickerDataHandler::getTargetImagePath(frames, "TOUCH", "TOUCH_1", false), QString()) << "frame 0";
    EXPECT_EQ(VEXStickerDataHandler::getTargetImagePath(frames, "TOUCH", "TOUCH_2", true), QString()) << "past the end";
    EXPECT_EQ(VEXStickerDataHandler::getTargetImagePath(frames, "TOUCH", "TOUCH_2", false), frames + "/b.png");
    // Item ids are compared with their case, and a group that the policy does not list has no
    // frame either.
    EXPECT_EQ(VEXStickerDataHandler::getTargetImagePath(frames, "TOUCH", "touch_1", true), QString());
    EXPECT_EQ(VEXStickerDataHandler::getTargetImagePath(frames, "Other", "TOUCH_1", true), QString());
}

TEST_F(StickerPackages, TheDownloadCacheReplacesAnEntryAndIsWrittenWhole)
{
    QJsonObject cache;
    // Depends on the user folder holding no cache file from an earlier run, since the path comes
    // from the program's configuration and not from the temporary folder.
    EXPECT_FALSE(VEXStickerDataHandler::ReadDownloadCacheLocal(cache)) << "no file yet";
    VEXStickerDataHandler::WriteDownloadCache("TOUCH_1", 1, cache);
    VEXStickerDataHandler::WriteDownloadCache("TOUCH_2", 4, cache);
    // The item id is the key, so the second write for TOUCH_1 takes the place of version 1 and
    // leaves TOUCH_2 alone. These calls change the object in memory; the file is written by the
    // next one.
    VEXStickerDataHandler::WriteDownloadCache("TOUCH_1", 2, cache);
    ASSERT_TRUE(VEXStickerDataHandler::WriteDownloadCacheToLocal(cache));
    QJsonObject read;
    ASSERT_TRUE(VEXStickerDataHandler::ReadDownloadCacheLocal(read));
    // The whole object is compared, so a stale or additional entry fails the test just as a
    // missing one does.
    EXPECT_EQ(read, (QJsonObject{{"TOUCH_1", QJsonObject{{"id", "TOUCH_1"}, {"version", 2}}},
                                 {"TOUCH_2", QJsonObject{{"id", "TOUCH_2"}, {"version", 4}}}}));
    EXPECT_TRUE(QFileInfo::exists(vex_get_user_path("VexilRazeStudio/vexil_sticker/download_cache.json")));
}

} // namespace
