// The mixer content: dragging strips to new places, the drop indicators,
// foreign drags, the pressed mark and scrolling near the edges.
#include "mixer-strips.h"

#include <RIRDock.h>

#include <cstdlib>

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>

using namespace mixertest;

namespace {

// The environment is registered while the file's globals are initialised, before the test runner
// starts, so it is set up ahead of every test in the program. GoogleTest owns the object and
// deletes it; nothing here may delete g_env.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new MixerEnvironment);

} // namespace

// Each case makes one whole drag and reads the resulting layout. A drop on the lower half puts the
// strip after the one under the cursor, a drop on the upper half before it. In upright form the
// right half counts as the lower one.
TEST(MixerContent, DropsLandOnTheSideOfTheStripFacingAwayFromTheSource)
{
    struct Case
    {
        Qt::Orientation orientation;
        int from;
        int onto;
        bool lowerHalf;
        // The strip names in layout order once the drop is done.
        QStringList order;
    };
    const QStringList abc = {"A", "B", "C"};
    // Worked through for 0 onto 2: A leaves its place, then goes in after C (B, C, A) or before C
    // (B, A, C). For 2 onto 0, C goes in after A (A, C, B) or before A (C, A, B).
    const std::vector<Case> cases = {
        {Qt::Horizontal, 0, 2, true, {"B", "C", "A"}}, {Qt::Horizontal, 0, 2, false, {"B", "A", "C"}},
        {Qt::Horizontal, 2, 0, true, {"A", "C", "B"}}, {Qt::Horizontal, 2, 0, false, {"C", "A", "B"}},
        {Qt::Vertical, 0, 2, true, {"B", "C", "A"}},   {Qt::Vertical, 0, 2, false, {"B", "A", "C"}},
        {Qt::Vertical, 2, 0, true, {"A", "C", "B"}},   {Qt::Vertical, 2, 0, false, {"C", "A", "B"}},
    };
    for (const Case &c : cases) {
        // A new mixer for each case: a drop changes the order, so the indexes of the next case
        // would otherwise point at other strips.
        MixerStrips mixer(c.orientation, {"A", "B", "C"});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mixer.area.get()));
        QSignalSpy reordered(mixer.content, &VEXMixerContent::mixerReorderd);
        mixer.drag(c.from, {mixer.pointOn(c.onto, c.lowerHalf)});
        EXPECT_EQ(mixer.layoutNames(), c.order)
            << c.orientation << " " << c.from << "->" << c.onto << " " << c.lowerHalf;
        // One drop gives one signal, however many strips change their index by it.
        EXPECT_EQ(reordered.count(), 1);
        EXPECT_FALSE(mixer.content->isDragging());
        if (c.orientation == Qt::Horizontal) {
            for (VolControl *strip : mixer.strips)
                EXPECT_NE(strip->property("borderType").toString(), QStringLiteral("bottom"));
        }
    }
}

