// The virtual-background picker of the background-template source's
// properties window, driven as a user drives it: the tabs list the
// stand-in's groups, a click applies a background and puts it first in the
// recent tab, the user's own files are added through the file dialog and
// deleted after a question, and a product background whose files are gone
// offers a new download.
#include "picker-test-support.h"

#include <VEXDialogView.h>

#include <QHBoxLayout>
#include <QSignalSpy>

namespace {

using namespace pickertest;

using Picker = PickerFixture;

TEST_F(Picker, TabsListTheGroupsTheRecentItemsAndTheOwnFiles)
{
    openPicker();
    QButtonGroup *tabs = picker->tabButtons();
    ASSERT_EQ(picker->pageCount(), 4);
    const QStringList names{"btn_recent", "btn_vexil", "btn_free", "btn_my"};
    for (int id = 0; id < 4; ++id) {
        ASSERT_NE(tabs->button(id), nullptr);
        EXPECT_EQ(tabs->button(id)->objectName(), names[id]) << "button id and page index are equal";
        EXPECT_EQ(picker->getImageListView(id) != nullptr, true);
    }
    EXPECT_EQ(tabs->button(1)->property("groupId").toString(), "VEXIL");
    EXPECT_EQ(picker->currentTabIndex(), 1) << "the picker opens on the product group";
    EXPECT_TRUE(tabs->button(1)->isChecked());
    EXPECT_TRUE(picker->motionOffCheckBox()->isVisible()) << "the properties view shows the motion box";
    EXPECT_FALSE(picker->motionOffCheckBox()->isEnabled());

    VEXImageListView *vexil = picker->getImageListView(1);
    ASSERT_TRUE(waitForThumbnails(vexil, 2));
    EXPECT_EQ(tileIds(vexil), QStringList({"BG_M", "BG_S"}));
    EXPECT_FALSE(tile(vexil, "BG_M")->iconHidden()) << "a motion item shows the badge";
    EXPECT_TRUE(tile(vexil, "BG_S")->iconHidden());
    EXPECT_EQ(tile(vexil, "BG_M")->size(), QSize(157, 88)) << "tiles of the properties view";
    EXPECT_TRUE(vexil->findChild<QPushButton *>("previewBtn")->isVisible()) << "the grid's filter button";
    QWidget *pageFilterRow = vexil->parentWidget()->findChild<QWidget *>("previewBtnWidget");
    ASSERT_NE(pageFilterRow, nullptr);
    EXPECT_FALSE(pageFilterRow->isVisible()) << "no second filter button under the grid";
    screenshot(picker.get(), "tabs-vexil");
    // The product page's own filter row sits in its empty page: with tiles only the grid's shows.
    VEXVexilListView *vexilPage = picker->groupPage(1);
    auto *pageFilters = vexilPage->findChild<QWidget *>("previewBtnWidget");
    ASSERT_NE(pageFilters, nullptr);
    EXPECT_TRUE(vexilPage->emptyPage()->isAncestorOf(pageFilters));
    EXPECT_FALSE(pageFilters->isVisible());
    EXPECT_FALSE(vexilPage->emptyPage()->isVisible());
    EXPECT_TRUE(vexil->findChild<QPushButton *>("previewBtn")->isVisible()) << "the grid's filter button";
    auto *retryPart = vexilPage->findChild<QWidget *>("retryWidget");
    ASSERT_NE(retryPart, nullptr);
    EXPECT_FALSE(retryPart->isAncestorOf(pageFilters)) << "the filter row comes after the retry part";

    clickTab(2);
    EXPECT_EQ(picker->currentTabIndex(), 2);
    ASSERT_TRUE(waitForThumbnails(picker->getImageListView(2), 1));
    screenshot(picker.get(), "tabs-free");
    clickTab(3);
    EXPECT_TRUE(picker->myPage()->emptyPage()->isVisible()) << "no own files yet";
    screenshot(picker.get(), "tabs-my-empty");
}

TEST_F(Picker, EveryTabHasItsOwnWidthAndAnotherGroupsTabKeepsItsWidthForALongId)
{
    openPicker();
    // The category loads only the product and free groups: a tab of another group is made as the picker
    // makes one, in the picker's header, so that its style sheet reaches it.
    auto *header = picker->findChild<QWidget *>("scrollAreaWidgetContents");
    ASSERT_NE(header, nullptr);
    auto *row = qobject_cast<QHBoxLayout *>(header->layout());
    ASSERT_NE(row, nullptr);
    auto *other = new QPushButton(QStringLiteral("A_RATHER_LONG_SEASONAL_GROUP"), header);
    other->setObjectName("motionCategoryBtn");
    other->setCheckable(true);
    row->insertWidget(3, other);
    other->show();
    QCoreApplication::processEvents();
    const struct
    {
        const char *name;
        int width;
    } tabs[] = {{"btn_recent", 81}, {"btn_vexil", 70}, {"btn_free", 62}, {"motionCategoryBtn", 81}, {"btn_my", 50}};
    for (const auto &t : tabs) {
        auto *button = header->findChild<QPushButton *>(t.name);
        ASSERT_NE(button, nullptr) << t.name;
        EXPECT_TRUE(vex::test::waitUntil([&] { return button->width() == t.width; }, 5000))
            << t.name << " is " << button->width() << " wide";
        EXPECT_EQ(button->height(), 35) << t.name;
    }
    screenshot(picker.get(), "tabs-other-group");
}

TEST_F(Picker, ADialogPickerHidesTheMotionBoxAndTheFilters)
{
    openPicker(VEXMotionViewType::Dialog);
    EXPECT_FALSE(picker->motionOffCheckBox()->isVisible());
    VEXImageListView *vexil = picker->getImageListView(1);
    ASSERT_TRUE(waitForThumbnails(vexil, 2));
    EXPECT_EQ(tile(vexil, "BG_M")->size(), QSize(128, 72)) << "tiles of the dialog";
    EXPECT_FALSE(vexil->findChild<QPushButton *>("previewBtn")->isVisible());
}

TEST_F(Picker, ChoosingAProductBackgroundAppliesItAndPutsItFirstInRecent)
{
    openPicker();
    QSignalSpy changed(picker.get(), &VEXMotionImageListView::currentResourceChanged);
    VEXImageListView *vexil = picker->getImageListView(1);
    ASSERT_TRUE(waitForThumbnails(vexil, 2));

    clickTile(vexil, "BG_M");
    ASSERT_EQ(changed.size(), 1);
    const QList<QVariant> args = changed.takeFirst();
    EXPECT_EQ(args[0].toString(), "BG_M");
    EXPECT_EQ(args[1].toInt(), int(MotionType::Motion));
    EXPECT_TRUE(args[2].toString().endsWith("sky_background_motion.mp4")) << args[2].toString().toStdString();
    EXPECT_TRUE(args[3].toString().endsWith("sky_background_static.png"));
    EXPECT_TRUE(args[5].toBool()) << "a product resource";
    EXPECT_TRUE(tile(vexil, "BG_M")->selected());
    EXPECT_TRUE(picker->motionOffCheckBox()->isEnabled()) << "a motion item of the product group";
    // The selected tile is framed in yellow.
    const QImage shot = tile(vexil, "BG_M")->grab().toImage();
    const QColor edge = shot.pixelColor(shot.width() / 2, 0);
    EXPECT_GT(edge.red(), 180);
    EXPECT_GT(edge.green(), 180);
    EXPECT_LT(edge.blue(), 90) << "selected frame " << edge.name().toStdString();
    screenshot(picker.get(), "chosen-motion");

    clickTile(vexil, "BG_M");
    EXPECT_EQ(changed.size(), 0) << "the chosen tile again does nothing";
    clickTile(vexil, "BG_S");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(picker->motionOffCheckBox()->isEnabled()) << "a still item";
    clickTab(2);
    ASSERT_TRUE(waitForThumbnails(picker->getImageListView(2), 1));
    clickTile(picker->getImageListView(2), "BG_F");
    EXPECT_FALSE(picker->motionOffCheckBox()->isEnabled()) << "a free motion item keeps its motion";

    clickTab(0);
    VEXImageListView *recent = picker->getImageListView(0);
    ASSERT_TRUE(waitForThumbnails(recent, 3));
    EXPECT_EQ(tileIds(recent), QStringList({"BG_F", "BG_S", "BG_M"})) << "the last used comes first";
    EXPECT_TRUE(tile(recent, "BG_F")->selected());
    screenshot(picker.get(), "recent");
}

TEST_F(Picker, OwnFilesAreAddedThroughTheDialogAndTheLastIsChosen)
{
    const QString png = folder.filePath("beach.png");
    const QString mp4 = folder.filePath("rain.mp4");
    ASSERT_TRUE(makeMedia(png, 800, 400, QColor(230, 200, 40)));
    ASSERT_TRUE(makeMedia(mp4, 320, 240, QColor(60, 60, 220)));
    // A fresh user folder has no thumbnail folder.
    QDir(VEXMotionFileManager::thumbnailFolder()).removeRecursively();
    ASSERT_FALSE(QDir(VEXMotionFileManager::thumbnailFolder()).exists());
    openPicker();
    QSignalSpy changed(picker.get(), &VEXMotionImageListView::currentResourceChanged);
    clickTab(3);
    // The empty page's add button shows the plus of the add tile.
    const QImage empty = picker->myPage()->addButton()->grab().toImage();
    EXPECT_EQ(empty.size(), QSize(128, 72));
    EXPECT_EQ(empty.pixelColor(64, 36), QColor("#bababa")) << "the plus in the middle";
    EXPECT_EQ(empty.pixelColor(20, 10), QColor("#2d2d2e"));
    addOwnFiles({png, mp4}, picker->myPage()->addButton());
    VEXImageListView *mine = picker->getImageListView(3);
    ASSERT_TRUE(waitForThumbnails(mine, 2)) << alerts.texts.join("; ").toStdString();
    EXPECT_TRUE(alerts.texts.isEmpty()) << alerts.texts.join("; ").toStdString();
    const QList<MotionData> stored = category->getMyList();
    ASSERT_EQ(stored.size(), 2);
    QStringList titles;
    for (const MotionData &d : stored) {
        titles.append(d.title);
        EXPECT_TRUE(d.canDelete);
        EXPECT_TRUE(isFileInDir(QDir(VEXMotionFileManager::thumbnailFolder()), d.thumbnailPath));
        EXPECT_TRUE(QFile::exists(d.thumbnailPath)) << d.thumbnailPath.toStdString();
        EXPECT_TRUE(d.thumbnailPath.endsWith(d.itemId + "_thunmb.png"));
    }
    EXPECT_EQ(titles, QStringList({"rain.mp4", "beach.png"})) << "the newest first";
    EXPECT_EQ(stored[0].type, MotionType::Motion);
    EXPECT_EQ(stored[1].type, MotionType::Static);
    EXPECT_EQ(QImage(stored[1].thumbnailPath).width(), 337) << "a wide picture gets the narrow thumbnail";
    EXPECT_EQ(QImage(stored[0].thumbnailPath).width(), 600);
    EXPECT_EQ(stored[0].resourcePath, mp4) << "the user's file is not copied";
    EXPECT_TRUE(tile(mine, stored[0].itemId)->selected()) << "the last added file is chosen";
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), stored[0].itemId);
    EXPECT_FALSE(changed[0][5].toBool()) << "an own file";
    screenshot(picker.get(), "my-added");
}

