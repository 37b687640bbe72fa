// The schedule and search combo boxes in a window under Xvfb, driven by mouse
// and keys: count-downs that tick, the drop-down's size and keys, thumbnails
// and icons fetched once from a loopback server, and a search that asks once
// per burst of keys and drops late answers.
#include <VEXAPICommon.h>
#include <VEXDateFormate.h>
#include <facebook/VEXFacebookGameLineEdit.h>
#include <VEXImageStatic.h>
#include <VEXRazeInfoSearchListWidget.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxItem.h>
#include <VEXScheduleComboxMenu.h>
#include <VEXSearchCombobox.h>

#include <liblog.h>
#include <vex-http-client.h>
#include <vex-stand-in-server.h>
#include <vex-studio-screenshot.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using vex::test::Reply;
using vex::test::saveScreenScreenshot;
using vex::test::saveScreenshot;
using vex::test::StandInServer;

namespace {

// Encodes a 40 x 40 picture of one colour in memory, for the server's image routes. The buffer
// writes into bytes, which is declared first and so outlives it.
QByteArray pngBytes(QColor colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Without a title the entry is called "Broadcast " and its id. The count-down stays unset, so the
// fixed time text is what its row shows as detail.
VEXScheComboxItemData entry(const QString &id, int type, const QString &title = QString())
{
    VEXScheComboxItemData data;
    data.id = id;
    data.type = type;
    data.title = title.isEmpty() ? QStringLiteral("Broadcast ") + id : title;
    data.timeText = QStringLiteral("12/31 09:00 PM");
    return data;
}

// The start is relative to the moment of the call, so the text shown can be one second lower by
// the time a test reads it.
VEXScheComboxItemData countingDown(const QString &id, int64_t secondsAhead)
{
    VEXScheComboxItemData data = entry(id, VEXScheItemScheduled);
    data.countdown = true;
    data.startTimeStamp = VEXDateFormate::getNowTimeStamp() + secondsAhead;
    return data;
}

// Marks the entry as past instead of upcoming, which makes its end time count. The time left is
// 600 less the seconds ago: 599 ago leaves one second.
VEXScheComboxItemData recentlyStreamed(const QString &id, int64_t secondsAgo)
{
    VEXScheComboxItemData data = entry(id, VEXScheItemScheduled);
    data.countdown = true;
    data.isUpcoming = false;
    data.endTimeStamp = VEXDateFormate::getNowTimeStamp() - secondsAgo;
    return data;
}

// The callers use the result without a test, so the row must exist and must contain a label of
// that name.
QLabel *label(QWidget *row, const char *name)
{
    return row->findChild<QLabel *>(QString::fromLatin1(name));
}

// Gives each test a new window, with the schedule box above the search box, and its own loopback
// server. The log and the HTTP client are started once for the whole suite and taken down in
// reverse order.
class KitBoxes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "kit-boxes");
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.route("GET", "/thumb.png",
                     Reply::withStatus(200, pngBytes(Qt::green)).header("Content-Type", "image/png"));
        server.route("GET", "/gone.png", Reply::withStatus(404, "gone"));
        // Together the routes cover a good picture, a missing one and a reply that stalls after
        // its headers.
        server.route(
            "GET", "/cut.png",
            Reply::withStatus(200, pngBytes(Qt::blue)).header("Content-Type", "image/png").stalledAfterHeaders(30));
        // Large enough to leave the lower right corner free: tests use the point (590, 690) as a
        // place off both boxes.
        window.resize(600, 700);
        auto *layout = new QVBoxLayout(&window);
        combo = new VEXScheduleCombox(&window);
        combo->setFixedSize(300, 40);
        search = new VEXSearchCombobox(&window);
        search->setFixedWidth(360);
        layout->addWidget(combo);
        layout->addWidget(search);
        layout->addStretch();
        window.show();
        // Keyboard focus goes to widgets of the active window, and several tests wait for
        // hasFocus().
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // A menu left open by a test is closed while its box and window still exist.
    void TearDown() override { combo->setMenuHideIfNeed(); }

