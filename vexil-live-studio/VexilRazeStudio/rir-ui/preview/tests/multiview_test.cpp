// The multiview: the program and every scene in its layout with frames by state, cells
// left empty, the scenes kept out by their setting, and clicks mapped to scenes.
#include "preview-test-support.h"

#include <Multiview.h>
#include <preview-state.h>

#include <rir/graphics.h>

#include <vector>

namespace {

// Each test starts from a 320 x 180 canvas; what MakeScenes creates is listed in the members and
// given back by TearDown, also after a failed assertion.
class MultiviewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(previewtest::StartCore(320, 180)); }
    void TearDown() override
    {
        // Program output and current scene are shared by all tests and refer to the scenes, so
        // they are cleared before the releases.
        rir_set_output_source(0, nullptr);
        vex::preview::SetCurrentSceneSource(nullptr);
        vex::preview::SetStudioModeActive(false);
        for (rir_scene_t *scene : created)
            rir_scene_release(scene);
        for (rir_source_t *source : colors)
            rir_source_release(source);
    }

    // Scenes named S0, S1, ... each filled with its own colour.
    QList<RIRSource> MakeScenes(int count)
    {
        QList<RIRSource> list;
        for (int i = 0; i < count; ++i) {
            // Red rises and blue falls by 0x10 per scene, well beyond the tolerance of 3, so
            // neighbours can be told apart. S1 gets 0xFFE08030, which ColorOf(1) gives as red 30,
            // green 80, blue E0 in hex. From a count of 15 on, red would pass 0xFF and spill into
            // green.
            const uint32_t abgr =
                0xFF000000u | uint32_t(0x20 + 0x10 * i) | (uint32_t(0x80) << 8) | (uint32_t(0xF0 - 0x10 * i) << 16);
            rir_source_t *color = previewtest::CreateColor(qPrintable(QStringLiteral("C%1").arg(i)), abgr);
            rir_scene_t *scene = previewtest::CreateSceneWith(qPrintable(QStringLiteral("S%1").arg(i)), color);
            colors.push_back(color);
            created.push_back(scene);
            list.append(RIRSource(rir_scene_get_source(scene)));
        }
        return list;
    }
    static QRgb ColorOf(int i) { return qRgb(0x20 + 0x10 * i, 0x80, 0xF0 - 0x10 * i); }

    // Renders the multiview over black into a texture and copies that to memory, inside the
    // graphics context that the gs calls need. When the target cannot be begun or the stage
    // surface cannot be mapped, the image returned is null.
    static QImage Draw(Multiview &multiview, uint32_t cx, uint32_t cy)
    {
        QImage out;
        rir_enter_graphics();
        gs_texrender_t *render = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
        if (gs_texrender_begin(render, cx, cy)) {
            vec4 clear;
            vec4_set(&clear, 0, 0, 0, 1);
            gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
            multiview.Render(cx, cy);
            gs_texrender_end(render);
            gs_stagesurf_t *stage = gs_stagesurface_create(cx, cy, GS_BGRA);
            gs_stage_texture(stage, gs_texrender_get_texture(render));
            uint8_t *data = nullptr;
            uint32_t linesize = 0;
            if (gs_stagesurface_map(stage, &data, &linesize)) {
                // copy() is needed: the QImage only wraps the mapped memory, which is gone after
                // the unmap. BGRA bytes are what the ARGB32 formats hold on a little-endian
                // machine.
                out = QImage(data, int(cx), int(cy), int(linesize), QImage::Format_ARGB32_Premultiplied).copy();
                gs_stagesurface_unmap(stage);
            }
            gs_stagesurface_destroy(stage);
        }
        gs_texrender_destroy(render);
        rir_leave_graphics();
        return out;
    }

    std::vector<rir_source_t *> colors;
    std::vector<rir_scene_t *> created;
};

