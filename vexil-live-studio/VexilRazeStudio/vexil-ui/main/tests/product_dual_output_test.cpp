// The vertical preview of dual output in the product window: the vertical
// canvas renders through the window's render module, its picture follows
// the size it is laid out for and its display's size, the mask around it
// paints that picture's rectangle, a resize out of fixed scaling leaves
// nothing to scroll, a hovered row marks its twin on the vertical preview,
// a scene switched to shows each row's visibility on both canvases, and the
// vertical layout outlives dual output switched off.
#include "product-window-fixture.h"

#include <RIRBasicPreview.h>
#include <ResolutionTipFrame.h>
#include <SourceTree.h>
#include <SourceTreeItem.h>
#include <VEXPreviewMaskWidget.h>
#include <VEXSceneItemView.h>
#include <VEXSceneitemMapManager.h>
#include <rir-frontend-api.h>

#include <rir/calldata.h>
#include <rir/signal.h>

#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using vex::test::ProductWindowFixture;

namespace {

// Tests that look at the vertical canvas call openVerticalPreview first, which switches dual
// output on in the window the base fixture opened and fills the two pointers below. The other
// members used here, such as basic and frame, come from the base class.
class ProductDualOutput : public ProductWindowFixture
{
protected:
    // Returns void because gtest's ASSERT macros need that. Besides switching dual output on, it
    // waits until the vertical preview can be measured, so the tests can read sizes and scales
    // straight after it.
    void openVerticalPreview()
    {
        ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
        display = basic->VerticalDisplay();
        mask = basic->verticalPreviewMask();
        ASSERT_TRUE(display && mask);
        // The native handle and the visible state arrive through the event loop, so this waits up
        // to 5 seconds and does not check once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return display->GetDisplayHandle() && display->isVisible(); }, 5000));
        // A scale above zero is taken as the sign that the picture has been laid out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->VerticalPreviewScale() > 0.0f; }, 5000));
    }

    // The rectangle a canvas of cx x cy takes when fitted into the display,
    // 10 device pixels clear of each edge, in device pixels.
    QRectF fittedRect(uint32_t cx, uint32_t cy) const
    {
        // Widget sizes are in logical pixels, so they are multiplied by the display's pixel ratio
        // and rounded before the margins of 10 on both sides come off.
        const double ratio = display->devicePixelRatioF();
        const double w = std::round(display->width() * ratio) - 20.0;
        const double h = std::round(display->height() * ratio) - 20.0;
        // The smaller ratio wins, so the whole canvas fits. With a display of 380 x 660 at ratio 1
        // and a canvas of 240 x 320, w is 360, h is 640, and scale is min(1.5, 2) = 1.5.
        const double scale = std::min(w / cx, h / cy);
        const double width = std::floor(scale * cx);
        const double height = std::floor(scale * cy);
        // The origin centres the unrounded picture, while the size is floored. In the example
        // above the picture is 360 x 480 at x = 10 and y = 10 + (640 - 480) / 2 = 90.
        return QRectF(10.0 + (w - scale * cx) / 2.0, 10.0 + (h - scale * cy) / 2.0, width, height);
    }

    // Both pointers are borrowed from basic and null until openVerticalPreview has run. The
    // restart test deletes its window and opens another without setting them again, so they must
    // not be used after that point.
    RIRBasicPreview *display = nullptr;
    VEXPreviewMaskWidget *mask = nullptr;
};

// Compares the four numbers one by one, with the tolerance itself still allowed. Right and bottom
// edges may therefore differ by up to twice the tolerance: with 1.0, x 10 and width 100 match x 11
// and width 101.
bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return std::fabs(a.x() - b.x()) <= tolerance && std::fabs(a.y() - b.y()) <= tolerance &&
           std::fabs(a.width() - b.width()) <= tolerance && std::fabs(a.height() - b.height()) <= tolerance;
}

// The first item of the scene's vertical canvas (borrowed), or null.
rir_sceneitem_t *firstVerticalItem(rir_scene_t *scene)
{
    // Stays null when the scene has no vertical item, which callers check before they use the
    // result.
    rir_sceneitem_t *found = nullptr;
    // The callback captures nothing so that it can serve as a plain function pointer; the result
    // travels through the param argument instead.
    vex_scene_enum_items_all(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            if (vex_is_vertical_sceneitem(item) != 1)
                return true;
            *static_cast<rir_sceneitem_t **>(param) = item;
            // Returning false ends the walk, so a later vertical item cannot overwrite the first
            // one found.
            return false;
        },
        &found);
    return found;
}

