// The "virtual_bg" category against the product stand-in: only the groups
// "VEXIL" and "FREE" are loaded, each item's archive and thumbnail arrive in
// its folder and its record names the files found there; the user's own
// entries of "MY" read as stored; the recent list, lookups by id, the motion
// rule and the path comparison.
#include <CategoryVirtualTemplate.h>
#include <VEXMotionFileManager.h>

#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-rsm-manager.h>
#include <vex-test-wait.h>
#include <vex-virtual-background-stand-in.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMutex>

namespace {

using vex::test::VirtualBackground;
using vex::test::waitUntil;

// Keeps the order of the records, so comparing the result with a list checks the order as well as
// the ids.
QStringList ids(const QList<MotionData> &records)
{
    QStringList list;
    for (const MotionData &d : records)
        list.append(d.itemId);
    return list;
}

// The pointer leads into the given list, so that list must outlive it and stay unchanged; it is
// null when no record has the id.
const MotionData *find(const QList<MotionData> &records, const QString &id)
{
    for (const MotionData &d : records)
        if (d.itemId == id)
            return &d;
    return nullptr;
}

class MotionCategory : public ::testing::Test
{
protected:
    // The order matters: the services run before the deployment file is named, the file is named
    // before it is reloaded, and the signals are connected and the items offered before the
    // download starts, so no report is missed.
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp and the test body is not run, but TearDown still is.
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex::http::Initializer::startup();
        category = CategoryVirtualTemplate::instance();
        vex::rsm::getResourceManager()->registerCategory(category); // again after an earlier cleanup
        // The category is one shared instance that outlives the fixture. With receiver as the
        // context object, these connections end with the fixture and no lambda is left with a
        // dangling this.
        QObject::connect(category, &CategoryVirtualTemplate::resourceDownloadFinished, &receiver,
                         [this](const MotionData &data, bool update) {
                             QMutexLocker locker(&lock);
                             finished.append(data.itemId);
                             // The reports of this fixture are expected to be first downloads, not
                             // updates of an item already there.
                             EXPECT_FALSE(update);
                         });
        QObject::connect(category, &CategoryVirtualTemplate::allDownloadFinished, &receiver, [this](bool) {
            QMutexLocker locker(&lock);
            allDone = true;
        });
        QString error;
        // Beside two ordinary groups the offer holds the edge cases: an item with a foreground
        // only, one whose type is written with a capital, and one in a group that must be skipped.
        ASSERT_TRUE(vex::test::offerVirtualBackgrounds(
            services,
            {{"BG_M", "VEXIL", "motion", {"sky_background_motion.mp4", "sky_background_static.png"}},
             {"BG_S", "VEXIL", "static", {"wall_background_static.png", "wall_foreground_static.png"}},
             {"BG_F", "FREE", "motion", {"background_motion.mp4", "background_static.png"}},
             {"BG_FG", "FREE", "static", {"only_foreground_static.png"}},
             {"BG_N", "FREE", "Motion", {"background_static.png"}},
             {"BG_X", "OTHER", "static", {"background_static.png"}}},
            &error))
            << error.toStdString();
        // Started only now, when the offer stands and both signals have a listener.
        vex::rsm::startup();
        vex::rsm::downloadAll([] {});
        ASSERT_TRUE(waitUntil(
            [this] {
                QMutexLocker locker(&lock);
                return allDone;
            },
            60000));
    }