    QListWidget *list() const { return combo->listWidget(); }
    // Null when the list item carries no widget of this type.
    VEXScheduleComboxItem *row(int index) const
    {
        return qobject_cast<VEXScheduleComboxItem *>(list()->itemWidget(list()->item(index)));
    }
    QString url(const char *path) const { return server.url(QString::fromLatin1(path)).toString(); }
    // Counts the requests the server received for one path. A comparison that holds adds 1,
    // another adds 0.
    int requestsFor(const char *path) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == QByteArray(path);
        return count;
    }

    // Declared before the window and therefore destroyed after it, so the widgets are gone before
    // the server that their downloads use.
    StandInServer server;
    QWidget window;
    // Owned by the window as its child, like the search box below; the fixture does not delete
    // them.
    VEXScheduleCombox *combo = nullptr;
    VEXSearchCombobox *search = nullptr;
};

TEST_F(KitBoxes, PressShowsLoadingThenTheEntriesAndAClickReportsTheId)
{
    // As the dialogs do: a loading row at once, the schedules when they come.
    QObject::connect(combo, &QPushButton::pressed, combo, [this] {
        // A press while the menu is open must not replace the rows, so the loading row is filled
        // in only while the menu is hidden.
        if (!combo->getMenuHide())
            return;
        VEXScheComboxItemData loading = entry(QString(), VEXScheItemLoading, QStringLiteral("Loading schedules"));
        loading.timeText.clear();
        combo->showScheduleMenu({loading});
    });
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo->menu()->isVisible(); }, 3000));
    ASSERT_EQ(list()->count(), 1);
    EXPECT_TRUE(label(row(0), "imgLabel")->property("loading").toBool());
    EXPECT_EQ(combo->property("type").toString(), QStringLiteral("Ty_On"));
    saveScreenScreenshot(QStringLiteral("kit_schedule_loading"));

    std::vector<VEXScheComboxItemData> items;
    // 599 seconds is just inside the ten-minute window, so this row counts down while the other
    // five show their fixed time.
    items.push_back(countingDown(QStringLiteral("b-1"), 599));
    for (int i = 2; i <= 6; ++i)
        items.push_back(entry(QStringLiteral("b-%1").arg(i), VEXScheItemScheduled));
    combo->showScheduleMenu(items);
    ASSERT_EQ(list()->count(), 6);
    // A row is 70 high and the menu adds 2. Six entries still give 5 * 70 + 2 = 352, because at
    // most five rows are visible; the sixth is reached with the scroll bar.
    EXPECT_EQ(combo->menu()->height(), 352);
    EXPECT_TRUE(list()->verticalScrollBar()->isEnabled());
    EXPECT_EQ(list()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QLabel *detail = label(row(0), "detailLabel");
    const QString first = detail->text();
    // 599 seconds are 9 minutes and 59 seconds. The second value allows for one second passing
    // between the fill and the reading.
    EXPECT_TRUE(first == QStringLiteral("09:59 left") || first == QStringLiteral("09:58 left")) << first.toStdString();
    // The tick comes once a second, so 2500 ms leave room for two of them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->text() != first; }, 2500)) << "the count-down ticks";
    EXPECT_TRUE(detail->text().endsWith(QStringLiteral(" left")));
    saveScreenScreenshot(QStringLiteral("kit_schedule_entries"));

    QSignalSpy clicked(combo, &VEXScheduleCombox::menuItemClicked);
    // Index 2 is the entry b-3, as the ids start at 1. The row is scrolled into view first, since
    // a click outside the visible part would miss it.
    list()->scrollToItem(list()->item(2));
    const QRect third = list()->visualItemRect(list()->item(2));
    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toString(), QStringLiteral("b-3"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return combo->getMenuHide(); }, 2000));

    // Five rows fit without a scroll bar.
    items.pop_back();
    // The height stays at 352, so the scroll bar's policy and state are what tell five rows from
    // six.
    combo->showScheduleMenu(items);
    EXPECT_EQ(combo->menu()->height(), 352);
    EXPECT_FALSE(list()->verticalScrollBar()->isEnabled());
    EXPECT_EQ(list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The menu filters only its own events: the list keeps its own keys (the arrows move its row) and
// a key it leaves reaches the menu, which keeps it.
TEST_F(KitBoxes, TheListKeepsItsOwnKeysAndWhatItLeavesStaysInTheMenu)
{
    QObject::connect(combo, &QPushButton::pressed, combo, [&] {
        combo->showScheduleMenu({entry(QStringLiteral("a"), VEXScheItemScheduled),
                                 entry(QStringLiteral("b"), VEXScheItemScheduled),
                                 entry(QStringLiteral("c"), VEXScheItemScheduled)});
    });
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo->menu()->isVisible(); }, 3000));
    QSignalSpy clicked(combo, &VEXScheduleCombox::menuItemClicked);
    // Sets a known start, from which each Down key must move exactly one row.
    list()->setCurrentRow(0);
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 1) << "the arrow moved the list's row";
    // Sent to the viewport this time, and the row must move from 1 to 2 all the same.
    QTest::keyClick(list()->viewport(), Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 2);
    saveScreenScreenshot(QStringLiteral("kit_schedule_arrow_keys"));
    QTest::keyClick(list(), Qt::Key_Escape);
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // close the time to show.
    QTest::qWait(200);
    EXPECT_TRUE(combo->menu()->isVisible()) << "the menu keeps the Escape the list leaves";
    EXPECT_TRUE(clicked.isEmpty());
}

