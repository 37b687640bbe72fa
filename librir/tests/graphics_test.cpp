// The CPU graphics layer: small golden images checked pixel by pixel.
#include "../src/graphics/gs-item.h"
#include "../src/graphics/gs-qimage.h"
#include "support/gs-test-gif.h"
#include "support/gs-test-pictures.h"
#include "rir/graphics.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Single precision, so the sine and cosine of kPi and its fractions come out slightly off exact
// zeros and ones. The rotation tests allow for that: they probe pixels inside a coloured area, or
// compare coordinates within 1e-4.
constexpr float kPi = 3.14159265f;

// One probe: a pixel position and the value expected there. The cases hold lists of these and hand
// them to pixelNear(), so a failure names the pixel and both values.
struct Px
{
    int x, y;
    QRgb argb; // premultiplied, as the target stores it
};

std::string hex(QRgb v)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%08X", v);
    return buf;
}

::testing::AssertionResult pixelNear(const QImage &img, const Px &px, int tol = 3)
{
    // The row pointer below is indexed with no check of its own, so a probe outside the image has
    // to become a test failure here instead of a stray read.
    if (!img.rect().contains(px.x, px.y))
        return ::testing::AssertionFailure() << "(" << px.x << "," << px.y << ") outside the image";
    // Reads the stored 32-bit word as it is, so the image must have four bytes per pixel, and the
    // expected value must be premultiplied as well: half-transparent red is 80800000 here, not
    // 80FF0000.
    const QRgb got = reinterpret_cast<const QRgb *>(img.constScanLine(px.y))[px.x];
    // Signed differences per channel, alpha included, each allowed to be off by tol. Blending
    // rounds: half red over blue leaves 255 * 127 / 255 = 127 of the blue, and an implementation
    // that rounds to 128 still passes with the default tolerance of 3.
    const int d[4] = {qAlpha(got) - qAlpha(px.argb), qRed(got) - qRed(px.argb), qGreen(got) - qGreen(px.argb),
                      qBlue(got) - qBlue(px.argb)};
    for (int c : d)
        if (std::abs(c) > tol)
            return ::testing::AssertionFailure()
                   << "(" << px.x << "," << px.y << ") is " << hex(got) << ", expected " << hex(px.argb);
    return ::testing::AssertionSuccess();
}

QImage quadrants(int size)
{
    // Red top-left, green top-right, blue bottom-left, white bottom-right.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // For an odd size the right and bottom parts take the extra pixel through size - h, so the
    // four fills still cover every pixel. That matters because QImage's constructor leaves the
    // pixels uninitialised.
    const int h = size / 2;
    QPainter p(&img);
    p.fillRect(0, 0, h, h, Qt::red);
    p.fillRect(h, 0, size - h, h, Qt::green);
    p.fillRect(0, h, h, size - h, Qt::blue);
    p.fillRect(h, h, size - h, size - h, Qt::white);
    return img;
}

// A render target of w x h cleared to a background, viewport and projection 1:1.
class GraphicsTest : public ::testing::Test
{
protected:
    // A TEST_F body runs between this call and TearDown(), so it can use the gs_ functions without
    // entering graphics itself. GifFramesAdvanceWithTick is a plain TEST and brackets its own
    // texture calls instead.
    void SetUp() override { rir_enter_graphics(); }

    void TearDown() override
    {
        // The target of the last render() is still bound when a test ends, so it is unbound before
        // it is destroyed. In a test that never renders, m_target is still null at this point.
        gs_set_render_target(nullptr, nullptr);
        gs_texture_destroy(m_target);
        rir_leave_graphics();
    }

    // Draws one picture from scratch and returns its pixels. The background is a straight, not
    // premultiplied, colour, while the returned image is premultiplied. The matrix and blend state
    // are restored afterwards, so table-driven cases do not influence each other; the scissor is
    // not reset here, so a draw that sets one has to clear it, or the next clear could be cut to
    // it.
    QImage render(int w, int h, QRgb background, const std::function<void()> &draw)
    {
        // A new target for each call, so no pixels carry over from an earlier case even when the
        // size is the same. The first call of a test passes null here.
        gs_texture_destroy(m_target);
        m_target = gs_texture_create(uint32_t(w), uint32_t(h), GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        gs_set_render_target(m_target, nullptr);
        gs_reset_viewport();
        // The arguments are left, right, top, bottom, near and far. With top at 0 and bottom at h,
        // y grows downwards as in QImage, and one unit is one pixel, so test coordinates can be
        // read as pixel positions.
        gs_ortho(0.0f, float(w), 0.0f, float(h), -100.0f, 100.0f);
        const QColor bg = QColor::fromRgba(background);
        vec4 c;
        vec4_set(&c, float(bg.redF()), float(bg.greenF()), float(bg.blueF()), float(bg.alphaF()));
        gs_clear(GS_CLEAR_COLOR, &c, 0.0f, 0);
        // Whatever the stack held before, the draw starts in plain pixel coordinates with the
        // origin at the top left. The pushed level takes the transforms of draw() away again on
        // pop.
        gs_matrix_push();
        gs_matrix_identity();
        // Cases switch blending off or change its function and do not undo it. The push and the
        // reset give each draw the default source-over state, and the pop below drops its changes.
        gs_blend_state_push();
        gs_reset_blend_state();
        draw();
        gs_blend_state_pop();
        gs_matrix_pop();
        return pixelsOf(m_target);
    }

    // Owned by the fixture: null until the first render(), replaced by each further one, and
    // destroyed in TearDown(). It stays bound between renders, so a test can still query the state
    // a render left behind.
    gs_texture_t *m_target = nullptr;
};

// Runs body once per pass of the technique. The loop has to be run until it returns false, since
// that last call is what clears the current effect. A missing effect fails the test but returns
// from this function only, so the caller goes on with nothing drawn; a technique name that does
// not exist gives no pass, and body is not called.
void drawWith(const char *effectName, const char *technique, const std::function<void()> &body)
{
    gs_effect_t *effect = vex_gs_get_base_effect(effectName);
    ASSERT_NE(effect, nullptr) << effectName;
    while (gs_effect_loop(effect, technique))
        body();
}

// ---- sprites ------------------------------------------------------------------

struct SpriteCase
{
    const char *name;
    std::function<void()> transform;
    // Flip flags go straight to gs_draw_sprite, as do cx and cy, where 0 stands for the texture's
    // own size: the 8 x 8 picture drawn with 0, 0 covers 8 x 8 units before the matrix applies.
    uint32_t flip;
    uint32_t cx, cy;
    std::vector<Px> expected;
};

TEST_F(GraphicsTest, SpritePlacementFollowsTheMatrixStack)
{
    const QRgb bg = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;
    // Most probes sit on either side of an expected edge, so a shift of one pixel fails. In the
    // fractional case the picture spans x from 10.0004 to 18.0004, and column 18, which it
    // overlaps by a sliver, must still be background.
    const std::vector<SpriteCase> cases = {
        {"identity", [] {}, 0, 0, 0, {{1, 1, R}, {6, 1, G}, {1, 6, B}, {6, 6, W}, {8, 8, bg}}},
        {"translate",
         [] { gs_matrix_translate3f(10, 12, 0); },
         0,
         0,
         0,
         {{10, 12, R}, {9, 12, bg}, {17, 19, W}, {18, 19, bg}, {10, 11, bg}}},
        {"fractional translate stays on the pixel grid",
         [] { gs_matrix_translate3f(10.0004f, 12.0f, 0); },
         0,
         0,
         0,
         {{10, 12, R}, {17, 19, W}, {18, 19, bg}}},
        {"scale 2",
         [] { gs_matrix_scale3f(2, 2, 1); },
         0,
         0,
         0,
         {{0, 0, R}, {5, 5, R}, {10, 5, G}, {5, 10, B}, {15, 15, W}, {16, 16, bg}, {16, 3, bg}}},
        {"scale 1.5 after translate",
         [] {
             // The call made last applies to the sprite first: 8 units scale to 12 pixels and then
             // move by 4, covering 4 to 15. Each quadrant is 6 pixels wide, so 5 is red, 14 is
             // green and 16 is already background.
             gs_matrix_translate3f(4, 4, 0);
             gs_matrix_scale3f(1.5f, 1.5f, 1);
         },
         0,
         0,
         0,
         {{5, 5, R}, {14, 5, G}, {5, 14, B}, {14, 14, W}, {16, 16, bg}, {3, 3, bg}}},
        {"sprite size stretches the texture",
         [] { gs_matrix_translate3f(2, 2, 0); },
         0,
         20,
         10,
         {{3, 3, R}, {20, 3, G}, {3, 10, B}, {20, 10, W}, {22, 11, bg}, {23, 6, bg}}},
        {"rotate 90 degrees about the origin",
         [] {
             // A local point (x, y) lands at (30 - y, 10 + x). The centre of pixel (28, 11)
             // therefore comes from local (1.5, 1.5), which is red, and that of (23, 16) from
             // (6.5, 6.5), which is white.
             gs_matrix_translate3f(30, 10, 0);
             gs_matrix_rotaa4f(0, 0, 1, kPi / 2);
         },
         // x axis turns onto +y: the top edge runs down the right side.
         0,
         0,
         0,
         {{28, 11, R}, {28, 16, G}, {23, 11, B}, {23, 16, W}, {31, 12, bg}, {20, 12, bg}}},
        {"rotate 180 about the centre",
         [] {
             // Read from the bottom up: move the sprite's centre to the origin, turn it, then put
             // it at (14, 14). A local coordinate p ends at 18 - p, so red, at 0 to 4 in the
             // texture, covers pixels 14 to 17, and white covers 10 to 13.
             gs_matrix_translate3f(14, 14, 0);
             gs_matrix_rotaa4f(0, 0, 1, kPi);
             gs_matrix_translate3f(-4, -4, 0);
         },
         0,
         0,
         0,
         {{16, 16, R}, {11, 16, G}, {16, 11, B}, {11, 11, W}}},
        {"flip u", [] {}, GS_FLIP_U, 0, 0, {{1, 1, G}, {6, 1, R}, {1, 6, W}, {6, 6, B}}},
        {"flip v",
         [] { gs_matrix_translate3f(3, 3, 0); },
         GS_FLIP_V,
         0,
         0,
         {{4, 4, B}, {9, 4, W}, {4, 9, R}, {9, 9, G}}},
    };
    // One texture serves all the cases, so it must come through each draw unchanged. It is checked
    // first because every case would fail confusingly without it.
    gs_texture_t *tex = textureOf(quadrants(8));
    ASSERT_NE(tex, nullptr);
    for (const SpriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = render(40, 40, bg, [&] {
            c.transform();
            drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, c.flip, c.cx, c.cy); });
        });
        for (const Px &px : c.expected)
            EXPECT_TRUE(pixelNear(img, px));
    }
    gs_texture_destroy(tex);
}

TEST_F(GraphicsTest, SubregionDrawsOnePartOneToOne)
{
    gs_texture_t *tex = textureOf(quadrants(8));
    const QImage img = render(16, 16, 0xFF000000, [&] {
        gs_matrix_translate3f(2, 2, 0);
        // Takes the 4 x 8 part that starts at texel (4, 0), which is green over white. The part is
        // placed at the local origin, not at its own offset, so it covers columns 2 to 5 and rows
        // 2 to 9, and pixel (5, 9) is texel (7, 7).
        drawWith("Draw", "Draw", [&] { gs_draw_sprite_subregion(tex, 0, 4, 0, 4, 8); });
    });
    EXPECT_TRUE(pixelNear(img, {2, 2, 0xFF00FF00}));
    EXPECT_TRUE(pixelNear(img, {5, 9, 0xFFFFFFFF}));
    EXPECT_TRUE(pixelNear(img, {6, 5, 0xFF000000}));
    gs_texture_destroy(tex);
}

