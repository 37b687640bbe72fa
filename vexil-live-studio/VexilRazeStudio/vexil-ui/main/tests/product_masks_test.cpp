// The product window's preview mask, its displays during a resize of the
// central area, and the hooks that other windows reach by name (thumbnail
// refresh, group selection) or that the statistics use.
#include "product-window-fixture.h"

#include <RIRQTDisplay.h>
#include <SourceTree.h>
#include <SourceTreeItem.h>
#include <VEXBasicStatusPanel.h>
#include <VEXPreviewMaskWidget.h>

#include <rir/rir-core.h>

#include <QGridLayout>

using vex::test::ProductWindowFixture;

namespace {
// Adds nothing to the fixture; it gives these tests a suite name of their own. They work on the
// window without any stream.
class ProductMasks : public ProductWindowFixture
{
};

// Runs three rounds because handling one event can post another: work posted in the first round is
// handled by the second, and what that posts by the third.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// Calls the creation twice and expects one mask, which has become the preview's parent and has
// taken its place in grid cell (0, 0).
TEST_F(ProductMasks, ThePreviewSitsInOneMaskInItsGridCell)
{
    Ui_RIRBasic *form = basic->Ui();
    basic->createPreviewMaskWidget();
    VEXPreviewMaskWidget *mask = basic->previewMask();
    ASSERT_NE(mask, nullptr);
    basic->createPreviewMaskWidget();
    EXPECT_EQ(basic->previewMask(), mask) << "made once";
    EXPECT_EQ(form->widgetPreviewContainer->findChildren<VEXPreviewMaskWidget *>().size(), 1);
    EXPECT_EQ(form->preview->parentWidget(), mask);
    // indexOf gives -1 for a widget that the layout does not manage.
    EXPECT_EQ(form->gridLayout->indexOf(form->preview), -1) << "the grid holds the mask, not the preview";
    QLayoutItem *cell = form->gridLayout->itemAtPosition(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->widget(), mask);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->preview->isVisible() && mask->isVisible(); }, 5000));
    // The mask asks the window for the canvas rectangle when it paints.
    mask->repaint();
    EXPECT_GT(form->preview->width(), 0);
}

// Compares the displays' visibility before, during and after a resize. The begin and end calls
// form a pair, and the end must bring back exactly the displays that were visible at the
// beginning.
TEST_F(ProductMasks, AResizeHidesTheShownDisplaysAndShowsThemAgainAfterwards)
{
    Ui_RIRBasic *form = basic->Ui();
    struct Case
    {
        const char *name;
        bool studioMode;
    };
    // The order matters: the first case relies on studio mode being off, and the second switches
    // it on.
    for (const Case c : {Case{"preview only", false}, Case{"studio mode", true}}) {
        SCOPED_TRACE(c.name);
        if (c.studioMode) {
            ASSERT_TRUE(basic->SetPreviewProgramMode(true));
        }
        settle();
        // Collected anew in each case, because studio mode shows a second display that an earlier
        // list might lack.
        auto programs = basic->findChildren<RIRQTDisplay *>();
        QList<QWidget *> shown;
        for (QWidget *display : programs) {
            if (display->isVisible())
                shown.append(display);
        }
        ASSERT_TRUE(shown.contains(form->preview));
        EXPECT_EQ(shown.size(), c.studioMode ? 2 : 1) << "preview, and the program in studio mode";
        basic->handleResizeTrackerBeginEvent();
        for (QWidget *display : programs)
            EXPECT_FALSE(display->isVisible()) << display->objectName().toStdString();
        basic->handleResizeTrackerEndEvent();
        // Goes through the hidden displays too, so one that was hidden before the resize must not
        // appear after it.
        for (QWidget *display : programs)
            EXPECT_EQ(display->isVisible(), shown.contains(display)) << display->objectName().toStdString();
    }
    ASSERT_TRUE(basic->SetPreviewProgramMode(false));
}

TEST_F(ProductMasks, OtherWindowsReachTheThumbnailAndGroupHooksByName)
{
    // A group holding the scene's colour source, selected.
    rir_source_t *main = rir_get_source_by_name("Main");
    // The scene and its items are used without references of their own; the one on main is kept
    // until the end of the test for them.
    rir_scene_t *scene = rir_scene_from_source(main);
    rir_sceneitem_t *back = rir_scene_find_source(scene, "Back");
    ASSERT_NE(back, nullptr);
    rir_sceneitem_t *group = rir_scene_insert_group(scene, "Group", &back, 1);
    ASSERT_NE(group, nullptr);
    rir_sceneitem_select(group, true);
    settle();
    SourceTree *tree = basic->Ui()->sources;
    // Looks the row up by its scene item and gives -1 when there is none. A row may have no widget
    // yet, so null is passed over and the wait below simply asks again.
    auto groupRow = [&] {
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            SourceTreeItem *widget = tree->GetItemWidget(row);
            if (widget && widget->SceneItem().Get() == group)
                return row;
        }
        return -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return groupRow() >= 0; }, 5000)) << "the group is listed";
    auto marked = [group] {
        RIRDataAutoRelease settings(rir_sceneitem_get_private_settings(group));
        return rir_data_get_bool(settings.Get(), "groupSelectedWithDualOutput");
    };
    // Shows that selecting the group did not set the flag by itself, so the check after the next
    // call proves that call's effect.
    ASSERT_FALSE(marked());
    basic->resetAllGroupSelectStatus();
    EXPECT_TRUE(marked()) << "the group's selection went to its source-list row";
    basic->refreshSceneThumbnail();
    settle();
    rir_source_release(main);
}

// Pauses first with no status panel and then with one, and expects the panel to follow both the
// pause and the resumption.
TEST_F(ProductMasks, PausedStatisticsStopTheDroppedFrameSamples)
{
    basic->pauseStatistics(true); // no status panel yet: only librir's count
    ASSERT_TRUE(basic->toggleStatusPanel(1));
    VEXBasicStatusPanel *panel = basic->statusPanel();
    ASSERT_NE(panel, nullptr);
    // Repeated because the panel exists only now; the flag read next is the panel's own.
    basic->pauseStatistics(true);
    EXPECT_TRUE(panel->isPaused());
    basic->pauseStatistics(false);
    EXPECT_FALSE(panel->isPaused());
}