TEST_F(KitBoxes, KeysKeepTheMenuOpenAndAPressOnTheButtonClosesIt)
{
    // Counts the presses that reach the button, which tells a menu that stayed closed from one
    // that was closed and opened again.
    int opened = 0;
    QObject::connect(combo, &QPushButton::pressed, combo, [&] {
        ++opened;
        combo->showScheduleMenu({entry(QStringLiteral("a"), VEXScheItemScheduled)});
    });
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo->menu()->isVisible(); }, 3000));
    // The key goes to the menu itself and then to the list's viewport, as both could be where a
    // user's key arrives.
    QTest::keyClick(combo->menu(), Qt::Key_Escape);
    QTest::keyClick(list()->viewport(), Qt::Key_Escape);
    QTest::qWait(200);
    EXPECT_TRUE(combo->menu()->isVisible()) << "Escape leaves the menu open";

    // The press on the button reaches the open popup: it closes it, and no new press opens it again.
    const QPoint onButton = combo->mapToGlobal(combo->rect().center());
    // While a popup is open, Qt delivers mouse events to it even when they fall outside. The test
    // does the same by sending the click to the menu, with the button's centre converted to the
    // menu's coordinates.
    QTest::mouseClick(combo->menu(), Qt::LeftButton, {}, combo->menu()->mapFromGlobal(onButton));
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo->getMenuHide(); }, 2000));
    QTest::qWait(200);
    EXPECT_TRUE(combo->getMenuHide());
    // Still 1: the press that closed the menu was not passed on to the button.
    EXPECT_EQ(opened, 1);

    // Return with the pointer off the rows closes it.
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo->menu()->isVisible(); }, 3000));
    QCursor::setPos(window.mapToGlobal(QPoint(590, 690)));
    QTest::keyClick(combo->menu(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return combo->getMenuHide(); }, 2000));
}

