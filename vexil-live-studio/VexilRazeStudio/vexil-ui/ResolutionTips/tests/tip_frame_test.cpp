// The resolution hint bubble: its size follows its text, it sits left of the
// widget it points at with the arrow tip 7 px before it, and its drawing is
// the body and the arrow only.
#include <ResolutionTipFrame.h>
#include <resolution-tips-constants.h>

#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window with a button on its right half, and a bubble made as the main view makes it.
struct Stage
{
    QWidget window;
    QPushButton *button = nullptr;
    // Guarded because WA_DeleteOnClose lets the bubble delete itself: the pointer then turns null,
    // which a test can wait for.
    QPointer<ResolutionTipFrame> tip;

    Stage()
    {
        window.resize(600, 300);
        window.move(100, 100);
        button = new QPushButton(QStringLiteral("Resolution"), &window);
        button->setGeometry(400, 120, 100, 40);
        window.show();
        // EXPECT, not ASSERT: the ASSERT macros return from the function on failure, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        tip = new ResolutionTipFrame(&window);
        tip->setAttribute(Qt::WA_TranslucentBackground);
        tip->setAttribute(Qt::WA_DeleteOnClose);
        // The window flags keep the parent but make the bubble a top-level window, so its position
        // is in screen coordinates, not in those of the window.
        tip->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    }
    // Runs before the window member is destroyed, so the child bubble goes first. After a close
    // the pointer is null and the delete does nothing.
    ~Stage() { delete tip.data(); }
};

// Height expected of a bubble with one line of text: the label's own font metrics plus 24 fixed
// pixels. It takes the label's font because the label may have another font than the bubble.
int lineHeight(const ResolutionTipFrame &tip)
{
    const QFontMetrics metrics(
        tip.findChild<QLabel *>(QString::fromLatin1(resolution_constants::kTipContentLabel))->font());
    return metrics.height() + metrics.leading() + 24;
}

} // namespace

TEST(ResolutionTipFrame, HeightFollowsTheTextAndTheWidthStays)
{
    ResolutionTipFrame tip;
    const int width = tip.width();
    tip.setText(QStringLiteral("Short hint"));
    tip.calculatePos();
    EXPECT_EQ(tip.height(), lineHeight(tip));
    EXPECT_EQ(tip.width(), width);

    tip.setText(QStringLiteral("A much longer hint that cannot fit on one line of about two hundred pixels and wraps "
                               "over several lines of the bubble"));
    tip.calculatePos();
    // Two more text lines on top of the one-line height, with 4 px of tolerance. If both fonts are
    // 16 px high without leading, one line gives 40 and the limit is 40 + 32 - 4 = 68.
    EXPECT_GE(tip.height(), lineHeight(tip) + 2 * QFontMetrics(tip.font()).height() - 4) << "three lines or more";
    EXPECT_EQ(tip.width(), width) << "sizing never changes the width";
    EXPECT_EQ(tip.pos(), QPoint(0, 0)) << "no parent and no align widget: resized only";
}

TEST(ResolutionTipFrame, SitsLeftOfItsWidgetCentredOnIt)
{
    Stage stage;
    stage.tip->setText(QStringLiteral("Twitch recommends 1920x1080 at 30 FPS"));
    const QPoint before = stage.tip->pos();
    stage.tip->calculatePos();
    EXPECT_EQ(stage.tip->pos(), before) << "without an align widget it does not move";

    stage.tip->setAliginWidget(stage.button);
    stage.tip->show();
    stage.tip->updateUI();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.tip));
    // Read back from the screen, since a window manager need not honour the position asked for in
    // Stage.
    const QRect buttonOnScreen(stage.button->mapToGlobal(QPoint(0, 0)), stage.button->size());
    const QRect tipOnScreen = stage.tip->frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. With the button's left edge at 500,
    // right() has to be 501.
    EXPECT_EQ(tipOnScreen.right() + 1, buttonOnScreen.left() + 2) << "right edge 2 px inside the widget";
    // Half of the height difference lies above the button: a bubble 60 px high beside the 40 px
    // button starts 10 px above it.
    EXPECT_EQ(tipOnScreen.top(), buttonOnScreen.top() - (tipOnScreen.height() - buttonOnScreen.height()) / 2);
    // The arrow tip is drawn 9 px in from the right edge. As that edge reaches 2 px into the
    // button, the tip ends 9 - 2 = 7 px before it.
    EXPECT_EQ(tipOnScreen.left() + stage.tip->width() - 9, buttonOnScreen.left() - 7) << "arrow tip 7 px before it";
    vex::test::saveScreenScreenshot(QStringLiteral("resolution-tip-beside-button"));

    // The button moves with the window's layout: a later update follows it.
    stage.button->move(300, 200);
    // Two requests in a row must end in the same place as one. The comparison polls because the
    // move may come after the calls return.
    stage.tip->delayCalculate();
    stage.tip->delayCalculate();
    QTRY_COMPARE(stage.tip->frameGeometry().right() + 1, stage.button->mapToGlobal(QPoint(0, 0)).x() + 2);
}

