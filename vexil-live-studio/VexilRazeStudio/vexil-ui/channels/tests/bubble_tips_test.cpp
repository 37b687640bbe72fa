// Bubble tips on a real window under Xvfb: created only over a parent on screen, anchored by
// their lower-left corner, following the window when it moves, sized by their text, and
// closed (and deleted) by their button, a link, a dock title's click, a dock change or time.
#include <VEXDock.h>
#include <bubbletips.h>
#include <vex-studio-screenshot.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Upper limit in milliseconds for the waits on a condition; a wait ends as soon as its condition
// holds.
constexpr int kWait = 10000;

// Looks at top-level widgets only, hidden ones included, so a bubble counts here when it is a
// window of its own.
int bubbleCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<bubbletips *>(widget) ? 1 : 0;
    return count;
}

// Gives each test a fresh window on screen with one child, the anchor, to which the bubble's
// position is relative.
class BubbleTip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("Audio mixer"));
        window.setGeometry(120, 140, 520, 360);
        auto *layout = new QVBoxLayout(&window);
        anchor = new QWidget(&window);
        anchor->setMinimumSize(300, 200);
        layout->addWidget(anchor);
        window.show();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can rely on a
        // visible parent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Lets pending events run for a moment before the window member is destroyed.
    void TearDown() override { QTest::qWait(50); }

    // The bubble shown and placed with its lower-left corner on the anchor point.
    bool placedAt(bubbletips *bubble, const QPoint &pos)
    {
        // The anchor's global position is worked out again at each poll, so the same check serves
        // after the window has moved. With the anchor point at global y 500 and a bubble 60 high,
        // its top must be at 440.
        return QTest::qWaitFor(
            [&] {
                const QPoint global = anchor->mapToGlobal(pos);
                return bubble && bubble->isVisible() &&
                       bubble->pos() == QPoint(global.x(), global.y() - bubble->height());
            },
            kWait);
    }

    // Owns the anchor as its child, so the raw pointer below needs no delete.
    QWidget window;
    QWidget *anchor = nullptr;
};

TEST_F(BubbleTip, NothingIsCreatedWithoutAParentOnScreen)
{
    EXPECT_EQ(vex_show_bubble_tips(nullptr, QPoint(5, 5), QStringLiteral("tip"), 20, -1, BubbleTips::AudioTrack),
              nullptr);
    // A valid widget that was not shown: the second reason for refusal beside a null parent.
    QWidget hidden;
    EXPECT_EQ(vex_show_bubble_tips(&hidden, QPoint(5, 5), QStringLiteral("tip"), 20, -1, BubbleTips::AudioTrack),
              nullptr);
    // A null result alone would not reveal a bubble that was created and left behind.
    EXPECT_EQ(bubbleCount(), 0);
}

TEST_F(BubbleTip, ItIsSizedByItsTextAndFollowsItsWindow)
{
    const QString text = QStringLiteral("The audio track of the vertical canvas is set in the output settings; "
                                        "both canvases record the same tracks.");
    // QPointer turns null when the bubble is deleted, which is how these tests notice that it has
    // closed. The -1 asks for no time-out.
    QPointer<bubbletips> bubble = vex_show_bubble_tips(anchor, QPoint(40, 150), text, 20, -1, BubbleTips::AudioTrack);
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(placedAt(bubble, QPoint(40, 150)));

    // The expected height comes from laying out the same text separately, with the label's own
    // font and a text width of 330. A document 48 high gives int(48 + 24) + 10 = 82, so another
    // font changes the expectation along with the bubble.
    QTextDocument document;
    document.setDefaultFont(bubble->findChild<QLabel *>(QStringLiteral("label"))->font());
    document.setHtml(text);
    document.setTextWidth(330);
    EXPECT_EQ(bubble->width(), 376);
    EXPECT_EQ(bubble->height(), int(document.size().height() + 24) + 10);
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("vexui-channels_bubble-tips")));

    window.move(300, 260);
    EXPECT_TRUE(placedAt(bubble, QPoint(40, 150))) << "after the window moved";
    window.resize(600, 420);
    EXPECT_TRUE(placedAt(bubble, QPoint(40, 150))) << "after the window was resized";
    bubble->doMove(QPoint(0, 0));
    EXPECT_TRUE(placedAt(bubble, QPoint(40, 150))) << "the point (0, 0) leaves it where it is";

    QTest::qWait(300);
    EXPECT_TRUE(bubble) << "without a time-out it stays";
    auto *close = bubble->findChild<QPushButton *>(QStringLiteral("bubbleCloseButton"));
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble.isNull(); }, kWait)) << "closing deletes it";
}