TEST_F(GraphicsTest, LargeTransformedDrawsMatchASingleThreadedReference)
{
    // Big enough to be split into bands; seams or offsets between bands show here.
    QImage source(700, 500, QImage::Format_ARGB32_Premultiplied);
    // Red and green rise steadily across the picture, so a displaced band changes them, and blue
    // flips between 64-pixel blocks, which gives hard edges. The right half has alpha 128, so
    // blending is compared too. setPixel() stores the word unconverted in this format, hence the
    // explicit qPremultiply.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(
                x, y,
                qPremultiply(qRgba((x * 255) / 699, (y * 255) / 499, ((x ^ y) & 0x40) ? 255 : 0, x < 350 ? 255 : 128)));
    struct Case
    {
        const char *name;
        QTransform transform;
    };
    // QTransform products apply from left to right, so the scaled case scales first and then moves
    // by (20, 10) target pixels. The angle of the rotated case is in degrees.
    const std::vector<Case> cases = {
        {"unscaled", QTransform::fromTranslate(100, 50)},
        {"scaled", QTransform::fromScale(1.3, 1.7) * QTransform::fromTranslate(20, 10)},
        {"rotated", QTransform().rotate(17) * QTransform::fromTranslate(300, 40)},
    };
    // The same cases run for a static and a GS_DYNAMIC texture, because the two may be drawn along
    // different paths. Both are held to the same QPainter reference.
    for (const uint32_t flags : {0u, uint32_t(GS_DYNAMIC)}) {
        gs_texture_t *tex = textureOf(source, GS_BGRA, flags);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (flags ? ", changing every frame" : ", cached"));
            const QImage img = render(1200, 1000, 0xFF202020, [&] {
                matrix4 m;
                matrix4_identity(&m);
                // QTransform maps x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 * y + dy. The
                // row m.x is thus the image of the x axis: for the 17 degree turn it holds about
                // (0.956, 0.292). Swapping m12 and m21 would turn the picture the other way.
                m.x.x = float(c.transform.m11());
                m.x.y = float(c.transform.m12());
                m.y.x = float(c.transform.m21());
                m.y.y = float(c.transform.m22());
                m.t.x = float(c.transform.dx());
                m.t.y = float(c.transform.dy());
                gs_matrix_mul(&m);
                drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
            });
            QImage reference(1200, 1000, QImage::Format_ARGB32_Premultiplied);
            reference.fill(0xFF202020);
            {
                // The inner scope ends the painter before the reference is read. The smooth hint
                // asks for filtered sampling, without which the scaled and rotated bodies would
                // differ from the drawn picture by more than edge effects.
                QPainter p(&reference);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.setTransform(c.transform);
                p.drawImage(0, 0, source);
            }
            // Every third pixel in both directions gives 400 * 334 = 133600 samples, of which
            // fewer than 400, about 0.3 percent, may be off by more than 40 in a colour channel.
            // The worst value is gathered for the failure message and is not itself limited.
            int worst = 0;
            int worstCount = 0;
            for (int y = 0; y < 1000; y += 3) {
                for (int x = 0; x < 1200; x += 3) {
                    const QRgb a = img.pixel(x, y), b = reference.pixel(x, y);
                    const int d = std::max(
                        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, d);
                    // Edges of scaled copies may differ by filtering; the body must not.
                    if (d > 40)
                        ++worstCount;
                }
            }
            EXPECT_LT(worstCount, 400) << "worst difference " << worst;
        }
        gs_texture_destroy(tex);
    }
}

TEST_F(GraphicsTest, CopiesOfScaledAndRotatedPicturesFollowTheirChanges)
{
    struct Case
    {
        const char *name;
        uint32_t flags;
        std::function<void()> transform;
        // Just the position is used; the expected colour comes from the loop. For the rotated
        // cases pixel (20, 12) maps back to about (4.7, 7.1) in the 12 x 12 picture, well away
        // from its edges.
        Px probe; // inside the drawn picture
    };
    const std::vector<Case> cases = {
        {"scaled", 0, [] { gs_matrix_scale3f(2.5f, 1.5f, 1); }, {10, 6, 0}},
        {"rotated",
         0,
         [] {
             gs_matrix_translate3f(20, 4, 0);
             gs_matrix_rotaa4f(0, 0, 1, kPi / 6);
         },
         {20, 12, 0}},
        {"scaled, dynamic", GS_DYNAMIC, [] { gs_matrix_scale3f(2.5f, 1.5f, 1); }, {10, 6, 0}},
        {"rotated, dynamic",
         GS_DYNAMIC,
         [] {
             gs_matrix_translate3f(20, 4, 0);
             gs_matrix_rotaa4f(0, 0, 1, kPi / 6);
         },
         {20, 12, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage pic(12, 12, QImage::Format_ARGB32_Premultiplied);
        pic.fill(0xFFFF0000);
        gs_texture_t *tex = textureOf(pic, GS_BGRA, c.flags);
        // The same texture object gets new pixels on each turn. If the renderer keeps a
        // transformed copy of it, that copy has to be dropped on upload, or the second turn would
        // still draw red where green is expected.
        for (const QRgb colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
            pic.fill(colour);
            gs_texture_set_image(tex, pic.constBits(), uint32_t(pic.bytesPerLine()), false);
            const QImage img = render(40, 40, 0xFF000000, [&] {
                c.transform();
                drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
            });
            EXPECT_TRUE(pixelNear(img, {c.probe.x, c.probe.y, colour}));
            EXPECT_TRUE(pixelNear(img, {38, 38, 0xFF000000}));
        }
        // The same rotation one whole pixel further: the same picture, moved.
        const QImage a = render(40, 40, 0xFF000000, [&] {
            c.transform();
            drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
        });
        const QImage b = render(40, 40, 0xFF000000, [&] {
            // Called before the case's own transform, the shift applies last and so in whole
            // target pixels. After the 2.5 by 1.5 scale it would move the picture by (7.5, 3)
            // instead, and the two results could not be compared pixel by pixel.
            gs_matrix_translate3f(3, 2, 0);
            c.transform();
            drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
        });
        int differing = 0;
        // Stops at 36 so that x + 3 and y + 2 stay inside the 40 x 40 image. The comparison is
        // exact, with no tolerance: a whole-pixel move must not change how the picture is
        // resampled, not even by rounding.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x)
                differing += a.pixel(x, y) != b.pixel(x + 3, y + 2);
        EXPECT_EQ(differing, 0);
        gs_texture_destroy(tex);
    }
}

// A changing picture, scaled, is resampled straight into the target (opaque) or drawn through a
// copy kept while it does not change: either way the pixels a static picture gives.
TEST_F(GraphicsTest, ChangingPicturesScaleToTheSamePixelsAsStaticOnes)
{
    // Neighbouring pixels differ strongly, so sampling one pixel off, or using the wrong filter
    // weights, shows in the result. In the translucent form alpha runs from 60 to 255, since the
    // remainder is at most 195.
    auto picture = [](int w, int h, bool opaque) {
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = opaque ? 255 : 60 + (x * 37 + y * 11) % 196;
                img.setPixel(x, y, qPremultiply(qRgba((x * 53) % 256, (y * 29) % 256, (x * y * 7) % 256, a)));
            }
        return img;
    };
    struct Case
    {
        const char *name;
        QSize size;
        bool opaque;
        // Handed to push_scale_filter() as it is; the case names say which filter some of the
        // values select.
        int filter;
        std::function<void()> transform;
        // A part in whole pixels, drawn with gs_draw_sprite_subregion. It differs from crop below,
        // which goes through push_source_clip and may lie between pixels, as in the last case.
        QRect region; // empty: the whole picture
        bool scissor;
        // The default keeps the earlier rows of the table short: they leave the member out and get
        // an empty rectangle, which the drawing code takes as no crop.
        QRectF crop = {}; // of a cropped item, in the picture's pixels
    };
    const std::vector<Case> cases = {
        {"shrunk, fractional place",
         {37, 23},
         true,
         0,
         [] {
             // The 37 x 23 picture spans x from 3.3 to about 25.9 and y from 2.6 to about 19.4, so
             // none of its edges falls on a pixel boundary.
             gs_matrix_translate3f(3.3f, 2.6f, 0);
             gs_matrix_scale3f(0.61f, 0.73f, 1);
         },
         {},
         false},
        {"enlarged, past the bottom right",
         {9, 7},
         true,
         0,
         [] {
             // 9 * 2.3 + 30.5 = 51.2 and 7 * 1.9 + 25 = 38.3, past the 40 x 32 target on both
             // axes. The resampling has to be cut at the target's edge without shifting which
             // source pixels it reads.
             gs_matrix_translate3f(30.5f, 25, 0);
             gs_matrix_scale3f(2.3f, 1.9f, 1);
         },
         {},
         false},
        {"odd crop, shrunk",
         {37, 23},
         true,
         0,
         [] {
             // The part is drawn from the local origin, so 27 x 13 texels become 16.2 x 7.8 pixels
             // at (4, 5), wherever the part lies in the picture.
             gs_matrix_translate3f(4, 5, 0);
             gs_matrix_scale3f(0.6f, 0.6f, 1);
         },
         {3, 5, 27, 13},
         false},
        {"one pixel, enlarged",
         {1, 1},
         true,
         0,
         [] {
             gs_matrix_translate3f(7, 9, 0);
             gs_matrix_scale3f(5, 3, 1);
         },
         {},
         false},
        {"one-pixel crop of a row",
         {37, 1},
         true,
         3,
         [] {
             gs_matrix_translate3f(2, 2, 0);
             gs_matrix_scale3f(4, 6, 1);
         },
         {17, 0, 1, 1},
         false},
        {"bicubic under a scissor",
         {37, 23},
         true,
         2,
         [] {
             // The picture reaches from (1, 1) to about (52.8, 28.6), while the scissor used below
             // is 30 x 20 at (2, 3). It therefore cuts the picture on all four sides.
             gs_matrix_translate3f(1, 1, 0);
             gs_matrix_scale3f(1.4f, 1.2f, 1);
         },
         {},
         true},
        {"lanczos, translucent",
         {37, 23},
         false,
         4,
         [] {
             gs_matrix_translate3f(2.5f, 1, 0);
             gs_matrix_scale3f(0.8f, 1.3f, 1);
         },
         {},
         false},
        {"point, translucent crop",
         {37, 23},
         false,
         1,
         [] {
             gs_matrix_translate3f(6, 3, 0);
             gs_matrix_scale3f(1.7f, 0.55f, 1);
         },
         {5, 2, 19, 17},
         false},
        {"cropped item, shrunk",
         {37, 23},
         true,
         0,
         [] {
             gs_matrix_translate3f(3, 2, 0);
             gs_matrix_scale3f(0.7f, 0.9f, 1);
         },
         {},
         false,
         {4, 3, 25, 15}},
        {"cropped item off whole pixels",
         {37, 23},
         true,
         0,
         [] {
             gs_matrix_translate3f(3, 2, 0);
             gs_matrix_scale3f(1.3f, 0.9f, 1);
         },
         {},
         false,
         {4.5, 3, 20, 15.25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage pic = picture(c.size.width(), c.size.height(), c.opaque);
        gs_texture_t *still = textureOf(pic);
        gs_texture_t *changing = textureOf(pic, GS_BGRA, GS_DYNAMIC);
        // This format carries no alpha, so the picture counts as opaque whatever its pixels hold.
        // A translucent picture would look different in it, which is why those cases leave the
        // texture null.
        gs_texture_t *changingOpaque = c.opaque ? textureOf(pic, GS_BGRX, GS_DYNAMIC) : nullptr;
        // An upload of identical pixels still counts as a change to the texture while the expected
        // result stays the same. Drawing just after an upload, again without one, and after
        // another upload thus takes a changing texture through its different states with one
        // reference.
        auto draw = [&](gs_texture_t *tex, bool changed) {
            if (changed)
                gs_texture_set_image(tex, pic.constBits(), uint32_t(pic.bytesPerLine()), false);
            return render(40, 32, 0xFF204060, [&] {
                // A whole-target fill still pending under the picture.
                setSolidColor(0xFF806040);
                // The fill is drawn before the scissor and the transform are set, so it covers the
                // full 40 x 32. Its colour differs from the background 204060: if the fill were
                // lost, the wrong colour would show around the picture.
                drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 40, 32); });
                const gs_rect part{2, 3, 30, 20};
                if (c.scissor)
                    gs_set_scissor_rect(&part);
                c.transform();
                // Filter and crop are stacks, popped below in reverse order. The scissor is a
                // single value instead and is put back to null, so that the next render() clears
                // its whole target.
                vex::gs::push_scale_filter(c.filter);
                if (!c.crop.isEmpty())
                    vex::gs::push_source_clip(c.crop);
                drawWith("Draw", "Draw", [&] {
                    if (c.region.isEmpty())
                        gs_draw_sprite(tex, 0, 0, 0);
                    else
                        gs_draw_sprite_subregion(tex, 0, uint32_t(c.region.x()), uint32_t(c.region.y()),
                                                 uint32_t(c.region.width()), uint32_t(c.region.height()));
                });
                if (!c.crop.isEmpty())
                    vex::gs::pop_source_clip();
                vex::gs::pop_scale_filter();
                if (c.scissor)
                    gs_set_scissor_rect(nullptr);
            });
        };
        // QImage's == compares every pixel with no tolerance, so the static texture is the exact
        // reference for the four draws that can follow, and rounding has to match as well.
        const QImage expected = draw(still, false);
        EXPECT_EQ(draw(changing, true), expected) << "just changed";
        EXPECT_EQ(draw(changing, false), expected) << "drawn again unchanged";
        EXPECT_EQ(draw(changing, true), expected) << "changed again";
        if (changingOpaque) {
            EXPECT_EQ(draw(changingOpaque, true), expected) << "opaque by its format";
        }
        for (gs_texture_t *tex : {still, changing, changingOpaque})
            gs_texture_destroy(tex);
    }
}

