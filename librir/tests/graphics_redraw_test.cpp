// Frames drawn again only where they changed: every pixel as a whole draw gives it.
#include "../src/graphics/gs-internal.h"
#include "rir/graphics.h"
#include "support/gs-test-pictures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every pixel depends on its position and on the seed, so a shifted, stale or swapped picture
// shows up in an exact comparison. With alpha the picture runs from clear at the left edge to
// opaque at the right.
QImage gradient(int w, int h, int seed, bool alpha)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For a width of 200, x = 0 gives 0, x = 100 gives 128 and x = 199 gives 255. The max
            // keeps a picture one pixel wide from dividing by zero.
            const int a = alpha ? (x * 255 / std::max(1, w - 1)) : 255;
            img.setPixel(x, y,
                         qPremultiply(qRgba((x * 7 + seed * 40) & 0xFF, (y * 5 + seed * 90) & 0xFF,
                                            ((x ^ y) + seed * 13) & 0xFF, a)));
        }
    return img;
}

// Where two pictures differ, for the failure message.
std::string differences(const QImage &a, const QImage &b)
{
    // Checked first, because the loops below read both pictures at the coordinates of a.
    if (a.size() != b.size())
        return "sizes differ";
    // Starts empty and grows to the bounding box of the differing pixels: (3,4) and (10,6) alone
    // give "2 pixels differ, within 3,4 8x3".
    QRect where;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                where |= QRect(x, y, 1, 1);
                ++count;
            }
    return std::to_string(count) + " pixels differ, within " + std::to_string(where.x()) + "," +
           std::to_string(where.y()) + " " + std::to_string(where.width()) + "x" + std::to_string(where.height());
}

void drawWith(const char *effectName, const char *technique, const std::function<void()> &body)
{
    gs_effect_t *effect = vex_gs_get_base_effect(effectName);
    // The body runs once for each turn of the effect loop, so it has to leave the matrix stack as
    // it found it, with a pop for every push.
    while (gs_effect_loop(effect, technique))
        body();
}

// One frame of a scene, by its index: the state it draws in is what changes from frame to frame.
struct Look
{
    uint32_t background = 0xFF203040;
    // Where the sticker's top-left corner lies on the canvas; the sticker also turns about this
    // point.
    QPointF stickerAt{300, 120};
    // In degrees; drawScene converts it to radians.
    float turn = 12.0f;
    bool overlay = true;  // a half-transparent solid rectangle
    bool cleared = false; // a scissored clear inside the frame
    // Only the destination factor varies. The source factor stays one, because the pictures have
    // premultiplied alpha.
    uint32_t blendDest = GS_BLEND_INVSRCALPHA;
    // In pixels of the 640x360 video, not of the canvas. Moved by 17,9 it still lies inside the
    // video.
    QRect crop{40, 30, 400, 200};
};

// The pictures the scene shows; the changing ones are changed by the frames.
struct Pictures
{
    gs_texture_t *photo = nullptr;   // static, opaque, scaled
    gs_texture_t *sticker = nullptr; // static, alpha, turned
    gs_texture_t *video = nullptr;   // changing, opaque, cropped and scaled
    gs_texture_t *label = nullptr;   // changing, alpha, 1:1
    // Drawn anew from the label in every drawScene, so a change to the label reaches the canvas
    // only through this target.
    gs_texrender_t *nested = nullptr;
};

// Has to run inside the graphics context, which the fixture enters. The struct holds bare
// pointers, so each call needs one destroyPictures, and a copy of the struct owns nothing.
Pictures makePictures()
{
    Pictures p;
    p.photo = textureOf(gradient(800, 450, 1, false));
    p.sticker = textureOf(gradient(200, 150, 2, true));
    // Dynamic, because the tests upload new pixels to this texture or map it after creation.
    p.video = textureOf(gradient(640, 360, 3, false), GS_BGRX, GS_DYNAMIC);
    p.label = textureOf(gradient(120, 40, 4, true), GS_BGRA, GS_DYNAMIC);
    p.nested = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    return p;
}

void destroyPictures(Pictures &p)
{
    gs_texrender_destroy(p.nested);
    for (gs_texture_t *tex : {p.photo, p.sticker, p.video, p.label})
        gs_texture_destroy(tex);
}

