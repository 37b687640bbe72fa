// The text source: Qt fonts drawn into the picture, with both setting sets it reads.
#include "support/modules-test-support.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cstdlib>

using namespace rirtest;

namespace {

// Draws text sources into images and judges them by measurement rather than by stored pictures:
// the rectangle of covered pixels, the mean colour of solid pixels, and sizes compared with those
// of a plain or one-line source in the same font. Settings are put together as JSON from a shared
// font fragment, and both the source's own keys and the imported ones are tried. The file test
// relies on order, writing the file before creating sources and ticking them after a change. The
// last test compares drawn text with the same glyphs filled as paths.
struct Box
{
    // The edges are inclusive and -1 means no pixel was found. Pixel coordinates start at 0, so
    // looking at one edge is enough to tell an empty box.
    int left = -1, top = -1, right = -1, bottom = -1;
    bool empty() const { return left < 0; }
    // An empty box gives 1 here and not 0, since -1 - -1 + 1 = 1, so callers have to check empty()
    // before trusting a size.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The rectangle of pixels with alpha above the threshold.
Box coverage(const QImage &image, int min_alpha = 128)
{
    Box box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Reads the line as QRgb values, so the image must have a 32-bit ARGB format. A pixel
            // whose alpha equals min_alpha counts as covered.
            if (qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]) < min_alpha)
                continue;
            // The first hit sets all four edges; taking minimums against the initial -1 would
            // leave left and top at -1 for good.
            if (box.empty()) {
                box = {x, y, x, y};
                continue;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// Mean straight colour of the pixels that are nearly opaque.
QColor mean_solid(const QImage &image, int from_y = 0, int to_y = -1)
{
    // to_y is exclusive, and a negative value stands for the bottom of the image.
    if (to_y < 0)
        to_y = image.height();
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = from_y; y < to_y; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
            // Leaves out the antialiased edges. At alpha 250 or more, premultiplied and straight
            // components differ by at most 5, so the sums can be used without converting them.
            if (qAlpha(p) < 250)
                continue;
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    }
    // No solid pixel in the range: returns an invalid QColor rather than dividing by zero.
    if (n == 0)
        return QColor();
    return QColor(int(r / n), int(g / n), int(b / n));
}

class TextSourceTest : public ModuleTest
{
protected:
    QTemporaryDir dir;