// The saved position of the scene's first vertical item in the file's "dualOutput" copy.
QPointF savedVerticalPos(const QString &path, const char *sceneName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {-1, -1};
    // Text that is no valid JSON gives an empty object here, so the loop below has nothing to
    // visit and the function ends at its last return.
    const QJsonObject dual = QJsonDocument::fromJson(file.readAll()).object().value("dualOutput").toObject();
    for (const QJsonValue &source : dual.value("sources").toArray()) {
        const QJsonObject record = source.toObject();
        if (record.value("name").toString() != QLatin1String(sceneName))
            continue;
        const QJsonArray items = record.value("settings").toObject().value("vertical_items").toArray();
        if (items.isEmpty())
            return {-1, -1};
        const QJsonObject pos = items.first().toObject().value("pos").toObject();
        return {pos.value("x").toDouble(), pos.value("y").toDouble()};
    }
    return {-1, -1};
}

// For failure messages: a rectangle at 10, 90 of 360 by 480 reads "(10, 90) 360 x 480".
std::string text(const QRectF &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

TEST_F(ProductDualOutput, TheVerticalCanvasRendersThroughTheWindowsModuleAndAdapter)
{
    openVerticalPreview();
    // Zeroed first, so a module name that the calls below leave unset stays null and is caught by
    // the ASSERT_NE lines.
    rir_video_info horizontal{};
    rir_video_info vertical{};
    ASSERT_TRUE(rir_get_video_info(&horizontal));
    ASSERT_TRUE(vex_get_vertical_video_info(&vertical));
    // EXPECT_STREQ counts two null strings as equal, so without these two checks the comparison
    // below could pass with no module at all. The check for an empty name closes the same gap.
    ASSERT_NE(horizontal.graphics_module, nullptr);
    ASSERT_NE(vertical.graphics_module, nullptr);
    EXPECT_STRNE(vertical.graphics_module, "");
    EXPECT_STREQ(vertical.graphics_module, horizontal.graphics_module);
    EXPECT_EQ(vertical.adapter, horizontal.adapter);
    // The table of the next test relies on the same 240 x 320, so a change of the canvas size has
    // to be made in both places.
    EXPECT_EQ(vertical.base_width, 240u);
    EXPECT_EQ(vertical.base_height, 320u);
}

TEST_F(ProductDualOutput, TheVerticalPictureFollowsItsSizeAndItsDisplayWithItsMask)
{
    openVerticalPreview();
    // Turns device pixels into the logical pixels of the mask. At ratio 2 a picture 360 device
    // pixels wide has to show as 180 in the mask.
    const double ratio = basic->devicePixelRatioF();
    struct Case
    {
        const char *name;
        uint32_t cx, cy;     // asked for
        uint32_t fitX, fitY; // laid out
    };
    // UINT32_MAX for both sides asks for no particular size, and the canvas's own is expected. A
    // given size is laid out as it stands, even where its shape differs from the canvas.
    const Case cases[] = {
        {"the canvas's own size", UINT32_MAX, UINT32_MAX, 240, 320},
        {"a wide size given", 640, 200, 640, 200},
        {"a tall size given", 90, 900, 90, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below read the result without running the event loop, so the call has to lay
        // out the picture and update the mask before it returns.
        basic->ResizeVerticalDisplay(c.cx, c.cy);
        const QRectF expected = fittedRect(c.fitX, c.fitY);
        EXPECT_NEAR(basic->VerticalPreviewScale(), expected.width() / c.fitX, 0.01);
        const QPoint origin = basic->VerticalPreviewOrigin();
        // One pixel of play covers the rounding, as the origin is held in whole pixels and the
        // expected one is not.
        EXPECT_NEAR(origin.x(), expected.x(), 1.0);
        EXPECT_NEAR(origin.y(), expected.y(), 1.0);
        const QRectF inMask(expected.x() / ratio, expected.y() / ratio, expected.width() / ratio,
                            expected.height() / ratio);
        EXPECT_TRUE(near(mask->previewRect(), inMask, 1.0)) << text(mask->previewRect()) << " against " << text(inMask);
    }

    // The window grows: the display and its mask follow the canvas's size.
    QSignalSpy resized(display, &RIRQTDisplay::DisplayResized);
    // Taken before the window grows, so the wait below can tell the new layout from the old one.
    const QSize before = display->size();
    frame->resize(frame->width() + 200, frame->height() + 120);
    // Needs both the changed size and the signal, because the size alone may change before the
    // listeners of DisplayResized have run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->size() != before && resized.count() > 0; }, 5000));
    // Lets work queued by the resize finish before the mask is read.
    QCoreApplication::processEvents();
    // The last case asked for 90 x 900, yet 240 x 320 is expected now: a resize of the display
    // goes back to the canvas's own size and drops the one asked for.
    const QRectF grown = fittedRect(240, 320);
    EXPECT_TRUE(near(mask->previewRect(),
                     QRectF(grown.x() / ratio, grown.y() / ratio, grown.width() / ratio, grown.height() / ratio), 1.0))
        << text(mask->previewRect());
    screenshot("dual_output_vertical_preview");
}

// Both passes start with bars that can scroll from -50 to 50 and then resize the window. Under
// fixed scaling the range has to survive; without it the range has to shrink to 0..0.
TEST_F(ProductDualOutput, AResizeOutOfFixedScalingLeavesNothingToScroll)
{
    openVerticalPreview();
    auto *xBar = basic->findChild<QScrollBar *>(QStringLiteral("previewXScrollBarV"));
    auto *yBar = basic->findChild<QScrollBar *>(QStringLiteral("previewYScrollBarV"));
    ASSERT_TRUE(xBar && yBar);
    struct Case
    {
        bool fixedScaling;
        int expectedMinimum, expectedMaximum;
    };
    // Added in the first pass and taken off in the second, so both passes really resize the window
    // and it ends at its first width.
    int grow = 40;
    for (const Case &c : {Case{true, -50, 50}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.fixedScaling ? "fixed scaling" : "fitted to the window");
        display->SetFixedScaling(c.fixedScaling);
        // Set again in each pass, so that a range of 0..0 afterwards can come from the resize and
        // not from an earlier state.
        xBar->setRange(-50, 50);
        yBar->setRange(-50, 50);
        QSignalSpy resized(display, &RIRQTDisplay::DisplayResized);
        frame->resize(frame->width() + grow, frame->height());
        grow = -grow;
        // The bars are read after the signal, since the resize reaches the display through the
        // event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return resized.count() > 0; }, 5000));
        EXPECT_EQ(xBar->minimum(), c.expectedMinimum);
        EXPECT_EQ(xBar->maximum(), c.expectedMaximum);
        EXPECT_EQ(yBar->minimum(), c.expectedMinimum);
        EXPECT_EQ(yBar->maximum(), c.expectedMaximum);
    }
    display->SetFixedScaling(false);
}

// The vertical preview's scroll bars move its picture the way the main preview's do: a bar moved
// right by n shifts the picture left by n.
TEST_F(ProductDualOutput, TheVerticalScrollBarsMoveThePictureAgainstThem)
{
    openVerticalPreview();
    auto *xBar = basic->findChild<QScrollBar *>(QStringLiteral("previewXScrollBarV"));
    auto *yBar = basic->findChild<QScrollBar *>(QStringLiteral("previewYScrollBarV"));
    ASSERT_TRUE(xBar && yBar);
    // The bars are tried under fixed scaling, as the test above shows that a resize without it
    // leaves them no range.
    display->SetFixedScaling(true);
    xBar->setRange(-50, 50);
    yBar->setRange(-50, 50);
    // Both bars start in the middle of their range, so a step either way has room to move.
    xBar->setValue(0);
    yBar->setValue(0);
    // The cases build on each other and nothing is reset between them. With a page step of 10 and
    // a single step of 1, the x bar goes from 0 to 10 and then to 9, and the picture's x scroll
    // from -10 to -9.
    struct Case
    {
        QScrollBar *bar;
        QAbstractSlider::SliderAction action;
    } cases[] = {
        {xBar, QAbstractSlider::SliderPageStepAdd},
        {yBar, QAbstractSlider::SliderPageStepAdd},
        {xBar, QAbstractSlider::SliderSingleStepSub},
        {yBar, QAbstractSlider::SliderPageStepSub},
    };
    for (const Case &c : cases) {
        const int before = c.bar->value();
        // triggerAction moves the bar as a click on its track or arrows does, so code that listens
        // to the slider's actions runs too.
        c.bar->triggerAction(c.action);
        // A bar that did not move would meet the checks below by standing still, so the case stops
        // here.
        ASSERT_NE(c.bar->value(), before);
        // Both axes are checked after each action, which also shows that moving one bar leaves the
        // other axis alone.
        EXPECT_FLOAT_EQ(display->GetScrollX(), float(-xBar->value())) << "x bar at " << xBar->value();
        EXPECT_FLOAT_EQ(display->GetScrollY(), float(-yBar->value())) << "y bar at " << yBar->value();
    }
    screenshot("dual_output_vertical_scrolled");
    display->SetFixedScaling(false);
}

TEST_F(ProductDualOutput, ALoadedSourceGivesTheCurrentScenesItemsTheirTwins)
{
    openVerticalPreview();
    // The window follows librir's signals.
    basic->InitRIRCallbacks();
    // The wrapper releases the scene's source at the end of the test; the scene taken from it is
    // borrowed and must not outlive it.
    RIRSourceAutoRelease current(basic->GetCurrentScene());
    rir_scene_t *scene = rir_scene_from_source(current.Get());
    ASSERT_NE(scene, nullptr);
    RIRSourceAutoRelease back(rir_get_source_by_name("Back"));
    // An item added behind the window's back has no twin yet.
    rir_sceneitem_t *added = rir_scene_add(scene, back.Get());
    ASSERT_NE(added, nullptr);
    // Runs whatever the add has queued, so that the check for a missing twin below looks at a
    // settled state.
    QCoreApplication::processEvents();
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    // The scene this window edits (the application's main window is another one).
    manager->setCurrentSceneProvider([this] { return RIRSource(RIRSourceAutoRelease(basic->GetCurrentScene())); });
    // The provider captures this test object while the manager is a shared instance, so it is
    // cleared on every way out, a failed ASSERT included.
    const auto restore = qScopeGuard([manager] { manager->setCurrentSceneProvider({}); });
    ASSERT_FALSE(manager->getVerticalSceneitem(added));

    // Sends the global source_load signal by hand for a source that already exists. This is what
    // should make the window look for items without twins.
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", back.Get());
    signal_handler_signal(rir_get_signal_handler(), "source_load", &cd);
    calldata_free(&cd);
    // The twin is not expected as soon as the signal returns, so the event loop runs for up to 5
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(manager->getVerticalSceneitem(added)); }, 5000));
    RIRSceneItem twin = manager->getVerticalSceneitem(added);
    EXPECT_EQ(vex_is_vertical_sceneitem(twin), 1);
    // Compares pointers: the twin shows the very same source, not a copy of it.
    EXPECT_EQ(rir_sceneitem_get_source(twin), back.Get());
    rir_sceneitem_remove(twin);
    rir_sceneitem_remove(added);
}