TEST_F(Picker, APictureOfFourKOrMoreIsRefusedWithItsAlert)
{
    const QString huge = folder.filePath("huge.png");
    ASSERT_TRUE(makeMedia(huge, 3840, 2160));
    openPicker();
    clickTab(3);
    addOwnFiles({huge}, picker->myPage()->addButton());
    ASSERT_TRUE(vex::test::waitUntil([&] { return !alerts.texts.isEmpty(); }, 20000));
    EXPECT_EQ(alerts.texts, QStringList({"virtual.resource.add.file.exceed.tip"}));
    EXPECT_EQ(picker->getImageListView(3)->getShowViewListCount(), 0);
    EXPECT_TRUE(category->getMyList().isEmpty());
}

TEST_F(Picker, ABadAndAHugeFileAreToldInThatOrderAndOnlyTheAddingPickerChooses)
{
    const QString huge = folder.filePath("huge.png");
    const QString broken = folder.filePath("broken.png");
    ASSERT_TRUE(makeMedia(huge, 3840, 2160));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    openPicker();
    clickTab(3);
    addOwnFiles({huge, broken}, picker->myPage()->addButton());
    ASSERT_TRUE(vex::test::waitUntil([&] { return alerts.texts.size() >= 2; }, 20000))
        << alerts.texts.join("; ").toStdString();
    EXPECT_EQ(alerts.texts,
              QStringList({"virtual.resource.add.file.other.error.tip", "virtual.resource.add.file.exceed.tip"}));
    EXPECT_TRUE(category->getMyList().isEmpty());

    // A second picker lists what the first adds, but only the first chooses it.
    std::unique_ptr<VEXMotionImageListView> other(static_cast<VEXMotionImageListView *>(
        vex_make_virtual_background_resource_widget(nullptr, {}, false, QString(), false, false)));
    other->resize(700, 460);
    other->move(60, 60);
    other->show();
    QSignalSpy chosenHere(picker.get(), &VEXMotionImageListView::currentResourceChanged);
    QSignalSpy chosenThere(other.get(), &VEXMotionImageListView::currentResourceChanged);
    const QString png = folder.filePath("field.png");
    ASSERT_TRUE(makeMedia(png, 640, 360, QColor(90, 200, 90)));
    alerts.texts.clear();
    addOwnFiles({png}, picker->myPage()->addButton());
    ASSERT_TRUE(waitForThumbnails(picker->getImageListView(3), 1)) << alerts.texts.join("; ").toStdString();
    const QString added = category->getMyList().value(0).itemId;
    ASSERT_TRUE(vex::test::waitUntil([&] { return other->getImageListView(3)->findItem(added); }, 10000));
    EXPECT_EQ(chosenHere.size(), 1);
    EXPECT_TRUE(chosenThere.isEmpty());
    EXPECT_TRUE(other->currentItem().itemId.isEmpty());
    EXPECT_TRUE(alerts.texts.isEmpty());
}