    void TearDown() override
    {
        vex::rsm::cleanup();
        vex::http::Initializer::cleanup();
        services.stop();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    vex::test::ProductStandIn services;
    CategoryVirtualTemplate *category = nullptr;
    QObject receiver;
    // Guards finished and allDone, which the signal handlers write and the tests read.
    QMutex lock;
    QStringList finished;
    bool allDone = false;
};

// Follows items from the offer to their records: which groups appear, which file each path names,
// and how the found and missing states decide whether an item counts as cached.
TEST_F(MotionCategory, TheProductGroupsAreLoadedAndTheirRecordsNameTheFilesOnDisk)
{
    // The lists keep the order in which the items were offered.
    EXPECT_EQ(ids(category->getVexilList()), (QStringList{"BG_M", "BG_S"}));
    EXPECT_EQ(ids(category->getFreeList()), (QStringList{"BG_F", "BG_FG", "BG_N"}));
    EXPECT_TRUE(category->getGroupList("OTHER").isEmpty()) << "a group of the file that is not loaded";
    EXPECT_TRUE(category->getGroupList("NONE").isEmpty());
    {
        QMutexLocker locker(&lock);
        for (const char *id : {"BG_M", "BG_S", "BG_F", "BG_FG"})
            EXPECT_TRUE(finished.contains(id)) << id;
        EXPECT_FALSE(finished.contains("BG_X"));
    }

    // Held in a local variable because find returns a pointer into it.
    const QList<MotionData> vexil = category->getVexilList();
    const MotionData *motion = find(vexil, "BG_M");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->type, MotionType::Motion);
    EXPECT_EQ(motion->version, 1);
    EXPECT_EQ(motion->groupId, "VEXIL");
    EXPECT_EQ(motion->title, "Background BG_M");
    EXPECT_FALSE(motion->canDelete);
    EXPECT_TRUE(motion->resourceUrl.endsWith("/BG_M.zip"));
    EXPECT_EQ(QFileInfo(motion->resourcePath).fileName(), "sky_background_motion.mp4");
    EXPECT_EQ(QFileInfo(motion->staticImgPath).fileName(), "sky_background_static.png");
    EXPECT_EQ(QFileInfo(motion->thumbnailPath).fileName(), "BG_M_thumbnail.png");
    EXPECT_EQ(motion->resourceState, MotionFileFound);
    // BG_M has no foreground file. That leaves the foreground missing with an empty path, yet the
    // item still counts as cached, since its background files were found.
    EXPECT_EQ(motion->foregroundState, MotionFileMissing);
    EXPECT_TRUE(motion->foregroundPath.isEmpty());
    EXPECT_TRUE(motion->checkResourceCached());

    const MotionData *still = find(vexil, "BG_S");
    ASSERT_NE(still, nullptr);
    // A static item has no film, so its still serves as the resource too: both paths name the same
    // file, for the background and for the foreground.
    EXPECT_EQ(still->resourcePath, still->staticImgPath);
    EXPECT_EQ(still->foregroundPath, still->foregroundStaticImgPath);
    EXPECT_EQ(QFileInfo(still->foregroundPath).fileName(), "wall_foreground_static.png");

    const QList<MotionData> free = category->getFreeList();
    EXPECT_TRUE(find(free, "BG_FG")->checkResourceCached()) << "a foreground pair is enough";
    const MotionData *none = find(free, "BG_N");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->type, MotionType::None) << "the type is compared case-sensitively";
    EXPECT_TRUE(none->resourcePath.isEmpty()) << "only the thumbnail is searched";
    // With type None no background or foreground is looked for, so this state does not come from a
    // file search and either outcome of the download is accepted.
    EXPECT_TRUE(none->resourceState == MotionFileDownloaded || none->resourceState == MotionFileDownloadFailed)
        << "taken over from the item's state: " << none->resourceState;
    EXPECT_EQ(none->thumbnailState, MotionFileFound);
    EXPECT_FALSE(none->checkResourceCached());

    struct Case
    {
        const char *id;
        MotionType type;
        bool enabled;
    };
    // Motion needs both the type Motion and the group "VEXIL": BG_F fails by its group, BG_S by
    // its type, and MY_1 is not a product item at all.
    for (const Case &c : {Case{"BG_M", MotionType::Motion, true}, Case{"BG_F", MotionType::Motion, false},
                          Case{"BG_S", MotionType::Static, false}, Case{"MY_1", MotionType::Motion, false}})
        EXPECT_EQ(category->isMotionEnabled(c.id, c.type), c.enabled) << c.id;

    EXPECT_TRUE(category->groupDownloadRequestFinished("VEXIL"));
    // The call above does not promise the thumbnail on return, so its arrival is polled for.
    ASSERT_TRUE(waitUntil([] { return VEXMotionFileManager::instance()->hasThumbnailPixmap("BG_M"); }, 5000))
        << "the thumbnail reaches the file manager on the main thread";
}