TEST_F(ProductDualOutput, AnImageDroppedOnThePreviewGetsItsVerticalTwin)
{
    openVerticalPreview();
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    manager->setCurrentSceneProvider([this] { return RIRSource(RIRSourceAutoRelease(basic->GetCurrentScene())); });
    const auto restore = qScopeGuard([manager] { manager->setCurrentSceneProvider({}); });
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The file's name matters, because the source made from the drop is looked up by "dropped.png"
    // below.
    const QString file = folder.filePath(QStringLiteral("dropped.png"));
    ASSERT_TRUE(picture.save(file));

    // The user drops the file from a file browser onto the horizontal preview.
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(file)});
    // The events are sent to basic and not to the preview, so the preview's centre is translated
    // into basic's coordinates.
    const QPoint at = basic->Ui()->preview->mapTo(basic, basic->Ui()->preview->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(basic, &enter);
    // A drop follows only on an accepted enter. sendEvent delivers at once, so the flag can be
    // read right away.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(basic, &dropped);
    // The drag and drop events do not own the mime data, so it is deleted here, after the last
    // event that refers to it.
    delete mime;

    RIRSourceAutoRelease current(basic->GetCurrentScene());
    rir_sceneitem_t *added = rir_scene_find_source(rir_scene_from_source(current.Get()), "dropped.png");
    ASSERT_NE(added, nullptr);
    // The item itself is there when the drop returns; its twin may follow later through the event
    // loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(manager->getVerticalSceneitem(added)); }, 5000));
    RIRSceneItem twin = manager->getVerticalSceneitem(added);
    EXPECT_EQ(vex_is_vertical_sceneitem(twin), 1);
    EXPECT_EQ(rir_sceneitem_get_source(twin), rir_sceneitem_get_source(added));
    rir_sceneitem_remove(twin);
    rir_sceneitem_remove(added);
}

