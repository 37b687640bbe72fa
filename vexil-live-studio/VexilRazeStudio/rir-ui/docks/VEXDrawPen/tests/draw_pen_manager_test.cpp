// The drawing-pen manager without a window: scenes' drawings, the canvas
// bounds of a press, the colour and width tables, the tool cursors, and
// scenes deleted under their drawing while the canvas changes size.
#include "preview-test-support.h"

#include <VEXDrawPenMgr.h>
#include <VEXDrawPenQt.h>

#include <rir/graphics.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-vertical.h>

#include <QSignalSpy>

namespace {

using namespace previewtest;
using namespace vex::drawpen;

class DrawPenManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartCore(320, 240));
        scene = rir_scene_create("Pen scene");
        pen->DeleteAllData();
        pen->ResetProperties();
        pen->AddSceneData(QStringLiteral("Pen scene"));
        pen->UpdateCurrentDrawPen(RIRScene(scene));
    }
    void TearDown() override
    {
        pen->DeleteAllData();
        pen->UpdateCurrentDrawPen(RIRScene());
        rir_source_remove(rir_scene_get_source(scene));
        rir_scene_release(scene);
    }
    void settle() const
    {
        if (auto *drawing = dynamic_cast<VEXDrawPenQt *>(pen->GetCurrentInterface().get()))
            drawing->waitForQueue();
    }

    VEXDrawPenMgr *pen = VEXDrawPenMgr::Instance();
    rir_scene_t *scene = nullptr;
};

TEST_F(DrawPenManager, APressInsideTheCanvasEdgesIncludedStartsAStroke)
{
    unsigned width = 0;
    unsigned height = 0;
    pen->GetSize(width, height);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    QSignalSpy undo(pen, &VEXDrawPenMgr::UndoDisabled);

    pen->MousePressd(PointF{320, 240});
    pen->MouseMoved(PointF{300, 200});
    pen->MouseReleased(PointF{280, 180});
    settle();
    ASSERT_EQ(pen->Strokes(QStringLiteral("Pen scene")).size(), 1);
    EXPECT_FALSE(pen->UndoEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !undo.isEmpty(); }, 5000));
    EXPECT_FALSE(undo.last().first().toBool());

    // Outside: the moves and the release that follow are ignored too.
    pen->MousePressd(PointF{-0.5f, 10});
    EXPECT_FALSE(pen->StrokeUnderWay());
    pen->MouseMoved(PointF{10, 10});
    pen->MouseReleased(PointF{20, 10});
    settle();
    EXPECT_EQ(pen->Strokes(QStringLiteral("Pen scene")).size(), 1);

    // The rubber erases with every press, move and release.
    pen->SetCurrentDrawType(Rubber);
    pen->MousePressd(PointF{10, 10});
    pen->MouseMoved(PointF{280, 180});
    settle();
    EXPECT_TRUE(pen->Strokes(QStringLiteral("Pen scene")).isEmpty());
}