TEST_F(Picker, AnIdShowsThePageThatHoldsItAndUnknownIdsAreReported)
{
    openPicker();
    QSignalSpy failed(picker.get(), &VEXMotionImageListView::setSelectedItemFailed);
    QSignalSpy switched(picker.get(), &VEXMotionImageListView::clickCategoryIndex);
    ASSERT_TRUE(waitForThumbnails(picker->getImageListView(2), 1));

    picker->switchToSelectItem("BG_F");
    EXPECT_EQ(picker->currentTabIndex(), 2) << "the free group holds it";
    EXPECT_TRUE(picker->tabButtons()->button(2)->isChecked());
    EXPECT_TRUE(tile(picker->getImageListView(2), "BG_F")->selected());
    EXPECT_TRUE(failed.isEmpty());

    picker->switchToSelectItem("NOWHERE");
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.takeFirst().value(0).toString(), "NOWHERE");
    EXPECT_EQ(picker->currentTabIndex(), 1) << "an unknown id shows the first group";

    // Marking without switching counts only the recent and own pages.
    picker->setSelectedItem("BG_S");
    EXPECT_EQ(failed.size(), 1) << "held by a group page only";
    EXPECT_TRUE(switched.isEmpty()) << "selecting by id is no tab click";

    // The current tab and a tab past the last change nothing.
    for (int id : {1, picker->pageCount()})
        picker->buttonGroupSlot(id);
    EXPECT_EQ(picker->currentTabIndex(), 1);
    EXPECT_TRUE(switched.isEmpty());

    // An own file chosen in this view lives in the own page and the recent page: the own page is shown.
    const QString png = folder.filePath("dune.png");
    ASSERT_TRUE(makeMedia(png, 640, 360, QColor(220, 170, 90)));
    clickTab(3);
    addOwnFiles({png}, picker->myPage()->addButton());
    ASSERT_TRUE(waitForThumbnails(picker->getImageListView(3), 1));
    const QString own = category->getMyList().value(0).itemId;
    clickTab(0);
    ASSERT_TRUE(vex::test::waitUntil([&] { return tile(picker->getImageListView(0), own) != nullptr; }, 10000));
    failed.clear();
    picker->switchToSelectItem(own);
    EXPECT_EQ(picker->currentTabIndex(), picker->pageCount() - 1);
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(Picker, TheErrorToastSitsTenPixelsInsideTheBottomOfThePicker)
{
    openPicker();
    picker->resize(400, 300);
    QTest::qWait(50);
    const QSize size = picker->size();
    picker->showApplyErrorToast();
    VEXMotionErrorLayer *toast = picker->errorToast();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->toastText(), "virtual.resource.execute.fail.tip.no.newline") << "the one-line text";
    const auto expected = [&](const QSize &forSize) {
        return QRect(picker->mapToGlobal(QPoint(10, forSize.height() - 60)), QSize(forSize.width() - 20, 50));
    };
    EXPECT_EQ(QRect(toast->pos(), toast->size()), expected(size));
    picker->adjustErrTipSize(QSize(0, 500));
    EXPECT_EQ(QRect(toast->pos(), toast->size()), expected(size)) << "a size with a side of 0 means the picker's own";
    picker->adjustErrTipSize(QSize(500, 500));
    EXPECT_EQ(QRect(toast->pos(), toast->size()), expected(QSize(500, 500)));
    screenshot(toast, "error-toast");
    ASSERT_NE(toast->timer(), nullptr);
    EXPECT_EQ(toast->timer()->interval(), 5000);
    EXPECT_TRUE(toast->timer()->isActive());
}