TEST_F(GraphicsTest, WholeTargetFillsComposeWithLaterDraws)
{
    // Both dimensions are smaller than the 16 x 16 target, so one render shows the blended area
    // and the untouched fill side by side. The colour is half-transparent blue, already
    // premultiplied.
    QImage half(8, 8, QImage::Format_ARGB32_Premultiplied);
    half.fill(qRgba(0, 0, 128, 128));
    gs_texture_t *translucent = textureOf(half);
    QImage full(16, 16, QImage::Format_ARGB32_Premultiplied);
    full.fill(0xFF00FF00);
    gs_texture_t *opaque = textureOf(full);
    QImage small(8, 8, QImage::Format_ARGB32_Premultiplied);
    small.fill(0xFF0000FF);
    gs_texture_t *opaqueSmall = textureOf(small);

    struct Case
    {
        const char *name;
        std::function<void()> draw;
        std::vector<Px> expected;
    };
    // The first case keeps 255 * (255 - 128) / 255 = 127 of the red and adds 128 of blue. The
    // cases hold the textures by reference, so these are destroyed after the last render.
    const std::vector<Case> cases = {
        {"solid fill, then a translucent picture over part of it",
         [&] {
             setSolidColor(0xFFFF0000);
             drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 16, 16); });
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(translucent, 0, 0, 0); });
         },
         {{2, 2, qRgba(127, 0, 128, 255)}, {12, 12, 0xFFFF0000}}},
        {"solid fill larger than the target",
         [&] {
             // Moved by -5, the 40 x 40 sprite spans -5 to 35 and so covers the 16 x 16 target
             // completely. Being larger than the target and not aligned to it must not matter.
             setSolidColor(0xFF00FFFF);
             gs_matrix_translate3f(-5, -5, 0);
             drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 40, 40); });
         },
         {{0, 0, 0xFF00FFFF}, {15, 15, 0xFF00FFFF}}},
        {"opaque picture over everything, then a clear of a part",
         [&] {
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(opaque, 0, 0, 0); });
             const gs_rect part{0, 0, 4, 4};
             // The scissor limits the clear to the top left 4 x 4 pixels, and the clear must come
             // after the picture in effect as well as in call order. Resetting the scissor
             // matters, as render() does not do it for the next case.
             gs_set_scissor_rect(&part);
             vec4 white;
             vec4_set(&white, 1, 1, 1, 1);
             gs_clear(GS_CLEAR_COLOR, &white, 0, 0);
             gs_set_scissor_rect(nullptr);
         },
         {{1, 1, 0xFFFFFFFF}, {8, 8, 0xFF00FF00}}},
        {"solid fill, then an opaque picture over a part: the fill stays on every side",
         [&] {
             setSolidColor(0xFFFF0000);
             drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 16, 16); });
             // The picture covers columns 5 to 12 and rows 3 to 10. The probes lie on its corners
             // and just outside each of its four sides, so a fill left out over too large an area
             // is noticed.
             gs_matrix_translate3f(5, 3, 0);
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(opaqueSmall, 0, 0, 0); });
         },
         {{5, 3, 0xFF0000FF},
          {12, 10, 0xFF0000FF},
          {4, 5, 0xFFFF0000},
          {13, 5, 0xFFFF0000},
          {6, 2, 0xFFFF0000},
          {6, 11, 0xFFFF0000},
          {0, 0, 0xFFFF0000},
          {15, 15, 0xFFFF0000}}},
        {"solid fill, then an opaque picture scaled past the bottom right corner",
         [&] {
             setSolidColor(0xFFFF0000);
             drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 16, 16); });
             // An 8 x 8 texture drawn at 16 x 16 from (11, 12) would reach (27, 28) and is cut at
             // the target. The fill has to survive in columns 0 to 10 and in rows 0 to 11.
             gs_matrix_translate3f(11, 12, 0);
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(opaqueSmall, 0, 16, 16); });
         },
         {{11, 12, 0xFF0000FF},
          {15, 15, 0xFF0000FF},
          {10, 13, 0xFFFF0000},
          {12, 11, 0xFFFF0000},
          {0, 15, 0xFFFF0000},
          {15, 0, 0xFFFF0000}}},
        {"solid fill, then an opaque picture off the top left under a scissor: the fill stays outside it",
         [&] {
             setSolidColor(0xFFFF0000);
             drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 16, 16); });
             // The picture covers -3 to 4 by -2 to 5 and the scissor 2 to 11, so just 2 to 4 by 2
             // to 5 may turn blue. Pixel (1, 1) is under the picture but outside the scissor, and
             // (5, 5) is the reverse; both must keep the red.
             const gs_rect part{2, 2, 10, 10};
             gs_set_scissor_rect(&part);
             gs_matrix_translate3f(-3, -2, 0);
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(opaqueSmall, 0, 0, 0); });
             gs_set_scissor_rect(nullptr);
         },
         {{2, 2, 0xFF0000FF},
          {4, 5, 0xFF0000FF},
          {1, 1, 0xFFFF0000},
          {0, 0, 0xFFFF0000},
          {5, 5, 0xFFFF0000},
          {3, 6, 0xFFFF0000},
          {15, 15, 0xFFFF0000}}},
        {"clear only: the read-back has the colour", [] {}, {{0, 0, 0xFF404040}, {15, 15, 0xFF404040}}},
        {"translucent solid fill of everything blends over the clear",
         [&] {
             // The colour is straight ARGB: white at alpha 128 adds 128 and keeps 127/255 of the
             // clear's 64, about 32, which makes 160. The fill covers the whole target but must
             // not replace what lies below it.
             setSolidColor(0x80FFFFFF);
             drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 16, 16); });
         },
         {{5, 5, qRgba(160, 160, 160, 255)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = render(16, 16, 0xFF404040, c.draw);
        for (const Px &px : c.expected)
            EXPECT_TRUE(pixelNear(img, px));
    }

    // A texrender's fill reaches the target it is drawn into.
    gs_texrender_t *tr = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    const QImage img = render(16, 16, 0xFF000000, [&] {
        // The texrender begins while the fixture's target is bound, so ending it has to bring that
        // target back before the draw that follows. The texture belongs to the texrender, which is
        // therefore destroyed only after the drawing.
        ASSERT_TRUE(gs_texrender_begin(tr, 8, 8));
        vec4 blue;
        vec4_set(&blue, 0, 0, 1, 1);
        gs_clear(GS_CLEAR_COLOR, &blue, 0, 0);
        gs_texrender_end(tr);
        drawWith("Draw", "Draw", [&] { gs_draw_sprite(gs_texrender_get_texture(tr), 0, 0, 0); });
    });
    EXPECT_TRUE(pixelNear(img, {3, 3, 0xFF0000FF}));
    EXPECT_TRUE(pixelNear(img, {12, 12, 0xFF000000}));
    gs_texrender_destroy(tr);
    gs_texture_destroy(translucent);
    gs_texture_destroy(opaque);
    gs_texture_destroy(opaqueSmall);
}

// Targets larger than the caches take the streaming stores: the pixels are those of the plain
// path, at offsets and widths off the 16-byte rows too.
TEST_F(GraphicsTest, FillsAndCopiesOfATargetLargerThanTheCachesKeepEveryPixel)
{
    // Red counts columns, green counts rows and blue mixes both, so a copy that lands one pixel
    // off changes the values. The pixels are opaque, and qRgb needs no premultiplying.
    QImage picture(1601, 903, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    gs_texture_t *tex = textureOf(picture);
    struct Case
    {
        const char *name;
        QPoint at;
        bool fill;
    };
    // At x = 3 a row starts 12 bytes off a 16-byte step, while x = 160 starts at byte 640, a
    // multiple of 16. The last case needs 1000 + 1601 columns and 300 + 903 rows and is cut on the
    // right and at the bottom.
    const std::vector<Case> cases = {
        {"on a pending fill, off the rows' 16 bytes", {3, 5}, true},
        {"on a pending fill, aligned", {160, 90}, true},
        {"over the clear only", {1, 0}, false},
        {"past the right edge", {1000, 300}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The target takes 1923 * 1091 * 4 bytes, a little over 8 MB. A row is 7692 bytes, which
        // leaves 12 bytes after the last whole group of 16, so row ends need their own handling.
        const QImage img = render(1923, 1091, 0xFF404040, [&] {
            if (c.fill) {
                setSolidColor(0xFF806040);
                drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 1923, 1091); });
            }
            gs_matrix_translate3f(float(c.at.x()), float(c.at.y()), 0);
            drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
        });
        QImage expected(1923, 1091, QImage::Format_ARGB32_Premultiplied);
        expected.fill(c.fill ? 0xFF806040 : 0xFF404040);
        // The painter is a temporary that ends with the statement, so the image is complete for
        // the comparison below. The picture is opaque, so drawing it replaces the fill and the
        // match can be exact.
        QPainter(&expected).drawImage(c.at, picture);
        EXPECT_TRUE(img.convertToFormat(QImage::Format_ARGB32_Premultiplied) == expected);
    }

    // A changing picture scaled into the large target gives the pixels it gives in a small one.
    gs_texture_t *changing = textureOf(picture, GS_BGRX, GS_DYNAMIC);
    // Uploads before each render so that both draws see a freshly changed texture. The sprite ends
    // at (968, 550) and fits in the 1000 x 600 target, so the two renders may differ in target
    // size but not in what is cut off.
    const auto scaled = [&](int w, int h) {
        gs_texture_set_image(changing, picture.constBits(), uint32_t(picture.bytesPerLine()), false);
        return render(w, h, 0xFF404040, [&] {
            gs_matrix_translate3f(7, 9, 0);
            drawWith("Draw", "Draw", [&] { gs_draw_sprite(changing, 0, 961, 541); });
        });
    };
    const QImage small = scaled(1000, 600);
    // The larger result is cropped to the small one's rectangle. Both targets have the same
    // background there, so the whole crop must be equal, not just the picture.
    EXPECT_TRUE(scaled(1923, 1091).copy(small.rect()) == small);
    gs_texture_destroy(changing);
    gs_texture_destroy(tex);
}

