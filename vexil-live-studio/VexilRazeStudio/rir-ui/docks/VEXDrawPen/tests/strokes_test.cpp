// The strokes one by one: points and smoothing, the erase count, the eraser's
// hit test, and what each kind draws into a bitmap of the bottom-left space.
#include <VEXStroke.h>
#include <VEXStrokeHelper.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kSize = 200;

// Draws the stroke as the drawing does: premultiplied RGBA, y upwards.
QImage Render(VEXStrokeBase &stroke)
{
    QImage image(kSize, kSize, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, kSize);
    painter.scale(1, -1);
    stroke.drawInContext(painter, QSizeF(kSize, kSize));
    return image;
}

// The pixel at a point of the bottom-left space.
QColor At(const QImage &image, int x, int y)
{
    return image.pixelColor(x, kSize - 1 - y);
}

int Alpha(const QImage &image, int x, int y)
{
    return At(image, x, y).alpha();
}

std::shared_ptr<VEXStrokeBase> Make(uint64_t brushMode, uint64_t colorMode = 0, uint64_t thickness = 1)
{
    const double width = VEXStrokeHelper::getStrokeWidthFromThichnessMode(thickness, brushMode);
    const QColor color = VEXStrokeHelper::getStrockeColorFromColorMode(colorMode, brushMode);
    switch (brushMode) {
    case 0:
        return std::make_shared<VEXStrokePen>(color, 0, colorMode, width, thickness, true, 1);
    case 2:
        return std::make_shared<VEXStrokeGlow>(color, 2, colorMode, width, thickness, true, 1);
    case 3:
        return std::make_shared<VEXStrokeArrowLine>(color, colorMode, width, thickness, false,
                                                    VEXStrokeHelper::getHeadWidthFromThichnessMode(thickness),
                                                    VEXStrokeHelper::getHeadLengthFromThichnessMode(thickness), 1);
    case 4:
        return std::make_shared<VEXStrokeLine>(color, 4, colorMode, width, thickness, false, 1);
    case 5:
        return std::make_shared<VEXStrokeRectangle>(color, 5, colorMode, width, thickness, false, 1);
    case 6:
        return std::make_shared<VEXStrokeEllipse>(color, 6, colorMode, width, thickness, false, 1);
    default:
        return std::make_shared<VEXStrokeTriangle>(color, 7, colorMode, width, thickness, false, 1);
    }
}

TEST(Strokes, TheStyleTables)
{
    struct Width
    {
        uint64_t thickness;
        double base, highlighter, head;
    } widths[] = {{0, 4, 6, 8}, {1, 8, 10, 16}, {2, 10, 12, 20}, {3, 14, 16, 28}, {4, 18, 20, 36}, {9, 4, 6, 8}};
    for (const Width &w : widths) {
        SCOPED_TRACE(w.thickness);
        EXPECT_EQ(VEXStrokeHelper::getStrokeWidthFromThichnessMode(w.thickness, 0), w.base);
        EXPECT_EQ(VEXStrokeHelper::getStrokeWidthFromThichnessMode(w.thickness, 1), w.highlighter);
        EXPECT_EQ(VEXStrokeHelper::getHeadWidthFromThichnessMode(w.thickness), w.head);
        EXPECT_EQ(VEXStrokeHelper::getHeadLengthFromThichnessMode(w.thickness), w.head);
    }
    EXPECT_EQ(VEXStrokeHelper::getStrockeColorFromColorMode(0, 0).name(), QStringLiteral("#06f7d8"));
    EXPECT_EQ(VEXStrokeHelper::getStrockeColorFromColorMode(11, 4).name(), QStringLiteral("#fcad25"));
    EXPECT_NEAR(VEXStrokeHelper::getStrockeColorFromColorMode(6, 1).alphaF(), 0.6, 1e-3);
    EXPECT_NEAR(VEXStrokeHelper::getStrockeColorFromColorMode(6, 2).alphaF(), 0.6, 1e-3);
    EXPECT_EQ(VEXStrokeHelper::getStrockeColorFromColorMode(6, 0).alpha(), 255);
    // Outside the table: transparent for the pen and the shapes, black at 0.6 for the two soft kinds.
    EXPECT_FALSE(VEXStrokeHelper::getRGBAFromColorMode(12).has_value());
    EXPECT_EQ(VEXStrokeHelper::getStrockeColorFromColorMode(12, 0).alpha(), 0);
    const QColor soft = VEXStrokeHelper::getStrockeColorFromColorMode(12, 2);
    EXPECT_EQ(soft.red() + soft.green() + soft.blue(), 0);
    EXPECT_NEAR(soft.alphaF(), 0.6, 1e-3);
}

TEST(Strokes, PointsAndTheEraseCount)
{
    auto pen = Make(0);
    pen->beginFrom(PointF{10, 10});
    EXPECT_TRUE(pen->moveToPoint(PointF{20, 10}));
    EXPECT_FALSE(pen->moveToPoint(PointF{20, 10}));
    EXPECT_EQ(pen->points().size(), 2u);
    // The end is recorded even where the last move was.
    pen->endTo(PointF{20, 10});
    EXPECT_EQ(pen->points().size(), 3u);
    EXPECT_EQ(pen->ctrlPoints().size() % 4, 0u);
    // The shapes keep no control points.
    auto line = Make(4);
    line->beginFrom(PointF{1, 1});
    line->endTo(PointF{9, 9});
    EXPECT_TRUE(line->ctrlPoints().empty());

    EXPECT_FALSE(pen->getErased());
    pen->decreaseEraseCount();
    EXPECT_EQ(pen->eraseCount(), 0);
    pen->increaseEraseCount();
    pen->increaseEraseCount();
    pen->decreaseEraseCount();
    EXPECT_TRUE(pen->getErased());
    pen->decreaseEraseCount();
    EXPECT_FALSE(pen->getErased());
}

