// A scene's drawing with the core running: strokes reach the scene's drawing
// layer, undo, redo, clear and erase change it, long strokes are split and
// handled as one, and the layer's texture lives as long as the scene points at it.
#include "preview-test-support.h"

#include <VEXDrawPenQt.h>

#include <rir/graphics.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-vertical.h>

#include <QThread>

#include <atomic>
#include <mutex>

namespace {

using namespace previewtest;

constexpr QRgb kCyan = qRgb(0x06, 0xF7, 0xD8);

// What the drawing's callback reported, and from which thread.
struct Reports
{
    std::mutex mutex;
    int calls = 0;
    bool undoEmpty = true;
    bool redoEmpty = true;
    bool onCallerThread = false;
    QThread *caller = QThread::currentThread();

    static void Record(void *context, bool undoEmpty, bool redoEmpty)
    {
        auto *self = static_cast<Reports *>(context);
        std::lock_guard lock(self->mutex);
        ++self->calls;
        self->undoEmpty = undoEmpty;
        self->redoEmpty = redoEmpty;
        self->onCallerThread = self->onCallerThread || QThread::currentThread() == self->caller;
    }
};

class StrokeManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartCore(320, 240));
        sceneA = rir_scene_create("Pen A");
        sceneB = rir_scene_create("Pen B");
    }
    void TearDown() override
    {
        for (rir_scene_t *scene : {sceneA, sceneB}) {
            rir_source_remove(rir_scene_get_source(scene));
            rir_scene_release(scene);
        }
    }

    // The scene's drawing layer as the core holds it (null image without one).
    static QImage Layer(rir_scene_t *scene)
    {
        QImage image;
        rir_enter_graphics();
        if (gs_texture_t *texture = vex_scene_get_canvas(scene, 0)) {
            uint8_t *data = nullptr;
            uint32_t pitch = 0;
            if (gs_texture_map(texture, &data, &pitch)) {
                image = QImage(data, int(gs_texture_get_width(texture)), int(gs_texture_get_height(texture)),
                               int(pitch), QImage::Format_RGBA8888_Premultiplied)
                            .copy();
                gs_texture_unmap(texture);
            }
        }
        rir_leave_graphics();
        return image;
    }

    static bool Shows(const QImage &layer, int x, int y, QRgb color = kCyan)
    {
        return !layer.isNull() && layer.pixelColor(x, y).alpha() == 255 && NearColor(layer.pixel(x, y), color, 2);
    }
    static bool Clear(const QImage &layer, int x, int y)
    {
        return layer.isNull() || layer.pixelColor(x, y).alpha() == 0;
    }

    // A horizontal pen stroke at height y (canvas pixels, top left origin).
    static void DrawLine(VEXDrawPenInterface &drawing, float y, float from = 40, float to = 200, int steps = 16,
                         unsigned brush = 0)
    {
        drawing.beginDraw(brush, 0, 1, PointF{from, y});
        for (int i = 1; i < steps; ++i)
            drawing.moveTo(PointF{from + (to - from) * float(i) / float(steps), y});
        drawing.endDraw(PointF{to, y});
    }

    rir_scene_t *sceneA = nullptr;
    rir_scene_t *sceneB = nullptr;
};

TEST_F(StrokeManager, ANewDrawingIsEmptyAndTheOnePointBeginStartsNothing)
{
    VEXDrawPenQt drawing(rir_scene_get_source(sceneA));
    EXPECT_TRUE(drawing.undoEmpty());
    EXPECT_TRUE(drawing.redoEmpty());
    EXPECT_TRUE(drawing.visible());
    drawing.resize(320, 240);
    drawing.beginDraw(PointF{10, 10});
    drawing.moveTo(PointF{50, 10});
    drawing.endDraw(PointF{90, 10});
    drawing.waitForQueue();
    EXPECT_TRUE(drawing.undoEmpty());
    EXPECT_TRUE(drawing.shownStrokePoints().empty());
    // A null callback keeps the one set before.
    Reports reports;
    drawing.setCallback(&reports, &Reports::Record);
    drawing.setCallback(nullptr, nullptr);
    DrawLine(drawing, 20);
    drawing.waitForQueue();
    EXPECT_EQ(reports.calls, 1);
    // A brush mode above 7 records nothing.
    drawing.beginDraw(8, 0, 1, PointF{10, 100});
    drawing.endDraw(PointF{90, 100});
    drawing.waitForQueue();
    EXPECT_EQ(drawing.shownStrokePoints().size(), 1u);
}