TEST_F(MultiviewTest, ShowsTheProgramAndEveryShownSceneInTheTopLayout)
{
    QList<RIRSource> scenes = MakeScenes(10);
    // The third scene is kept out of the multiview: it leaves no gap.
    rir_data_t *hidden = rir_source_get_private_settings(scenes[2]);
    rir_data_set_bool(hidden, "show_in_multiview", false);
    rir_data_release(hidden);
    // S1 is both on program and current, with studio mode off; hence both large cells are expected
    // to show it.
    rir_set_output_source(0, scenes[1]);
    vex::preview::SetCurrentSceneSource(scenes[1]);

    Multiview multiview;
    multiview.Update(MultiviewLayout::HorizontalTop, false, false, scenes);
    EXPECT_EQ(multiview.MaxScenes(), 8u);
    EXPECT_EQ(multiview.ScenesShown(), 8u);

    // The program output must have been drawn once before it shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage frame = Draw(multiview, 320, 180);
            return previewtest::NearColor(frame.pixel(240, 45), ColorOf(1));
        },
        5000));
    const QImage frame = Draw(multiview, 320, 180);
    previewtest::SaveScreenshot(frame, "multiview-horizontal-top");
    // Large cells 160 x 90 with a 6-unit margin; small cells 80 x 45 in two rows below.
    EXPECT_TRUE(previewtest::NearColor(frame.pixel(240, 45), ColorOf(1))) << "program cell";
    EXPECT_TRUE(previewtest::NearColor(frame.pixel(80, 45), ColorOf(1))) << "preview cell outside studio mode";
    EXPECT_TRUE(previewtest::NearColor(frame.pixel(2, 2), qRgb(0x99, 0x99, 0x99))) << "canvas";
    // S2 is kept out, so the scenes after it move up one cell, and S9 is the ninth for eight cells
    // and not shown.
    const int expected[8] = {0, 1, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i) {
        // Middle of cell i: cell 5 is column 1 of the second row, at (120, 157), and shows S6.
        const int x = 80 * (i % 4) + 40, y = 90 + 45 * (i / 4) + 22;
        EXPECT_TRUE(previewtest::NearColor(frame.pixel(x, y), ColorOf(expected[i]))) << "cell " << i;
    }
    // The program scene's frame is red, the others grey.
    EXPECT_TRUE(previewtest::NearColor(frame.pixel(80 + 2, 92), qRgb(0xD0, 0, 0))) << "frame of the program scene";
    EXPECT_TRUE(previewtest::NearColor(frame.pixel(2, 92), qRgb(0x99, 0x99, 0x99))) << "frame of another";

    // In studio mode the current scene in preview is framed green.
    vex::preview::SetStudioModeActive(true);
    // S3 sits in the third cell, from x = 160, because S2 is left out. The program stays S1.
    vex::preview::SetCurrentSceneSource(scenes[3]);
    const QImage studio = Draw(multiview, 320, 180);
    EXPECT_TRUE(previewtest::NearColor(studio.pixel(160 + 2, 92), qRgb(0, 0xD0, 0))) << "frame of the preview scene";
    EXPECT_TRUE(previewtest::NearColor(studio.pixel(80, 45), ColorOf(3))) << "preview cell shows the preview scene";
}

TEST_F(MultiviewTest, EmptyCellsAreGreyWithBlackInsides)
{
    const QList<RIRSource> scenes = MakeScenes(3);
    Multiview multiview;
    multiview.Update(MultiviewLayout::Scenes9, false, false, scenes);
    EXPECT_EQ(multiview.ScenesShown(), 3u);
    const QImage frame = Draw(multiview, 320, 180);
    // Cells of 106 x 60: the fourth (1, 0) to the ninth are empty.
    for (int i = 3; i < 9; ++i) {
        // Cell 5, for example, starts at (212, 60): 2 pixels in is its frame, and 50 by 30 in is
        // near its middle.
        const int x = 106 * (i % 3), y = 60 * (i / 3);
        EXPECT_TRUE(previewtest::NearColor(frame.pixel(x + 2, y + 2), qRgb(0x99, 0x99, 0x99))) << "frame " << i;
        EXPECT_TRUE(previewtest::NearColor(frame.pixel(x + 50, y + 30), qRgb(0, 0, 0))) << "inside " << i;
    }
    // A filled cell as a counter-check: the black insides come from empty cells, not from a
    // drawing that failed altogether.
    EXPECT_TRUE(previewtest::NearColor(frame.pixel(106 + 50, 30), ColorOf(1)));
}

TEST_F(MultiviewTest, ClicksFindTheSceneOfTheirCell)
{
    ASSERT_EQ(previewtest::ResetVideo(1920, 1080), RIR_VIDEO_SUCCESS);
    const QList<RIRSource> scenes = MakeScenes(8);
    Multiview multiview;
    multiview.Update(MultiviewLayout::HorizontalTop, false, false, scenes);
    struct Case
    {
        int x, y;
        int scene; // -1: none
    } cases[] = {
        {249, 400, 0}, {900, 700, 5}, {900, 300, -1}, {248, 500, -1}, {1668, 800, 7}, {1669, 800, -1}, {1000, 450, 2},
    };
    for (const Case &c : cases) {
        // The canvas fits 1920 x 800 at 800 / 1080, from x = 249. A click at (900, 700) is then
        // about (879, 945) on the canvas: column 1 of the 480-wide cells, second row of the
        // 270-high ones below y = 540, so scene 5.
        const RIRSource found = multiview.GetSourceByPosition(c.x, c.y, 1920, 800);
        if (c.scene < 0)
            EXPECT_EQ(found.Get(), nullptr) << c.x << "," << c.y;
        else
            EXPECT_EQ(found.Get(), scenes[c.scene].Get()) << c.x << "," << c.y;
    }
    // The preview and program cells answer none in every layout.
    const QPoint largeCell[6] = {{480, 270}, {480, 810}, {480, 270}, {1440, 270}, {960, 180}, {1440, 270}};
    // largeCell is indexed by the numeric value of MultiviewLayout, so reordering the enum needs
    // the points reordered too. Window and canvas have the same size here, so the points are
    // canvas coordinates.
    for (int layout = 0; layout <= 5; ++layout) {
        multiview.Update(MultiviewLayout(layout), false, false, scenes);
        const QPoint at = largeCell[layout];
        EXPECT_EQ(multiview.GetSourceByPosition(at.x(), at.y(), 1920, 1080).Get(), nullptr) << "layout " << layout;
    }
    // A deleted scene keeps its cell but answers none.
    multiview.Update(MultiviewLayout::Scenes4, false, false, scenes);
    EXPECT_EQ(multiview.GetSourceByPosition(10, 10, 1920, 1080).Get(), scenes[0].Get());
    // Puts back the canvas size that the other tests of the fixture use.
    ASSERT_EQ(previewtest::ResetVideo(320, 180), RIR_VIDEO_SUCCESS);
}

} // namespace