// The first part sends the drag events one by one, so that the marks can be read between them. The
// later parts run whole drags and look only at the order, the signal count and what is left over.
TEST(MixerContent, IndicatorsFollowTheCursorAndSelfDropsChangeNothing)
{
    MixerStrips mixer(Qt::Horizontal, {"A", "B", "C"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mixer.area.get()));
    QSignalSpy reordered(mixer.content, &VEXMixerContent::mixerReorderd);

    // Drag events keep only a pointer to their mime data, so it has to outlive all the events
    // built on it.
    QMimeData mime;
    mime.setData(VEXMixerContent::kMimeType, VEXMixerContent::payloadFor(0));
    QDragEnterEvent enter(mixer.pointOn(1, true), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &enter);
    QDragMoveEvent move(mixer.pointOn(1, true), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &move);
    EXPECT_TRUE(mixer.content->isDragging());
    // The lower half of B marks its bottom border: the strip would land after B.
    EXPECT_EQ(mixer.stripAt(1)->property("borderType").toString(), QStringLiteral("bottom"));
    screenshot(mixer.area.get(), "mixer-drop-indicator");
    // The upper half of C is the same gap as the lower half of B, but the mark changes strips. B
    // therefore has to go back to "none", or two strips would show a mark.
    QDragMoveEvent up(mixer.pointOn(2, false), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &up);
    EXPECT_EQ(mixer.stripAt(1)->property("borderType").toString(), QStringLiteral("none"));
    EXPECT_EQ(mixer.stripAt(2)->property("borderType").toString(), QStringLiteral("top"));
    // Leaving ends the drag without a drop, so the mark has to go here as well.
    QDragLeaveEvent leave;
    QApplication::sendEvent(mixer.content, &leave);
    EXPECT_FALSE(mixer.content->isDragging());
    EXPECT_EQ(mixer.stripAt(2)->property("borderType").toString(), QStringLiteral("none"));

    // Onto itself, and onto the near half of a neighbour: the target is the source.
    mixer.drag(1, {mixer.pointOn(1, true)});
    // Before C, with B itself taken out of the row, is index 1, where B already stands.
    mixer.drag(1, {mixer.pointOn(2, false)});
    EXPECT_EQ(mixer.layoutNames(), QStringList({"A", "B", "C"}));
    // The spy has been counting since the start, so this covers the abandoned drag as well as both
    // self-drops.
    EXPECT_EQ(reordered.count(), 0);

    // A drop in the margin uses the target of the last strip crossed.
    const QPoint margin(1, mixer.content->height() - 1);
    // The first point crosses the lower half of C and sets the target; the second lies over no
    // strip and must not reset it. A so lands at the end.
    mixer.drag(0, {mixer.pointOn(2, true), margin});
    EXPECT_EQ(mixer.layoutNames(), QStringList({"B", "C", "A"}));

    // Another program's drag is ignored and shows nothing.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent foreign(mixer.pointOn(0, true), Qt::MoveAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &foreign);
    // Qt sends no moves and no drop to a widget that leaves the enter event unaccepted, so this
    // refusal is what keeps foreign data out.
    EXPECT_FALSE(foreign.isAccepted());
    // The same gesture as a real reorder, only under another mime type. The expected order is the
    // one left by the margin drop, not the initial one.
    mixer.drag(0, {mixer.pointOn(2, true)}, QStringLiteral("text/plain"));
    EXPECT_EQ(mixer.layoutNames(), QStringList({"B", "C", "A"}));
    EXPECT_FALSE(mixer.content->isDragging());
    for (VolControl *strip : mixer.strips)
        EXPECT_NE(strip->property("borderType").toString(), QStringLiteral("bottom"));
}

// The content learns of presses through the dock it listens to, so the events go to the dock and
// not to the strips.
TEST(MixerContent, PressesInTheDockMarkTheStripUnderThem)
{
    RIRDock dock;
    MixerStrips mixer(Qt::Horizontal, {"A", "B"});
    // The dock widget becomes the parent and owner of the area, so the mixer has to let go of it,
    // or it would be deleted twice. From here on mixer.area is empty.
    dock.setWidget(mixer.area.release());
    dock.resize(420, 400);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    mixer.content->AddListenDockWidget(&dock);

    // Takes a point in the content's coordinates and sends the dock a press there. mapTo needs the
    // dock to be an ancestor of the content, so this works only after setWidget.
    auto pressAt = [&](const QPoint &inContent) {
        const QPoint inDock = mixer.content->mapTo(&dock, inContent);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(inDock), dock.mapToGlobal(QPointF(inDock)), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(&dock, &press);
    };
    pressAt(mixer.pointOn(1, false));
    EXPECT_EQ(mixer.content->pressedStrip(), mixer.stripAt(1));
    EXPECT_TRUE(mixer.stripAt(1)->property("pressed").toBool());
    // There is one mark at a time: pressing A sets its property and has to clear the one on B.
    pressAt(mixer.pointOn(0, false));
    EXPECT_TRUE(mixer.stripAt(0)->property("pressed").toBool());
    EXPECT_FALSE(mixer.stripAt(1)->property("pressed").toBool());
    pressAt(QPoint(1, mixer.content->height() - 1));
    EXPECT_EQ(mixer.content->pressedStrip(), nullptr) << "a press outside every strip clears the mark";
    EXPECT_FALSE(mixer.stripAt(0)->property("pressed").toBool());
    // A press on a strip's slider finds no strip.
    const QPoint onSlider = mixer.stripAt(0)->volumeSlider()->mapTo(mixer.content, QPoint(5, 5));
    pressAt(onSlider);
    EXPECT_EQ(mixer.content->pressedStrip(), nullptr);
    // Deleting the area takes the content and the strips with it. The mixer still holds plain
    // pointers to them and is destroyed before the dock, being declared after it, so they are
    // cleared first.
    delete dock.widget();
    mixer.content = nullptr;
    mixer.strips.clear();
}