TEST_F(ProductDualOutput, ASceneSwitchedToShowsEachRowsVisibilityOnBothCanvases)
{
    openVerticalPreview();
    basic->InitRIRCallbacks();
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    manager->setCurrentSceneProvider([this] { return RIRSource(RIRSourceAutoRelease(basic->GetCurrentScene())); });
    const auto restore = qScopeGuard([manager] { manager->setCurrentSceneProvider({}); });

    // A second scene whose items have no vertical twins yet: "Back" shown, "Front" hidden.
    addScenesUpTo(2);
    // The fixture's list holds this source, so the test does not release it.
    rir_source_t *stageSource = addedScenes.back();
    rir_scene_t *stage = rir_scene_from_source(stageSource);
    RIRSourceAutoRelease back(rir_get_source_by_name("Back"));
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "color", 0xFF2040C0);
    rir_source_t *front = rir_source_create("color_source", "Front", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(front, nullptr);
    // Gives up the test's own reference to the source at the end, also when an ASSERT returns
    // early.
    const auto dropFront = qScopeGuard([front] { rir_source_release(front); });
    rir_sceneitem_t *backItem = rir_scene_add(stage, back.Get());
    rir_sceneitem_t *frontItem = rir_scene_add(stage, front);
    ASSERT_TRUE(backItem && frontItem);
    // Hidden before the switch, because the twin takes over the visibility that its item has when
    // the twin is made.
    rir_sceneitem_set_visible(frontItem, false);
    ASSERT_FALSE(manager->getVerticalSceneitem(backItem));

    SourceTree *tree = basic->Ui()->sources;
    // The source list's dock is shown, as in the program.
    for (QWidget *w = tree; w; w = w->parentWidget())
        if (auto *dock = qobject_cast<RIRDock *>(w))
            dock->show();
    // Searches the list anew at each call, since a scene switch changes its rows. Gives null when
    // no row shows the item.
    const auto rowOf = [tree](rir_sceneitem_t *item) -> SourceTreeItem * {
        for (int i = 0; i < tree->model()->rowCount(); ++i)
            if (SourceTreeItem *widget = tree->GetItemWidget(i); widget && widget->SceneItem().Get() == item)
                return widget;
        return nullptr;
    };
    // Static, so that the callback can reach it without a capture. It is never set back to zero,
    // which is why switchTo compares it with the count it read before switching.
    static int transitionsEnded = 0;
    const auto counter = [](rir_frontend_event event, void *) {
        if (event == RIR_FRONTEND_EVENT_TRANSITION_STOPPED)
            ++transitionsEnded;
    };
    rir_frontend_add_event_callback(counter, nullptr);
    // Removal needs the same function and the same argument as the registration; the copied lambda
    // turns into the same function pointer.
    const auto stopCounting = qScopeGuard([counter] { rir_frontend_remove_event_callback(counter, nullptr); });
    // The switch a click on a scene's tile makes (the scene list itself
    // serves the application's main window, not this one).
    const auto switchTo = [&](const char *name) {
        RIRSourceAutoRelease scene(rir_get_source_by_name(name));
        ASSERT_NE(scene.Get(), nullptr) << name;
        const int before = transitionsEnded;
        basic->SetCurrentScene(RIRSource(scene.Get()), false);
        // The fade has ended when the window tells it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                RIRSourceAutoRelease current(basic->GetCurrentScene());
                // Both conditions count: a transition has stopped since the switch began, and the
                // current scene is the one asked for.
                return transitionsEnded > before && current.Get() &&
                       strcmp(rir_source_get_name(current.Get()), name) == 0;
            },
            5000))
            << name;
    };
    // What one row should show: its state on each canvas, and in either the state of the common
    // box, which is checked when the item shows on at least one canvas.
    struct Row
    {
        const char *name;
        rir_sceneitem_t *item;
        bool horizontal, vertical, either;
    };
    const auto check = [&](const Row &row) {
        SCOPED_TRACE(row.name);
        SourceTreeItem *widget = rowOf(row.item);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->HorizontalBox()->isChecked(), row.horizontal);
        // The tooltip names what a click would do, so a shown item offers to hide and a hidden one
        // to show.
        EXPECT_EQ(widget->HorizontalBox()->toolTip(),
                  QTStr(row.horizontal ? "main.sources.tree.hor.hide" : "main.sources.tree.hor.show"));
        EXPECT_EQ(widget->VerticalBox()->isChecked(), row.vertical);
        EXPECT_EQ(widget->VerticalBox()->toolTip(),
                  QTStr(row.vertical ? "main.sources.tree.ver.hide" : "main.sources.tree.ver.show"));
        EXPECT_EQ(widget->VisibilityBox()->isChecked(), row.either);
        EXPECT_EQ(widget->VisibilityBox()->toolTip(),
                  QTStr(row.either ? "main.sources.tree.hide" : "main.sources.tree.show"));
    };

    // A hovered row shows the boxes of both canvases.
    const auto hover = [&](rir_sceneitem_t *item) {
        SourceTreeItem *widget = rowOf(item);
        ASSERT_NE(widget, nullptr);
        // The event is made by hand, so the test does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(widget, &enter);
        EXPECT_TRUE(widget->HorizontalBox()->isVisible() && widget->VerticalBox()->isVisible());
    };

    // The switch gives the items their twins, with the items' own visibility,
    // and the rows show them once the transition has ended.
    switchTo("Scene 2");
    // The wait watches the row of "Back", since its vertical box has to become checked. The box of
    // "Front" is to stay unchecked and could not tell that the rows were refreshed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            SourceTreeItem *widget = rowOf(backItem);
            return manager->getVerticalSceneitem(backItem) && manager->getVerticalSceneitem(frontItem) && widget &&
                   widget->VerticalBox()->isChecked();
        },
        5000))
        << "the shown item's row shows its new twin as shown";
    RIRSceneItem backTwin = manager->getVerticalSceneitem(backItem);
    RIRSceneItem frontTwin = manager->getVerticalSceneitem(frontItem);
    EXPECT_TRUE(rir_sceneitem_visible(backTwin));
    EXPECT_FALSE(rir_sceneitem_visible(frontTwin));
    for (const Row &row : {Row{"Back", backItem, true, true, true}, Row{"Front", frontItem, false, false, false}})
        check(row);
    hover(backItem);
    screenshot("dual_output_scene_switch_new_twins");

    // Goes back to the first scene before the twins of the second one are removed.
    switchTo("Main");
    rir_sceneitem_remove(backTwin);
    rir_sceneitem_remove(frontTwin);
}

