// The camera items' background records: the private-settings keys written
// and read back, the record list kept in step with the listed items, the
// shared fallback record, items remembered by address and id, and the image
// edit's roll-back and the properties dialog's placement.
#include <VEXVirtualBgManager.h>

#include <RIRApp.h>
#include <vex-frontend-paths.h>
#include <vex-core-video.h>

#include <rir/rir-scene.h>
#include <rir/rir.hpp>

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Gives each test a scene of its own on a running core. The manager is the process-wide instance,
// so what one test leaves in it is seen by the next. clearData empties the records and the current
// item, but not the fallback record, the edit backup or the dialog snapshot; a test that changes
// those has to allow for it.
class CameraRecords : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The core is started once for the suite. A failure here is fatal because the scenes and
        // sources in the tests depend on it.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
        // Needed before a product resource's path can be made relative to the configuration
        // folder.
        vex_set_config_path(GetAppConfigPath);
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // Cleared before the scene is made as well as after each test, so no key from an earlier
        // scene is left in the list.
        manager->clearData();
        scene = rir_scene_create("Cameras");
    }
    void TearDown() override
    {
        manager->clearData();
        rir_source_remove(rir_scene_get_source(scene));
        rir_scene_release(scene);
    }

    rir_sceneitem_t *addCamera(const char *name)
    {
        // A colour source can play the camera, because the manager reads only private settings and
        // the size. The local reference ends with this function; the scene item keeps the source
        // alive.
        RIRSourceAutoRelease camera = rir_source_create("color_source", name, nullptr, nullptr);
        return rir_scene_add(scene, camera);
    }

    static RIRDataAutoRelease privateOf(rir_sceneitem_t *item)
    {
        return RIRDataAutoRelease(rir_source_get_private_settings(rir_sceneitem_get_source(item)));
    }

    VEXVirtualBgManager *manager = VEXVirtualBgManager::instance();
    rir_scene_t *scene = nullptr;
};