TEST_F(Picker, DeletingAnOwnFileInUseAsksAndRemovesOnlyThatFile)
{
    const QString keep = folder.filePath("keep.png");
    const QString drop = folder.filePath("drop.png");
    ASSERT_TRUE(makeMedia(keep, 320, 180, Qt::green));
    ASSERT_TRUE(makeMedia(drop, 320, 180, Qt::blue));
    openPicker();
    clickTab(3);
    addOwnFiles({keep, drop}, picker->myPage()->addButton());
    VEXImageListView *mine = picker->getImageListView(3);
    ASSERT_TRUE(waitForThumbnails(mine, 2));
    MotionData dropped;
    for (const MotionData &d : category->getMyList())
        if (d.title == "drop.png")
            dropped = d;
    ASSERT_FALSE(dropped.itemId.isEmpty());
    rir_source_t *source = backgroundSource("in use", dropped.itemId);
    QSignalSpy deleted(picker.get(), &VEXMotionImageListView::deleteCurrentResource);

    VEXMotionItemView *view = tile(mine, dropped.itemId);
    QTest::mouseMove(view);
    ASSERT_TRUE(vex::test::waitUntil([&] { return view->closeButton()->isVisible(); }, 5000))
        << "hovering an own file shows its close button";
    screenshot(picker.get(), "my-hover-close");
    alerts.answer = QDialogButtonBox::No;
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(alerts.texts, QStringList({"virtual.resource.file.using.delete.tip"}));
    EXPECT_EQ(mine->getShowViewListCount(), 2) << "No keeps the file";

    alerts.answer = QDialogButtonBox::Yes;
    QTest::mouseClick(tile(mine, dropped.itemId)->closeButton(), Qt::LeftButton);
    ASSERT_EQ(alerts.texts.size(), 2);
    EXPECT_EQ(mine->getShowViewListCount(), 1);
    EXPECT_EQ(tileIds(mine).value(0), category->getMyList().value(0).itemId);
    EXPECT_EQ(category->getMyList().size(), 1);
    EXPECT_EQ(category->getMyList()[0].title, "keep.png");
    EXPECT_FALSE(QFile::exists(dropped.thumbnailPath)) << "its thumbnail is deleted";
    EXPECT_TRUE(QFile::exists(drop)) << "the user's own file stays";
    EXPECT_TRUE(QFile::exists(keep));
    EXPECT_TRUE(QFile::exists(category->getMyList()[0].thumbnailPath)) << "the other file's thumbnail stays";
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    EXPECT_STREQ(rir_data_get_string(settings, "item_id"), "");
    EXPECT_STREQ(rir_data_get_string(settings, "file_path"), "");
    EXPECT_STREQ(rir_data_get_string(settings, "image_file_path"), "");
    EXPECT_STREQ(rir_data_get_string(settings, "thumbnail_file_path"), "");
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0][0].toString(), dropped.itemId);
    screenshot(picker.get(), "my-after-delete");
}