TEST(Strokes, APressAndReleaseWithoutMovementDrawsADot)
{
    auto pen = Make(0, 0, 4); // 18 pixels wide
    pen->beginFrom(PointF{100, 100});
    pen->endTo(PointF{100, 100});
    const QImage image = Render(*pen);
    EXPECT_EQ(At(image, 100, 100).name(), QStringLiteral("#06f7d8"));
    EXPECT_EQ(Alpha(image, 100, 107), 255);
    EXPECT_EQ(Alpha(image, 100, 112), 0);
    EXPECT_EQ(Alpha(image, 112, 100), 0);
}

TEST(Strokes, EachKindDrawsItsShape)
{
    // A pen line from (20, 50) to (180, 50), 8 wide.
    auto pen = Make(0);
    pen->beginFrom(PointF{20, 50});
    for (int x = 30; x < 180; x += 10)
        pen->moveToPoint(PointF{float(x), 50});
    pen->endTo(PointF{180, 50});
    QImage image = Render(*pen);
    EXPECT_EQ(Alpha(image, 100, 50), 255);
    EXPECT_EQ(Alpha(image, 100, 56), 0);

    // A rectangle dragged up and to the left is the one dragged down and to the right.
    auto forward = Make(5);
    forward->beginFrom(PointF{40, 40});
    forward->endTo(PointF{160, 120});
    auto backward = Make(5);
    backward->beginFrom(PointF{160, 120});
    backward->endTo(PointF{40, 40});
    const QImage rect = Render(*forward);
    EXPECT_EQ(rect, Render(*backward));
    EXPECT_EQ(Alpha(rect, 100, 40), 255);
    EXPECT_EQ(Alpha(rect, 100, 80), 0);
    auto round = Make(6);
    round->beginFrom(PointF{160, 120});
    round->endTo(PointF{40, 40});
    const QImage ellipse = Render(*round);
    EXPECT_EQ(Alpha(ellipse, 100, 120), 255);
    EXPECT_EQ(Alpha(ellipse, 42, 42), 0);

    // The triangle's apex is the first point, its base on the last point's height, mirrored about x0.
    auto triangle = Make(7);
    triangle->beginFrom(PointF{100, 150});
    triangle->endTo(PointF{150, 50});
    const QImage tri = Render(*triangle);
    EXPECT_GT(Alpha(tri, 100, 50), 200);
    EXPECT_GT(Alpha(tri, 55, 50), 200);
    EXPECT_EQ(Alpha(tri, 100, 100), 0);

    // An arrow shorter than its head is still drawn.
    auto arrow = Make(3, 0, 4); // head 36 long
    arrow->beginFrom(PointF{100, 100});
    arrow->endTo(PointF{120, 100});
    const QImage head = Render(*arrow);
    EXPECT_EQ(Alpha(head, 115, 100), 255);

    // The glow: a soft outer line with a white core.
    auto glow = Make(2, 6, 4);
    glow->beginFrom(PointF{20, 100});
    for (int x = 30; x <= 180; x += 10)
        glow->moveToPoint(PointF{float(x), 100});
    const QImage soft = Render(*glow);
    EXPECT_EQ(At(soft, 100, 100), QColor(Qt::white));
    EXPECT_NEAR(Alpha(soft, 100, 107), 153, 2);
}

TEST(Strokes, ALineOrArrowOfLengthZeroDrawsNothing)
{
    for (uint64_t brush : {3u, 4u}) {
        SCOPED_TRACE(brush);
        auto shape = Make(brush);
        shape->beginFrom(PointF{50, 50});
        shape->endTo(PointF{50, 50});
        const QImage image = Render(*shape);
        EXPECT_EQ(Alpha(image, 50, 50), 0);
        // An empty outline: the eraser finds nothing there.
        ASSERT_TRUE(shape->hasPath());
        EXPECT_FALSE(shape->containsPoint(PointF{50, 50}));
        EXPECT_TRUE(VEXStrokeLine::getPathFromPoint(PointF{50, 50}, PointF{50, 50}, 2).isEmpty());
    }
}

TEST(Strokes, TheEraserHitsTheDrawnOutline)
{
    // Never drawn: never hit.
    auto pen = Make(0, 0, 4);
    pen->beginFrom(PointF{20, 20});
    pen->endTo(PointF{180, 180});
    EXPECT_FALSE(pen->containsPoint(PointF{100, 100}));
    Render(*pen);
    EXPECT_TRUE(pen->containsPoint(PointF{100, 100}));
    EXPECT_TRUE(pen->containsPoint(PointF{105, 98}));
    EXPECT_FALSE(pen->containsPoint(PointF{100, 140}));

    // A track that crosses itself: the pen is hit at the crossing, the glow is not.
    const std::vector<PointF> loop{PointF{20, 100}, PointF{180, 100}, PointF{180, 160}, PointF{100, 160},
                                   PointF{100, 20}};
    for (uint64_t brush : {0u, 2u}) {
        auto stroke = Make(brush, 0, 4);
        stroke->beginFrom(loop[0]);
        for (size_t i = 1; i < loop.size(); ++i) {
            const PointF a = loop[i - 1];
            const PointF b = loop[i];
            for (int s = 1; s <= 16; ++s)
                stroke->moveToPoint(PointF{a.x + (b.x - a.x) * float(s) / 16, a.y + (b.y - a.y) * float(s) / 16});
        }
        stroke->endTo(loop.back());
        Render(*stroke);
        EXPECT_EQ(stroke->containsPoint(PointF{100, 100}), brush == 0) << brush;
        EXPECT_TRUE(stroke->containsPoint(PointF{60, 100})) << brush;
    }
}

} // namespace