// The nested target's own frame, then the canvas's.
void drawScene(gs_texture_t *canvas, int w, int h, const Pictures &p, const Look &look)
{
    // Reset before begin, so the target can be drawn again for this frame.
    gs_texrender_reset(p.nested);
    if (gs_texrender_begin(p.nested, 200, 120)) {
        vec4 clear;
        // The target starts fully transparent, so the canvas shows through around the label.
        vec4_set(&clear, 0, 0, 0, 0);
        gs_clear(GS_CLEAR_COLOR, &clear, 0, 0);
        // The 120x40 label is stretched to 180x60 inside a target of 200x120.
        drawWith("Draw", "Draw", [&] { gs_draw_sprite(p.label, 0, 180, 60); });
        gs_texrender_end(p.nested);
    }

    // Target, viewport, projection, matrix and blending are all set anew, so that nothing left by
    // the nested target or by an earlier frame affects this one.
    gs_set_render_target(canvas, nullptr);
    gs_set_viewport(0, 0, w, h);
    // One unit is one canvas pixel, so all positions below are in pixels.
    gs_ortho(0, float(w), 0, float(h), -100, 100);
    gs_matrix_identity();
    gs_reset_blend_state();
    setSolidColor(look.background);
    // Covers the whole canvas. With an opaque colour no pixel of the previous frame shows through,
    // which is what makes a whole draw a valid reference.
    drawWith("Solid", "Solid", [&] { gs_draw_sprite(nullptr, 0, uint32_t(w), uint32_t(h)); });
    drawWith("Draw", "Draw", [&] {
        gs_matrix_push();
        gs_matrix_translate3f(20, 10, 0);
        // On a 640x360 canvas the photo covers 480x270 pixels from 20,10.
        gs_draw_sprite(p.photo, 0, uint32_t(w * 3 / 4), uint32_t(h * 3 / 4));
        gs_matrix_pop();

        gs_matrix_push();
        gs_matrix_translate3f(float(look.stickerAt.x()), float(look.stickerAt.y()), 0);
        // The factor is pi / 180. Rotating after translating turns the sticker about its own
        // corner and not about the canvas origin.
        gs_matrix_rotaa4f(0, 0, 1, look.turn * 0.01745329f);
        gs_blend_function(GS_BLEND_ONE, gs_blend_type(look.blendDest));
        gs_draw_sprite(p.sticker, 0, 260, 180);
        // Back to the default before the next sprite; otherwise the sticker's blending would also
        // apply to the video and the nested picture.
        gs_reset_blend_state();
        gs_matrix_pop();

        gs_matrix_push();
        gs_matrix_translate3f(float(w) * 0.45f, float(h) * 0.4f, 0);
        gs_matrix_scale3f(0.6f, 0.6f, 1);
        // The 400x200 crop at scale 0.6 covers 240x120 pixels. On a 640x360 canvas that is x from
        // 288 to 528 and y from 144 to 264.
        gs_draw_sprite_subregion(p.video, 0, uint32_t(look.crop.x()), uint32_t(look.crop.y()),
                                 uint32_t(look.crop.width()), uint32_t(look.crop.height()));
        gs_matrix_pop();

        gs_matrix_push();
        gs_matrix_translate3f(30, float(h) - 140, 0);
        // A size of 0, 0 draws the texture at its own size, here 200x120, which ends 20 pixels
        // above the bottom edge.
        gs_draw_sprite(gs_texrender_get_texture(p.nested), 0, 0, 0);
        gs_matrix_pop();
    });
    if (look.overlay) {
        // Alpha 0x80 lets the pictures below show through, so the overlay has to be blended again
        // wherever something under it changes.
        setSolidColor(0x80FF8000);
        drawWith("Solid", "Solid", [&] {
            gs_matrix_push();
            gs_matrix_translate3f(float(w) / 2, 40, 0);
            gs_draw_sprite(nullptr, 0, 150, 90);
            gs_matrix_pop();
        });
    }
    if (look.cleared) {
        // Near the bottom right corner: at 640x360 the box is 100x60 pixels from 520,280.
        const gs_rect box{w - 120, h - 80, 100, 60};
        gs_set_scissor_rect(&box);
        vec4 c;
        vec4_set(&c, 0.9f, 0.1f, 0.4f, 1);
        gs_clear(GS_CLEAR_COLOR, &c, 0, 0);
        // Taken off again, or the box would also limit the draws that follow.
        gs_set_scissor_rect(nullptr);
    }
}