TEST_F(Picker, ARecentEntryClosedOnTheRecentTabGoesWithoutQuestionAndKeepsTheChoice)
{
    openPicker();
    VEXImageListView *vexil = picker->getImageListView(1);
    ASSERT_TRUE(waitForThumbnails(vexil, 2));
    clickTile(vexil, "BG_M");
    clickTile(vexil, "BG_S");
    QSignalSpy deleted(picker.get(), &VEXMotionImageListView::deleteCurrentResource);
    clickTab(0);
    VEXImageListView *recent = picker->getImageListView(0);
    ASSERT_TRUE(waitForThumbnails(recent, 2));
    VEXMotionItemView *view = tile(recent, "BG_M");
    QTest::mouseMove(view);
    ASSERT_TRUE(vex::test::waitUntil([&] { return view->closeButton()->isVisible(); }, 5000));
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(vex::test::waitUntil([&] { return recent->getShowViewListCount() == 1; }, 5000));
    EXPECT_TRUE(alerts.texts.isEmpty()) << "no question on the recent tab";
    EXPECT_EQ(ids(category->getRecentList()), QStringList({"BG_S"}));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(picker->currentItem().itemId, "BG_S") << "the choice stays";
    EXPECT_TRUE(tile(vexil, "BG_M") != nullptr) << "the product background itself stays";
}

