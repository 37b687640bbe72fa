// The looks of a background thumbnail, drawn as pictures (the thumbnail
// thread makes them): the covering crop keeps the middle, the rounded look
// has transparent corners over the look's colour, and the selected variant
// frames the picture in yellow.
#include <motion-thumbnail-looks.h>

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Left third red, middle third green, right third blue (or top to bottom).
QImage thirds(int width, int height, bool across)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        if (across)
            painter.fillRect(i * width / 3, 0, width / 3 + 1, height, colours[i]);
        else
            painter.fillRect(0, i * height / 3, width, height / 3 + 1, colours[i]);
    }
    return picture;
}

TEST(ThumbnailLooks, TheCropCoversTheSizeAndKeepsTheMiddle)
{
    struct Case
    {
        const char *what;
        QImage picture;
        QSize size;
    };
    const Case cases[] = {
        {"wider picture: the sides go", thirds(900, 100, true), {100, 100}},
        {"taller picture: top and bottom go", thirds(100, 900, false), {100, 100}},
        {"same shape: only scaled", thirds(300, 150, true), {200, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage crop = scaledCrop(c.picture, c.size);
        ASSERT_EQ(crop.size(), c.size);
        EXPECT_EQ(QColor(crop.pixel(c.size.width() / 2, c.size.height() / 2)), QColor(Qt::green));
    }
    EXPECT_EQ(QColor(scaledCrop(thirds(900, 100, true), {100, 100}).pixel(2, 50)), QColor(Qt::green))
        << "only the middle third is left";
    EXPECT_TRUE(scaledCrop(QImage(), {10, 10}).isNull());
}

TEST(ThumbnailLooks, RoundedAndSelectedLooks)
{
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 10));
    const QImage rounded = roundedPixmap(picture, 12, true);
    EXPECT_EQ(rounded.size(), picture.size());
    EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 0) << "the corners are cut";
    EXPECT_EQ(qAlpha(rounded.pixel(119, 79)), 0);
    EXPECT_EQ(QColor(rounded.pixel(60, 40)), QColor(10, 200, 10));

    const QImage selected = selectedRoundedPixmap({120, 80}, rounded, QMargins(8, 8, 8, 8), 12);
    EXPECT_EQ(selected.size(), QSize(120, 80));
    EXPECT_EQ(QColor(selected.pixel(3, 40)), QColor(Qt::yellow)) << "the frame as wide as the margins";
    EXPECT_EQ(QColor(selected.pixel(60, 3)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(selected.pixel(60, 40)), QColor(10, 200, 10));
    EXPECT_EQ(qAlpha(selected.pixel(0, 0)), 0);
}

} // namespace