TEST_F(GraphicsTest, BrokenGeometryDrawsNothingAndDoesNotCrash)
{
    gs_texture_t *tex = textureOf(quadrants(8));
    // Each case below feeds coordinates that cannot be turned into pixel numbers. The rule tested
    // is that such geometry is dropped whole, not clamped: even a sprite that in theory covers the
    // target leaves every pixel at the background.
    const float nan = std::nanf("");
    struct Case
    {
        const char *name;
        std::function<void()> draw;
    };
    const std::vector<Case> cases = {
        {"NaN in the matrix",
         [&] {
             gs_matrix_translate3f(nan, 0, 0);
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
         }},
        {"enormous scale",
         [&] {
             gs_matrix_scale3f(1e30f, 1e30f, 1);
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
         }},
        {"enormous solid sprite, moved away",
         [&] {
             // The size is above the largest signed 32-bit value, and the sprite would span from
             // -3e9 to 1e9, across the target. Converting such edges to int would overflow, so
             // nothing is expected to be drawn.
             gs_matrix_translate3f(-3e9f, 0, 0);
             drawWith("Solid", "Solid", [&] { gs_draw_sprite(nullptr, 0, 4000000000u, 4000000000u); });
         }},
        {"infinite rotation angle",
         [&] {
             // The sine and cosine of infinity are NaN, so this reaches the renderer as a matrix
             // full of NaN, through the rotation instead of the translation.
             gs_matrix_rotaa4f(0, 0, 1, std::numeric_limits<float>::infinity());
             drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
         }},
        {"NaN and huge vertices",
         [&] {
             drawWith("Solid", "Solid", [&] {
                 // Four points make two triangles in a strip, and each contains the NaN or the
                 // huge vertex, so neither may leave a pixel although (0, 0) and (4, 4) are valid.
                 // The line likewise has one valid end, inside the target.
                 gs_render_start(true);
                 gs_vertex2f(0, 0);
                 gs_vertex2f(nan, 4);
                 gs_vertex2f(1e30f, 1e30f);
                 gs_vertex2f(4, 4);
                 gs_render_stop(GS_TRISTRIP);
                 gs_render_start(true);
                 gs_vertex2f(1, 1);
                 gs_vertex2f(1e30f, 1);
                 gs_render_stop(GS_LINESTRIP);
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = render(16, 16, 0xFF000000, c.draw);
        int changed = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                changed += img.pixel(x, y) != 0xFF000000;
        EXPECT_EQ(changed, 0);
    }
    gs_texture_destroy(tex);
}

// ---- blending ------------------------------------------------------------------

struct BlendCase
{
    const char *name;
    std::function<void()> setBlend;
    // A straight colour, as render() takes it, so the check outside the sprite premultiplies it
    // first. The two colours below are compared or uploaded as stored values.
    QRgb background;
    QRgb source; // premultiplied texture pixel
    QRgb expected;
};

TEST_F(GraphicsTest, PremultipliedBlending)
{
    const QRgb halfRed = qRgba(128, 0, 0, 128);
    // The textures are premultiplied, so the usual GS_BLEND_SRCALPHA source factor must act like
    // GS_BLEND_ONE. Multiplying by alpha again would give red 128 * 128 / 255 = 64 instead of the
    // expected 128.
    const std::vector<BlendCase> cases = {
        {"default is source over", [] {}, 0xFF0000FF, halfRed, qRgba(128, 0, 127, 255)},
        {"src alpha over premultiplied does not darken twice",
         [] { gs_blend_function(GS_BLEND_SRCALPHA, GS_BLEND_INVSRCALPHA); }, 0xFF0000FF, halfRed,
         qRgba(128, 0, 127, 255)},
        {"over a transparent target keeps premultiplied values", [] {}, 0x00000000, halfRed, halfRed},
        {"one zero copies", [] { gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO); }, 0xFF0000FF, halfRed, halfRed},
        {"blending off copies", [] { gs_enable_blending(false); }, 0xFF0000FF, halfRed, halfRed},
        {"zero one keeps the target", [] { gs_blend_function(GS_BLEND_ZERO, GS_BLEND_ONE); }, 0xFF0000FF, halfRed,
         0xFF0000FF},
        {"one one adds", [] { gs_blend_function(GS_BLEND_ONE, GS_BLEND_ONE); }, qRgba(0, 0, 100, 255),
         qRgba(100, 0, 0, 255), qRgba(100, 0, 100, 255)},
        {"fully transparent source leaves the target", [] {}, 0xFF336699, 0x00000000, 0xFF336699},
        {"popped state is back to over",
         [] {
             // Changes the blend function at an inner level and pops it before drawing, so the
             // draw must show the source-over result and not the copied 80800000.
             gs_blend_state_push();
             gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
             gs_blend_state_pop();
         },
         0xFF0000FF, halfRed, qRgba(128, 0, 127, 255)},
    };
    for (const BlendCase &c : cases) {
        SCOPED_TRACE(c.name);
        QImage pixel(4, 4, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(c.source);
        gs_texture_t *tex = textureOf(pixel);
        const QImage img = render(8, 8, c.background, [&] {
            c.setBlend();
            drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
        });
        EXPECT_TRUE(pixelNear(img, {1, 1, c.expected}));
        // Outside the 4 x 4 sprite the background must be left alone whatever the blend function,
        // including the ones that copy.
        EXPECT_TRUE(pixelNear(img, {6, 6, qPremultiply(c.background)}));
        gs_texture_destroy(tex);
    }
}

TEST_F(GraphicsTest, ProgramsOfTheCatalogue)
{
    QImage half(4, 4, QImage::Format_ARGB32_Premultiplied);
    half.fill(qRgba(100, 50, 0, 128));
    gs_texture_t *tex = textureOf(half);
    struct Case
    {
        const char *effect;
        const char *technique;
        std::function<void(gs_effect_t *)> params;
        QRgb expected; // over opaque black
    };
    const std::vector<Case> cases = {
        {"Draw", "Draw", [](gs_effect_t *) {}, qRgba(100, 50, 0, 255)},
        {"PremultipliedAlpha", "Draw", [](gs_effect_t *) {}, qRgba(100, 50, 0, 255)},
        {"Opaque", "Draw", [](gs_effect_t *) {}, qRgba(100, 50, 0, 255)},
        {"Draw", "DrawMultiply",
         [](gs_effect_t *e) { gs_effect_set_float(gs_effect_get_param_by_name(e, "multiplier"), 0.5f); },
         qRgba(50, 25, 0, 255)},
        {"Draw", "DrawMultiply",
         [](gs_effect_t *e) { gs_effect_set_float(gs_effect_get_param_by_name(e, "multiplier"), 4.0f); },
         // Brighter, but never above the alpha of a premultiplied pixel.
         qRgba(128, 128, 0, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.effect) + "/" + c.technique);
        gs_effect_t *effect = vex_gs_get_base_effect(c.effect);
        c.params(effect);
        // Opaque over white shows that alpha was ignored.
        const QRgb bg = std::string(c.effect) == "Opaque" ? 0xFFFFFFFF : 0xFF000000;
        // With ordinary blending the white background would add 127 to each channel, giving red
        // 227. The expected 100 shows that the Opaque effect writes the colour as stored and sets
        // the alpha to full.
        const QImage img =
            render(8, 8, bg, [&] { drawWith(c.effect, c.technique, [&] { gs_draw_sprite(tex, 0, 0, 0); }); });
        EXPECT_TRUE(pixelNear(img, {1, 1, c.expected}));
        // The multiplier would otherwise stay on the shared Draw effect and change later
        // DrawMultiply draws. It is reset after every case, also those that did not touch it.
        gs_effect_set_float(gs_effect_get_param_by_name(vex_gs_get_base_effect("Draw"), "multiplier"), 1.0f);
    }
    gs_texture_destroy(tex);
}

// ---- viewport and projection ---------------------------------------------------

struct ViewCase
{
    const char *name;
    gs_rect viewport;
    float left, right, top, bottom;
    float x, y, cx, cy; // solid sprite in projection space
    QRect filled;       // expected device pixels
};

TEST_F(GraphicsTest, ViewportAndOrthoMapping)
{
    // In the case with an origin, 100 units starting at 50 map to 32 pixels, so a sprite from 50
    // to 100 fills columns 0 to 15. In the upscaled one, 16 units fill 64 pixels, so position 2
    // becomes 8 and size 4 becomes 16. In the last, the viewport runs to 112 and the target ends
    // at 64, leaving 16 x 16.
    const std::vector<ViewCase> cases = {
        {"1:1", {0, 0, 64, 64}, 0, 64, 0, 64, 8, 4, 10, 6, QRect(8, 4, 10, 6)},
        {"half-size viewport", {16, 16, 32, 32}, 0, 100, 0, 100, 0, 0, 50, 50, QRect(16, 16, 16, 16)},
        {"projection with an origin", {0, 0, 32, 32}, 50, 150, 0, 100, 50, 0, 50, 100, QRect(0, 0, 16, 32)},
        {"upscaled", {0, 0, 64, 64}, 0, 16, 0, 16, 2, 2, 4, 4, QRect(8, 8, 16, 16)},
        {"clipped to the viewport", {10, 20, 20, 10}, 0, 20, 0, 10, -50, -50, 500, 500, QRect(10, 20, 20, 10)},
        {"viewport beyond the target", {48, 48, 64, 64}, 0, 64, 0, 64, 0, 0, 64, 64, QRect(48, 48, 16, 16)},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = render(64, 64, 0xFF000000, [&] {
            // render() does not save the viewport and projection, so the case pushes both and pops
            // them in reverse order. The changes then end with the drawing and not with the next
            // render().
            gs_viewport_push();
            gs_projection_push();
            gs_set_viewport(c.viewport.x, c.viewport.y, c.viewport.cx, c.viewport.cy);
            gs_ortho(c.left, c.right, c.top, c.bottom, -100, 100);
            setSolidColor(0xFFFFFFFF);
            gs_matrix_translate3f(c.x, c.y, 0);
            drawWith("Solid", "Solid", [&] { gs_draw_sprite(nullptr, 0, uint32_t(c.cx), uint32_t(c.cy)); });
            gs_projection_pop();
            gs_viewport_pop();
        });
        // Compares in both directions: a pixel inside the expected rectangle must be exactly white
        // and one outside must not be, so a sprite that is too large fails just as one that is too
        // small.
        int mismatches = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((img.pixel(x, y) == 0xFFFFFFFF) != c.filled.contains(x, y))
                    ++mismatches;
        EXPECT_EQ(mismatches, 0);
    }
    gs_rect vp;
    gs_get_viewport(&vp);
    EXPECT_EQ(vp.cx, 64) << "push and pop restore the viewport";
}

TEST_F(GraphicsTest, ClearFillsTheWholeTargetButHonoursTheScissor)
{
    const QImage img = render(16, 16, 0xFF000000, [] {
        // The viewport is set to a corner that does not touch the scissor. The clear must still
        // reach (12, 12), so the viewport does not limit it, and must leave (2, 2) alone, which is
        // inside the viewport but outside the scissor.
        gs_set_viewport(0, 0, 4, 4);
        const gs_rect scissor{8, 8, 8, 8};
        gs_set_scissor_rect(&scissor);
        vec4 red;
        // The clear colour is straight and is stored premultiplied: red 1 at alpha 0.5 becomes
        // 128, 0, 0, 128. It replaces the target without blending, or the alpha would have stayed
        // at 255.
        vec4_set(&red, 1, 0, 0, 0.5f);
        gs_clear(GS_CLEAR_COLOR, &red, 0, 0);
        gs_set_scissor_rect(nullptr);
    });
    EXPECT_TRUE(pixelNear(img, {12, 12, qRgba(128, 0, 0, 128)}));
    EXPECT_TRUE(pixelNear(img, {2, 2, 0xFF000000}));
}

// ---- texrender, stage surfaces, texture uploads --------------------------------

TEST_F(GraphicsTest, TexrenderIntoATextureAndStageReadBack)
{
    gs_texrender_t *tr = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    ASSERT_NE(tr, nullptr);
    // A begin that returns false has started nothing, so no end may follow it. The texrender stays
    // usable and is begun with a valid size below.
    EXPECT_FALSE(gs_texrender_begin(tr, 0, 8)) << "zero size";

    const QImage outer = render(16, 16, 0xFF000000, [&] {
        ASSERT_TRUE(gs_texrender_begin_with_color_space(tr, 20, 10, GS_CS_SRGB));
        // Refused while the first begin is open. The refusal must not disturb that one: the clear
        // and the orange sprite after it still go into the 20 x 10 texture.
        EXPECT_FALSE(gs_texrender_begin(tr, 20, 10)) << "already rendering";
        vec4 clear;
        vec4_set(&clear, 0, 0, 0, 0);
        gs_clear(GS_CLEAR_COLOR, &clear, 0, 0);
        gs_blend_state_push();
        // Copies the colour so that its alpha is kept in the texture. The straight colour 80FF8000
        // is stored as 128, 64, 0, 128, because green 128 times 128 / 255 is about 64.
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
        setSolidColor(0x80FF8000);
        gs_matrix_push();
        gs_matrix_translate3f(10, 0, 0);
        drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 10, 10); });
        gs_matrix_pop();
        gs_blend_state_pop();
        gs_texrender_end(tr);

        // The outer target, viewport and projection are back.
        setSolidColor(0xFF00FF00);
        // Four units must again mean four pixels of the outer 16 x 16 target. The probe at (12, 2)
        // lies where the orange sprite would have shown if it had been drawn into the outer
        // target.
        drawWith("Solid", "Solid", [] { gs_draw_sprite(nullptr, 0, 4, 4); });
    });
    EXPECT_TRUE(pixelNear(outer, {1, 1, 0xFF00FF00}));
    EXPECT_TRUE(pixelNear(outer, {12, 2, 0xFF000000}));

    gs_texture_t *tex = gs_texrender_get_texture(tr);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(gs_texture_get_width(tex), 20u);
    EXPECT_EQ(gs_texture_get_color_format(tex), GS_RGBA);

    gs_stagesurf_t *stage = gs_stagesurface_create(20, 10, GS_RGBA);
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    // A stage surface can be mapped only once a texture has been copied into it, so the order is
    // stage, map, read, unmap.
    EXPECT_FALSE(gs_stagesurface_map(stage, &data, &linesize)) << "nothing staged yet";
    gs_stage_texture(stage, tex);
    ASSERT_TRUE(gs_stagesurface_map(stage, &data, &linesize));
    // A row is at least 20 * 4 bytes but may be padded, so the reader below steps from row to row
    // by linesize and not by the width.
    EXPECT_GE(linesize, 80u);
    struct Byte
    {
        int x, y;
        uint8_t r, g, b, a;
    };
    // R, G, B, A byte order, premultiplied: half-transparent orange.
    for (const Byte &b : std::vector<Byte>{{15, 5, 128, 64, 0, 128}, {2, 5, 0, 0, 0, 0}}) {
        // Pixel (15, 5) is in the right half, which the sprite covered, and (2, 5) in the left,
        // which kept the transparent clear. The bytes are read singly, so the test checks the
        // order in memory and does not depend on how a word would be put together.
        const uint8_t *p = data + size_t(b.y) * linesize + size_t(b.x) * 4;
        EXPECT_NEAR(p[0], b.r, 2) << b.x;
        EXPECT_NEAR(p[1], b.g, 2) << b.x;
        EXPECT_NEAR(p[2], b.b, 2) << b.x;
        EXPECT_NEAR(p[3], b.a, 2) << b.x;
    }
    gs_stagesurface_unmap(stage);

    // The texture is 20 x 10, so staging it into a 10 x 10 surface must copy nothing. The surface
    // then stays in its empty state, and mapping it fails as it did before any staging.
    gs_stagesurf_t *wrongSize = gs_stagesurface_create(10, 10, GS_RGBA);
    gs_stage_texture(wrongSize, tex);
    EXPECT_FALSE(gs_stagesurface_map(wrongSize, &data, &linesize));
    gs_stagesurface_destroy(wrongSize);
    gs_stagesurface_destroy(stage);
    gs_texrender_destroy(tr);
}

TEST_F(GraphicsTest, NestedTexrendersRestoreEachLevel)
{
    // A thumbnail rendered inside a display frame that is itself a texrender.
    gs_texrender_t *outer = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    gs_texrender_t *inner = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    const QImage img = render(32, 32, 0xFF000000, [&] {
        // ASSERT_TRUE returns from the lambda only, so a failed begin skips the rest of this
        // drawing but not the checks after it.
        ASSERT_TRUE(gs_texrender_begin(outer, 16, 16));
        vec4 red;
        vec4_set(&red, 1, 0, 0, 1);
        gs_clear(GS_CLEAR_COLOR, &red, 0, 0);
        ASSERT_TRUE(gs_texrender_begin(inner, 4, 4));
        vec4 green;
        vec4_set(&green, 0, 1, 0, 1);
        gs_clear(GS_CLEAR_COLOR, &green, 0, 0);
        gs_texrender_end(inner);
        // Ending the inner texrender returns to the level directly around it: the outer texture as
        // target and a 16-wide viewport, not the 4 of the inner one or the 32 of the fixture.
        EXPECT_EQ(gs_get_render_target(), gs_texrender_get_texture(outer));
        gs_rect vp;
        gs_get_viewport(&vp);
        EXPECT_EQ(vp.cx, 16);
        gs_matrix_push();
        gs_matrix_translate3f(12, 12, 0);
        // The inner texture is drawn while the outer one is still open and so becomes part of it,
        // in pixels 12 to 15. The green probe at (14, 14) is visible in the final image just
        // because the outer texture carries it there.
        drawWith("Draw", "Draw", [&] { gs_draw_sprite(gs_texrender_get_texture(inner), 0, 0, 0); });
        gs_matrix_pop();
        gs_texrender_end(outer);
        drawWith("Draw", "Draw", [&] { gs_draw_sprite(gs_texrender_get_texture(outer), 0, 0, 0); });
    });
    EXPECT_TRUE(pixelNear(img, {2, 2, 0xFFFF0000}));
    EXPECT_TRUE(pixelNear(img, {14, 14, 0xFF00FF00}));
    EXPECT_TRUE(pixelNear(img, {20, 20, 0xFF000000}));
    gs_texrender_destroy(inner);
    gs_texrender_destroy(outer);
}

TEST_F(GraphicsTest, DrawRangesOfAVertexBuffer)
{
    // Two separate triangles in one buffer; each range draws only its own.
    gs_render_start(true);
    for (const auto &[x, y] : std::vector<std::pair<float, float>>{{0, 0}, {8, 0}, {0, 8}, {16, 16}, {8, 16}, {16, 8}})
        gs_vertex2f(x, y);
    // Saving keeps the collected points as a buffer instead of drawing them, so the six vertices
    // can be drawn in different ranges below. The buffer belongs to the test, which destroys it.
    gs_vertbuffer_t *tris = gs_render_save();
    struct Case
    {
        uint32_t start, count;
        bool first, second;
    };
    // A count of 0 means everything from start on: 3+0 draws the second triangle alone. A start at
    // the end draws nothing, and 4+100 reaches past the end with at most two real vertices left,
    // too few for a triangle, so it draws nothing either.
    for (const Case &c : std::vector<Case>{{0, 0, true, true},
                                           {0, 3, true, false},
                                           {3, 3, false, true},
                                           {3, 0, false, true},
                                           {6, 3, false, false},
                                           {4, 100, false, false}}) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.count));
        const QImage img = render(16, 16, 0xFF000000, [&] {
            setSolidColor(0xFFFFFFFF);
            drawWith("Solid", "Solid", [&] {
                gs_load_vertexbuffer(tris);
                gs_draw(GS_TRIS, c.start, c.count);
            });
        });
        EXPECT_EQ(img.pixel(2, 2) == 0xFFFFFFFF, c.first);
        EXPECT_EQ(img.pixel(14, 14) == 0xFFFFFFFF, c.second);
    }
    // Loading a buffer outlasts the draw, so it is taken out of use before it is destroyed.
    gs_load_vertexbuffer(nullptr);
    gs_vertexbuffer_destroy(tris);
}