    // Gives a JSON member without braces or commas, so the caller has to place both around it.
    static std::string font(int size = 40)
    {
        return R"("font": {"face": "DejaVu Sans", "size": )" + std::to_string(size) + "}";
    }
};

TEST_F(TextSourceTest, TextIsDrawnInItsColourInsideItsReportedSize)
{
    // The colours come in two forms. color1 and color2 carry alpha in the highest byte and red in
    // the lowest, so 4278190335 is opaque red. The imported "color" 65280 is 0x00FF00, green
    // without alpha, with the opacity given separately as 100.
    struct Case
    {
        const char *name;
        std::string settings;
        QColor colour;
    } cases[] = {
        {"color1/color2", R"({"text": "Hello", "color1": 4278190335, "color2": 4278190335, )" + font() + "}",
         QColor(255, 0, 0)},
        {"imported colour and opacity", R"({"text": "Hello", "color": 65280, "opacity": 100, )" + font() + "}",
         QColor(0, 255, 0)},
        {"default white", R"({"text": "Hello", )" + font() + "}", QColor(255, 255, 255)},
        {"second version", R"({"text": "Hello", "color1": 4294901760, "color2": 4294901760, )" + font() + "}",
         QColor(0, 0, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name decides the source id, so renaming the "second version" row would
        // silently test the first version twice.
        const char *id = std::string(c.name) == "second version" ? "text_ft2_source_v2" : "text_ft2_source";
        SourceRef source(create_private(id, c.settings.c_str()));
        ASSERT_NE(source.get(), nullptr);
        const uint32_t cx = rir_source_get_width(source.get());
        const uint32_t cy = rir_source_get_height(source.get());
        // Loose bounds, as the exact size depends on the font's metrics: one line at size 40 must
        // be at least 40 high but lower than two lines.
        EXPECT_GT(cx, 60u);
        EXPECT_GE(cy, 40u);
        EXPECT_LT(cy, 80u);

        // Ten pixels more than the reported size each way, so text drawn beyond that size is seen
        // and not cut off by the canvas.
        const QImage image = render(source.get(), cx + 10, cy + 10);
        const Box box = coverage(image);
        ASSERT_FALSE(box.empty());
        // box.right is the last covered column, so it has to be strictly below the width.
        EXPECT_LT(box.right, int(cx)) << "drawn within the reported width";
        EXPECT_LT(box.bottom, int(cy));
        EXPECT_GT(box.width(), 60);
        EXPECT_GT(box.height(), 20);
        const QColor mean = mean_solid(image);
        // The tolerance of 8 leaves room for pixels that are nearly but not fully opaque.
        EXPECT_NEAR(mean.red(), c.colour.red(), 8);
        EXPECT_NEAR(mean.green(), c.colour.green(), 8);
        EXPECT_NEAR(mean.blue(), c.colour.blue(), 8);
    }
}

TEST_F(TextSourceTest, EmptyOrBlankTextHasNoSize)
{
    // Three ways to have nothing to draw: no characters, only spaces and only line breaks.
    for (const char *text : {"", "   ", "\n\n"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        rir_data_t *settings = rir_data_create_from_json(("{" + font() + "}").c_str());
        // Sets the text directly instead of through JSON, where the line breaks would have to be
        // escaped.
        rir_data_set_string(settings, "text", text);
        SourceRef source(rir_source_create_private("text_ft2_source", nullptr, settings));
        // Drops the test's own reference as soon as the source has been created.
        rir_data_release(settings);
        ASSERT_NE(source.get(), nullptr);
        EXPECT_EQ(rir_source_get_width(source.get()), 0u);
        EXPECT_EQ(rir_source_get_height(source.get()), 0u);
        // With a threshold of 1 even the faintest trace of a pixel would make the box non-empty.
        EXPECT_TRUE(coverage(render(source.get(), 16, 16), 1).empty());
    }
}

TEST_F(TextSourceTest, OutlineShadowAndGradient)
{
    // Shared by the three sources, so they differ only in their effects and their sizes can be
    // compared.
    const std::string red = R"("color1": 4278190335, "color2": 4278190335)";
    SourceRef plain(create_private("text_ft2_source", (R"({"text": "Ow", )" + red + ", " + font() + "}").c_str()));
    SourceRef outlined(
        create_private("text_ft2_source",
                       (R"({"text": "Ow", "outline": true, "outline_size": 3, )" + red + ", " + font() + "}").c_str()));
    SourceRef shadowed(create_private("text_ft2_source",
                                      (R"({"text": "Ow", "drop_shadow": true, )" + red + ", " + font() + "}").c_str()));
    // The plain text's size is the base for the others: an outline of 3 adds 3 on both sides, so 6
    // in each direction, while the shadow adds 4 once.
    const uint32_t w = rir_source_get_width(plain.get()), h = rir_source_get_height(plain.get());

    // The outline grows the picture on every side and adds dark pixels around the red.
    EXPECT_EQ(rir_source_get_width(outlined.get()), w + 6);
    EXPECT_EQ(rir_source_get_height(outlined.get()), h + 6);
    const QImage outline = render(outlined.get(), w + 6, h + 6);
    int dark = 0;
    for (int y = 0; y < outline.height(); ++y)
        for (int x = 0; x < outline.width(); ++x) {
            const QRgb p = outline.pixel(x, y);
            // Counts opaque, nearly black pixels. The red fill cannot be among them, as its red
            // component is far above 40.
            dark += qAlpha(p) > 250 && qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
        }
    EXPECT_GT(dark, 50);

    // The shadow sits down and to the right.
    EXPECT_EQ(rir_source_get_width(shadowed.get()), w + 4);
    EXPECT_EQ(rir_source_get_height(shadowed.get()), h + 4);
    // The lowest covered row must move down, which shows that the added height is used by the
    // shadow and is not just empty space.
    EXPECT_GT(coverage(render(shadowed.get(), w + 4, h + 4)).bottom, coverage(render(plain.get(), w, h)).bottom);

    // color1 at the top, color2 at the bottom.
    SourceRef gradient(
        create_private("text_ft2_source",
                       (R"({"text": "IIII", "color1": 4278190335, "color2": 4294901760, )" + font(60) + "}").c_str()));
    // The stems of "IIII" run the full height of the letters, so both the top and the bottom
    // quarter have solid pixels to average.
    const QImage image =
        render(gradient.get(), rir_source_get_width(gradient.get()), rir_source_get_height(gradient.get()));
    const Box box = coverage(image);
    ASSERT_FALSE(box.empty());
    const QColor upper = mean_solid(image, box.top, box.top + box.height() / 4);
    // The box's bottom is inclusive but the range's end is not, hence the + 1 to take in the last
    // row.
    const QColor lower = mean_solid(image, box.bottom - box.height() / 4, box.bottom + 1);
    // Compares only which colour is stronger, because a quarter of the height already holds a mix
    // of both.
    EXPECT_GT(upper.red(), upper.blue());
    EXPECT_GT(lower.blue(), lower.red());
}

TEST_F(TextSourceTest, FixedWidthWrapsAndAligns)
{
    const std::string text = R"("text": "one two three four five six seven")";
    SourceRef single(create_private("text_ft2_source", ("{" + text + ", " + font(20) + "}").c_str()));
    SourceRef wrapped(create_private(
        "text_ft2_source", ("{" + text + R"(, "custom_width": 120, "word_wrap": true, )" + font(20) + "}").c_str()));
    SourceRef extents(create_private(
        "text_ft2_source",
        ("{" + text +
         R"(, "extents": true, "extents_cx": 150, "extents_cy": 200, "extents_wrap": true, "align": "right", "valign": "bottom", )" +
         font(20) + "}")
            .c_str()));
    // The height of the same text on one line, used as the unit for the wrapped text.
    const uint32_t line = rir_source_get_height(single.get());
    // Makes sure that the text really needs wrapping; if it fitted into 120, the checks below
    // would prove nothing.
    EXPECT_GT(rir_source_get_width(single.get()), 120u);

    EXPECT_EQ(rir_source_get_width(wrapped.get()), 120u);
    EXPECT_GE(rir_source_get_height(wrapped.get()), 2 * line);
    // The canvas is 10 wider than the fixed width, so a line that runs past column 119 would show
    // up.
    const Box box = coverage(render(wrapped.get(), 130, rir_source_get_height(wrapped.get())));
    EXPECT_LT(box.right, 120);

    // The extents give the source's size outright, however little of the 150x200 area the text
    // covers.
    EXPECT_EQ(rir_source_get_width(extents.get()), 150u);
    EXPECT_EQ(rir_source_get_height(extents.get()), 200u);
    const Box aligned = coverage(render(extents.get(), 150, 200));
    ASSERT_FALSE(aligned.empty());
    EXPECT_GT(aligned.right, 140) << "right aligned";
    // Text placed at the top would begin near row 0; a first covered row below 60 means the block
    // was pushed down.
    EXPECT_GT(aligned.top, 60) << "bottom aligned";
}

TEST_F(TextSourceTest, TextFromFileFollowsTheFileAndItsLastLines)
{
    const QString path = dir.filePath("chat.txt");
    // Replaces the whole content. The QFile is closed when the lambda returns, so the data is on
    // disk before a source reads it. A failed ASSERT leaves only the lambda, not the test.
    auto write = [&](const QByteArray &content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    write("first\nsecond\nthird\n");

    const std::string file = path.toStdString();
    SourceRef all(create_private("text_ft2_source",
                                 (R"({"from_file": true, "text_file": ")" + file + "\", " + font(20) + "}").c_str()));
    // Log mode with one line: only the last line of the file, "third", should be drawn.
    SourceRef last(create_private(
        "text_ft2_source",
        (R"({"from_file": true, "log_mode": true, "log_lines": 1, "text_file": ")" + file + "\", " + font(20) + "}")
            .c_str()));
    SourceRef imported(create_private(
        "text_ft2_source", (R"({"read_from_file": true, "file": ")" + file + "\", " + font(20) + "}").c_str()));
    // Draws the same word from a plain setting and gives the line height and width that the file
    // sources are measured against.
    SourceRef one_line(create_private("text_ft2_source", (R"({"text": "third", )" + font(20) + "}").c_str()));

    const uint32_t line = rir_source_get_height(one_line.get());
    ASSERT_GT(line, 0u);
    EXPECT_GE(rir_source_get_height(all.get()), 3 * line);
    // The file ends in a line break, which must not count as an empty last line; otherwise the
    // source would show that instead of "third".
    EXPECT_EQ(rir_source_get_height(last.get()), line);
    EXPECT_EQ(rir_source_get_width(last.get()), rir_source_get_width(one_line.get()));
    // The imported keys read_from_file and file must lead to the same text as from_file and
    // text_file.
    EXPECT_EQ(rir_source_get_height(imported.get()), rir_source_get_height(all.get()));

    // A new line appears after the next check of the file.
    write("first\nsecond\nthird\nand a much longer fourth line\n");
    QFile touched(path);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Puts the modification time 10 s ahead, so the change is noticed even when both writes share
    // one time stamp. ReadWrite opens the file without emptying it.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    touched.close();
    // Long enough for the next check of the file, which then replaces "third" by the longer fourth
    // line and so widens the source.
    vex::core::tick_all_sources(1.1f);
    EXPECT_GT(rir_source_get_width(last.get()), rir_source_get_width(one_line.get()));

    // A missing file shows nothing and is reported.
    QFile::remove(path);
    // The sources only learn of the removal at this tick; until then they would go on showing the
    // text they had read.
    vex::core::tick_all_sources(1.1f);
    EXPECT_EQ(rir_source_get_width(all.get()), 0u);
}

} // namespace

// Plain text is drawn from the glyph cache; it covers the same pixels as the
// glyphs' outlines filled as paths, up to the edges' antialiasing.
TEST_F(TextSourceTest, GlyphCacheTextMatchesTheFilledOutlines)
{
    for (const char *text : {"Glyphs 0123 gAyW", "Lorem ipsum, dolor!"}) {
        SCOPED_TRACE(text);
        SourceRef source(
            create_private("text_ft2_source", (std::string(R"({"text": ")") + text +
                                               R"(", "color1": 4294967295, "color2": 4294967295, )" + font(40) + "}")
                                                  .c_str()));
        const uint32_t cx = rir_source_get_width(source.get());
        const uint32_t cy = rir_source_get_height(source.get());
        ASSERT_GT(cx, 0u);
        // Rendered at exactly the reported size, so that it can be compared pixel by pixel with a
        // reference of the same size.
        const QImage drawn = render(source.get(), cx, cy);

        QFont reference_font(QStringLiteral("DejaVu Sans"));
        // Set in pixels to match the 40 in the source's settings; a point size would depend on the
        // screen's resolution.
        reference_font.setPixelSize(40);
        QImage reference(int(cx), int(cy), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it has to be cleared before its alpha can be
        // compared.
        reference.fill(Qt::transparent);
        QPainterPath path;
        // addText places the baseline, not the top, so the ascent is added to make the line start
        // at row 0 like the source's.
        path.addText(QPointF(0, QFontMetricsF(reference_font).ascent()), reference_font, QString::fromUtf8(text));
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, Qt::white);
        // Finishes painting before the reference is read.
        painter.end();

        const Box a = coverage(drawn);
        const Box b = coverage(reference);
        ASSERT_FALSE(a.empty());
        // One pixel of difference is allowed on each side, as the two ways of drawing may round
        // edges differently.
        EXPECT_NEAR(a.left, b.left, 1);
        EXPECT_NEAR(a.right, b.right, 1);
        EXPECT_NEAR(a.top, b.top, 1);
        EXPECT_NEAR(a.bottom, b.bottom, 1);
        long long difference = 0, ink = 0;
        for (int y = 0; y < int(cy); ++y)
            for (int x = 0; x < int(cx); ++x) {
                const int da = qAlpha(drawn.pixel(x, y));
                const int ra = qAlpha(reference.pixel(x, y));
                // Sums the differences in alpha over all pixels, whichever of the two is darker,
                // so missing and surplus coverage cannot cancel each other out.
                difference += std::abs(da - ra);
                ink += ra;
            }
        // Relative to the reference's total alpha, so the limit does not depend on the text's
        // length: with 1,000,000 of ink the differences must stay below 150,000.
        EXPECT_LT(double(difference) / double(ink), 0.15) << "the same glyph shapes, edges aside";
    }
}