TEST(MixerContent, DraggingNearTheTopScrollsUp)
{
    MixerStrips mixer(Qt::Horizontal, {"A", "B", "C", "D", "E", "F", "G", "H"});
    mixer.area->resize(420, 200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mixer.area.get()));
    QScrollBar *bar = mixer.area->verticalScrollBar();
    // The test needs 20 pixels of travel; a range above 100 leaves enough room for it.
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(bar->maximum());
    QMimeData mime;
    mime.setData(VEXMixerContent::kMimeType, VEXMixerContent::payloadFor(7));
    // Drag positions are in content coordinates. The bar's value is the content row at the top of
    // the viewport, so adding 5 lands five pixels below the visible edge, inside the scroll zone.
    const QPoint nearTop(30, bar->value() + 5);
    QDragEnterEvent enter(nearTop, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &enter);
    QDragMoveEvent move(nearTop, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &move);
    // The step is set by the move itself, so it can be read before the first tick.
    EXPECT_EQ(mixer.content->scrollStep(), -10);
    const int start = bar->value();
    // Two ticks of 10 pixels. qWaitFor keeps the event loop running, without which the scroll
    // timer would not fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() <= start - 20; }, 2000));
    QDragLeaveEvent leave;
    QApplication::sendEvent(mixer.content, &leave);
    EXPECT_FALSE(mixer.content->autoScrolling());
}

TEST(MixerContent, EdgeZonesScrollEachOrientationTowardsTheirEdge)
{
    // Where in the viewport the cursor holds a strip, and what the area does: the first and last 15
    // pixels scroll towards their edge every 50 ms, the rest stops the scrolling.
    enum class Zone { Start, Middle, End };
    struct Case
    {
        Qt::Orientation orientation;
        Zone zone;
        // Signed pixels per tick: negative towards the start, 0 for no scrolling.
        int step;
    };
    const std::vector<Case> cases = {
        {Qt::Horizontal, Zone::Start, -10}, {Qt::Horizontal, Zone::Middle, 0}, {Qt::Horizontal, Zone::End, 10},
        {Qt::Vertical, Zone::Start, -15},   {Qt::Vertical, Zone::Middle, 0},   {Qt::Vertical, Zone::End, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " zone " << int(c.zone));
        MixerStrips mixer(c.orientation, {"A", "B", "C", "D", "E", "F", "G", "H"});
        if (c.orientation == Qt::Horizontal)
            mixer.area->resize(420, 200);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mixer.area.get()));
        const bool horizontal = c.orientation == Qt::Horizontal;
        // Horizontal strips are stacked from top to bottom and so scroll with the vertical bar;
        // upright ones stand side by side and use the horizontal bar.
        QScrollBar *bar = horizontal ? mixer.area->verticalScrollBar() : mixer.area->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 100);
        // Starting halfway leaves room to scroll either way.
        bar->setValue(bar->maximum() / 2);
        const int start = bar->value();
        const QSize viewport = mixer.area->viewport()->size();
        const int extent = horizontal ? viewport.height() : viewport.width();
        // With the bar at 300 and a viewport of 200 pixels, the three zones give 305, 400 and 495
        // in content coordinates.
        const int along = start + (c.zone == Zone::Start ? 5 : c.zone == Zone::End ? extent - 5 : extent / 2);
        const QPoint at = horizontal ? QPoint(30, along) : QPoint(along, 30);

        QMimeData mime;
        mime.setData(VEXMixerContent::kMimeType, VEXMixerContent::payloadFor(0));
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(mixer.content, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(mixer.content, &move);
        EXPECT_EQ(mixer.content->scrollStep(), c.step);
        EXPECT_EQ(mixer.content->autoScrolling(), c.step != 0);
        if (c.step != 0) {
            // Two ticks or more, each by the step, towards the zone's edge.
            ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(bar->value() - start) >= 2 * std::abs(c.step); }, 2000));
            // The bar moves by whole steps only: with a step of -15, a travel of -30 or -45 passes
            // and -40 does not.
            EXPECT_EQ((bar->value() - start) % c.step, 0);
            // The wait above compares absolute distances, so the direction is checked here.
            EXPECT_EQ(bar->value() > start, c.step > 0);
        } else {
            // Long enough for two ticks of 50 ms, so a timer still running would have moved the
            // bar.
            QTest::qWait(120);
            EXPECT_EQ(bar->value(), start);
        }
        QDragLeaveEvent leave;
        QApplication::sendEvent(mixer.content, &leave);
        EXPECT_FALSE(mixer.content->autoScrolling());
    }
}