TEST_F(KitBoxes, DetailTimesAndWhatAFillShows)
{
    struct Case
    {
        VEXScheComboxItemData data;
        QString text;
        bool expired;
    };
    // The same text that entry() sets. Where a case expects it, no count-down applies and the
    // given time is shown.
    const QString fixed = QStringLiteral("12/31 09:00 PM");
    // The edges of the ten-minute window: a start 600 seconds ahead is not counted down yet, 1
    // second ahead shows 00:01, and a start that is now or past shows the fixed text. After a
    // live, 599 seconds ago leaves 600 - 599 = 1 second, while 600 ago leaves 0 and counts as
    // expired.
    const Case cases[] = {
        {countingDown(QStringLiteral("u600"), 600), fixed, false},
        {countingDown(QStringLiteral("u1"), 1), QStringLiteral("00:01 left"), false},
        {countingDown(QStringLiteral("u0"), 0), fixed, false},
        {countingDown(QStringLiteral("past"), -30), fixed, false},
        {recentlyStreamed(QStringLiteral("r599"), 599), QStringLiteral("00:01"), false},
        {recentlyStreamed(QStringLiteral("r600"), 600), QStringLiteral("00:00"), true},
        {entry(QStringLiteral("plain"), VEXScheItemScheduled), fixed, false},
    };
    for (const Case &c : cases) {
        bool expired = false;
        // The text is the return value and the expiry comes back through the second argument, so
        // both are checked from one call.
        const QString text = VEXScheduleComboxMenu::getDetailTime(c.data, expired);
        EXPECT_EQ(expired, c.expired) << c.data.id.toStdString();
        // The resume window's text is a translation around the time left.
        if (c.data.isUpcoming) {
            EXPECT_EQ(text, c.text) << c.data.id.toStdString();
        }
    }
    EXPECT_EQ(VEXScheduleComboxMenu::formateTheLeftTime(599), QStringLiteral("09:59"));

    // Only expired entries and a hint: the hint alone; a hint never beside others.
    VEXScheComboxItemData hint = entry(QStringLiteral("hint"), VEXScheItemEmptyHint, QStringLiteral("New"));
    hint.timeText = QStringLiteral("No scheduled lives");
    // An end 700 seconds ago is outside the window of 600, so this entry is dropped during the
    // fill and only the hint is left to show.
    combo->showScheduleMenu({recentlyStreamed(QStringLiteral("x"), 700), hint});
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(label(row(0), "detailLabel")->text(), hint.timeText);
    // One row of 70 and the menu's 2.
    EXPECT_EQ(combo->menu()->height(), 72);
    QSignalSpy clicked(combo, &VEXScheduleCombox::menuItemClicked);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    // Unlike a header, a hint is a row that can be chosen, and its click reports its id.
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toString(), QStringLiteral("hint"));

    combo->showScheduleMenu({entry(QStringLiteral("h"), VEXScheItemHeader), entry(QStringLiteral("n"), 0), hint});
    // Three entries give two rows: the hint is left out because the header and the New entry are
    // there.
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(row(0)->findChild<QWidget *>(QStringLiteral("bgWidget"))->property("status").toString(),
              QStringLiteral("header"));
    EXPECT_TRUE(label(row(1), "detailLabel")->isHidden()) << "the New entry has no detail";
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    // The spy was not cleared, so the 1 is the earlier click on the hint and the header added
    // nothing.
    EXPECT_EQ(clicked.size(), 1) << "a header reports nothing";

    // An empty list gives an empty menu 2 px high.
    combo->showScheduleMenu({});
    EXPECT_EQ(combo->menu()->height(), 2);
}

TEST_F(KitBoxes, ExpiringRowsAreReportedOncePerTick)
{
    QSignalSpy expired(combo, &VEXScheduleCombox::menuItemExpired);
    // Still inside its window at the fill, out of it a second later.
    VEXScheComboxItemData ending = recentlyStreamed(QStringLiteral("ending"), 599);
    combo->showScheduleMenu({ending, entry(QStringLiteral("other"), VEXScheItemScheduled)});
    ASSERT_EQ(list()->count(), 2);
    ASSERT_TRUE(expired.wait(3000));
    // Read as soon as the wait ends, so it covers the first reporting tick: of the two rows only
    // one has expired, and one signal is expected.
    EXPECT_EQ(expired.size(), 1);
    EXPECT_EQ(list()->count(), 2) << "rows stay until the next fill";
}