TEST_F(GraphicsTest, DynamicTexturesMapAndOthersDoNot)
{
    gs_texture_t *dynamic = gs_texture_create(4, 4, GS_RGBA, 1, nullptr, GS_DYNAMIC);
    gs_texture_t *fixed = gs_texture_create(4, 4, GS_BGRA, 1, nullptr, 0);
    uint8_t *ptr = nullptr;
    uint32_t linesize = 0;
    EXPECT_FALSE(gs_texture_map(fixed, &ptr, &linesize));
    ASSERT_TRUE(gs_texture_map(dynamic, &ptr, &linesize));
    // The refused call is given the same ptr and linesize that the loop below goes on to write
    // through, so a failing map has to leave both as they were.
    EXPECT_FALSE(gs_texture_map(dynamic, &ptr, &linesize)) << "already mapped";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t *p = ptr + y * linesize + x * 4;
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255; // RGBA red
        }
    // Ends the writing and releases the mapping before the texture is drawn. The bytes were
    // written as R, G, B, A; read in B, G, R, A order they would draw as blue.
    gs_texture_unmap(dynamic);
    const QImage img =
        render(8, 8, 0xFF000000, [&] { drawWith("Draw", "Draw", [&] { gs_draw_sprite(dynamic, 0, 0, 0); }); });
    EXPECT_TRUE(pixelNear(img, {1, 1, 0xFFFF0000})) << "RGBA bytes draw as red";

    // Created without data and, after the refused copy, read back as zero. This also shows that a
    // new texture starts out transparent.
    gs_texture_t *small = gs_texture_create(2, 2, GS_BGRA, 1, nullptr, 0);
    gs_copy_texture(small, dynamic);
    EXPECT_TRUE(pixelNear(pixelsOf(small), {0, 0, 0x00000000})) << "sizes differ: nothing copied";
    // The sizes match but the formats do not: the copy goes from RGBA to BGRA, so the bytes have
    // to be reordered for the colour to stay red.
    gs_copy_texture(fixed, dynamic);
    EXPECT_TRUE(pixelNear(pixelsOf(fixed), {3, 3, 0xFFFF0000}));

    gs_texture_destroy(small);
    gs_texture_destroy(fixed);
    gs_texture_destroy(dynamic);
    EXPECT_EQ(gs_texture_create(0, 4, GS_BGRA, 1, nullptr, 0), nullptr);
    EXPECT_EQ(gs_texture_create(4, 4, GS_UNKNOWN, 1, nullptr, 0), nullptr);
    EXPECT_EQ(gs_texture_create_from_file("/nonexistent/picture.png"), nullptr);
}