TEST(ResolutionTipFrame, DrawsBodyAndArrowOnly)
{
    ResolutionTipFrame tip;
    tip.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    tip.resize(240, 60);
    tip.show(); // a hidden widget gets its resize when shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));
    const QImage &image = tip.background();
    ASSERT_EQ(image.size(), QSize(240, 60));
    const QColor grey(QStringLiteral("#666666"));
    EXPECT_EQ(image.pixelColor(100, 30), grey) << "inside the body";
    // The tip lies at x = 240 - 9 = 231 on the middle row 30, so x = 228 is still inside the
    // arrow, while row 10 in the next check is far above it.
    EXPECT_EQ(image.pixelColor(240 - 12, 30), grey) << "inside the arrow, just before its tip";
    EXPECT_EQ(image.pixelColor(240 - 12, 10).alpha(), 0) << "beside the arrow";
    for (int x = 240 - 8; x < 240; ++x)
        EXPECT_EQ(image.pixelColor(x, 30).alpha(), 0) << "right of the tip, x " << x;
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "outside the rounded corner";
    EXPECT_TRUE(tip.outline().contains(QPointF(240 - 16.5, 30)));
    // A base of 15 px reaches 7.5 px to each side of the middle row 30; y = 20 is 10 px away and
    // so outside.
    EXPECT_FALSE(tip.outline().contains(QPointF(240 - 16.5, 20))) << "the arrow's base is 15 px";

    tip.setBackgroundColor(QColor(QStringLiteral("#ff0000")));
    EXPECT_EQ(tip.background().pixelColor(100, 30), grey) << "a new colour waits for the next resize";
    // The new height moves the middle row from 30 to 40, so the samples below move with it.
    tip.resize(240, 80);
    EXPECT_EQ(tip.background().pixelColor(100, 40), QColor(QStringLiteral("#ff0000")));
    EXPECT_EQ(tip.background().pixelColor(240 - 12, 40), QColor(QStringLiteral("#ff0000"))) << "tip re-centred";
}

TEST(ResolutionTipFrame, ShowsLaterAndClosesFromItsButton)
{
    Stage stage;
    stage.tip->setText(QStringLiteral("Hint"));
    stage.tip->setAliginWidget(stage.button);
    stage.tip->delayShow(true, 50);
    // No events are processed between the two calls, so a timer cannot have fired yet.
    EXPECT_FALSE(stage.tip->isVisible()) << "nothing before the delay";
    QTRY_VERIFY(stage.tip->isVisible());
    // The test never calls calculatePos here, so the delayed show has to do the sizing itself.
    EXPECT_EQ(stage.tip->height(), lineHeight(*stage.tip)) << "shown and sized";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.tip));
    vex::test::saveScreenshot(stage.tip, QStringLiteral("resolution-tip"));

    auto *close = stage.tip->findChild<QPushButton *>(QString::fromLatin1(resolution_constants::kTipCloseButton));
    ASSERT_NE(close, nullptr);
    // The close button has no text: it draws its cross picture.
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    const QImage drawn = close->grab().toImage();
    int crossPixels = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Counts only fairly opaque, light pixels. The body grey #666666 has a lightness of
            // 102 and stays below the limit of 150.
            if (pixel.alpha() > 128 && pixel.lightness() > 150)
                ++crossPixels;
        }
    }
    EXPECT_GT(crossPixels, 10) << "the picture is drawn";
    QTest::mouseClick(close, Qt::LeftButton);
    // Polls because a close with WA_DeleteOnClose deletes the widget through the event loop, not
    // within the click.
    QTRY_VERIFY(stage.tip.isNull()); // deleted on close
}