TEST_F(MotionCategory, OwnFilesRecentEntriesLookupsAndPathComparison)
{
    // What an own entry looks like in storage. The test creates none of these files; the paths and
    // states must come back as written, which shows that the disk is not searched for them.
    const vex::rsm::Attrs stored{{"canDelete", true},
                                 {"itemId", "MY_1"},
                                 {"groupId", "MY"},
                                 {"title", "holiday.png"},
                                 {"type", int(MotionType::Static)},
                                 {"resourceState", MotionFileFound},
                                 {"staticImgState", MotionFileFound},
                                 {"thumbnailState", MotionFileFound},
                                 {"resourcePath", "/home/user/holiday.png"},
                                 {"staticImgPath", "/thumbs/MY_1_thunmb.png"},
                                 {"thumbnailPath", "/thumbs/MY_1_thunmb.png"}};
    category->addCustomItem("MY", "MY_1", {}, stored);
    // The new entry is waited for, not taken as present when addCustomItem returns.
    ASSERT_TRUE(waitUntil([&] { return !category->getMyList().isEmpty(); }, 5000));
    const MotionData own = category->getMyList().first();
    EXPECT_EQ(own.itemId, "MY_1");
    EXPECT_EQ(own.title, "holiday.png");
    EXPECT_EQ(own.type, MotionType::Static);
    EXPECT_EQ(own.resourcePath, "/home/user/holiday.png") << "the user's file where it lies, not looked up";
    // The stored attributes hold no version, and -1 is the answer for that.
    EXPECT_EQ(own.version, -1);
    EXPECT_TRUE(own.canDelete);
    // The lookup spans the user's group and the product groups. An unknown id gives a record with
    // an empty itemId, which is how a caller tells a miss.
    EXPECT_EQ(category->getMotionDataById("MY_1").groupId, "MY");
    EXPECT_EQ(category->getMotionDataById("BG_F").groupId, "FREE");
    EXPECT_TRUE(category->getMotionDataById("nothing").itemId.isEmpty());

    category->useItem(CategoryVirtualTemplate::kRecentKey, category->getItem("BG_S"), false);
    category->useItem(CategoryVirtualTemplate::kRecentKey, category->getItem("BG_M"), false);
    const QList<MotionData> recent = category->getGroupList("RECENT");
    ASSERT_EQ(ids(recent), ids(category->getRecentList()));
    ASSERT_EQ(recent.size(), 2);
    // A recent entry is a changed copy: BG_M is not deletable in its own group, but here it
    // carries the group "RECENT" and may be deleted.
    for (const MotionData &d : recent) {
        EXPECT_EQ(d.groupId, "RECENT");
        EXPECT_TRUE(d.canDelete);
    }

    // Each variant departs from the same base, so a differing answer can be put down to the fields
    // changed in it.
    const MotionData base = category->getMotionDataById("BG_M");
    MotionData foreground = base;
    foreground.foregroundPath = "/elsewhere.mp4";
    foreground.foregroundState = MotionFileMissing;
    MotionData thumbnail = base;
    thumbnail.thumbnailPath = "/other.png";
    MotionData other = base;
    other.itemId = "BG_Z";
    EXPECT_TRUE(category->isPathEqual(base, foreground)) << "foregrounds are not compared";
    EXPECT_FALSE(category->isPathEqual(base, thumbnail));
    EXPECT_FALSE(category->isPathEqual(base, other));

    // Also leaves the shared category without this test's own entry.
    category->removeAllCustomGroups();
    EXPECT_TRUE(category->getMyList().isEmpty());
}

} // namespace