class Redraw : public ::testing::Test
{
protected:
    void SetUp() override { rir_enter_graphics(); }
    void TearDown() override
    {
        // Unbinds the canvas before the context is left, also when a failed assertion ended the
        // test early.
        gs_set_render_target(nullptr, nullptr);
        // The switch is global and some tests turn it off, so it is put back for the next one.
        vex_gs_set_partial_redraw(true);
        rir_leave_graphics();
    }
};

TEST_F(Redraw, FramesDrawnAgainWhereTheyChangedMatchWholeFramesPixelForPixel)
{
    struct Step
    {
        const char *name;
        // The frame number serves as a seed for new pixels, so each step's content differs from
        // what was there before.
        std::function<void(Look &, Pictures &, int frame)> change;
    };
    // The steps build on each other: look and pictures carry over, so later frames still contain
    // the effects of earlier steps.
    const std::vector<Step> steps = {
        {"the first frame", [](Look &, Pictures &, int) {}},
        {"nothing changes", [](Look &, Pictures &, int) {}},
        {"a new video frame",
         [](Look &, Pictures &p, int f) {
             const QImage next = gradient(640, 360, f, false);
             gs_texture_set_image(p.video, next.constBits(), uint32_t(next.bytesPerLine()), false);
         }},
        {"the video frame written in place",
         [](Look &, Pictures &p, int f) {
             uint8_t *data = nullptr;
             uint32_t linesize = 0;
             ASSERT_TRUE(gs_texture_map(p.video, &data, &linesize));
             for (int y = 0; y < 360; ++y)
                 std::memset(data + size_t(y) * linesize + 200 * 4, 40 + f, 120 * 4);
             gs_texture_unmap(p.video);
         }},
        {"the nested picture's label changes",
         [](Look &, Pictures &p, int f) {
             // The canvas draws only the nested target, so this change has to be noticed through a
             // texture that depends on another.
             const QImage next = gradient(120, 40, f, true);
             gs_texture_set_image(p.label, next.constBits(), uint32_t(next.bytesPerLine()), false);
         }},
        {"the sticker moves", [](Look &l, Pictures &, int) { l.stickerAt += QPointF(37.5, 11); }},
        {"the sticker turns further", [](Look &l, Pictures &, int) { l.turn = 30.0f; }},
        {"the overlay goes", [](Look &l, Pictures &, int) { l.overlay = false; }},
        {"a scissored clear comes", [](Look &l, Pictures &, int) { l.cleared = true; }},
        {"the sticker blends otherwise", [](Look &l, Pictures &, int) { l.blendDest = GS_BLEND_ONE; }},
        {"the crop moves", [](Look &l, Pictures &, int) { l.crop.translate(17, 9); }},
        {"the sticker is replaced by a new picture",
         [](Look &, Pictures &p, int f) {
             // The new texture may be given the address of the destroyed one, so an equal pointer
             // alone does not mean an unchanged picture.
             gs_texture_destroy(p.sticker);
             p.sticker = textureOf(gradient(200, 150, f, true));
         }},
        {"the background changes", [](Look &l, Pictures &, int) { l.background = 0xFF405020; }},
        {"nothing changes again", [](Look &, Pictures &, int) {}},
    };

    // The second size is odd in both directions, so positions and scaling land on fractions of a
    // pixel: 0.45 of 1923 is 865.35. Rounding at the edges of a redrawn area would show there.
    for (const QSize size : {QSize(640, 360), QSize(1923, 1091)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const int w = size.width(), h = size.height();
        // Two canvases with the same pictures: one drawn again where it changed, one whole.
        gs_texture_t *partial = gs_texture_create(uint32_t(w), uint32_t(h), GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        gs_texture_t *whole = gs_texture_create(uint32_t(w), uint32_t(h), GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        Pictures p = makePictures();
        Look look;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].name);
            // Applied once, before both draws, so the two canvases show the same state.
            steps[i].change(look, p, int(i));
            vex_gs_set_partial_redraw(true);
            drawScene(partial, w, h, p, look);
            // Read before the switch is turned off, so the frame is complete in the mode being
            // tested.
            const QImage got = pixelsOf(partial);
            vex_gs_set_partial_redraw(false);
            drawScene(whole, w, h, p, look);
            const QImage expected = pixelsOf(whole);
            // Two null images compare equal, so a failed read would otherwise pass as a match.
            ASSERT_FALSE(expected.isNull());
            // The partial canvas keeps its pixels from step to step, so an area missed in one
            // frame can also surface in a later one.
            EXPECT_TRUE(got == expected) << differences(got, expected);
        }
        destroyPictures(p);
        gs_texture_destroy(partial);
        gs_texture_destroy(whole);
    }
}