TEST_F(StrokeManager, StrokesReachTheSceneLayerAndUndoRedoAndClearChangeIt)
{
    VEXDrawPenQt drawing(rir_scene_get_source(sceneA));
    Reports reports;
    drawing.setCallback(&reports, &Reports::Record);
    drawing.resize(320, 240);
    DrawLine(drawing, 40);
    drawing.waitForQueue();
    QImage layer = Layer(sceneA);
    ASSERT_FALSE(layer.isNull());
    EXPECT_EQ(layer.size(), QSize(320, 240));
    EXPECT_TRUE(Shows(layer, 120, 40)) << qPrintable(layer.pixelColor(120, 40).name(QColor::HexArgb));
    EXPECT_TRUE(Clear(layer, 120, 200));
    SaveScreenshot(layer, "drawpen_layer_stroke");
    {
        std::lock_guard lock(reports.mutex);
        EXPECT_EQ(reports.calls, 1);
        EXPECT_FALSE(reports.undoEmpty);
        EXPECT_TRUE(reports.redoEmpty);
        EXPECT_FALSE(reports.onCallerThread);
    }

    drawing.undo();
    drawing.waitForQueue();
    EXPECT_TRUE(Clear(Layer(sceneA), 120, 40));
    EXPECT_TRUE(drawing.undoEmpty());
    EXPECT_FALSE(drawing.redoEmpty());
    drawing.redo();
    drawing.waitForQueue();
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 40));

    // A second stroke, erased; clear, then undo brings back what was shown before.
    DrawLine(drawing, 120);
    drawing.eraseOn(PointF{120, 120});
    drawing.waitForQueue();
    EXPECT_TRUE(Clear(Layer(sceneA), 120, 120));
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 40));
    drawing.clear();
    drawing.waitForQueue();
    EXPECT_TRUE(Clear(Layer(sceneA), 120, 40));
    drawing.undo();
    drawing.waitForQueue();
    layer = Layer(sceneA);
    EXPECT_TRUE(Shows(layer, 120, 40));
    EXPECT_TRUE(Clear(layer, 120, 120));
    // Undoing the erase, then redoing it, hides the same stroke again.
    drawing.undo();
    drawing.waitForQueue();
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 120));
    drawing.redo();
    drawing.waitForQueue();
    EXPECT_TRUE(Clear(Layer(sceneA), 120, 120));

    // Erasing where nothing lies records nothing but still reports.
    int before = 0;
    {
        std::lock_guard lock(reports.mutex);
        before = reports.calls;
    }
    drawing.eraseOn(PointF{300, 230});
    drawing.waitForQueue();
    {
        std::lock_guard lock(reports.mutex);
        EXPECT_EQ(reports.calls, before + 1);
    }
    EXPECT_EQ(drawing.shownStrokePoints().size(), 1u);
    // A new stroke after an undo empties the redo list.
    drawing.undo();
    DrawLine(drawing, 200);
    drawing.waitForQueue();
    EXPECT_TRUE(drawing.redoEmpty());
}

TEST_F(StrokeManager, ALongStrokeIsSplitAndHandledAsOne)
{
    VEXDrawPenQt drawing(rir_scene_get_source(sceneA));
    drawing.resize(320, 240);
    // 600 points along a zigzag: two pieces.
    drawing.beginDraw(0, 0, 1, PointF{10, 100});
    for (int i = 1; i < 600; ++i)
        drawing.moveTo(PointF{10.0f + float(i) * 0.5f, i % 2 ? 100.0f : 101.0f});
    drawing.endDraw(PointF{310, 100});
    drawing.waitForQueue();
    const auto pieces = drawing.shownStrokePoints();
    ASSERT_EQ(pieces.size(), 2u);
    // Every move landed in one of the pieces; the second starts where the first ended.
    EXPECT_EQ(pieces[0].size() + pieces[1].size(), 600u + 2u);
    EXPECT_EQ(pieces[0].back().x, pieces[1].front().x);
    EXPECT_TRUE(Shows(Layer(sceneA), 300, 100));

    drawing.undo();
    drawing.waitForQueue();
    EXPECT_TRUE(drawing.shownStrokePoints().empty());
    EXPECT_TRUE(drawing.undoEmpty());
    drawing.redo();
    drawing.waitForQueue();
    ASSERT_EQ(drawing.shownStrokePoints().size(), 2u);
    EXPECT_EQ(drawing.shownStrokePoints()[0].front().x, 10.0f);

    // Erasing the second piece hides the first as well.
    drawing.eraseOn(PointF{300, 100});
    drawing.waitForQueue();
    EXPECT_TRUE(drawing.shownStrokePoints().empty());
    EXPECT_TRUE(Clear(Layer(sceneA), 30, 100));
}