TEST_F(KitBoxes, ButtonTitleElidesAndCountsDown)
{
    // 120 wide letters are longer than the title's space in any usual font, so the text has to be
    // shortened.
    const QString longTitle(120, QLatin1Char('W'));
    combo->setupButton(longTitle, QString());
    auto *title = combo->findChild<QLabel *>(QStringLiteral("scheduletTitleLabel"));
    // The expected text is computed with the label's own font metrics, so the check does not
    // depend on the fonts installed. Without a detail text the title may use 245 pixels.
    EXPECT_EQ(title->text(), title->fontMetrics().elidedText(longTitle, Qt::ElideRight, 245));
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), 245);

    // For this value of the property the title and the detail share a width of 202 pixels.
    combo->setProperty("platform", QStringLiteral("OrbinVudizara"));
    combo->setupButton(longTitle, QStringLiteral("05/01 10:00 AM"), true);
    auto *detail = combo->findChild<QLabel *>(QStringLiteral("scheduletDetailLabel"));
    // The detail keeps its full width and the title gets the rest: a detail 100 pixels wide would
    // leave 102.
    const int available = 202 - detail->fontMetrics().horizontalAdvance(detail->text());
    EXPECT_EQ(title->text(), title->fontMetrics().elidedText(longTitle, Qt::ElideRight, available));
    EXPECT_FALSE(combo->findChild<QLabel *>(QStringLiteral("scheduleIconLabel"))->isHidden());
    // An invalid QVariant removes the dynamic property, so the steps below run without a platform
    // set.
    combo->setProperty("platform", QVariant());

    // 120 seconds ahead lies inside the ten-minute window, so the button starts its own timer. The
    // entry without a count-down set further down must stop it again.
    combo->setupButton(countingDown(QStringLiteral("soon"), 120));
    EXPECT_TRUE(combo->isTimerRunning());
    const QString before = detail->text();
    EXPECT_TRUE(before.endsWith(QStringLiteral(" left")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->text() != before; }, 2500));
    combo->setupButton(entry(QStringLiteral("fixed"), 0));
    EXPECT_FALSE(combo->isTimerRunning());

    combo->setButtonEnable(false);
    EXPECT_EQ(combo->property("type").toString(), QStringLiteral("Ty_Disabled"));
    // A style asked for while the button is disabled has no effect, and enabling it below leads to
    // the normal style, not to the hover that was asked for in between.
    combo->updateStyle(VEXScheduleCombox::Ty_Hover);
    EXPECT_EQ(combo->property("type").toString(), QStringLiteral("Ty_Disabled"));
    combo->setButtonEnable(true);
    EXPECT_EQ(combo->property("type").toString(), QStringLiteral("Ty_Normal"));
    saveScreenshot(&window, QStringLiteral("kit_schedule_button"));
}

TEST_F(KitBoxes, ThumbnailsAreFetchedOnceAndFailuresShowTheDefault)
{
    VEXScheComboxItemData first = entry(QStringLiteral("t1"), VEXScheItemScheduled);
    first.imgUrl = url("/thumb.png");
    VEXScheComboxItemData failed = entry(QStringLiteral("t2"), VEXScheItemScheduled);
    failed.imgUrl = url("/gone.png");
    VEXScheComboxItemData truncated = entry(QStringLiteral("t3"), VEXScheItemScheduled);
    truncated.imgUrl = url("/cut.png");
    // The order matters for the checks: row 0 gets the good picture, row 1 the missing one and row
    // 2 the stalled one.
    combo->showScheduleMenu({first, failed, truncated});
    QLabel *thumb = label(row(0), "imgLabel");
    // A path in the shared image map is the sign that the download has succeeded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !VEXImageStatic::instance()->path(first.imgUrl).isEmpty(); }, 10000));
    EXPECT_NE(thumb->property("thumbnailPath").toString(), QStringLiteral(":/images/img-kasto-profile.svg"));
    // The missing picture must be requested exactly once. For the stalled one the test also
    // accepts repeated requests.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/gone.png") == 1 && requestsFor("/cut.png") >= 1; }, 5000));
    // The server has seen the requests, but the failures still have to reach the rows; the pause
    // gives a wrong change of picture time to appear.
    QTest::qWait(500);
    EXPECT_EQ(label(row(1), "imgLabel")->property("thumbnailPath").toString(),
              QStringLiteral(":/images/img-kasto-profile.svg"));
    // A failure leaves no path in the map, so it cannot be taken for a stored picture.
    EXPECT_TRUE(VEXImageStatic::instance()->path(failed.imgUrl).isEmpty());
    saveScreenScreenshot(QStringLiteral("kit_schedule_thumbnails"));

    // Later rows with the same picture take it from the map without a request.
    combo->showScheduleMenu({first, first});
    QTest::qWait(300);
    // The single request is the one from the first fill; the pause before it gives a second
    // request time to arrive.
    EXPECT_EQ(requestsFor("/thumb.png"), 1);
    EXPECT_EQ(label(row(1), "imgLabel")->property("thumbnailPath").toString(),
              VEXImageStatic::instance()->path(first.imgUrl));
}