TEST_F(BubbleTip, ALinkClosesItAndIsPassedOn)
{
    QPointer<bubbletips> bubble = vex_show_bubble_tips(
        anchor, QPoint(10, 100), QStringLiteral("See <a href=\"https://help.example/tracks\">the help</a>."), 20, -1,
        BubbleTips::AudioTrack);
    ASSERT_TRUE(placedAt(bubble, QPoint(10, 100)));
    QSignalSpy links(bubble.data(), &bubbletips::clickTextLink);
    auto *label = bubble->findChild<QLabel *>(QStringLiteral("label"));
    // Emitting the label's signal replaces a mouse click, which would first need the link's place
    // within the text.
    emit label->linkActivated(QStringLiteral("https://help.example/tracks"));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), QStringLiteral("https://help.example/tracks"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble.isNull(); }, kWait));
}

// The mixer's dual-output tip ends in a link: on the grey box it reads in the product's yellow, not
// in the program's faint link blue, and its words stay together on one line.
TEST_F(BubbleTip, ALinkReadsClearlyOnOneLine)
{
    QPalette programPalette = QApplication::palette();
    const QPalette before = programPalette;
    programPalette.setBrush(QPalette::Active, QPalette::Link, QColor(37, 142, 221));
    QApplication::setPalette(programPalette);
    // The palette belongs to the whole application, so the guard restores it even when an
    // assertion leaves the test early.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    // The longest last line before the link pushes "Open the settings" to the box's right edge.
    for (const QString &text :
         {QStringLiteral("With dual output, choose which audio tracks the vertical canvas streams. "
                         "<a href='settings'>Open the settings</a>"),
          QStringLiteral("With dual output, choose which audio tracks the vertical canvas streams here. "
                         "<a href='settings'>Open the settings</a>")}) {
        SCOPED_TRACE(text.toStdString());
        QPointer<bubbletips> bubble =
            vex_show_bubble_tips(anchor, QPoint(10, 150), text, 20, -1, BubbleTips::AudioTrack);
        ASSERT_TRUE(placedAt(bubble, QPoint(10, 150)));
        QTest::qWait(100);
        auto *label = bubble->findChild<QLabel *>(QStringLiteral("label"));
        const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int blue = 0;
        // Both limits start outside the picture: without a yellow pixel bottom stays -1, and the
        // assertion after the loops reports the missing link.
        int top = drawn.height();
        int bottom = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // The palette's link colour (37, 142, 221) has 184 more blue than red and is
                // counted; a grey has equal parts and is not.
                blue += c.blue() > c.red() + 60 ? 1 : 0;
                if (c.red() > 200 && c.green() > 200 && c.blue() < 120) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        EXPECT_EQ(blue, 0) << "link blue on grey";
        ASSERT_GE(bottom, 0) << "the link shows in yellow";
        // Text broken over two lines would spread the yellow rows by about one more line height,
        // well past the two pixels of slack.
        EXPECT_LT(bottom - top, label->fontMetrics().height() + 2) << "the link runs over more than one line";
        EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("vexui-channels_bubble-tip-link")));

        // The link still answers a click.
        QSignalSpy links(bubble.data(), &bubbletips::clickTextLink);
        emit label->linkActivated(QStringLiteral("settings"));
        EXPECT_EQ(links.count(), 1);
        // Each text gets its own bubble, and the previous one must be gone before the next is
        // shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bubble.isNull(); }, kWait));
    }
}

TEST_F(BubbleTip, ATimeOutClosesItAfterItShowed)
{
    QPointer<bubbletips> bubble =
        vex_show_bubble_tips(anchor, QPoint(10, 100), QStringLiteral("Soon gone"), 20, 200, BubbleTips::AudioTrack);
    // Checked before the event loop runs again, so the 200 ms time-out cannot have closed the
    // bubble yet.
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble.isNull(); }, kWait));
}

// Stands outside the fixture because it needs a main window with a dock instead of a plain window.
TEST(BubbleTipsInDocks, ADockTitleClickOrADockChangeClosesIt)
{
    QMainWindow main;
    main.setGeometry(100, 100, 800, 500);
    auto *dock = new VEXDock(&main);
    dock->setObjectName(QStringLiteral("mixerDock"));
    auto *content = new QWidget;
    content->setMinimumSize(300, 200);
    dock->setWidget(content);
    main.addDockWidget(Qt::BottomDockWidgetArea, dock);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QPointer<bubbletips> bubble =
        vex_show_bubble_tips(content, QPoint(20, 120), QStringLiteral("tip"), 20, -1, BubbleTips::AudioTrack);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bubble && bubble->isVisible(); }, kWait));
    VEXDockTitle *title = dock->titleWidget();
    ASSERT_TRUE(title);
    // The title has to be handed to the bubble before its click counts. The second bubble below
    // registers nothing, so it must notice the floating dock without this call.
    bubble->addListenDockTitleWidget(title);
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble.isNull(); }, kWait));

    bubble = vex_show_bubble_tips(content, QPoint(20, 120), QStringLiteral("tip"), 20, -1, BubbleTips::AudioTrack);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bubble && bubble->isVisible(); }, kWait));
    dock->setFloating(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble.isNull(); }, kWait)) << "floating the dock";
}

} // namespace