// A frame whose only change is one picture is drawn again there only: a pixel elsewhere that the
// frame would have overwritten stays as it was.
TEST_F(Redraw, AFrameIsDrawnAgainOnlyWhereAPictureChanged)
{
    const int w = 640, h = 360;
    gs_texture_t *canvas = gs_texture_create(uint32_t(w), uint32_t(h), GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
    Pictures p = makePictures();
    Look look;
    drawScene(canvas, w, h, p, look);
    // Also completes the first frame, so that the mark written next lies on top of it.
    const QImage before = pixelsOf(canvas);

    // A mark the next frame would paint over if it were drawn whole (the photo lies there).
    const QPoint mark(25, 15);
    // Written straight into the canvas memory, past the drawing calls, so the redraw has no notice
    // of it and has no reason to repair it.
    reinterpret_cast<QRgb *>(canvas->image.scanLine(mark.y()))[mark.x()] = 0xFF00FF00;
    const QImage next = gradient(640, 360, 9, false);
    gs_texture_set_image(p.video, next.constBits(), uint32_t(next.bytesPerLine()), false);
    drawScene(canvas, w, h, p, look);
    const QImage after = pixelsOf(canvas);

    // The mark survives only if the photo was not drawn again at this point.
    EXPECT_EQ(after.pixel(mark), 0xFF00FF00u);
    // The centre, 320,180, lies in the video's area, so a changed pixel there shows that the new
    // frame was in fact drawn.
    EXPECT_NE(after.pixel(w / 2, h / 2), before.pixel(w / 2, h / 2)); // inside the video
    destroyPictures(p);
    gs_texture_destroy(canvas);
}

// A changing opaque picture over most of the frame is drawn again alone, however large it is: what
// lies beside it stays, and the frame matches one drawn whole.
TEST_F(Redraw, ALargeOpaquePictureIsDrawnAgainAloneWhereItLies)
{
    const int w = 640, h = 360;
    gs_texture_t *canvas = gs_texture_create(uint32_t(w), uint32_t(h), GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
    gs_texture_t *photo = textureOf(gradient(120, 90, 1, false));
    // At 160,0 the video covers x from 160 to 640 over the full height, three quarters of the
    // canvas. The photo ends at x = 140, so the two do not touch.
    gs_texture_t *video = textureOf(gradient(480, 360, 2, false), GS_BGRX, GS_DYNAMIC);
    // Captures by reference and issues the same calls each time, so the video's pixels are the
    // only difference between the frames.
    const auto draw = [&] {
        gs_set_render_target(canvas, nullptr);
        gs_set_viewport(0, 0, w, h);
        gs_ortho(0, float(w), 0, float(h), -100, 100);
        gs_matrix_identity();
        gs_reset_blend_state();
        setSolidColor(0xFF203040);
        drawWith("Solid", "Solid", [&] { gs_draw_sprite(nullptr, 0, uint32_t(w), uint32_t(h)); });
        drawWith("Draw", "Draw", [&] {
            gs_matrix_push();
            gs_matrix_translate3f(20, 40, 0);
            gs_draw_sprite(photo, 0, 0, 0);
            gs_matrix_pop();
            gs_matrix_push();
            gs_matrix_translate3f(160, 0, 0);
            gs_draw_sprite(video, 0, 0, 0);
            gs_matrix_pop();
        });
    };
    draw();
    (void)pixelsOf(canvas);
    // A mark the next frame would paint over if it were drawn whole (the photo lies there).
    const QPoint mark(30, 50);
    reinterpret_cast<QRgb *>(canvas->image.scanLine(mark.y()))[mark.x()] = 0xFF00FF00;
    const QImage next = gradient(480, 360, 3, false);
    gs_texture_set_image(video, next.constBits(), uint32_t(next.bytesPerLine()), false);
    draw();
    QImage got = pixelsOf(canvas);
    EXPECT_EQ(got.pixel(mark), 0xFF00FF00u);
    // The mark is blanked in both images: the partial frame holds green there and the whole frame
    // holds the photo.
    got.setPixel(mark, 0); // what the test wrote there
    // The same canvas is now drawn whole with the same pictures and becomes the reference.
    vex_gs_set_partial_redraw(false);
    draw();
    QImage expected = pixelsOf(canvas);
    expected.setPixel(mark, 0);
    EXPECT_TRUE(got == expected) << differences(got, expected);
    // The canvas is still bound as the target, so it is unbound before it is destroyed.
    gs_set_render_target(nullptr, nullptr);
    gs_texture_destroy(video);
    gs_texture_destroy(photo);
    gs_texture_destroy(canvas);
}

// Draws kept for later see their pictures as they were when drawn, whatever happens to the
// pictures before the frame is drawn.
TEST_F(Redraw, KeptDrawsShowThePicturesAsTheyWereWhenDrawn)
{
    struct Case
    {
        const char *name;
        // The picture is passed as a reference to the pointer so that a case can destroy it and
        // clear the caller's pointer.
        std::function<void(gs_texture_t *&picture, gs_texture_t *canvas)> after;
    };
    const QImage first = gradient(64, 64, 1, false), second = gradient(64, 64, 2, false);
    const std::vector<Case> cases = {
        {"the picture gets new pixels",
         [&](gs_texture_t *&pic, gs_texture_t *) {
             gs_texture_set_image(pic, second.constBits(), uint32_t(second.bytesPerLine()), false);
         }},
        {"the picture is destroyed",
         [&](gs_texture_t *&pic, gs_texture_t *) {
             gs_texture_destroy(pic);
             // Cleared so that the clean-up at the end of the loop does not destroy the texture a
             // second time.
             pic = nullptr;
         }},
        {"the picture is filled as a target",
         [&](gs_texture_t *&pic, gs_texture_t *canvas) {
             gs_set_render_target(pic, nullptr);
             gs_set_viewport(0, 0, 64, 64);
             gs_ortho(0, 64, 0, 64, -100, 100);
             setSolidColor(0xFF0000FF);
             drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 64, 64); });
             // Goes back to the canvas, so the case ends with the target it started with.
             gs_set_render_target(canvas, nullptr);
         }},
        {"a buffer is drawn on the canvas",
         [&](gs_texture_t *&, gs_texture_t *) {
             setSolidColor(0xFFFFFFFF);
             drawWith("Solid", "Solid", [] {
                 gs_render_start(true);
                 // The triangle lies between x = 100 and 120, outside the 64x64 area compared
                 // below. It adds a draw of another kind after the sprite without covering it.
                 gs_vertex2f(100, 0);
                 gs_vertex2f(120, 0);
                 gs_vertex2f(100, 20);
                 gs_render_stop(GS_TRIS);
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Twice as wide as the picture: the left half is compared and the right half leaves room
        // for other draws.
        gs_texture_t *canvas = gs_texture_create(128, 64, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        // Needs both flags, since one case uploads new pixels and another draws into the picture.
        gs_texture_t *picture = textureOf(first, GS_BGRA, GS_DYNAMIC | GS_RENDER_TARGET);
        gs_set_render_target(canvas, nullptr);
        gs_set_viewport(0, 0, 128, 64);
        gs_ortho(0, 128, 0, 64, -100, 100);
        gs_matrix_identity();
        vec4 black;
        vec4_set(&black, 0, 0, 0, 1);
        gs_clear(GS_CLEAR_COLOR, &black, 0, 0);
        // Drawn at its own size at the origin and opaque, so the left half has to equal the first
        // picture exactly.
        drawWith("Draw", "Draw", [&] { gs_draw_sprite(picture, 0, 0, 0); });
        // The picture changes after its draw was issued but before the canvas is read, the span in
        // which a kept draw could pick up the wrong pixels.
        c.after(picture, canvas);
        const QImage got = pixelsOf(canvas);
        EXPECT_TRUE(got.copy(0, 0, 64, 64) == first);
        gs_set_render_target(nullptr, nullptr);
        gs_texture_destroy(picture);
        gs_texture_destroy(canvas);
    }
}

// A canvas counts as opaque (then read as a plain copy) only where every pixel of it is; draws over
// an opaque background that leave it opaque keep the mark, also when drawn again where they changed.
TEST_F(Redraw, ACanvasIsMarkedOpaqueOnlyWhenEveryPixelIs)
{
    // Either asks nothing about the pixels themselves; the rule that a marked canvas has only
    // opaque pixels is still checked.
    enum class Mark { Opaque, Translucent, Either };
    struct Case
    {
        const char *name;
        std::function<void(Look &)> look;
        // Run after the scene in every frame, not just the first; empty where a case needs no more
        // draws.
        std::function<void(const Pictures &)> after; // more draws on the canvas
        Mark mark;
    };
    // Returns a drawing function for the given destination factor. It is captured by value because
    // the inner function outlives this call.
    const auto replaceWith = [](uint32_t dest) {
        return [dest](const Pictures &p) {
            drawWith("Draw", "Draw", [&] {
                // With a zero factor the sticker's own alpha replaces the canvas's, down to 0 at
                // its left edge. With the inverse source alpha an opaque pixel stays opaque: 128 +
                // 255 * 127 / 255 = 255.
                gs_blend_function(GS_BLEND_ONE, gs_blend_type(dest));
                gs_matrix_push();
                gs_matrix_translate3f(50, 50, 0);
                gs_draw_sprite(p.sticker, 0, 0, 0);
                gs_matrix_pop();
                gs_reset_blend_state();
            });
        };
    };
    const std::vector<Case> cases = {
        {"opaque background, pictures and a half-transparent overlay over it", [](Look &) {}, {}, Mark::Opaque},
        {"pictures added (one plus one)", [](Look &l) { l.blendDest = GS_BLEND_ONE; }, {}, Mark::Either},
        {"an opaque scissored clear", [](Look &l) { l.cleared = true; }, {}, Mark::Opaque},
        {"a translucent background", [](Look &l) { l.background = 0x80203040; }, {}, Mark::Translucent},
        {"a translucent picture replacing pixels", [](Look &) {}, replaceWith(GS_BLEND_ZERO), Mark::Translucent},
        {"a translucent picture over", [](Look &) {}, replaceWith(GS_BLEND_INVSRCALPHA), Mark::Opaque},
        {"a translucent scissored clear", [](Look &) {},
         [](const Pictures &) {
             const gs_rect box{10, 10, 40, 30};
             gs_set_scissor_rect(&box);
             vec4 c;
             // A clear writes its colour without blending, so alpha 0.5 lands in the box even over
             // opaque pixels.
             vec4_set(&c, 0.2f, 0.1f, 0.4f, 0.5f);
             gs_clear(GS_CLEAR_COLOR, &c, 0, 0);
             gs_set_scissor_rect(nullptr);
         },
         Mark::Translucent},
    };
    const int w = 640, h = 360;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gs_texture_t *canvas = gs_texture_create(uint32_t(w), uint32_t(h), GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        Pictures p = makePictures();
        Look look;
        c.look(look);
        // The first frame whole, the next ones again where the video changed.
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame > 0) {
                // Seeds 6 and 7, both different from the 3 the video was created with, so each
                // later frame has a real change.
                const QImage next = gradient(640, 360, 5 + frame, false);
                gs_texture_set_image(p.video, next.constBits(), uint32_t(next.bytesPerLine()), false);
            }
            drawScene(canvas, w, h, p, look);
            // Calling an empty std::function would throw, and several cases have none.
            if (c.after)
                c.after(p);
            const QImage pixels = pixelsOf(canvas);
            ASSERT_FALSE(pixels.isNull());
            bool everyPixel = true;
            // Both loops test the flag, so the search ends at the first translucent pixel.
            for (int y = 0; y < h && everyPixel; ++y)
                for (int x = 0; x < w && everyPixel; ++x)
                    everyPixel = qAlpha(pixels.pixel(x, y)) == 255;
            // Checked in one direction for every case: a marked canvas must be opaque throughout,
            // while an opaque canvas without the mark is accepted unless the case demands it.
            if (canvas->opaque) {
                EXPECT_TRUE(everyPixel) << "marked opaque with a translucent pixel";
            }
            if (c.mark == Mark::Opaque) {
                EXPECT_TRUE(everyPixel);
                EXPECT_TRUE(canvas->opaque);
            } else if (c.mark == Mark::Translucent) {
                // Makes sure the case really produced a translucent pixel; together with the check
                // above, a mark on this canvas would fail the test.
                EXPECT_FALSE(everyPixel);
            }
        }
        gs_set_render_target(nullptr, nullptr);
        destroyPictures(p);
        gs_texture_destroy(canvas);
    }
}

} // namespace