TEST_F(KitBoxes, LoadingRowsShareOneFrameCounter)
{
    VEXScheComboxItemData loading = entry(QString(), VEXScheItemLoading);
    combo->showScheduleMenu({loading, loading});
    // Both frames are read directly after the fill, before the frame timer can move them on.
    const int a = label(row(0), "imgLabel")->property("frame").toInt();
    const int b = label(row(1), "imgLabel")->property("frame").toInt();
    // The frames run from 1 to 8 and start over: after 3 comes 3 % 8 + 1 = 4, and after 8 comes 8
    // % 8 + 1 = 1.
    EXPECT_EQ(b, a % 8 + 1) << "the second row took the next frame";
}

TEST_F(KitBoxes, ABurstOfKeysSearchesOnceAndLateAnswersAreDropped)
{
    search->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return search->hasFocus(); }, 2000));
    QStringList asked;
    QObject::connect(search, &VEXSearchCombobox::startSearchText, search,
                     [&](const QWidget *, const QString &keyword) { asked.append(keyword); });
    // The pauses of 100 ms between the three bursts are shorter than the search delay of 300 ms,
    // so each burst must restart the delay instead of letting it run out.
    QTest::keyClicks(search, QStringLiteral("min"));
    QTest::qWait(100);
    QTest::keyClicks(search, QStringLiteral("e"));
    QTest::qWait(100);
    QTest::keyClicks(search, QStringLiteral("craft"));
    // 150 ms after the last key the delay is still running, which the next check relies on.
    QTest::qWait(150);
    EXPECT_TRUE(asked.isEmpty()) << "no search before the pause";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 2000));
    // Longer than one delay, so that a second search would show up in the list of keywords.
    QTest::qWait(400);
    EXPECT_EQ(asked, QStringList{QStringLiteral("minecraft")});

    // The answer of an earlier text is dropped; the current one fills the list.
    search->receiveSearchData({VEXSearchData(QStringLiteral("9"), QStringLiteral("Mine"))}, QStringLiteral("mine"));
    ASSERT_NE(search->listWidget(), nullptr);
    EXPECT_FALSE(search->listWidget()->isVisible());
    std::vector<VEXSearchData> eight;
    for (int i = 0; i < 8; ++i)
        eight.emplace_back(QString::number(i), QStringLiteral("Minecraft %1").arg(i), url("/thumb.png"));
    // An icon file left in the cache would satisfy the wait below without a download.
    QFile::remove(VEXAPICommon::getMd5ImagePath(url("/thumb.png")));
    search->receiveSearchData(eight, QStringLiteral("minecraft"));
    ASSERT_TRUE(search->listWidget()->isVisible());
    // A result row is 60 high, at most five show and the list adds 3: 5 * 60 + 3 = 303 for eight
    // results.
    EXPECT_EQ(search->listWidget()->height(), 303);
    EXPECT_EQ(search->listWidget()->count(), 8);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFile::exists(VEXAPICommon::getMd5ImagePath(url("/thumb.png"))); }, 10000));
    QTest::qWait(200);
    saveScreenshot(&window, QStringLiteral("kit_search_results"));
    // The eight rows share one icon address. The number of requests for it is not fixed here, only
    // that it does not grow once the file is in the cache.
    const int fetched = requestsFor("/thumb.png");
    EXPECT_GE(fetched, 1);
    // Icons come from the cache from now on.
    search->receiveSearchData(eight, QStringLiteral("minecraft"));
    QTest::qWait(300);
    EXPECT_EQ(requestsFor("/thumb.png"), fetched);

    // Picking a row keeps it and writes its name without a new search.
    QSignalSpy picked(search, &VEXSearchCombobox::itemSelect);
    QListWidget *results = search->listWidget();
    // Row 1 holds the result with id "1", because the ids count from 0 like the rows.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(1)).center());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(search->getSelectData().id, QStringLiteral("1"));
    EXPECT_EQ(search->text(), QStringLiteral("Minecraft 1"));
    EXPECT_FALSE(results->isVisible());
    // Longer than the search delay. The one search counted below is the typed one, so writing the
    // picked name into the box started none.
    QTest::qWait(400);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(KitBoxes, ListSizesMessagesClearingAndLimits)
{
    search->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return search->hasFocus(); }, 2000));
    // The answers below carry "abc" as their request. With any other text in the box they would be
    // dropped as late ones.
    QTest::keyClicks(search, QStringLiteral("abc"));
    QTest::qWait(50);
    struct Case
    {
        int results;
        QString message;
        int height;
        QString firstRow;
    };
    // Three results give 3 * 60 + 3 = 183. Without results one message row of 40 gives 43, and its
    // text is the passed message or, when that is empty, the default one, expected here as its
    // key.
    const Case cases[] = {
        {3, QString(), 183, QStringLiteral("Result 0")},
        {0, QString(), 43, QStringLiteral("facebook.liveinfo.game.empty.list")},
        {0, QStringLiteral("The search failed"), 43, QStringLiteral("The search failed")},
    };
    for (const Case &c : cases) {
        std::vector<VEXSearchData> list;
        for (int i = 0; i < c.results; ++i)
            list.emplace_back(QString::number(i), QStringLiteral("Result %1").arg(i));
        search->receiveSearchData(list, QStringLiteral("abc"), c.message);
        ASSERT_TRUE(search->listWidget()->isVisible());
        EXPECT_EQ(search->listWidget()->height(), c.height);
        EXPECT_EQ(search->listWidget()->item(0)->text(), c.firstRow);
    }
    // Picking the message row only resets the selection.
    QSignalSpy picked(search, &VEXSearchCombobox::itemSelect);
    QListWidget *results = search->listWidget();
    // The last case left only the message row in the list, so this click hits a row with no result
    // behind it.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_TRUE(search->getSelectData().id.isEmpty());

    // Clearing hides the list and cancels a pending search.
    QStringList asked;
    // Connected only now, so the keyword typed at the start of the test is not among those
    // recorded.
    QObject::connect(search, &VEXSearchCombobox::startSearchText, search,
                     [&](const QWidget *, const QString &keyword) { asked.append(keyword); });
    // Makes the text "abcd" and leaves a search pending, which the clear button has to cancel. The
    // answer after it carries the new text and so is shown.
    QTest::keyClicks(search, QStringLiteral("d"));
    search->receiveSearchData({VEXSearchData(QStringLiteral("1"), QStringLiteral("abcd"))}, QStringLiteral("abcd"));
    auto *clear = search->findChild<QPushButton *>(QStringLiteral("pushButtonClear"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clear->isVisible(); }, 1000));
    QTest::mouseClick(clear, Qt::LeftButton);
    // Longer than the 300 ms delay, so a search that was not cancelled would have been recorded.
    QTest::qWait(500);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(search->listWidget()->isVisible());
    EXPECT_EQ(search->listWidget()->count(), 0);
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(asked.isEmpty());

    // A set selection shows its name without a search; text stops at 100 characters.
    search->setSelectData(VEXSearchData(QStringLiteral("42"), QStringLiteral("Just Chatting")));
    QTest::qWait(400);
    EXPECT_EQ(search->getSelectData().id, QStringLiteral("42"));
    EXPECT_TRUE(asked.isEmpty());
    search->clear();
    // 120 keys are sent, and the box must ignore those after the hundredth.
    QTest::keyClicks(search, QString(120, QLatin1Char('x')));
    EXPECT_EQ(search->text().size(), 100);
}