TEST_F(ProductDualOutput, StudioModeRefusedWithDualOutputShowsItsTipBesideTheStudioModeButton)
{
    openVerticalPreview();
    // The false result reports the refusal, and the line after it checks that the mode really
    // stayed off.
    EXPECT_FALSE(basic->SetPreviewProgramMode(true));
    EXPECT_FALSE(basic->IsPreviewProgramMode());
    auto *tip = frame->findChild<ResolutionTipFrame *>(QStringLiteral("StudioModeTipsLabel"));
    ASSERT_NE(tip, nullptr) << "the refusal is told beside the studio-mode button";
    EXPECT_EQ(tip->text(), QTStr("DualOutput.StudioModeDisabled"));
    screenshot("dual_output_studio_mode_tip");
    // Switched off, studio mode starts and the tip goes.
    const QPointer<ResolutionTipFrame> shown(tip);
    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    EXPECT_TRUE(basic->SetPreviewProgramMode(true));
    // Deleting the tip and hiding it both count as gone; the guarded pointer turns null in the
    // first case.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull() || !shown->isVisible(); }, 5000));
    EXPECT_TRUE(basic->SetPreviewProgramMode(false));
}

TEST_F(ProductDualOutput, TheSideBarsStudioModeButtonSwitchesStudioModeUnlessDualOutputIsOn)
{
    auto *button = frame->findChild<QPushButton *>(QStringLiteral("studioMode"));
    ASSERT_NE(button, nullptr);
    // The first click has to switch the mode on and the second off again. The state is read
    // straight after each click, with no wait.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        button->click();
        EXPECT_EQ(basic->IsPreviewProgramMode(), on);
        EXPECT_EQ(button->isChecked(), on);
        EXPECT_EQ(basic->ProgramDisplay() != nullptr, on);
    }

    // With dual output on the click is refused: the button stays unchecked and the tip tells why.
    openVerticalPreview();
    // A checkable button flips its own state when clicked, so after the refusal something has to
    // uncheck it again for the checks below to hold.
    button->click();
    EXPECT_FALSE(basic->IsPreviewProgramMode());
    EXPECT_FALSE(button->isChecked());
    auto *tip = frame->findChild<ResolutionTipFrame *>(QStringLiteral("StudioModeTipsLabel"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QTStr("DualOutput.StudioModeDisabled"));
}