TEST_F(GraphicsTest, UploadsOfChangingPicturesDrawAsTheirOwnAlphaSays)
{
    // An odd width, so that rows end in a lone pixel after whole groups of pixels.
    constexpr int kW = 13, kH = 3;
    // Premultiplied BGRA bytes: one value, and optionally another in one pixel.
    auto upload = [](gs_texture_t *tex, QRgb all, QRgb odd = 0, int oddX = -1, int oddY = -1) {
        // The pixels are gone when the lambda returns while the texture is drawn later, so the
        // upload must take its own copy. A negative oddX means no odd pixel; otherwise (9, 1)
        // becomes index 1 * 13 + 9 = 22.
        std::vector<QRgb> px(kW * kH, all);
        if (oddX >= 0)
            px[size_t(oddY * kW + oddX)] = odd;
        gs_texture_set_image(tex, reinterpret_cast<const uint8_t *>(px.data()), kW * 4, false);
    };
    // The same texture takes every upload, so what was found out about the alpha of one picture
    // must not be kept for the next. An opaque picture is followed by a translucent one, and then
    // by opaque ones with a single hole.
    gs_texture_t *tex = gs_texture_create(kW, kH, GS_BGRA, 1, nullptr, GS_DYNAMIC);
    auto draw = [&] {
        return render(kW, kH, 0xFF00FF00, [&] { drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); }); });
    };
    struct Case
    {
        const char *name;
        QRgb all, odd;
        int oddX, oddY;
        std::vector<Px> expected;
    };
    // Treating a picture with one clear pixel as opaque would write zeros there instead of showing
    // the green background. The holes sit at the first and last pixel and on both sides of the
    // eighth, to catch a scan that skips the start, the end or the remainder of a row. Half blue
    // keeps 127 of the green and adds 128 of blue, giving FF007F80.
    const Case cases[] = {
        {"opaque red covers the green", 0xFFFF0000, 0, -1, -1, {{0, 0, 0xFFFF0000}, {12, 2, 0xFFFF0000}}},
        {"half blue blends after an opaque picture", 0x80000080, 0, -1, -1, {{1, 1, 0xFF007F80}}},
        {"a clear last pixel of the last row", 0xFFFF0000, 0, 12, 2, {{0, 0, 0xFFFF0000}, {12, 2, 0xFF00FF00}}},
        {"a clear first pixel", 0xFF0000FF, 0, 0, 0, {{0, 0, 0xFF00FF00}, {12, 2, 0xFF0000FF}}},
        {"a clear pixel among the first eight", 0xFF0000FF, 0, 5, 1, {{5, 1, 0xFF00FF00}, {6, 1, 0xFF0000FF}}},
        {"a clear pixel after the first eight", 0xFF0000FF, 0, 9, 1, {{9, 1, 0xFF00FF00}, {8, 1, 0xFF0000FF}}},
    };
    for (const Case &c : cases) {
        upload(tex, c.all, c.odd, c.oddX, c.oddY);
        const QImage img = draw();
        for (const Px &px : c.expected)
            EXPECT_TRUE(pixelNear(img, px)) << c.name;
    }

    // One stage surface read back twice holds the later picture the second time.
    gs_stagesurf_t *stage = gs_stagesurface_create(kW, kH, GS_BGRA);
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    // Staging into the surface a second time has to replace its content. The pixel read is the
    // last one of the last row, column 12 of row 2, and it must match exactly.
    for (const QRgb value : {0xFF102030u, 0xFF405060u}) {
        upload(tex, value);
        gs_stage_texture(stage, tex);
        ASSERT_TRUE(gs_stagesurface_map(stage, &data, &linesize));
        EXPECT_EQ(reinterpret_cast<const QRgb *>(data + 2 * linesize)[12], value);
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    gs_texture_destroy(tex);
}

TEST_F(GraphicsTest, DestroyedTextureLeftInAParameterIsNotDrawn)
{
    gs_texture_t *tex = textureOf(quadrants(4));
    gs_effect_t *draw = vex_gs_get_base_effect("Draw");
    // The parameter still refers to the texture when that is destroyed. The draw below passes no
    // texture and no size, so taking the old one from the parameter would paint red at (1, 1) or
    // read freed memory.
    gs_effect_set_texture(gs_effect_get_param_by_name(draw, "image"), tex);
    gs_texture_destroy(tex);
    const QImage img =
        render(8, 8, 0xFF000000, [&] { drawWith("Draw", "Draw", [] { gs_draw_sprite(nullptr, 0, 0, 0); }); });
    EXPECT_TRUE(pixelNear(img, {1, 1, 0xFF000000}));
}

TEST_F(GraphicsTest, QImageHandOverKeepsPixelsInEveryFormat)
{
    QImage picture = quadrants(6);
    picture.setPixel(0, 0, qRgba(40, 20, 10, 80)); // premultiplied, translucent
    for (const gs_color_format format : {GS_BGRA, GS_RGBA, GS_BGRX}) {
        SCOPED_TRACE(int(format));
        // Starts at 2 x 2 and is given a 6 x 6 picture: the texture takes over the picture's size
        // but keeps the format it was created with.
        gs_texture_t *tex = gs_texture_create(2, 2, format, 1, nullptr, 0);
        ASSERT_TRUE(vex::gs::texture_set_qimage(tex, picture));
        EXPECT_EQ(gs_texture_get_width(tex), 6u);
        EXPECT_EQ(gs_texture_get_color_format(tex), format);
        const QImage back = vex::gs::texture_to_qimage(tex);
        ASSERT_EQ(back.format(), QImage::Format_ARGB32_Premultiplied);
        // Without an alpha channel the pixel reads back as opaque, while its colour numbers stay
        // as they were. They are not divided by the former alpha of 80.
        const QRgb corner = format == GS_BGRX ? qRgba(40, 20, 10, 255) : qRgba(40, 20, 10, 80);
        EXPECT_TRUE(pixelNear(back, {0, 0, corner}));
        EXPECT_TRUE(pixelNear(back, {5, 5, 0xFFFFFFFF}));
        // Drawn, the texture shows the new pixels, not a copy cached before.
        const QImage img = render(8, 8, 0xFF000000, [&] {
            // The scale makes the 6 texels cover 9 pixels, so the target is full to its edge and
            // pixel (7, 7) falls into the white quadrant.
            gs_matrix_scale3f(1.5f, 1.5f, 1);
            drawWith("Draw", "Draw", [&] { gs_draw_sprite(tex, 0, 0, 0); });
        });
        EXPECT_TRUE(pixelNear(img, {7, 7, 0xFFFFFFFF}));
        gs_texture_destroy(tex);
    }
    // The caller owns the new texture. Invalid input passes through as invalid output in both
    // directions: a null image gives no texture, and a null texture gives a null image.
    gs_texture_t *made = vex::gs::texture_from_qimage(picture);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(pixelNear(vex::gs::texture_to_qimage(made), {5, 0, 0xFF00FF00}));
    gs_texture_destroy(made);
    EXPECT_EQ(vex::gs::texture_from_qimage(QImage()), nullptr);
    EXPECT_TRUE(vex::gs::texture_to_qimage(nullptr).isNull());
}

// ---- solid shapes ----------------------------------------------------------------

gs_vertbuffer_t *buffer(const std::vector<std::pair<float, float>> &points)
{
    // Turns a list of points into a vertex buffer that the caller has to destroy. With no points
    // gs_render_save() returns null, which ImmediateModeDrawsAndLeavesTheLoadedBuffer checks.
    gs_render_start(true);
    for (const auto &[x, y] : points)
        gs_vertex2f(x, y);
    return gs_render_save();
}