TEST_F(KitBoxes, TheFirstFocusListsTheChoiceAndSearchesAtOnce)
{
    QStringList asked;
    QObject::connect(search, &VEXSearchCombobox::startSearchText, search,
                     [&](const QWidget *, const QString &keyword) { asked.append(keyword); });
    // Stores a choice before the box has had any focus, which is the state this test is about.
    search->setSelectData(VEXSearchData(QStringLiteral("42"), QStringLiteral("Just Chatting")));
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return search->hasFocus(); }, 2000));
    // The current choice is the only row while the first search runs; it is asked at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return search->listWidget()->isVisible(); }, 1000));
    EXPECT_EQ(search->listWidget()->count(), 1);
    EXPECT_EQ(search->listWidget()->item(0)->text(), QStringLiteral("Just Chatting"));
    // Checked without waiting for the search delay: the first focus asks straight away, and only
    // once.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Just Chatting")});
    // The request text equals the text of the box, so this answer replaces the single row of the
    // current choice.
    search->receiveSearchData({VEXSearchData(QStringLiteral("42"), QStringLiteral("Just Chatting")),
                               VEXSearchData(QStringLiteral("43"), QStringLiteral("Just Dance"))},
                              QStringLiteral("Just Chatting"));
    EXPECT_EQ(search->listWidget()->count(), 2);
    saveScreenshot(&window, QStringLiteral("kit_search_first_focus"));

    // A click elsewhere in the dialog hides the list and takes the focus.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(590, 690));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !search->listWidget()->isVisible(); }, 1000));
    EXPECT_FALSE(search->hasFocus());
    // The next focus reopens the stored results without a new search.
    search->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return search->listWidget()->isVisible(); }, 1000));
    EXPECT_EQ(search->listWidget()->count(), 2);
    // Longer than the search delay, so the count of 1 also rules out a delayed search.
    QTest::qWait(400);
    EXPECT_EQ(asked.size(), 1);
}

