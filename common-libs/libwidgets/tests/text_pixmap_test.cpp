// Text elision and sizing, pictures and colours, geometry helpers and button mapping.
#include "VEXLabels.h"
#include "VEXToplevelView.h"
#include "vex-ui-geometry.h"
#include "vex-ui-pixmap.h"
#include "vex-ui-text.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QStyle>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMovie>
#include <QToolTip>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

namespace {

QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels rather than points keeps the text widths independent of the screen's
    // resolution.
    font.setPixelSize(14);
    return font;
}

} // namespace

TEST(Text, RichTextIsMeasuredAsPlainText)
{
    EXPECT_EQ(vex_get_orignal_text("<b>bold</b> text"), "bold text");
    // A lone angle bracket is not a tag, so this text must come back unchanged.
    EXPECT_EQ(vex_get_orignal_text("a < b"), "a < b");
    const QFont font = testFont();
    const QSize plain = vex_calculate_size_for_width("word word word word word word", font, 80);
    const QSize rich = vex_calculate_size_for_width("<i>word word word word word word</i>", font, 80);
    // Equal sizes show that the tags add nothing to the measured text.
    EXPECT_EQ(plain, rich);
    const QFontMetrics metrics(font);
    // At least two full lines high, so the text was really wrapped at 80 px and not measured as
    // one long line.
    EXPECT_GT(plain.height(), 2 * metrics.height() - 1);
    EXPECT_LE(plain.width(), 80);
}

TEST(Text, SingleLineElidesAtTheRight)
{
    const QFont font = testFont();
    const QString text = "A channel title that does not fit";
    const QString elided = vex_get_elided_text(text, font, QSize(100, 20), true);
    // 0x2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(elided.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(elided), 100);
    EXPECT_EQ(vex_get_elided_text("short", font, QSize(200, 20), true), "short");
}

TEST(Text, SeveralLinesKeepRichTextThatFitsAndElideTheLastVisibleLine)
{
    const QFont font = testFont();
    // The height of one text line in this font, used below to ask for room for a given number of
    // lines.
    const int line = QFontMetrics(font).leading() + QFontMetrics(font).height();
    const QString rich = "<b>two words</b>";
    // Rich text that fits returns with its tags; the plain form serves for measuring.
    EXPECT_EQ(vex_get_elided_text(rich, font, QSize(300, 3 * line), false), rich);

    const QString longText = "one two three four five six seven eight nine ten eleven twelve";
    // Room for two lines and 2 px to spare, which is too little for a third.
    const QString twoLines = vex_get_elided_text(longText, font, QSize(90, 2 * line + 2), false);
    EXPECT_TRUE(twoLines.endsWith(QChar(0x2026))) << twoLines.toStdString();
    // Cuts off the ellipsis and compares the first three characters, here "one", with the start of
    // the source. It checks that the result begins like the text, not where it was cut.
    EXPECT_TRUE(longText.startsWith(twoLines.left(twoLines.size() - 1).section(QChar(0x2026), 0, 0).left(3)));

    // Not even the first line fits: the whole text elided on one line.
    const QString none = vex_get_elided_text(longText, font, QSize(90, 2), false);
    EXPECT_EQ(none, QFontMetrics(font).elidedText(longText, Qt::ElideRight, 90));
}

TEST(Text, LabelStaysElidedWhileResizedAndKeepsItsToolTip)
{
    QLabel label;
    label.setFont(testFont());
    label.resize(300, 20);
    label.show();
    const QString text = "A rather long user name for a narrow label";
    // At 300 px the text fits, so it is shown whole and no tool tip is set.
    vex_elided_text(&label, text, true);
    EXPECT_EQ(label.text(), text);
    EXPECT_TRUE(label.toolTip().isEmpty());

    // The text is cut again by the resize alone, without another call. The label is already shown,
    // so the resize event arrives at once.
    label.resize(80, 20);
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label.toolTip(), text);

    // Widening brings back the full text, which therefore must be kept somewhere other than in the
    // label's shown text. The tool tip, once set, stays.
    label.resize(600, 20);
    EXPECT_EQ(label.text(), text);
    EXPECT_EQ(label.toolTip(), text);
    EXPECT_EQ(label.findChildren<VEXResizeWatcher *>().size(), 1);
    // A further call on the same label has to reuse the existing watcher, not add a second one.
    vex_elided_text(&label, "other", false);
    EXPECT_EQ(label.findChildren<VEXResizeWatcher *>().size(), 1);
}