// Asked in studio mode to leave it for dual output, No changes nothing; any other answer (Yes,
// Escape) leaves studio mode and turns dual output on.
TEST_F(ProductDualOutput, TheLeaveStudioModeQuestionChangesNothingOnNoAndBothOnAnyOtherAnswer)
{
    // Without this connection the click on the side bar's button would not reach basic and no
    // question would appear.
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    auto *studio = frame->findChild<QPushButton *>(QStringLiteral("studioMode"));
    QAbstractButton *dual = frame->sideBarButton(WindowConfigEnum::DualOutputConfig);
    ASSERT_TRUE(studio && dual);
    ASSERT_TRUE(dual->isVisibleTo(frame));

    struct Case
    {
        const char *answer; // the button's text key, or "escape"
        bool studioAfter;
        bool dualAfter;
    };
    // The order shapes the setup. "No" leaves studio mode on, so the "escape" case needs no click
    // to enter it; "escape" leaves it off with dual output on, so the "Yes" case switches dual
    // output off and clicks studio mode on again.
    for (const Case &c : {Case{"No", true, false}, Case{"escape", false, true}, Case{"Yes", false, true}}) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
        if (!basic->IsPreviewProgramMode())
            studio->click();
        ASSERT_TRUE(basic->IsPreviewProgramMode());
        int asked = 0;
        const QString answer = QString::fromLatin1(c.answer);
        // Set up before the click, because the question runs its own event loop and the click may
        // not return until it is answered.
        vex::test::answerNextModal<VEXAlertView>(
            [answer](VEXAlertView *alert) {
                EXPECT_EQ(alert->messageLabel()->text(), QTStr("DualOutput.CloseStudioMode"));
                if (answer == QLatin1String("escape")) {
                    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("dual_output_leave_studio_mode_asked")));
                    QTest::keyClick(alert, Qt::Key_Escape);
                    return;
                }
                for (QAbstractButton *button : alert->findChildren<QAbstractButton *>()) {
                    // Buttons are matched by their translated text, so the case table holds text
                    // keys and works with whichever texts are loaded.
                    if (button->isVisible() && button->text() == QTStr(answer.toUtf8().constData())) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                }
                ADD_FAILURE() << "the question shows no such button";
            },
            &asked);
        QTest::mouseClick(dual, Qt::LeftButton);
        // Requires that the question came exactly once and that no modal window is left open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1 && !QApplication::activeModalWidget(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return vex_is_dual_output_on() == c.dualAfter; }, 5000));
        EXPECT_EQ(basic->IsPreviewProgramMode(), c.studioAfter);
        EXPECT_EQ(studio->isChecked(), c.studioAfter);
    }
    EXPECT_TRUE(basic->setDualOutputEnabled(false, true));
}