TEST_F(Picker, DeleteAllEmptiesTheOwnFilesAfterTheQuestion)
{
    const QString one = folder.filePath("one.png");
    const QString two = folder.filePath("two.jpg");
    ASSERT_TRUE(makeMedia(one));
    ASSERT_TRUE(makeMedia(two));
    openPicker();
    clickTab(3);
    addOwnFiles({one, two}, picker->myPage()->addButton());
    VEXImageListView *mine = picker->getImageListView(3);
    ASSERT_TRUE(waitForThumbnails(mine, 2));
    const QStringList own = ids(category->getMyList());
    QSignalSpy removedAll(picker.get(), &VEXMotionImageListView::removeAllMyResource);
    auto *deleteAll = mine->findChild<QPushButton *>("deleteAllBtn");
    ASSERT_NE(deleteAll, nullptr);
    ASSERT_TRUE(deleteAll->isVisible());
    alerts.answer = QDialogButtonBox::Cancel;
    QTest::mouseClick(deleteAll, Qt::LeftButton);
    EXPECT_EQ(mine->getShowViewListCount(), 2) << "Cancel keeps them";
    alerts.answer = QDialogButtonBox::Ok;
    QTest::mouseClick(deleteAll, Qt::LeftButton);
    EXPECT_EQ(alerts.texts.value(1), "virtual.mylist.deleteAll.popup");
    EXPECT_EQ(mine->getShowViewListCount(), 0);
    EXPECT_TRUE(picker->myPage()->emptyPage()->isVisible());
    EXPECT_TRUE(category->getMyList().isEmpty());
    ASSERT_EQ(removedAll.size(), 1);
    EXPECT_EQ(removedAll[0][0].toStringList(), own);
    EXPECT_TRUE(QFile::exists(one));
    EXPECT_TRUE(QFile::exists(two));
    screenshot(picker.get(), "my-deleted-all");
}