TEST(MixerContent, UprightStripsShowAYellowDropLineBesideTheStripWhileDragging)
{
    MixerStrips mixer(Qt::Vertical, {"A", "B", "C"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mixer.area.get()));
    // Draws the content afresh at each call and reads one pixel as "#rrggbb". The point serves as
    // widget and image position alike, which holds at a device pixel ratio of 1.
    const auto colourAt = [&](const QPoint &point) { return mixer.content->grab().toImage().pixelColor(point).name(); };
    QMimeData mime;
    mime.setData(VEXMixerContent::kMimeType, VEXMixerContent::payloadFor(0));
    QDragEnterEvent enter(mixer.pointOn(1, true), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &enter);

    // The right half of the middle strip: the line runs just right of it, the strip lands after it.
    const QRect middle = mixer.stripAt(1)->geometry();
    QDragMoveEvent right(mixer.pointOn(1, true), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &right);
    // QRect::right() is the last column inside the rectangle: a strip at 100 with a width of 80
    // ends at 179, and the line runs at 180.
    EXPECT_EQ(mixer.content->dropLine(), QLine(middle.right() + 1, middle.top(), middle.right() + 1, middle.bottom()));
    // The index counts with the source taken out: without A, B is at 0, so the place after it is
    // 1.
    EXPECT_EQ(mixer.content->targetIndex(), 1);
    const QPoint onLine(middle.right() + 1, middle.center().y());
    EXPECT_EQ(colourAt(onLine), QStringLiteral("#effc35"));
    screenshot(mixer.area.get(), "mixer-upright-drop-line");
    for (VolControl *strip : mixer.strips)
        EXPECT_NE(strip->property("borderType").toString(), QStringLiteral("bottom")) << "no border in this form";

    // The left half of the last strip: the line runs just left of it.
    const QRect last = mixer.stripAt(2)->geometry();
    QDragMoveEvent left(mixer.pointOn(2, false), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(mixer.content, &left);
    EXPECT_EQ(mixer.content->dropLine(), QLine(last.left() - 1, last.top(), last.left() - 1, last.bottom()));
    // Before C is the same gap as after B, so the index stays 1 although the line is now placed by
    // the edge of C.
    EXPECT_EQ(mixer.content->targetIndex(), 1);

    // After the drag the line stays where it was, drawn in the dark colour.
    QDragLeaveEvent leave;
    QApplication::sendEvent(mixer.content, &leave);
    EXPECT_FALSE(mixer.content->isDragging());
    EXPECT_EQ(colourAt(QPoint(last.left() - 1, last.center().y())), QStringLiteral("#272727"));
    EXPECT_EQ(mixer.layoutNames(), QStringList({"A", "B", "C"})) << "a drag that leaves moves nothing";
}

#include "moc_mixer-test-support.cpp"