TEST_F(ProductDualOutput, TheVerticalLayoutIsKeptAfterDualOutputIsSwitchedOffAndARestart)
{
    openVerticalPreview();
    {
        RIRSourceAutoRelease current(basic->GetCurrentScene());
        rir_sceneitem_t *vertical = firstVerticalItem(rir_scene_from_source(current.Get()));
        ASSERT_NE(vertical, nullptr);
        // A position unlike both fallbacks of savedVerticalPos, (-1, -1) and (0, 0), so a failed
        // read cannot pass for a kept layout. The block around it ends the hold on the scene
        // before the window is taken down.
        vec2 moved{};
        moved.x = 37.0f;
        moved.y = 53.0f;
        rir_sceneitem_set_pos(vertical, &moved);
    }
    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    ASSERT_FALSE(vex_is_dual_output_on());
    basic->SaveProjectNow();
    EXPECT_EQ(savedVerticalPos(collectionPath, "Main"), QPointF(37, 53)) << "saved with dual output off";

    // A restart with dual output off: a fresh run has not seen dual output on.
    basic->ClearSceneData();
    delete frame;
    // The fixture's pointers are cleared with the window they belonged to, and openWindow below
    // has to fill them again before basic is used.
    frame = nullptr;
    basic = nullptr;
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    // The manager outlives the window and would still remember that dual output was on, which a
    // new process would not. The flag is cleared by hand for the second window and put back at the
    // end.
    const bool opened = manager->getDualOutputOpened();
    const auto restore = qScopeGuard([manager, opened] { manager->setDualOutputOpened(opened); });
    manager->setDualOutputOpened(false);
    openWindow();
    RIRSourceAutoRelease current(basic->GetCurrentScene());
    ASSERT_STREQ(rir_source_get_name(current.Get()), "Main");
    rir_sceneitem_t *vertical = firstVerticalItem(rir_scene_from_source(current.Get()));
    ASSERT_NE(vertical, nullptr) << "the vertical layout is loaded";
    vec2 pos{};
    rir_sceneitem_get_pos(vertical, &pos);
    EXPECT_FLOAT_EQ(pos.x, 37.0f);
    EXPECT_FLOAT_EQ(pos.y, 53.0f);
    // And it is not dropped by the first save of that run.
    basic->SaveProjectNow();
    // This save comes from what the second window loaded, so a layout skipped on loading would be
    // missing from the file here.
    EXPECT_EQ(savedVerticalPos(collectionPath, "Main"), QPointF(37, 53)) << "saved again after the restart";
}