// The Facebook game box: every edit of a non-empty text asks for a search at
// once, an emptied text (typed or by the clear button) says so once; the clear
// button follows the text, and the focus stays in the box.
TEST_F(KitBoxes, TheGameBoxSearchesEveryNonEmptyTextAndReportsAClearedOne)
{
    // Added to the fixture's window, which owns it, so that moving the focus to the search box at
    // the end happens within one window.
    auto *games = new VEXFacebookGameLineEdit(&window);
    games->setObjectName(QStringLiteral("gameLineEdit"));
    games->setFixedSize(360, 40);
    window.layout()->addWidget(games);
    QTest::qWait(50);
    games->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([games] { return games->hasFocus(); }, 2000));
    // The state of the search button is visible only in the image its style sheet names, so the
    // test looks for the file name there.
    EXPECT_TRUE(games->searchButton()->styleSheet().contains("btn-search-on-normal.svg")) << "focused: the on image";
    EXPECT_FALSE(games->clearButton()->isVisible());
    QSignalSpy searched(games, &VEXFacebookGameLineEdit::searchKeyword);
    QSignalSpy cleared(games, &VEXFacebookGameLineEdit::clearText);

    // One user action and the signals it alone must cause: the searched texts in order, the number
    // of clear reports and whether the clear button shows afterwards.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        QStringList searches;
        int clears;
        bool clearShown;
    };
    // Each step starts from the text the one before left: "Min", "M", empty, two spaces, empty,
    // "Chess". Spaces count as text here and are searched untrimmed, and a text set from code is
    // searched as well, unlike a selection set in the search box.
    const Step steps[] = {
        {"three letters", [games] { QTest::keyClicks(games, QStringLiteral("Min")); }, {"M", "Mi", "Min"}, 0, true},
        {"back to one",
         [games] {
             QTest::keyClick(games, Qt::Key_Backspace);
             QTest::keyClick(games, Qt::Key_Backspace);
         },
         {"Mi", "M"},
         0,
         true},
        {"the last one deleted", [games] { QTest::keyClick(games, Qt::Key_Backspace); }, {}, 1, false},
        {"spaces only", [games] { QTest::keyClicks(games, QStringLiteral("  ")); }, {" ", "  "}, 0, true},
        {"the clear button", [games] { QTest::mouseClick(games->clearButton(), Qt::LeftButton); }, {}, 1, false},
        {"a set text", [games] { games->setText(QStringLiteral("Chess")); }, {"Chess"}, 0, true},
    };
    for (const Step &step : steps) {
        // Adds the step's name to the message of a failed check inside the loop.
        SCOPED_TRACE(step.name);
        // Emptied before the action, so each step is compared only with its own signals.
        searched.clear();
        cleared.clear();
        step.act();
        QStringList keywords;
        // as_const keeps the range-for from detaching the spy's list, which would copy it.
        for (const QList<QVariant> &signal : std::as_const(searched))
            keywords << signal.first().toString();
        EXPECT_EQ(keywords, step.searches);
        EXPECT_EQ(cleared.size(), step.clears);
        EXPECT_EQ(games->clearButton()->isVisible(), step.clearShown);
        EXPECT_TRUE(games->hasFocus()) << "the buttons take no focus";
    }
    vex::test::saveScreenshot(&window, QStringLiteral("kit_game_box"));
    // Moving the focus to another box must bring back the search button's image for the unfocused
    // state.
    search->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([games] { return !games->hasFocus(); }, 2000));
    EXPECT_TRUE(games->searchButton()->styleSheet().contains("btn-search-normal.svg"));
}

} // namespace