TEST_F(GraphicsTest, SolidBoxesFramesAndLineStrips)
{
    // As a strip these four points give two triangles that share the diagonal from the top right
    // to the bottom left corner.
    gs_vertbuffer_t *box = buffer({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // A frame 2 px wide inside the unit square, for a 20 x 20 box.
    const float t = 2.0f / 20.0f;
    // One strip of 13 points, so 11 triangles, running down the left side, along the bottom, up
    // the right side and back along the top. The triangles at the corners stay within the band of
    // width t, so the middle is not covered. Changing the order of the points would draw triangles
    // across it.
    gs_vertbuffer_t *frame = buffer({{0, 0},
                                     {t, 0},
                                     {0, 1},
                                     {t, 1},
                                     {0, 1 - t},
                                     {1, 1},
                                     {1, 1 - t},
                                     {1 - t, 1},
                                     {1, 0},
                                     {1 - t, 0},
                                     {1, t},
                                     {0, 0},
                                     {0, t}});
    gs_vertbuffer_t *line = buffer({{2, 30.5f}, {20, 30.5f}, {20, 38.5f}});
    ASSERT_EQ(vex_gs_vertexbuffer_get_num_vertices(frame), 13u);

    const QImage img = render(48, 48, 0xFF000000, [&] {
        drawWith("Solid", "Solid", [&] {
            // Half-transparent box: the strip's two triangles must not blend twice on the diagonal.
            gs_effect_set_vec4(gs_effect_get_param_by_name(gs_get_effect(), "color"), [] {
                static vec4 v;
                // Static, so the address handed to gs_effect_set_vec4 stays valid after the lambda
                // has returned. White at alpha 0.5 over black gives 128; blended twice it would
                // give about 191.
                vec4_set(&v, 1, 1, 1, 0.5f);
                return &v;
            }());
            gs_matrix_push();
            // The unit box lands on pixels 2 to 11. The centre of pixel (7, 6) is at (7.5, 6.5)
            // and lies exactly on the diagonal, where x + y = 14, so it is the one that shows a
            // double blend.
            gs_matrix_translate3f(2, 2, 0);
            gs_matrix_scale3f(10, 10, 1);
            gs_load_vertexbuffer(box);
            gs_draw(GS_TRISTRIP, 0, 0);
            gs_matrix_pop();

            gs_effect_set_color(gs_effect_get_param_by_name(gs_get_effect(), "color"), 0xFFD0D0D0);
            gs_matrix_push();
            // The frame covers columns 24 to 43 and rows 2 to 21, with sides of 0.1 * 20 = 2
            // pixels. Column 25 is still grey, while (27, 5) is already inside the opening.
            gs_matrix_translate3f(24, 2, 0);
            gs_matrix_scale3f(20, 20, 1);
            gs_load_vertexbuffer(frame);
            gs_draw(GS_TRISTRIP, 0, 0);
            gs_matrix_pop();

            gs_load_vertexbuffer(line);
            gs_draw(GS_LINESTRIP, 0, 0);
            gs_load_vertexbuffer(nullptr);
        });
    });
    const QRgb halfWhite = qRgba(128, 128, 128, 255);
    for (const Px &px : std::vector<Px>{
             {3, 3, halfWhite}, {6, 6, halfWhite}, {7, 6, halfWhite}, {11, 11, halfWhite}, {12, 12, 0xFF000000}})
        EXPECT_TRUE(pixelNear(img, px));
    const QRgb grey = 0xFFD0D0D0;
    for (const Px &px : std::vector<Px>{{24, 2, grey},
                                        {25, 12, grey},
                                        {43, 12, grey},
                                        {34, 21, grey},
                                        {34, 3, grey},
                                        {34, 12, 0xFF000000},
                                        {27, 5, 0xFF000000},
                                        {40, 18, 0xFF000000}})
        EXPECT_TRUE(pixelNear(img, px));
    // One pixel wide: the row (or column) of the line, nothing two pixels off it.
    auto lit = [&](int x, int y) { return img.pixel(x, y) == grey; };
    // The vertical part runs at x = 20, the border between columns 19 and 20, so either may be
    // lit. The horizontal part, at y = 30.5, is given the same freedom between rows 30 and 31.
    EXPECT_TRUE(lit(3, 30) || lit(3, 31));
    EXPECT_TRUE(lit(12, 30) || lit(12, 31));
    EXPECT_TRUE(lit(20, 34) || lit(19, 34));
    for (const Px &px :
         std::vector<Px>{{12, 33, 0xFF000000}, {12, 28, 0xFF000000}, {22, 34, 0xFF000000}, {17, 34, 0xFF000000}})
        EXPECT_TRUE(pixelNear(img, px));

    gs_vertexbuffer_destroy(box);
    gs_vertexbuffer_destroy(frame);
    gs_vertexbuffer_destroy(line);
}

TEST_F(GraphicsTest, ImmediateModeDrawsAndLeavesTheLoadedBuffer)
{
    gs_vertbuffer_t *box = buffer({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    EXPECT_EQ(buffer({}), nullptr) << "an empty buffer is no buffer";
    const QImage img = render(16, 16, 0xFF000000, [&] {
        setSolidColor(0xFF0000FF);
        drawWith("Solid", "Solid", [&] {
            gs_load_vertexbuffer(box);
            // Immediate drawing collects its own points and paints them at gs_render_stop(),
            // without replacing the buffer loaded just above.
            gs_render_start(true);
            gs_vertex2f(8, 8);
            gs_vertex2f(16, 8);
            gs_vertex2f(8, 16);
            gs_render_stop(GS_TRIS);
            // The triangle has already been drawn, so the scale affects the box alone and makes it
            // 4 x 4 pixels. Pixel (14, 14) lies beyond the triangle's slanted edge, x + y = 24.
            gs_matrix_scale3f(4, 4, 1);
            gs_draw(GS_TRISTRIP, 0, 0); // still the box
        });
    });
    EXPECT_TRUE(pixelNear(img, {9, 9, 0xFF0000FF}));
    EXPECT_TRUE(pixelNear(img, {14, 14, 0xFF000000}));
    EXPECT_TRUE(pixelNear(img, {2, 2, 0xFF0000FF}));
    gs_vertexbuffer_destroy(box);
}

// ---- repeat and masked effects -----------------------------------------------------

TEST_F(GraphicsTest, RepeatTilesTheTextureByScale)
{
    // Halves of different colour make both the number of repeats and the direction visible: a tile
    // drawn at 8 x 8 has red in its first four columns and blue in the rest.
    QImage tile(4, 4, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&tile);
        p.fillRect(0, 0, 2, 4, Qt::red);
        p.fillRect(2, 0, 2, 4, Qt::blue);
    }
    gs_texture_t *tex = textureOf(tile);
    gs_effect_t *repeat = vex_gs_get_base_effect("Repeat");
    // Unit sprite scaled to 32 x 16 with four by two tiles: each tile is 8 x 8.
    const QImage img = render(40, 24, 0xFF000000, [&] {
        vec2 scale;
        vec2_set(&scale, 4, 2);
        gs_effect_set_vec2(gs_effect_get_param_by_name(repeat, "scale"), &scale);
        gs_effect_set_texture(gs_effect_get_param_by_name(repeat, "image"), tex);
        // The sprite is one unit in size and gets its 32 x 16 pixels from the matrix. Pixel 9 is
        // column 1 of the second tile, so red, and pixel 14 is column 6 of it, so blue. Beyond
        // column 31 and row 15 the texture must not repeat any further.
        gs_matrix_scale3f(32, 16, 1);
        drawWith("Repeat", "Draw", [&] { gs_draw_sprite(tex, 0, 1, 1); });
    });
    const QRgb R = 0xFFFF0000, B = 0xFF0000FF;
    for (const Px &px : std::vector<Px>{{1, 1, R},
                                        {6, 1, B},
                                        {9, 2, R},
                                        {14, 2, B},
                                        {25, 4, R},
                                        {30, 4, B},
                                        {1, 10, R},
                                        {6, 13, B},
                                        {34, 4, 0xFF000000},
                                        {4, 18, 0xFF000000}})
        EXPECT_TRUE(pixelNear(img, px));
    gs_texture_destroy(tex);
}

TEST_F(GraphicsTest, MaskedEffectKeepsOnlyTheMaskedPart)
{
    // Starts as null because success is expected to leave it so. On failure the function returns
    // null and hands over a message that the caller frees with vex_gs_free; the last of these
    // calls passes no place for a message at all.
    char *error = nullptr;
    gs_effect_t *masked = gs_effect_create_from_file("/plugin/data/mask-mixer.effect", &error);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_NE(gs_effect_get_technique(masked, "Draw"), nullptr);

    EXPECT_EQ(gs_effect_create_from_file("/plugin/data/unknown-shader.effect", &error), nullptr);
    ASSERT_NE(error, nullptr);
    vex_gs_free(error);
    EXPECT_EQ(gs_effect_create_from_file(nullptr, nullptr), nullptr);

    QImage red(16, 16, QImage::Format_ARGB32_Premultiplied);
    red.fill(0xFFFF0000);
    // Half the size of the picture, so the mask must be stretched over it: its four white columns
    // cover the left eight of the sixteen. Pixel 13 falls on the clear half and shows the blue
    // background.
    QImage maskImage(8, 8, QImage::Format_ARGB32_Premultiplied);
    maskImage.fill(0);
    {
        QPainter p(&maskImage);
        p.fillRect(0, 0, 4, 8, Qt::white);
    }
    gs_texture_t *image = textureOf(red);
    gs_texture_t *mask = textureOf(maskImage);
    const QImage img = render(24, 24, 0xFF0000FF, [&] {
        gs_effect_set_texture(gs_effect_get_param_by_name(masked, "image"), image);
        gs_effect_set_texture(gs_effect_get_param_by_name(masked, "mask"), mask);
        // drawWith() finds base effects by name, and this effect was created from a file, so the
        // loop is written out here.
        while (gs_effect_loop(masked, "Draw"))
            gs_draw_sprite(image, 0, 0, 0);
    });
    EXPECT_TRUE(pixelNear(img, {2, 8, 0xFFFF0000}));
    EXPECT_TRUE(pixelNear(img, {13, 8, 0xFF0000FF}));
    EXPECT_TRUE(pixelNear(img, {20, 8, 0xFF0000FF}));
    gs_texture_destroy(image);
    gs_texture_destroy(mask);
}

TEST_F(GraphicsTest, EffectLoopRunsOnceAndClearsTheCurrentEffect)
{
    gs_effect_t *solid = vex_gs_get_base_effect("Solid");
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(gs_get_effect(), nullptr);
    int runs = 0;
    // The effect is current only while its loop runs. The call that returns false ends it, so
    // leaving such a loop early would keep the effect set.
    while (gs_effect_loop(solid, "Solid")) {
        ++runs;
        EXPECT_EQ(gs_get_effect(), solid);
        EXPECT_EQ(gs_effect_get_current_technique(solid), gs_effect_get_technique(solid, "Solid"));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(gs_get_effect(), nullptr);

    // A loop inside a begun technique hands the drawing back to it.
    gs_effect_t *repeat = vex_gs_get_base_effect("Repeat");
    gs_technique_t *solidTech = gs_effect_get_technique(solid, "Solid");
    // Returns the number of passes. Pass 0 is then open, and asking for pass 1 is refused without
    // closing it, since Solid is still the current effect after the inner loop.
    ASSERT_EQ(gs_technique_begin(solidTech), 1u);
    ASSERT_TRUE(gs_technique_begin_pass(solidTech, 0));
    EXPECT_FALSE(gs_technique_begin_pass(solidTech, 1));
    while (gs_effect_loop(repeat, "Draw"))
        EXPECT_EQ(gs_get_effect(), repeat);
    // The inner loop must restore the effect that was current when it started instead of clearing
    // it to null, so that drawing begun with Solid can go on. Ending the pass and the technique
    // then clears it.
    EXPECT_EQ(gs_get_effect(), solid);
    gs_technique_end_pass(solidTech);
    gs_technique_end(solidTech);
    EXPECT_EQ(gs_get_effect(), nullptr);
    // An unknown technique gives false on the first call, so a loop over it does not run.
    // Likewise, looking up a parameter or base effect that does not exist returns null.
    EXPECT_FALSE(gs_effect_loop(solid, "NoSuchTechnique"));
    EXPECT_EQ(gs_effect_get_param_by_name(solid, "image"), nullptr);
    EXPECT_EQ(vex_gs_get_base_effect("Shader"), nullptr);
    for (const char *name : {"Draw", "Solid", "Repeat", "Opaque", "PremultipliedAlpha", "DrawMasked"})
        EXPECT_NE(gs_effect_get_viewproj_matrix(vex_gs_get_base_effect(name)), nullptr) << name;
}

// ---- matrices ------------------------------------------------------------------------

TEST(GraphicsMath, MatrixOperationsApplyInOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(matrix4 &)> build;
        vec3 in, out;
    };
    const std::vector<Case> cases = {
        {"translate", [](matrix4 &m) { matrix4_translate3f(&m, &m, 5, -2, 0); }, {1, 1, 0, 0}, {6, -1, 0, 0}},
        {"scale then translate",
         [](matrix4 &m) {
             // These functions add each step after the existing ones: (1, 1) scales to (2, 3) and
             // then moves to (12, 3). The next case moves to (11, 1) first and ends at (22, 3).
             // The gs_matrix_ calls work the other way round, as
             // StackOperationsApplyToTheLocalSpaceAndPopSafely shows.
             matrix4_scale3f(&m, &m, 2, 3, 1);
             matrix4_translate3f(&m, &m, 10, 0, 0);
         },
         {1, 1, 0, 0},
         {12, 3, 0, 0}},
        {"translate then scale",
         [](matrix4 &m) {
             matrix4_translate3f(&m, &m, 10, 0, 0);
             matrix4_scale3f(&m, &m, 2, 3, 1);
         },
         {1, 1, 0, 0},
         {22, 3, 0, 0}},
        {"rotate 90 about z",
         [](matrix4 &m) { matrix4_rotate_aa4f(&m, &m, 0, 0, 1, kPi / 2); },
         {1, 0, 0, 0},
         {0, 1, 0, 0}},
        {"rotate about an unnormalised axis",
         [](matrix4 &m) {
             axisang aa;
             // The axis has length 5 and must be normalised by the rotation. Used as it is, it
             // would scale the result; a half turn has to give exactly the negated point.
             axisang_set(&aa, 0, 0, 5, kPi);
             matrix4_rotate_aa(&m, &m, &aa);
         },
         {1, 2, 0, 0},
         {-1, -2, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        matrix4 m;
        matrix4_identity(&m);
        c.build(m);
        vec3 got;
        vec3_transform(&got, &c.in, &m);
        EXPECT_NEAR(got.x, c.out.x, 1e-4);
        EXPECT_NEAR(got.y, c.out.y, 1e-4);

        matrix4 inv, product;
        ASSERT_TRUE(matrix4_inv(&inv, &m));
        matrix4_mul(&product, &m, &inv);
        // Walks the four rows as 16 consecutive floats, which relies on the rows of matrix4 lying
        // directly behind each other. Indices 0, 5, 10 and 15 are the diagonal, hence i % 5 == 0.
        const float *p = &product.x.x;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(p[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4) << i;
    }
    matrix4 singular, inv;
    matrix4_identity(&singular);
    // Without its x entry the matrix flattens everything onto a plane and has no inverse. The
    // function reports that and still writes a usable matrix, so a caller that ignores the result
    // does not work with undefined values.
    singular.x.x = 0;
    EXPECT_FALSE(matrix4_inv(&inv, &singular));
    EXPECT_EQ(inv.x.x, 1.0f) << "identity on failure";

    vec2 v{-3, 4}, a;
    vec2_abs(&a, &v);
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 4);
    vec4 colour;
    // Red is in the lowest byte and alpha in the highest, the reverse of QRgb for red and blue:
    // the same number is opaque blue in the pixel tests above.
    vec4_from_rgba(&colour, 0xFF0000FF);
    EXPECT_FLOAT_EQ(colour.x, 1.0f) << "red sits in the low byte";
    EXPECT_FLOAT_EQ(colour.z, 0.0f);
}

TEST_F(GraphicsTest, StackOperationsApplyToTheLocalSpaceAndPopSafely)
{
    // Enters a second time, on top of SetUp(), so entering has to nest. The matching leave further
    // down keeps the count even for TearDown().
    rir_enter_graphics();
    gs_matrix_push();
    gs_matrix_identity();
    gs_matrix_translate3f(10, 0, 0);
    gs_matrix_scale3f(2, 2, 1);
    matrix4 m;
    gs_matrix_get(&m);
    vec3 p{1, 1, 0, 0}, out;
    vec3_transform(&out, &p, &m);
    // The local point (1, 1) becomes (2, 2) and then (12, 2). With the steps the other way round x
    // would be 22.
    EXPECT_NEAR(out.x, 12, 1e-5) << "scale applies first, then the translation";
    EXPECT_NEAR(out.y, 2, 1e-5);
    gs_matrix_pop();
    // The one pushed matrix is already popped, so these go below the start of each stack. They
    // must do no harm, and reading the matrix afterwards still has to work.
    for (int i = 0; i < 5; ++i) {
        gs_matrix_pop();
        gs_viewport_pop();
        gs_projection_pop();
        gs_blend_state_pop();
    }
    gs_matrix_get(&m);
    rir_leave_graphics();

    std::vector<std::string> adapters;
    // The callback is a plain function pointer, so its lambda can capture nothing and gets the
    // list through param. Each name is copied into a string. Returning true asks for the next
    // adapter, and exactly one is expected.
    gs_enum_adapters(
        [](void *param, const char *n, uint32_t) {
            static_cast<std::vector<std::string> *>(param)->push_back(n);
            return true;
        },
        &adapters);
    EXPECT_EQ(adapters, std::vector<std::string>{"CPU renderer"});
}

// ---- animated images -------------------------------------------------------------------

QImage flat(QRgb colour, int size = 8)
{
    // Straight ARGB, unlike the premultiplied pictures above, as these images are written to
    // files. The colours used are opaque, so both forms hold the same numbers.
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

QRgb firstPixel(gs_texture_t *tex)
{
    return pixelsOf(tex).pixel(1, 1);
}

TEST(GraphicsImageFile, GifFramesAdvanceWithTick)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("three.gif");
    // The delays are given in hundredths of a second, the unit of the GIF format, so 10, 20 and 10
    // are 100, 200 and 100 ms. The last argument asks for a looping animation.
    ASSERT_TRUE(vexWriteTestGif(path, {flat(0xFFFF0000), flat(0xFF00FF00), flat(0xFF0000FF)}, {10, 20, 10}, true));

    gs_image_file2_t gif;
    gs_image_file2_init(&gif, path.toUtf8().constData());
    ASSERT_TRUE(gif.image.loaded);
    EXPECT_TRUE(gif.image.is_animated_gif);
    EXPECT_EQ(gif.image.frame_count, 3);
    EXPECT_EQ(gif.image.cx, 8u);
    // All frames are kept decoded: three of 8 x 8 pixels at four bytes each, 768 bytes.
    EXPECT_EQ(gif.mem_usage, 3u * 8 * 8 * 4);
    rir_enter_graphics();
    gs_image_file2_init_texture(&gif);
    rir_leave_graphics();
    ASSERT_NE(gif.image.texture, nullptr);
    EXPECT_EQ(firstPixel(gif.image.texture), 0xFFFF0000);

    struct Step
    {
        // Time since the previous step, not since the start. The time left over within a frame
        // carries on to the next step.
        uint64_t ms;
        bool changed;
        int frame;
        QRgb colour;
    };
    // Frames of 100, 200 and 100 ms, looping.
    const std::vector<Step> steps = {
        {50, false, 0, 0xFFFF0000}, {60, true, 1, 0xFF00FF00},  {150, false, 1, 0xFF00FF00}, {50, true, 2, 0xFF0000FF},
        {100, true, 0, 0xFFFF0000}, {380, true, 2, 0xFF0000FF}, {0, false, 2, 0xFF0000FF},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gs_image_file2_tick(&gif, steps[i].ms * 1000000ull), steps[i].changed);
        EXPECT_EQ(gif.image.cur_frame, steps[i].frame);
        rir_enter_graphics();
        // The tick chooses the current frame, and this call brings it into the texture. It is made
        // even when the tick reported no change, and the picture must then stay the same.
        gs_image_file2_update_texture(&gif);
        rir_leave_graphics();
        EXPECT_EQ(firstPixel(gif.image.texture), steps[i].colour);
    }
    // A long pause lands on a valid frame without stepping through every cycle.
    gs_image_file2_tick(&gif, 3600ull * 1000000000ull);
    EXPECT_GE(gif.image.cur_frame, 0);
    EXPECT_LT(gif.image.cur_frame, 3);

    rir_enter_graphics();
    // Frees the texture as well as the frames, so it runs inside graphics here. The struct is left
    // with a null texture and zero memory use, not with stale values.
    gs_image_file2_free(&gif);
    rir_leave_graphics();
    EXPECT_EQ(gif.image.texture, nullptr);
    EXPECT_EQ(gif.mem_usage, 0u);
}

TEST(GraphicsImageFile, EdgeCasesOfAnimation)
{
    QTemporaryDir dir;
    const QString once = dir.filePath("once.gif");
    const QString zeroDelay = dir.filePath("zero.gif");
    const QString still = dir.filePath("still.png");
    ASSERT_TRUE(vexWriteTestGif(once, {flat(0xFFFF0000), flat(0xFF00FF00)}, {10, 10}, false));
    ASSERT_TRUE(vexWriteTestGif(zeroDelay, {flat(0xFFFF0000), flat(0xFF00FF00)}, {0, 0}, true));
    ASSERT_TRUE(flat(0xFF123456).save(still));

    {
        SCOPED_TRACE("without a loop block the animation plays once and stops on its last frame");
        gs_image_file2_t gif;
        gs_image_file2_init(&gif, once.toUtf8().constData());
        ASSERT_TRUE(gif.image.loaded);
        // 150 ms is 50 ms into the second and last frame. From there on time has no effect: the
        // frame stays at 1, and a tick after the end reports no change, so no upload is needed.
        EXPECT_TRUE(gs_image_file2_tick(&gif, 150ull * 1000000));
        EXPECT_EQ(gif.image.cur_frame, 1);
        gs_image_file2_tick(&gif, 5000ull * 1000000);
        EXPECT_EQ(gif.image.cur_frame, 1);
        EXPECT_FALSE(gs_image_file2_tick(&gif, 5000ull * 1000000));
        gs_image_file2_free(&gif);
    }
    {
        SCOPED_TRACE("frames without a delay play at 10 per second");
        gs_image_file2_t gif;
        gs_image_file2_init(&gif, zeroDelay.toUtf8().constData());
        ASSERT_TRUE(gif.image.loaded);
        // A stored delay of zero counts as 100 ms. After 50 ms the first frame still shows, and
        // after 110 the second does; taking zero literally would give no time to advance by.
        EXPECT_FALSE(gs_image_file2_tick(&gif, 50ull * 1000000));
        EXPECT_TRUE(gs_image_file2_tick(&gif, 60ull * 1000000));
        gs_image_file2_free(&gif);
    }
    {
        SCOPED_TRACE("a still picture is never ticked");
        gs_image_file2_t img;
        gs_image_file2_init(&img, still.toUtf8().constData());
        ASSERT_TRUE(img.image.loaded);
        EXPECT_FALSE(img.image.is_animated_gif);
        EXPECT_FALSE(gs_image_file2_tick(&img, 1000ull * 1000000));
        gs_image_file2_init_texture(&img);
        EXPECT_EQ(firstPixel(img.image.texture), 0xFF123456);
        gs_image_file2_free(&img);
    }
    {
        SCOPED_TRACE("missing and empty paths stay unloaded and harmless");
        // The later calls are all made on an image that failed to load, so every one of them has
        // to cope with the unloaded state, and none may create a texture.
        for (const char *file : {"/nonexistent/sticker.gif", ""}) {
            gs_image_file2_t img;
            gs_image_file2_init(&img, file);
            EXPECT_FALSE(img.image.loaded);
            EXPECT_FALSE(gs_image_file2_tick(&img, 1000000));
            gs_image_file2_init_texture(&img);
            gs_image_file2_update_texture(&img);
            EXPECT_EQ(img.image.texture, nullptr);
            gs_image_file2_free(&img);
        }
    }
}

} // namespace

// Large solid triangles are painted by several bands at once; each band paints its own copy of
// the path (a shared one caches its painting form unguarded and corrupted the heap).
TEST_F(GraphicsTest, LargeSolidTrianglesPaintFromEveryBandAtOnce)
{
    // The first triangle fills the upper left half of the target. The second runs from (640, 720)
    // and (1280, 360) to the bottom right corner, so each of the two spans hundreds of rows.
    gs_render_start(true);
    for (const auto &[x, y] :
         std::vector<std::pair<float, float>>{{0, 0}, {1280, 0}, {0, 720}, {1280, 720}, {640, 720}, {1280, 360}})
        gs_vertex2f(x, y);
    gs_vertbuffer_t *tris = gs_render_save();
    QImage last;
    // Whether threads collide depends on timing, so a single render proves little. The many rounds
    // raise the chance that a shared path shows up as a crash or a wrong picture; the pixels of
    // the last round are the ones compared.
    for (int round = 0; round < 1500; ++round) {
        last = render(1280, 720, 0xFF000000, [&] {
            setSolidColor(0xFFFFFFFF);
            drawWith("Solid", "Solid", [&] {
                gs_load_vertexbuffer(tris);
                gs_draw(GS_TRIS, 0, 6);
            });
        });
    }
    EXPECT_EQ(last.pixel(10, 10), 0xFFFFFFFF);
    EXPECT_EQ(last.pixel(1270, 710), 0xFFFFFFFF);
    // At x = 1000 the edge of the second triangle is at y = 517.5, so row 670 is well inside it.
    EXPECT_EQ(last.pixel(1000, 670), 0xFFFFFFFF);
    gs_load_vertexbuffer(nullptr);
    gs_vertexbuffer_destroy(tris);
}