TEST_F(ProductDualOutput, HoveringASourceRowMarksItsTwinInTheVerticalPreview)
{
    openVerticalPreview();
    basic->InitRIRCallbacks();
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    manager->setCurrentSceneProvider([this] { return RIRSource(RIRSourceAutoRelease(basic->GetCurrentScene())); });
    const auto restore = qScopeGuard([manager] { manager->setCurrentSceneProvider({}); });
    // An item that gets its twin as a loaded source's items do.
    RIRSourceAutoRelease current(basic->GetCurrentScene());
    RIRSourceAutoRelease back(rir_get_source_by_name("Back"));
    rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(current.Get()), back.Get());
    ASSERT_NE(item, nullptr);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", back.Get());
    signal_handler_signal(rir_get_signal_handler(), "source_load", &cd);
    calldata_free(&cd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(manager->getVerticalSceneitem(item)); }, 5000));
    RIRSceneItem twin = manager->getVerticalSceneitem(item);

    SourceTree *tree = basic->Ui()->sources;
    SourceTreeItem *row = nullptr;
    // The row is made through the event loop, so the search is repeated until it turns up, and row
    // keeps the widget found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = 0; i < tree->model()->rowCount(); ++i)
                if (SourceTreeItem *widget = tree->GetItemWidget(i); widget && widget->SceneItem().Get() == item)
                    row = widget;
            return row != nullptr;
        },
        5000));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(row, &enter);
    const std::vector<RIRSceneItem> vertical = display->HoveredItems();
    // Stops the test on an empty list, since front() below needs at least one element.
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_EQ(vertical.front().Get(), twin.Get()) << "the twin is marked on the vertical preview";
    const std::vector<RIRSceneItem> horizontal = basic->Ui()->preview->HoveredItems();
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(horizontal.front().Get(), item) << "the item itself on the horizontal one";
    screenshot("dual_output_hovered_twin");

    // Leaving the row has to clear the mark on both previews, not just on the one that shows the
    // item itself.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_TRUE(display->HoveredItems().empty());
    EXPECT_TRUE(basic->Ui()->preview->HoveredItems().empty());
    rir_sceneitem_remove(twin);
    rir_sceneitem_remove(item);
}