TEST(Labels, ElideLabelKeepsTheFullTextAndReportsZeroWidth)
{
    VEXElideLabel label("A text much longer than the label is wide");
    label.resize(60, 20);
    label.show();
    // Calls the base class on purpose: it returns the cut text on display, while the class's own
    // text() returns the full one.
    EXPECT_TRUE(label.QLabel::text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label.text(), "A text much longer than the label is wide");
    // A width hint of zero lets a layout squeeze the label as far as it needs.
    EXPECT_EQ(label.sizeHint().width(), 0);
    EXPECT_EQ(label.minimumSizeHint().width(), 0);
}

TEST(Labels, LabelSetsTheToolTipOnlyWhenTheTextIsCut)
{
    VEXLabel eliding("A text much longer than the label is wide", nullptr, true);
    // The width is set before the text, so SetText has 60 px to measure against.
    eliding.resize(60, 20);
    eliding.SetText("A text much longer than the label is wide");
    EXPECT_EQ(eliding.toolTip(), "A text much longer than the label is wide");
    // A text that fits must also clear the tool tip left by the one before it.
    eliding.SetText("ok");
    EXPECT_TRUE(eliding.toolTip().isEmpty());

    // With false as the last argument the label wraps instead of cutting, so it keeps the full
    // text and needs no tool tip.
    VEXLabel wrapping(nullptr, false);
    wrapping.resize(60, 20);
    wrapping.SetText("A text much longer than the label is wide");
    EXPECT_TRUE(wrapping.wordWrap());
    EXPECT_EQ(wrapping.text(), "A text much longer than the label is wide");
    EXPECT_TRUE(wrapping.toolTip().isEmpty());
}