// Writes records through the source and reads them back through the scene item, which covers both
// overloads of getVrDataByItem.
TEST_F(CameraRecords, TheRecordGoesIntoThePrivateSettingsAndBack)
{
    rir_sceneitem_t *item = addCamera("cam");
    rir_source_t *source = rir_sceneitem_get_source(item);
    // The fields from select to blur are the input; motion and blurEnable are the switches
    // expected in the settings.
    struct Case
    {
        const char *what;
        int select;
        bool vexil;
        bool motionChecked;
        int bgType;
        int blur;
        bool motion;
        bool blurEnable;
    };
    // Motion is expected for a product resource without motionChecked and for the user's own
    // video. Blur is expected for select types 1 and 3 with a positive amount, so the rows with
    // types 0 and 2 stay off in spite of their blur of 5.
    const Case cases[] = {
        {"product resource, motion on", 3, true, false, 1, 0, true, false},
        {"product resource, motion off", 3, true, true, 1, 0, false, false},
        {"own video", 3, false, false, 1, 2, true, true},
        {"own picture", 3, false, false, 2, 2, false, true},
        {"blur only", 1, false, false, 2, 5, false, true},
        {"nothing chosen", 0, false, false, 2, 5, false, false},
        {"other kind", 2, true, false, 1, 5, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VEXVirtualData d;
        d.backgroundSelectType = c.select;
        d.isVexilResource = c.vexil;
        d.motionChecked = c.motionChecked;
        d.bgType = c.bgType;
        d.blur = c.blur;
        d.motionId = "BG_1";
        manager->updateDataToCore(source, d);
        RIRDataAutoRelease priv = privateOf(item);
        EXPECT_EQ(rir_data_get_bool(priv, "motion"), c.motion);
        EXPECT_EQ(rir_data_get_bool(priv, "blur_enable"), c.blurEnable);
        EXPECT_STREQ(rir_data_get_string(priv, "method"), "segmentation");
        const VEXVirtualData back = manager->getVrDataByItem(item);
        EXPECT_EQ(back.backgroundSelectType, c.select);
        EXPECT_EQ(back.bgType, c.bgType);
        EXPECT_EQ(back.motionId, "BG_1");
        // The record written had a width of 0, so a match shows that the size is read from the
        // source itself.
        EXPECT_EQ(back.sourceWidth, int(rir_source_get_width(source)));
    }
    // A product resource's paths are kept relative to the configuration folder, and read back so.
    VEXVirtualData vexil;
    vexil.isVexilResource = true;
    vexil.backgroundSelectType = 3;
    vexil.path = vex_get_user_path("VexilRazeStudio/resources/virtual_bg/a/bg.mp4");
    // This path lies outside the configuration folder, so it should come back unchanged even
    // though the record is a product resource.
    vexil.thumbnailFilePath = "/elsewhere/thumb.png";
    manager->updateDataToCore(source, vexil);
    const VEXVirtualData back = manager->getVrDataByItem(item);
    EXPECT_TRUE(QDir::isRelativePath(back.path)) << back.path.toStdString();
    EXPECT_TRUE(back.path.endsWith("virtual_bg/a/bg.mp4"));
    EXPECT_EQ(back.thumbnailFilePath, "/elsewhere/thumb.png");
    // "bg_type" other than exactly "video" reads as a picture.
    for (const char *kind : {"VIDEO", ""}) {
        RIRDataAutoRelease priv = privateOf(item);
        // Set directly in the settings, because updateDataToCore writes nothing but "video" or
        // "image".
        rir_data_set_string(priv, "bg_type", kind);
        EXPECT_EQ(manager->getVrDataByItem(item).bgType, 2) << kind;
    }
}

// Follows the list through adding, refreshing, shrinking and emptying, with changes made in the
// settings behind the manager's back to show when they are read.
TEST_F(CameraRecords, TheListFollowsTheItemsAndUnknownItemsShareTheFallback)
{
    rir_sceneitem_t *a = addCamera("a");
    rir_sceneitem_t *b = addCamera("b");
    // Starts as true so that the check below proves the call sets it to false.
    bool found = true;
    manager->setCurrentSceneItem(a);
    manager->getVirtualDataWithErrCode(found, nullptr);
    EXPECT_FALSE(found) << "an empty list finds nothing, even for an existing current item";

    RIRDataAutoRelease priv = privateOf(a);
    rir_data_set_string(priv, "ui_motion_id", "first");
    manager->updateSourceListDatas({{"a", a}, {"b", b}});
    EXPECT_EQ(manager->recordCount(), 2);
    // The list already holds a record for this item, so this change must stay unseen until
    // updateDataFromCore is called.
    rir_data_set_string(priv, "ui_motion_id", "second");
    manager->updateSourceListDatas({{"a", a}, {"b", b}});
    EXPECT_EQ(manager->getVirtualData(a).motionId, "first") << "existing records are not read again";
    EXPECT_EQ(manager->getVirtualData(nullptr).motionId, "first") << "no item: the current one";
    manager->updateDataFromCore(a);
    EXPECT_EQ(manager->getVirtualData(a).motionId, "second");

    // Item a still exists in the scene; it is leaving the list that makes it unknown to the
    // manager.
    manager->updateSourceListDatas({{"b", b}});
    EXPECT_FALSE(manager->isContainItem(a));
    EXPECT_TRUE(manager->isContainItem(b));
    // Item a has no record now, so this writes into the fallback, and the next call returns the
    // same object.
    manager->getVirtualData(a).blur = 7;
    EXPECT_EQ(manager->getVirtualData(a).blur, 7) << "the fallback record is shared";
    manager->getVirtualDataWithErrCode(found, a);
    EXPECT_FALSE(found);
    // Put back by hand, because clearData does not reset the fallback and later tests would see
    // the 7.
    manager->getVirtualData(a).blur = 0;
    manager->updateSourceListDatas({});
    EXPECT_EQ(manager->recordCount(), 0);
}

// Neither item is listed. With useGiven true the stored records are not consulted, so the test
// shows only which source is written.
TEST_F(CameraRecords, AGivenItemIsWrittenAndOnlyNoItemMeansTheCurrentOne)
{
    rir_sceneitem_t *current = addCamera("current");
    rir_sceneitem_t *other = addCamera("other");
    manager->setCurrentSceneItem(current);
    VEXVirtualData chosen;
    chosen.backgroundSelectType = 3;
    chosen.motionId = "GIVEN";
    manager->updateDataToCore(other, true, chosen);
    EXPECT_EQ(manager->getVrDataByItem(other).motionId, "GIVEN");
    EXPECT_NE(manager->getVrDataByItem(current).motionId, "GIVEN") << "the current item is not the given one";

    chosen.motionId = "CURRENT";
    manager->updateDataToCore(nullptr, true, chosen);
    EXPECT_EQ(manager->getVrDataByItem(current).motionId, "CURRENT");
    EXPECT_EQ(manager->getVrDataByItem(other).motionId, "GIVEN");
}

// Checks that a remembered item is identified by its id as well as its address.
TEST_F(CameraRecords, ANewItemAtAFreedAddressIsAnotherItem)
{
    rir_sceneitem_t *first = addCamera("first");
    // Kept for comparison only; it is not dereferenced after the item is removed.
    void *address = first;
    manager->setCurrentSceneItem(first);
    ASSERT_TRUE(manager->getCurrentSceneItem());
    rir_sceneitem_remove(first);
    EXPECT_FALSE(manager->getCurrentSceneItem()) << "a removed item does not resolve";
    // The allocator hands the freed block to the next item of the same size.
    rir_sceneitem_t *reused = nullptr;
    std::vector<rir_sceneitem_t *> made;
    // The items made stay in the scene, so each round asks the allocator for a further block until
    // the old address turns up or 64 tries are used.
    for (int i = 0; i < 64 && !reused; ++i) {
        rir_sceneitem_t *item = addCamera(qPrintable(QStringLiteral("next %1").arg(i)));
        if (item == address)
            reused = item;
        made.push_back(item);
    }
    // Reuse of the address is up to the allocator, so its absence is a skip and not a failure.
    if (!reused)
        GTEST_SKIP() << "no item came back at the freed address";
    // The address matches the stored key but the id does not, so resolve returns nothing.
    EXPECT_FALSE(manager->getCurrentSceneItem()) << "the new item does not inherit the old one's place";
    EXPECT_TRUE(manager->isNoSourcePage());
}

TEST_F(CameraRecords, AnEditRollsBackAndTheDialogKeepsItsPlacement)
{
    rir_sceneitem_t *item = addCamera("cam");
    rir_source_t *source = rir_sceneitem_get_source(item);
    VEXVirtualData chosen;
    chosen.backgroundSelectType = 3;
    chosen.motionId = "BG_1";
    chosen.resourceWidth = 2000;
    chosen.resourceHeight = 1000;
    // Written to the source first, since updateSourceListDatas fills the new record from the
    // settings.
    manager->updateDataToCore(source, chosen);
    manager->updateSourceListDatas({{"cam", item}});
    manager->setCurrentSceneItem(item);

    manager->enterImageEditMode();
    EXPECT_TRUE(manager->hasEditBackup());
    // This reference points at the list's own record, so the changes below are what leaving
    // without saving must undo.
    VEXVirtualData &edited = manager->getVirtualData(item);
    // Without this flag the leave call would return early and keep both the zoom and the backup.
    edited.imageEditMode = true;
    edited.zoom = 5;
    manager->leaveImageEditMode(false);
    EXPECT_FALSE(manager->hasEditBackup());
    EXPECT_EQ(manager->getVirtualData(item).zoom, 0) << "rolled back";
    EXPECT_FALSE(manager->getVirtualData(item).imageEditMode);

    // The flag is off this time, so leaving returns before the backup is cleared.
    manager->enterImageEditMode();
    manager->leaveImageEditMode(false);
    EXPECT_TRUE(manager->hasEditBackup()) << "not in edit mode any more: the backup stays";

    // The dialog opens at 320 x 180; a placement made there comes back with that size.
    const QSize opening(320, 180);
    // The backup left above belongs to this same source, so the snapshot starts from it, with
    // motion id BG_1 and zoom 0.
    manager->vrSourcePropertyDialogOpen(source, opening);
    ASSERT_TRUE(manager->hasDialogRecord());
    VEXVirtualData placed = manager->getVrDataByItem(source);
    placed.zoom = 1.5;
    placed.dstRectX = 0.1;
    manager->updateDataToCore(source, placed);
    // The opening and current sizes are still both 320x180, so the snapshot accepts the placement
    // with zoom 1.5.
    manager->updateResolutionDataWhenApplyImageEdit(source, placed);
    EXPECT_EQ(manager->dialogRecord().zoom, 1.5);
    // The size passed decides only whether the snapshot applies; the fit itself is computed from
    // the source's own width and height.
    manager->vrSourceResolutionChanged(source, QSize(640, 360), {});
    EXPECT_NE(manager->getVrDataByItem(source).zoom, 1.5) << "another size gets the covering fit";
    manager->vrSourceResolutionChanged(source, opening, {});
    EXPECT_EQ(manager->getVrDataByItem(source).zoom, 1.5) << "the size of opening brings the placement back";
    EXPECT_DOUBLE_EQ(manager->getVrDataByItem(source).dstRectX, 0.1);
    // The two sizes differ, so it is keepCurrent alone that prevents the write.
    manager->vrSourcePropertyDialogButtonClick(source, true, QSize(1, 1), QSize(2, 2));
    EXPECT_FALSE(manager->hasDialogRecord()) << "closing clears it";
    EXPECT_EQ(manager->getVrDataByItem(source).zoom, 1.5) << "keeping the current settings writes nothing";
}

} // namespace