TEST_F(StrokeManager, AResizeKeepsStrokesBelowTheTopEdgeAndTheSceneOnALiveTexture)
{
    VEXDrawPenQt drawing(rir_scene_get_source(sceneA));
    drawing.resize(320, 240);
    DrawLine(drawing, 40);
    drawing.waitForQueue();
    ASSERT_TRUE(Shows(Layer(sceneA), 120, 40));
    // The same size changes nothing.
    rir_enter_graphics();
    gs_texture_t *first = vex_scene_get_canvas(sceneA, 0);
    rir_leave_graphics();
    drawing.resize(320, 240);
    drawing.waitForQueue();
    EXPECT_EQ(vex_scene_get_canvas(sceneA, 0), first);

    drawing.resize(320, 340);
    drawing.waitForQueue();
    const QImage layer = Layer(sceneA);
    ASSERT_EQ(layer.size(), QSize(320, 340));
    EXPECT_TRUE(Shows(layer, 120, 40));
    EXPECT_TRUE(Clear(layer, 120, 140));

    // Even with no drawing pass to follow (hidden, its layer still shown), the
    // scene is handed the new texture before the old one is freed.
    gs_texture_t *before = vex_scene_get_canvas(sceneA, 0);
    drawing.setVisible(false);
    drawing.resize(320, 200);
    drawing.waitForQueue();
    gs_texture_t *after = vex_scene_get_canvas(sceneA, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(Layer(sceneA).size(), QSize(320, 200));
}

TEST_F(StrokeManager, ADrawingPaintsOnlyItsOwnSceneAndTakesItsLayerWithIt)
{
    auto drawingA = std::make_unique<VEXDrawPenQt>(rir_scene_get_source(sceneA));
    auto drawingB = std::make_unique<VEXDrawPenQt>(rir_scene_get_source(sceneB));
    drawingA->resize(320, 240);
    drawingB->resize(320, 240);
    DrawLine(*drawingA, 40);
    drawingA->waitForQueue();
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 40));
    EXPECT_TRUE(Clear(Layer(sceneB), 120, 40));
    // B's strokes and redraws (a resize) go to B's picture only.
    DrawLine(*drawingB, 200);
    drawingB->resize(320, 300);
    drawingB->waitForQueue();
    EXPECT_EQ(Layer(sceneA).size(), QSize(320, 240));
    EXPECT_TRUE(Clear(Layer(sceneA), 120, 200));
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 40));
    EXPECT_EQ(Layer(sceneB).size(), QSize(320, 300));
    EXPECT_TRUE(Shows(Layer(sceneB), 120, 200));
    EXPECT_TRUE(Clear(Layer(sceneB), 120, 40));

    // A new drawing for A leaves A's layer in place.
    auto replacement = std::make_unique<VEXDrawPenQt>(rir_scene_get_source(sceneA));
    replacement->waitForQueue();
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 40));

    // Gone with its drawing: the scene never draws a freed texture.
    drawingA.reset();
    EXPECT_EQ(vex_scene_get_canvas(sceneA, 0), nullptr);
    // Drawing with the replacement shows its own texture, which B's end leaves alone.
    replacement->resize(320, 240);
    DrawLine(*replacement, 100);
    replacement->waitForQueue();
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 100));
    drawingB.reset();
    EXPECT_EQ(vex_scene_get_canvas(sceneB, 0), nullptr);
    EXPECT_TRUE(Shows(Layer(sceneA), 120, 100));
}

TEST_F(StrokeManager, AHiddenDrawingRecordsButShowsOnlyWhenVisibleAgain)
{
    VEXDrawPenQt drawing(rir_scene_get_source(sceneA));
    drawing.resize(320, 240);
    DrawLine(drawing, 40);
    drawing.waitForQueue();
    rir_enter_graphics();
    vex_scene_update_canvas(sceneA, nullptr, 0);
    rir_leave_graphics();
    drawing.setVisible(false);
    EXPECT_FALSE(drawing.visible());
    DrawLine(drawing, 120);
    drawing.waitForQueue();
    EXPECT_EQ(vex_scene_get_canvas(sceneA, 0), nullptr);
    EXPECT_EQ(drawing.shownStrokePoints().size(), 2u);
    drawing.setVisible(true);
    drawing.waitForQueue();
    const QImage layer = Layer(sceneA);
    EXPECT_TRUE(Shows(layer, 120, 40));
    EXPECT_TRUE(Shows(layer, 120, 120));
}

} // namespace

namespace {

// Drawings made, drawn, resized and dropped again and again while the core
// renders their scene every frame: the render thread never meets a freed texture.
TEST_F(StrokeManager, DrawingsComeAndGoWhileTheirSceneRenders)
{
    rir_set_output_source(0, rir_scene_get_source(sceneA));
    for (int cycle = 0; cycle < 60; ++cycle) {
        SCOPED_TRACE(cycle);
        auto drawing = std::make_unique<VEXDrawPenQt>(rir_scene_get_source(sceneA));
        drawing->resize(320, 240);
        DrawLine(*drawing, float(20 + cycle % 200));
        drawing->resize(cycle % 2 ? 320.0f : 240.0f, cycle % 2 ? 180.0f : 240.0f);
        drawing->waitForQueue();
        QTest::qWait(cycle % 3 == 0 ? 40 : 1);
        drawing.reset();
        EXPECT_EQ(vex_scene_get_canvas(sceneA, 0), nullptr);
    }
    rir_set_output_source(0, nullptr);
}

} // namespace