TEST_F(Picker, AProductBackgroundWithoutItsFilesOffersANewDownload)
{
    openPicker();
    VEXImageListView *vexil = picker->getImageListView(1);
    ASSERT_TRUE(waitForThumbnails(vexil, 2));
    const MotionData wall = category->getMotionDataById("BG_S");
    ASSERT_TRUE(QFile::remove(wall.resourcePath));
    QSignalSpy changed(picker.get(), &VEXMotionImageListView::currentResourceChanged);
    QSignalSpy all(category, &CategoryVirtualTemplate::allDownloadFinished);
    services.server().clearRequests();

    alerts.answer = QDialogButtonBox::Ok; // "Retry"
    clickTile(vexil, "BG_S");
    ASSERT_EQ(alerts.texts.size(), 1);
    EXPECT_EQ(alerts.texts[0], "Basic.resource.downlaod.failed.retry");
    EXPECT_EQ(changed.size(), 0) << "nothing is applied without its files";
    EXPECT_TRUE(tile(vexil, "BG_S")->selected()) << "the item is still chosen";
    EXPECT_TRUE(picker->retryPending());
    ASSERT_TRUE(vex::test::waitUntil([&] { return !all.isEmpty(); }, 60000));
    ASSERT_TRUE(vex::test::waitUntil([&] { return !picker->retryPending(); }, 10000));
    EXPECT_TRUE(QFile::exists(wall.resourcePath)) << "the download brought the file back";
    EXPECT_EQ(alerts.texts.size(), 1) << "a good download shows nothing more";
    screenshot(picker.get(), "retry-done");

    // A second failure says so once the downloads end.
    ASSERT_TRUE(QFile::remove(wall.resourcePath));
    services.server().route("GET", vex::test::virtualBackgroundArchivePath({"BG_S", "VEXIL", "static", {}}),
                            vex::test::Reply::withStatus(500));
    all.clear();
    clickTile(picker->getImageListView(1), "BG_M");
    clickTile(picker->getImageListView(1), "BG_S");
    ASSERT_TRUE(vex::test::waitUntil([&] { return alerts.texts.size() >= 3; }, 60000))
        << alerts.texts.join("; ").toStdString();
    EXPECT_EQ(alerts.texts[2], "virtual.resource.part.download.failed");
}

// The free group's only background never arrives: its archive is always refused.
class PickerWithoutFree : public PickerFixture
{
protected:
    QList<vex::test::VirtualBackground> backgrounds() const override
    {
        // An item no other case has downloaded or shown.
        QList<vex::test::VirtualBackground> list = PickerFixture::backgrounds();
        list.last().itemId = QStringLiteral("BG_NEVER");
        list.last().archiveStatus = 500;
        return list;
    }
};

TEST_F(PickerWithoutFree, AnEmptyGroupOffersRetryAndAFailedRetryTellsOnce)
{
    openPicker();
    clickTab(2);
    VEXVexilListView *free = picker->groupPage(2);
    ASSERT_EQ(free->groupId(), "FREE");
    ASSERT_TRUE(vex::test::waitUntil([&] { return free->emptyPage()->isVisible() && !free->loadingOverlay(); }, 20000));
    EXPECT_FALSE(free->getImageListView()->isVisible());
    EXPECT_TRUE(free->retryButton()->isVisible());
    EXPECT_TRUE(free->findChild<QWidget *>("previewBtnWidget")->isVisible()) << "the empty page's filter row";
    screenshot(picker.get(), "free-empty");
    EXPECT_TRUE(alerts.texts.isEmpty());

    QSignalSpy finished(category, &CategoryVirtualTemplate::allDownloadFinished);
    QTest::mouseClick(free->retryButton(), Qt::LeftButton);
    EXPECT_NE(free->loadingOverlay(), nullptr) << "the loading animation while the download runs";
    ASSERT_TRUE(vex::test::waitUntil([&] { return !alerts.texts.isEmpty(); }, 30000));
    EXPECT_EQ(alerts.texts, QStringList({"login.check.note.network"}));
    ASSERT_TRUE(vex::test::waitUntil([&] { return !free->loadingOverlay() && !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(free->emptyPage()->isVisible());

    // A later empty refresh without a new retry tells nothing.
    free->itemListFinished();
    QTest::qWait(200);
    EXPECT_EQ(alerts.texts.size(), 1);
}

TEST(PickerWindows, ThePropertiesDialogIsTheTopLevelDialogWithItsFlag)
{
    QWidget plain;
    plain.setProperty("topLevelFlag", "propertyWindow");
    EXPECT_EQ(getTopLevelWidget(), nullptr) << "only a product dialog counts";
    VEXDialogView dialog;
    const std::pair<const char *, bool> flags[] = {{"PropertyWindow", false}, {"", false}, {"propertyWindow", true}};
    for (const auto &[flag, found] : flags) {
        dialog.setProperty("topLevelFlag", flag);
        EXPECT_EQ(getTopLevelWidget(), found ? &dialog : nullptr) << flag;
    }
}

} // namespace