TEST_F(DrawPenManager, ScenesKeepTheirDrawingsByName)
{
    const auto first = pen->FindDrawPenData(QStringLiteral("Pen scene"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pen->GetCurrentInterface(), first);
    // A second add replaces it with an empty one; the current one stays until the next switch.
    pen->AddSceneData(QStringLiteral("Pen scene"));
    const auto second = pen->FindDrawPenData(QStringLiteral("Pen scene"));
    EXPECT_NE(second, first);
    EXPECT_EQ(pen->GetCurrentInterface(), first);
    // A rename onto a name drops that name's drawing.
    pen->AddSceneData(QStringLiteral("Other"));
    pen->RenameSceneData(QStringLiteral("Other"), QStringLiteral("Pen scene"));
    EXPECT_FALSE(pen->HasSceneData(QStringLiteral("Other")));
    EXPECT_NE(pen->FindDrawPenData(QStringLiteral("Pen scene")), second);
    pen->RenameSceneData(QStringLiteral("Missing"), QStringLiteral("Else"));
    EXPECT_FALSE(pen->HasSceneData(QStringLiteral("Else")));

    // Deleted while current, the drawing still takes input until the next switch.
    pen->DeleteSceneData(QStringLiteral("Pen scene"));
    pen->MousePressd(PointF{10, 10});
    pen->MouseReleased(PointF{50, 10});
    settle();
    EXPECT_FALSE(first->undoEmpty());
    pen->UpdateCurrentDrawPen(RIRScene(scene));
    EXPECT_EQ(pen->GetCurrentInterface(), nullptr);
    EXPECT_TRUE(pen->UndoEmpty());
    EXPECT_TRUE(pen->DrawVisible());
    pen->MousePressd(PointF{10, 10});
    EXPECT_FALSE(pen->StrokeUnderWay());
}

TEST_F(DrawPenManager, ClearingEveryDrawingKeepsTheCurrentOneUntilTheNextSwitch)
{
    pen->MousePressd(PointF{10, 10});
    pen->MouseReleased(PointF{50, 10});
    settle();
    std::weak_ptr<VEXDrawPenInterface> current = pen->GetCurrentInterface();
    ASSERT_FALSE(current.expired());

    // A cleared collection empties the map; the shown drawing keeps taking input.
    pen->DeleteAllData();
    EXPECT_FALSE(pen->HasSceneData(QStringLiteral("Pen scene")));
    EXPECT_EQ(pen->GetCurrentInterface(), current.lock());
    EXPECT_FALSE(pen->UndoEmpty());
    pen->MousePressd(PointF{20, 20});
    EXPECT_TRUE(pen->StrokeUnderWay());
    pen->MouseReleased(PointF{60, 20});
    settle();

    // The next switch finds no drawing for the scene and lets the old one go.
    pen->UpdateCurrentDrawPen(RIRScene(scene));
    EXPECT_EQ(pen->GetCurrentInterface(), nullptr);
    EXPECT_TRUE(current.expired());
    EXPECT_TRUE(pen->UndoEmpty());
    pen->MousePressd(PointF{10, 10});
    EXPECT_FALSE(pen->StrokeUnderWay());
}

TEST_F(DrawPenManager, TheMainWindowsReleaseLetsTheCurrentDrawingGo)
{
    std::weak_ptr<VEXDrawPenInterface> current = pen->GetCurrentInterface();
    ASSERT_FALSE(current.expired());
    pen->Release();
    EXPECT_EQ(pen->GetCurrentInterface(), nullptr);
    EXPECT_TRUE(current.expired()) << "its texture goes while the graphics are there";
    EXPECT_FALSE(pen->HasSceneData(QStringLiteral("Pen scene")));
}

TEST_F(DrawPenManager, ColourAndWidthIndicesAndTheToolCursors)
{
    // Scale 1 (no host), width 8: pen 8 by 8, highlighter 4 by 8, glow 16 by 16.
    struct Cursor
    {
        DrawType type;
        QSize size;
    } cursors[] = {{Pen, {8, 8}}, {Highlighter, {4, 8}}, {GlowPen, {16, 16}}};
    for (const Cursor &c : cursors) {
        pen->SetCurrentDrawType(c.type);
        EXPECT_EQ(pen->GetCurrentCursorPixmap().size(), c.size) << c.type;
    }
    pen->SetCurrentDrawType(Pen);
    const QImage cyan = pen->GetCurrentCursorPixmap().toImage();
    EXPECT_TRUE(NearColor(cyan.pixelColor(4, 0).rgb(), qRgb(255, 255, 255), 12))
        << qPrintable(cyan.pixelColor(4, 0).name());
    EXPECT_EQ(cyan.pixelColor(4, 4).name(), QStringLiteral("#06f7d8"));
    // White: a dark ring, and the glow's middle disc dark as well.
    pen->SetColorIndex(5);
    const QImage white = pen->GetCurrentCursorPixmap().toImage();
    EXPECT_TRUE(NearColor(white.pixelColor(4, 0).rgb(), qRgb(0x12, 0x12, 0x12), 12))
        << qPrintable(white.pixelColor(4, 0).name());
    EXPECT_EQ(white.pixelColor(4, 4).name(), QStringLiteral("#ffffff"));

    // An index outside the table is kept; the colour and width stay.
    pen->SetColorIndex(12);
    EXPECT_EQ(pen->GetColorIndex(), 12);
    EXPECT_EQ(pen->GetColor(), 0xFFFFFFFFu);
    pen->SetLineWidthIndex(4);
    EXPECT_EQ(pen->GetLineWidth(), 18);
    pen->SetLineWidthIndex(7);
    EXPECT_EQ(pen->GetLineWidthIndex(), 7);
    EXPECT_EQ(pen->GetLineWidth(), 18);
    pen->ResetProperties();
    EXPECT_EQ(pen->GetColor(), kColors[0]);
    EXPECT_EQ(pen->GetLineWidth(), 8);
    EXPECT_EQ(pen->GetCurrentDrawType(), Pen);
    EXPECT_EQ(pen->GetCurrentShapeType(), Arrow);
}

// The program's cycle, again and again while the core renders every frame:
// a scene shows its drawing's layer, the scene is deleted under it, the canvas
// changes size (1920x1080 and back) and the orphaned drawing takes strokes
// until the next scene switch drops it. Run sanitized, no freed texture or
// scene may be touched; the layer of a live scene keeps its strokes' place
// from the top edge over a resize.
TEST_F(DrawPenManager, ScenesDeletedUnderTheirDrawingWhileTheCanvasResizes)
{
    struct Size
    {
        uint32_t width, height;
    };
    const Size sizes[] = {{1920, 1080}, {320, 240}};
    rir_scene_t *other = rir_scene_create("Pen other");
    const auto strokeAt = [this](float y) {
        pen->MousePressd(PointF{40, y});
        for (int i = 1; i < 8; ++i)
            pen->MouseMoved(PointF{40.0f + 20.0f * float(i), y});
        pen->MouseReleased(PointF{200, y});
    };
    const auto shownAt = [](rir_scene_t *scene, int x, int y) {
        bool shown = false;
        rir_enter_graphics();
        if (gs_texture_t *texture = vex_scene_get_canvas(scene, 0)) {
            uint8_t *data = nullptr;
            uint32_t pitch = 0;
            if (gs_texture_map(texture, &data, &pitch)) {
                const QImage image(data, int(gs_texture_get_width(texture)), int(gs_texture_get_height(texture)),
                                   int(pitch), QImage::Format_RGBA8888_Premultiplied);
                shown = image.rect().contains(x, y) && image.pixelColor(x, y).alpha() == 255;
                gs_texture_unmap(texture);
            }
        }
        rir_leave_graphics();
        return shown;
    };

    for (int cycle = 0; cycle < 200; ++cycle) {
        SCOPED_TRACE(cycle);
        const QString name = QStringLiteral("Cycle %1").arg(cycle);
        rir_scene_t *shown = rir_scene_create(name.toUtf8().constData());
        pen->AddSceneData(name);
        rir_set_output_source(0, rir_scene_get_source(shown));
        pen->UpdateCurrentDrawPen(RIRScene(shown));
        unsigned width = 0;
        unsigned height = 0;
        pen->GetSize(width, height);
        pen->UpdateTextureSize(width, height);
        strokeAt(12);
        settle();
        ASSERT_NE(vex_scene_get_canvas(shown, 0), nullptr) << "the scene shows its layer";
        QTest::qWait(cycle % 4 == 0 ? 40 : 2); // frames render the layer
        if (cycle % 20 == 0) {
            EXPECT_TRUE(shownAt(shown, 120, 12));
            // Taller and back: the stroke stays 12 pixels below the top edge.
            pen->UpdateTextureSize(width, height + 100);
            settle();
            EXPECT_TRUE(shownAt(shown, 120, 12));
            pen->UpdateTextureSize(width, height);
            settle();
        }

        // The scene goes while its layer shows: as the program output or just after it left.
        pen->DeleteSceneData(name);
        if (cycle % 2)
            rir_set_output_source(0, rir_scene_get_source(other));
        rir_source_remove(rir_scene_get_source(shown));
        rir_scene_release(shown);
        if (cycle % 2 == 0)
            rir_set_output_source(0, rir_scene_get_source(other));

        const Size size = sizes[cycle % 2];
        ASSERT_EQ(ResetVideo(size.width, size.height), RIR_VIDEO_SUCCESS);
        pen->UpdateTextureSize(size.width, size.height);
        strokeAt(float(size.height) - 12);
        settle();
        EXPECT_FALSE(pen->UndoEmpty()) << "the orphaned drawing still takes strokes";
        pen->UpdateCurrentDrawPen(RIRScene(other));
        EXPECT_EQ(pen->GetCurrentInterface(), nullptr);
        EXPECT_EQ(vex_scene_get_canvas(other, 0), nullptr) << "no stroke reaches another scene";
    }
    rir_set_output_source(0, nullptr);
    pen->UpdateCurrentDrawPen(RIRScene());
    rir_source_remove(rir_scene_get_source(other));
    rir_scene_release(other);
    ASSERT_EQ(ResetVideo(320, 240), RIR_VIDEO_SUCCESS);
}

} // namespace
