// The GIF sticker widgets on their own under Xvfb: the search popup's history rows and
// recommended words, a tile's frames from real GIF files, and the arithmetic that fills a
// list to its size.
#include <GiphyDownloader.h>
#include <MovieLabel.h>
#include <VEXGiphyStickerView.h>
#include <VEXSearchPopupMenu.h>

#include <vex-frontend-paths.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the list from index 0 downwards, so the expected lists in the tests name the most recently
// added word first.
QStringList rows(const VEXSearchPopupMenu &popup)
{
    QStringList words;
    for (int i = 0; i < popup.historyList()->ItemCount(); ++i)
        words.append(popup.historyList()->itemAt(i)->GetContent());
    return words;
}

// The folder is made first because save() does not create one. Neither result is checked, so a
// folder that cannot be written costs the picture but fails no test.
void screenshot(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(name));
}

TEST(GiphyPopup, HistoryRowsMoveToTheTopKeepSevenAndTheSeparatorFollowsThem)
{
    QWidget window;
    window.resize(400, 500);
    window.show();
    VEXSearchPopupMenu popup(&window);
    popup.Show(QPoint(0, 40), 300);
    QSignalSpy deleted(&popup, &VEXSearchPopupMenu::ItemDelete);
    EXPECT_TRUE(popup.separator()->isHidden()) << "no history, no separator";
    EXPECT_EQ(popup.topMargin(), 17);

    popup.AddHistoryItem("cat");
    EXPECT_FALSE(popup.separator()->isHidden());
    EXPECT_EQ(popup.topMargin(), 11);
    // These leave owl, Cat, dog, cat from the top. Adding "dog" once more then lifts its row
    // instead of making a second one, while "Cat" and "cat" stay two rows because case counts.
    for (const char *word : {"dog", "Cat", "owl"})
        popup.AddHistoryItem(word);
    popup.AddHistoryItem("dog");
    EXPECT_EQ(rows(popup), (QStringList{"dog", "owl", "Cat", "cat"})) << "used again: moved up, compared exactly";
    // Four more words on top of four rows would make eight, so the bottom one, "cat", is pushed
    // out to keep seven.
    for (const char *word : {"w5", "w6", "w7", "w8"})
        popup.AddHistoryItem(word);
    EXPECT_EQ(rows(popup), (QStringList{"w8", "w7", "w6", "w5", "dog", "owl", "Cat"})) << "the oldest went";
    EXPECT_EQ(deleted.size(), 0) << "a dropped row is no deleted word";
    QTest::qWait(50);
    screenshot(&window, "giphy_popup_history");

    // The delete button forgets its word; the last row gone hides the separator again.
    HistorySearchItem *top = popup.historyList()->itemAt(0);
    QTest::mouseClick(top->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toString(), "w8");
    // Row 0 is fetched anew on each turn because the click before removed the previous one; the
    // loop ends only if every click takes a row away.
    while (popup.historyList()->ItemCount() > 0)
        QTest::mouseClick(popup.historyList()->itemAt(0)->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(popup.separator()->isHidden());
    EXPECT_EQ(popup.topMargin(), 17);
}

TEST(GiphyPopup, WordsAreClickedAndALongWordIsElidedUntilItsRowIsWideEnough)
{
    QWidget window;
    window.resize(400, 500);
    window.show();
    VEXSearchPopupMenu popup(&window);
    popup.Show(QPoint(0, 0), 300);
    QSignalSpy clicked(&popup, &VEXSearchPopupMenu::ItemClicked);
    QStringList recommended;
    for (QPushButton *button : popup.recommendList()->buttons())
        recommended.append(button->text());
    EXPECT_EQ(recommended,
              (QStringList{"@VexilRazeStudio", "Reactions", "Thanks", "Hi", "Love", "Animals", "Holidays", "Emoji"}));
    QTest::mouseClick(popup.recommendList()->buttons().at(1), Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "Reactions");

    const QString longWord = QString(60, QLatin1Char('w'));
    popup.AddHistoryItem(longWord);
    HistorySearchItem *row = popup.historyList()->itemAt(0);
    // Sixty letters do not fit into 120 pixels, so the button shows a shortened text and keeps the
    // full word as its tooltip. The wait lets the resize and layout events run before the text is
    // read.
    row->resize(120, 25);
    QTest::qWait(20);
    EXPECT_NE(row->wordButton()->text(), longWord);
    EXPECT_EQ(row->wordButton()->toolTip(), longWord);
    // The fixed width stops the layout from giving the button less than 2000 pixels, and the wider
    // row has room for it. With the whole word visible the tooltip must be empty again.
    row->wordButton()->setFixedWidth(2000);
    row->resize(2100, 25);
    QTest::qWait(20);
    EXPECT_EQ(row->wordButton()->text(), longWord);
    EXPECT_TRUE(row->wordButton()->toolTip().isEmpty());
    QTest::mouseClick(row->wordButton(), Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toString(), longWord);
}

// Makes a test GIF with ffmpeg at 4 frames a second, so the length in seconds is frames / 4.0: 7
// frames need 1.75 s. Integer division would give 1 s and only 4 frames. Returns false if the tool
// cannot start, fails, or runs longer than a minute.
bool makeGif(const QString &path, int frames, int width, int height)
{
    QProcess tool;
    tool.start(QStringLiteral("ffmpeg"),
               {"-y", "-v", "error", "-f", "lavfi", "-i",
                QStringLiteral("testsrc=s=%1x%2:r=4:d=%3").arg(width).arg(height).arg(frames / 4.0), path});
    return tool.waitForFinished(60000) && tool.exitCode() == 0;
}

// Builds the result a finished download would hand to the tile. The requester is the tile's own
// address as a number, by which the tile tells its results from those of others; resultCode keeps
// its default, and a test that wants a failure sets it.
TaskResponData previewOf(MovieLabel &tile, const QString &file, QSize size)
{
    TaskResponData result;
    result.taskData.requester = quint64(quintptr(&tile));
    result.taskData.size = size;
    result.filePath = file;
    return result;
}

TEST(GiphyTile, FramesBeyondSixKeepEveryOtherAndTheDrawingIsCentredAtMost56)
{
    QTemporaryDir folder;
    struct Case
    {
        int frames;
        QSize size;
        int kept;
        QRect drawn;
    };
    // Worked from a tile of 78 by 78: 200x100 shrinks to 56x28 and sits at (78-56)/2 = 11 and
    // (78-28)/2 = 25, 40x40 is not enlarged and sits at 19, and 64x64 shrinks to 56 at 11. Seven
    // frames keep numbers 0, 2, 4 and 6, so four; six frames are all kept.
    const Case cases[] = {
        {7, {200, 100}, 4, {11, 25, 56, 28}}, {6, {40, 40}, 6, {19, 19, 40, 40}}, {1, {64, 64}, 1, {11, 11, 56, 56}}};
    QWidget window;
    window.resize(300, 100);
    window.show();
    int x = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames);
        const QString file = folder.filePath(QStringLiteral("f%1.gif").arg(c.frames));
        ASSERT_TRUE(makeGif(file, c.frames, c.size.width(), c.size.height()));
        ASSERT_EQ(QImageReader(file).imageCount(), c.frames) << "the fixture has its frames";
        auto *tile = new MovieLabel(&window);
        tile->move(x, 0);
        x += 90;
        tile->show();
        // The callback is called directly, so no download takes place and the frames are there
        // when it returns.
        tile->downloadCallback(previewOf(*tile, file, c.size));
        EXPECT_EQ(tile->frameCount(), c.kept);
        EXPECT_EQ(tile->drawRect(), c.drawn);
        EXPECT_EQ(tile->animating(), tile->frameDelay() > 0) << "the timer keeps the file's delay";
        EXPECT_FALSE(tile->property("useDefaultIcon").toBool());
    }
    // Longer than the 250 ms a frame lasts at 4 frames a second, so the animated tiles have had
    // time to step on.
    QTest::qWait(300);
    screenshot(&window, "giphy_tiles_animated");

    // Hidden, a tile lets its frames go; shown again it has them back.
    auto *still = window.findChildren<MovieLabel *>().last();
    still->hide();
    EXPECT_EQ(still->frameCount(), 0);
    still->show();
    EXPECT_EQ(still->frameCount(), 1) << "a still picture comes back without a timer";
}