TEST(Labels, FormLabelAlignsToTheTopWhenSqueezed)
{
    VEXFormLabel label;
    label.setWordWrap(true);
    label.setText("A form label with enough words to need several lines");
    label.show();
    EXPECT_EQ(label.toolTip(), label.text());
    // 10 px cannot hold the wrapped lines, so the text sticks to the top and its beginning stays
    // readable. At 400 px there is room, and it is centred again.
    label.resize(80, 10);
    EXPECT_EQ(label.alignment(), Qt::AlignLeft | Qt::AlignTop);
    label.resize(80, 400);
    EXPECT_EQ(label.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(Labels, HeightFromWidthLabelGrowsWithItsWrappedText)
{
    VEXHeightFromWidthLabel label("word word word word word word word word word word");
    label.setWordWrap(true);
    label.show();
    // The height asked for does not matter here. The width decides the minimum height, which is
    // why it is read after each resize.
    label.resize(400, 10);
    const int wide = label.minimumHeight();
    label.resize(60, 10);
    EXPECT_GT(label.minimumHeight(), wide);
    // The minimum height must agree exactly with the sizing helper at the same width, so the two
    // have to measure alike.
    EXPECT_EQ(label.minimumHeight(), vex_calculate_size_for_width(label.text(), label.font(), 60).height());
}

TEST(Colour, IntegerFormIsAlphaBlueGreenRed)
{
    const qint64 red = vex_qcolor_to_qint64(QColor(255, 0, 0, 255));
    // From the highest byte down the order is alpha, blue, green, red. Opaque red therefore has FF
    // at both ends and zeros between.
    EXPECT_EQ(red, 0xFF0000FFLL);
    // 80 is alpha 128, FF is blue 255, the next 80 is green 128 and 00 is red. The bits set from
    // position 40 up lie above the four colour bytes and must be ignored.
    const QColor back = vex_qint64_to_qcolor(0x80FF8000LL | (qint64(0x7) << 40));
    EXPECT_EQ(back, QColor(0, 128, 255, 128));
    // Opaque white fills all 32 bits and still has to be a positive number, which needs the 64-bit
    // type.
    EXPECT_EQ(vex_qcolor_to_qint64(QColor(255, 255, 255, 255)), 0xFFFFFFFFLL);
}

TEST(Pixmap, LoadsSvgByExtensionAnyCaseAndRasterByContent)
{
    QTemporaryDir dir;
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#f00"/></svg>)";
    for (const char *name : {"a.svg", "b.SVG"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
    }
    QImage png(8, 6, QImage::Format_ARGB32);
    png.fill(Qt::blue);
    // PNG data under a .jpg name: it can load only if the reader looks at the content and not at
    // the extension.
    ASSERT_TRUE(png.save(dir.filePath("c.jpg"), "PNG"));

    EXPECT_EQ(vex_load_pixmap(dir.filePath("a.svg"), QSize(30, 20)).size(), QSize(30, 20));
    EXPECT_EQ(vex_load_pixmap(dir.filePath("b.SVG"), QSize(12, 12)).size(), QSize(12, 12));
    // The requested size applies to vector pictures. A raster picture keeps its own 8 x 6.
    EXPECT_EQ(vex_load_pixmap(dir.filePath("c.jpg"), QSize(99, 99)).size(), QSize(8, 6));
    EXPECT_TRUE(vex_load_pixmap("", QSize(10, 10)).isNull());
    EXPECT_TRUE(vex_load_pixmap(dir.filePath("missing.png"), QSize(10, 10)).isNull());
}

TEST(Pixmap, CubeAndCircle)
{
    struct Case
    {
        QSize size;
        QRect square;
    };
    // The middle square is kept. For 300 x 200 it starts at (300 - 200) / 2 = 50; for 200 x 301
    // the odd rest of 101 is halved to 50, rounding down.
    for (const Case &c : {Case{{300, 200}, {50, 0, 200, 200}}, Case{{200, 301}, {0, 50, 200, 200}}}) {
        QImage image(c.size, QImage::Format_ARGB32);
        image.fill(Qt::black);
        // Only the square that should survive is green. A cut that is off by one pixel would bring
        // black into one of the corners checked below.
        QPainter(&image).fillRect(c.square, Qt::green);
        QPixmap pixmap = QPixmap::fromImage(image);
        vex_shared_get_cube_pix(pixmap);
        EXPECT_EQ(pixmap.size(), c.square.size());
        const QImage cut = pixmap.toImage();
        EXPECT_EQ(cut.pixelColor(0, 0), QColor(Qt::green));
        EXPECT_EQ(cut.pixelColor(cut.width() - 1, cut.height() - 1), QColor(Qt::green));
    }
    QPixmap round(40, 40);
    round.fill(Qt::red);
    // Changes the pixmap in place: outside the circle it becomes transparent, inside it keeps its
    // colour.
    vex_shared_circle_mask_image(round);
    const QImage masked = round.toImage();
    EXPECT_EQ(masked.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(masked.pixelColor(20, 20), QColor(Qt::red));
}

TEST(Pixmap, ThumbnailIsBase64OfAnImage)
{
    QTemporaryDir dir;
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The file is closed when the lambda ends, so its content is on disk before the returned path
    // is used.
    const auto write = [&dir](const char *name, const QByteArray &data) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return dir.filePath(name);
    };
    EXPECT_EQ(vex_load_thumbnail(write("good.b64", png.toBase64())).size(), QSize(5, 4));
    // The failures come in three kinds: text that is not base64, valid base64 that holds no
    // picture, and a missing file. Each gives a null pixmap.
    EXPECT_TRUE(vex_load_thumbnail(write("bad.b64", "not base64 !!!")).isNull());
    EXPECT_TRUE(vex_load_thumbnail(write("text.b64", QByteArray("hello").toBase64())).isNull());
    EXPECT_TRUE(vex_load_thumbnail(dir.filePath("missing")).isNull());
}

TEST(Pixmap, OverlayColoursOnlyTheCorners)
{
    const QImage overlay = vex_make_overlay(QRect(0, 0, 40, 30), 10, 10, Qt::black);
    EXPECT_EQ(overlay.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(overlay.size(), QSize(40, 30));
    EXPECT_EQ(overlay.pixelColor(0, 0).alpha(), 255);
    // The centre lies outside the 10 px corners and must stay fully transparent.
    EXPECT_EQ(overlay.pixelColor(20, 15).alpha(), 0);
}

TEST(Geometry, VisibleOnlyWhenOverlappingAScreen)
{
    const QRect A = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last column inside, so this rectangle shares 11 columns with the
    // screen. The next one starts at right() + 1 and shares none.
    EXPECT_TRUE(vex_is_visible_in_some_screen(QRect(A.right() - 10, A.top(), 50, 50)));
    EXPECT_FALSE(vex_is_visible_in_some_screen(QRect(A.right() + 1, A.top(), 50, 50)));
    // Touches the screen's top left corner from outside: its last pixel is one column left of and
    // one row above the first pixel of the screen.
    EXPECT_FALSE(vex_is_visible_in_some_screen(QRect(A.left() - 50, A.top() - 50, 50, 50)));
}

TEST(Geometry, WindowStickingOutOnTheRightIsPulledBack)
{
    const QRect A = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // The left edge is 100 px short of the last column and the window is 200 px wide, so about
    // half of it sticks out. With a last column of 1919 it starts at 1819 and must be moved to
    // 1719.
    window.setGeometry(A.right() - 200 + 100, A.top() + 40, 200, 100);
    window.show();
    vex_window_left_right_margin_fit(&window);
    EXPECT_EQ(window.pos().x(), A.right() - 200);

    QWidget partly;
    // Sticks out by 50 px on the left, with the other 150 px still on the screen. Such a window
    // must not be moved.
    partly.setGeometry(A.left() - 50, A.top() + 40, 200, 100);
    partly.show();
    const QPoint before = partly.pos();
    vex_window_left_right_margin_fit(&partly);
    EXPECT_EQ(partly.pos(), before);
}

TEST(Geometry, CentringAFramelessDialogOnAFramedWindowLiftsItHalfATitleBar)
{
    QWidget target;
    target.setGeometry(100, 100, 600, 400);
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    frameless.setGeometry(0, 0, 200, 100);
    // The target's centre is 400, 300, so plain centring puts a 200 x 100 dialog at 300, 250. For
    // a title bar of 25 the lift is 12.5, and 237.5 is cut to 237.
    vex_aligin_to_widget_center(&frameless, &target);
    const int t = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Half a title bar, an odd one included, truncated toward zero.
    EXPECT_EQ(frameless.geometry(), QRect(300, int(250 - t / 2.0), 200, 100));

    QWidget framed;
    framed.setGeometry(0, 0, 200, 100);
    // Both windows have frames here, so no title bar correction applies.
    vex_aligin_to_widget_center(&framed, &target);
    EXPECT_EQ(framed.geometry(), QRect(300, 250, 200, 100));

    // A framed dialog on a frameless window goes down by the same half.
    QWidget framelessTarget(nullptr, Qt::FramelessWindowHint);
    // The odd height of 401 checks the rounding: the spare 301 px are halved to 150 before the
    // correction is added. With a title bar of 25 the result is 262, not 263.
    framelessTarget.setGeometry(100, 100, 600, 401);
    vex_aligin_to_widget_center(&framed, &framelessTarget);
    EXPECT_EQ(framed.geometry(), QRect(300, int(250 + t / 2.0), 200, 100));
}

TEST(Geometry, StandardButtonsMapByValueAndEverythingElseIsNoButton)
{
    struct Case
    {
        // Real buttons have the same numeric value in both Qt enumerations. Escape and Default are
        // flags known to the message box alone, so they have no counterpart.
        QMessageBox::StandardButton box;
        QDialogButtonBox::StandardButton dialog;
    };
    for (const Case &c :
         {Case{QMessageBox::Ok, QDialogButtonBox::Ok},
          Case{QMessageBox::RestoreDefaults, QDialogButtonBox::RestoreDefaults},
          Case{QMessageBox::NoToAll, QDialogButtonBox::NoToAll}, Case{QMessageBox::Escape, QDialogButtonBox::NoButton},
          Case{QMessageBox::Default, QDialogButtonBox::NoButton},
          Case{QMessageBox::NoButton, QDialogButtonBox::NoButton}}) {
        EXPECT_EQ(vex_to_standard_button(c.box), c.dialog) << int(c.box);
        // The way back is tested for real buttons only, because several inputs end up as NoButton
        // and it cannot be undone.
        if (c.dialog != QDialogButtonBox::NoButton) {
            EXPECT_EQ(vex_to_standard_button(c.dialog), c.box);
        }
    }
    // Two buttons joined in one value are not a single button, so the result is NoButton and not
    // one of the two.
    EXPECT_EQ(vex_to_standard_button(QMessageBox::StandardButton(int(QMessageBox::Ok) | int(QMessageBox::Cancel))),
              QDialogButtonBox::NoButton);
    // The version for sets goes bit by bit instead: Escape is dropped while Ok and Cancel stay.
    const auto flags = vex_to_standard_buttons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Escape);
    EXPECT_EQ(flags, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(vex_to_standard_buttons(QFlags<QDialogButtonBox::StandardButton>(QDialogButtonBox::Yes)),
              QFlags<QMessageBox::StandardButton>(QMessageBox::Yes));
}

TEST(Labels, HelpIconShowsItsToolTipAboveItsCentre)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *icon = new VEXHelpIcon(&window);
    icon->setGeometry(50, 80, 18, 18);
    icon->setToolTip("Help text");
    window.show();
    EXPECT_EQ(icon->property("showHandCursor"), QVariant(true));
    // The pixel at the centre of an 18 px icon, counted from 0: 17 / 2 gives 8.
    const QPoint local((icon->width() - 1) / 2, (icon->height() - 1) / 2);
    QHelpEvent event(QEvent::ToolTip, local, icon->mapToGlobal(local));
    // True means the icon handled the event itself. It is delivered directly, so the tip can be
    // checked at once.
    EXPECT_TRUE(QApplication::sendEvent(icon, &event));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Help text");
    // The tip is shared by the whole application and would otherwise still be showing when the
    // next test starts.
    QToolTip::hideText();
}

TEST(Labels, AnimatedLabelPaintsTheMovieFrameAndDimsItWhenDisabled)
{
    // A one-pixel red GIF.
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                        0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                        0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    QTemporaryDir dir;
    const QString path = dir.filePath("dot.gif");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(gif), sizeof gif);
    }
    QMovie movie(path);
    // GIF support in Qt is an image plugin that may be absent; then there is no frame to paint and
    // the test is skipped.
    if (!movie.isValid())
        GTEST_SKIP() << "no GIF reader in this Qt";
    VEXApngLabel label;
    label.setAttribute(Qt::WA_TranslucentBackground);
    // Stretches the one-pixel movie over the whole label, so that the pixel examined at 10, 10
    // belongs to it.
    label.setScaledContents(true);
    label.setMovie(&movie);
    // Loads the frame without starting the movie, so that both pictures are taken of the same
    // frame.
    movie.jumpToFrame(0);
    label.resize(20, 20);
    label.show();
    const QImage enabled = label.grab().toImage();
    EXPECT_EQ(enabled.pixelColor(10, 10), QColor(Qt::red));
    // Only the enabled state changes between the two grabs, so a different colour can come only
    // from the dimming. How strong it is stays open.
    label.setEnabled(false);
    const QImage disabled = label.grab().toImage();
    EXPECT_NE(disabled.pixelColor(10, 10), QColor(Qt::red));
}