TEST(GiphyTile, AFailedOrMissingPreviewShowsTheDefaultPictureAndOnlyTheFailureIsReported)
{
    QWidget window;
    auto *tile = new MovieLabel(&window);
    QSignalSpy errors(tile, &MovieLabel::DownLoadError);
    TaskResponData failed = previewOf(*tile, {}, {10, 10});
    failed.resultCode = 1;
    tile->downloadCallback(failed);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(tile->property("useDefaultIcon").toBool());
    tile->downloadCallback(previewOf(*tile, "/nonexistent/file.gif", {10, 10}));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(tile->frameCount(), 0);
    TaskResponData other = failed;
    // The result still says failed, but its requester is not this tile's address, so the tile must
    // ignore it and the error count stays at one.
    other.taskData.requester = 12345;
    tile->downloadCallback(other);
    EXPECT_EQ(errors.size(), 1) << "another tile's result";
}

TEST(GiphyFill, TheVisibleAreaAndOneMoreRowAreAskedForInPiecesOfAtMost24)
{
    struct Case
    {
        QSize content;
        int have;
        QList<QPair<int, int>> requests; // (limit, offset)
    };
    // For 296x700 there are 3 columns and 8 rows; with the extra row that is 3 * 9 = 27 items,
    // asked for as 24 from 0 and 3 from 24. With 24 already there only the last 3 are missing, and
    // with 27 nothing is. The last case starts at 10 and ends at 178 + 14 = 192.
    const Case cases[] = {
        {{296, 700}, 0, {{24, 0}, {3, 24}}},
        {{296, 700}, 24, {{3, 24}}},
        {{296, 700}, 27, {}},
        {{380, 480}, 0, {{24, 0}}},
        {{1400, 1000}, 10, {{24, 10}, {24, 34}, {24, 58}, {24, 82}, {24, 106}, {24, 130}, {24, 154}, {14, 178}}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.content.width() << "x" << c.content.height() << " from " << c.have);
        int rows = 0;
        int columns = 0;
        VEXGiphyStickerView::GetItemCountToFillContent(c.content, 17, 19, rows, columns);
        EXPECT_EQ(VEXGiphyStickerView::splitRequests(c.have, columns * (rows + 1)), c.requests);
    }
    int rows = 0;
    int columns = 0;
    // The returned count covers the rounded-up rows alone, 8 * 3 = 24; the caller adds the extra
    // row, as the loop above does.
    EXPECT_EQ(VEXGiphyStickerView::GetItemCountToFillContent({296, 700}, 17, 19, rows, columns), 24);
    EXPECT_EQ(rows, 8) << "7.64 rounds up";
    EXPECT_EQ(columns, 3);
}

} // namespace
