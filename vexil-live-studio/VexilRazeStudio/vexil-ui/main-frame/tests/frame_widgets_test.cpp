// The main frame's small widgets, driven as the frame and a user drive them:
// the alert badge, the toast popup, the raze-message list and its links, the
// timer badges, the preview titles, the side-bar windows and the menu rows.
#include <vex-studio-screenshot.h>
#include <VEXLivingMsgView.h>
#include <VEXNewIconActionWidget.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXSideBarDialogView.h>
#include <VEXTimerDisplay.h>
#include <VEXToastButton.h>
#include <VEXToastMsgPopup.h>
#include <vex-safe-links.h>

#include <RIRApp.h>

#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimerEvent>
#include <QUrl>

namespace {

// Prefixes each picture's name with "main-frame-", so "titles-live-and-recording" is saved as
// "main-frame-titles-live-and-recording". The inner call is qualified with vex::test because the
// unqualified name would find this function.
void saveScreenshot(QWidget *widget, const char *name)
{
    vex::test::saveScreenshot(widget, QStringLiteral("main-frame-%1").arg(QLatin1String(name)));
}

// Receives what the program hands to the desktop to open, for every scheme a link may carry.
class OpenedLinks : public QObject
{
    Q_OBJECT
public:
    OpenedLinks()
    {
        for (const char *scheme : {"http", "https", "file", "javascript", "ftp", "data"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // URL handlers are process-wide, so they are taken down with the object and later tests start
    // without them. The list of schemes has to match the one in the constructor.
    ~OpenedLinks() override
    {
        for (const char *scheme : {"http", "https", "file", "javascript", "ftp", "data"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList urls;

public slots:
    // Keeps the address as QUrl writes it, which may differ from the original spelling, for
    // example in the case of the scheme and host.
    void open(const QUrl &url) { urls.append(url.toString()); }
};

// A global configuration of the test's own, in a file of the test's home.
struct GlobalConfig
{
    // The counter gives each instance in a run its own file, and a file left under that name by an
    // earlier run is removed first. Create this object before any widget that reads or writes the
    // global configuration.
    GlobalConfig()
    {
        path = QDir::home().filePath(QStringLiteral("global-%1.ini").arg(++counter));
        QFile::remove(path);
        config = config_create(path.toUtf8().constData());
        SetGlobalConfig(config);
    }
    // The global pointer is cleared before the configuration is closed, so it does not point at a
    // closed one. Widgets that store something on destruction must be declared after this object,
    // so that they are destroyed first.
    ~GlobalConfig()
    {
        SetGlobalConfig(nullptr);
        config_close(config);
    }
    QString path;
    config_t *config = nullptr;
    static inline int counter = 0;
};

// Delivers the clock's timer events directly, so the tests need not wait for real time. One tick
// counts as half a second: 7 ticks read as 00:00:03. The display must be counting, since the event
// carries the id of its running timer.
void tick(VEXTimerDisplay &display, int times)
{
    for (int i = 0; i < times; ++i) {
        QTimerEvent event(display.clockTimerId());
        QCoreApplication::sendEvent(&display, &event);
    }
}

} // namespace

TEST(ToastButton, TheBadgeShowsTheCountUpToNinePlus)
{
    VEXToastButton button;
    // The form's own size and title until a layout places it.
    EXPECT_EQ(button.size(), QSize(158, 141));
    EXPECT_EQ(button.windowTitle(), QStringLiteral("Form"));
    // A width of 41 puts the centre at 20.5, which is what the expected badge position of 22 below
    // is measured against.
    button.setFixedSize(41, 30);
    struct Case
    {
        int num;
        bool visible;
        QString text;
        bool maxNum;
    };
    // 8 and 9 lie on either side of the switch to "9+", and zero and a negative count both hide
    // the badge. 120 shows that larger counts keep the same text.
    const Case cases[] = {
        {0, false, {}, false}, {-3, false, {}, false}, {1, true, "1", false},
        {8, true, "8", false}, {9, true, "9+", true},  {120, true, "9+", true},
    };
    // isVisible() is true only when the parents are shown too, so the badge checks need the button
    // on screen.
    button.show();
    for (const Case &c : cases) {
        button.setNum(c.num);
        EXPECT_EQ(button.num(), c.num);
        EXPECT_EQ(button.numLabel()->isVisible(), c.visible) << c.num;
        if (!c.visible)
            continue;
        EXPECT_EQ(button.numLabel()->text(), c.text) << c.num;
        EXPECT_EQ(button.numLabel()->property("maxNum").toBool(), c.maxNum) << c.num;
        EXPECT_EQ(button.numLabel()->x(), 22) << "the badge sits just right of the centre";
    }
    // The count is still 120 from the last case. At 9 the two texts differ: the label reads "9+",
    // while getNumText() returns "9".
    EXPECT_EQ(button.getNumText(), "9+");
    button.setNum(9);
    EXPECT_EQ(button.getNumText(), "9");
}

TEST(ToastButton, APressOnItsMarginIsOneClick)
{
    VEXToastButton button;
    button.resize(60, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &VEXToastButton::clickButton);
    // Only a press is sent, without a release, so the signal has to come from the press itself.
    // The point is three pixels from the left edge, to hit the button's own margin.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 15));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(3, 15));
    EXPECT_EQ(clicks.count(), 1) << "only the left button clicks";
}

TEST(ToastPopup, TypesColourItAndAClickHidesIt)
{
    QWidget host;
    host.resize(600, 300);
    auto *popup = new VEXToastMsgPopup(&host);
    EXPECT_EQ(popup->size(), QSize(325, 70)) << "the form's height, at the fixed width";
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Form"));
    // A child created before its parent is shown would appear together with it. The explicit hide
    // keeps the popup out of host.show(), which the visibility check after the loop depends on.
    popup->hide();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    struct Case
    {
        int type;
        bool grey;
    };
    // Type 0 keeps what the previous message set.
    const Case cases[] = {{1, false}, {0, false}, {2, true}, {0, true}, {3, true}, {1, false}};
    // The order of the cases matters because one popup takes them all. Type 0 comes once after
    // type 1 and once after type 2, so it is seen keeping both states, and the final type 1 shows
    // that grey is cleared again.
    for (const Case &c : cases) {
        popup->showMsg(QStringLiteral("message of type %1").arg(c.type), c.type);
        EXPECT_EQ(popup->property("toastWaning").toBool(), c.grey) << c.type;
        EXPECT_TRUE(popup->isHideTimerActive()) << "each message starts the five seconds again";
    }
    EXPECT_EQ(popup->width(), 325);
    EXPECT_FALSE(popup->isVisible()) << "the frame shows the popup, not the popup itself";
    popup->show();
    QTest::mouseClick(popup, Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
}

TEST(MessageLinks, OnlyWebAddressesBecomeLinksAndOpen)
{
    struct Case
    {
        QString url;
        bool web;
    };
    const Case cases[] = {
        {"https://example.com/help", true},
        {"http://example.com/a?b=c", true},
        {"HTTPS://Example.com/", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(document.cookie)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"data:text/html,<b>x</b>", false},
        {"https://", false},
        {"example.com", false},
        {"", false},
    };
    OpenedLinks opened;
    for (const Case &c : cases) {
        EXPECT_EQ(vex::mainframe::isWebLink(c.url), c.web) << c.url.toStdString();
        // Emptied for each case, so the count below belongs to this address alone.
        opened.urls.clear();
        EXPECT_EQ(vex::mainframe::openWebLink(c.url), c.web) << c.url.toStdString();
        EXPECT_EQ(opened.urls.size(), c.web ? 1 : 0) << c.url.toStdString();
        // The message contains the address in every case, so a refused one gives no anchor because
        // of its scheme or form and not because nothing matched.
        const QString text = vex::mainframe::messageWithLink(QStringLiteral("See ") + c.url, c.url, "here");
        EXPECT_EQ(text.contains(QStringLiteral("<a href=")), c.web && !c.url.isEmpty()) << text.toStdString();
    }
}

TEST(MessageLinks, TheLinkedTextIsEscapedAndReplacesEveryOccurrence)
{
    const QString url = QStringLiteral("https://example.com/x");
    // The address is found in either case, and both anchors carry the address passed in, not the
    // spelling in the message. The newline has to come out as a line break because the result is
    // rich text.
    const QString text = vex::mainframe::messageWithLink(
        QStringLiteral("Open https://example.com/x\nor HTTPS://EXAMPLE.COM/X <b>now</b>"), url,
        QStringLiteral("<i>here</i>"));
    EXPECT_EQ(text.count(QStringLiteral("<a href=\"https://example.com/x\">")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<br/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;b&gt;now&lt;/b&gt;"))) << "the message stays text";
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;i&gt;here&lt;/i&gt;"))) << "so does the link text";
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));

    // An address that is not a web link is still replaced by the link text, but as plain words
    // without an anchor.
    const QString hostile = vex::mainframe::messageWithLink(QStringLiteral("x javascript:run() y"),
                                                            QStringLiteral("javascript:run()"), QStringLiteral("go"));
    EXPECT_EQ(hostile, QStringLiteral("x go y"));
    // The quote inside this address would end the href attribute if it were copied unescaped, and
    // the rest would then be read as markup.
    const QString quoted = vex::mainframe::messageWithLink(
        QStringLiteral("a https://e.com/\"><x> b"), QStringLiteral("https://e.com/\"><x>"), QStringLiteral("go"));
    EXPECT_FALSE(quoted.contains(QStringLiteral("\"><x>"))) << quoted.toStdString();
}

TEST(MessageLinks, ALabelOfAMessageOpensOnlyWebLinks)
{
    OpenedLinks opened;
    VEXLivingMsgItem item(QString(), 0, 1);
    item.setMsgInfo(QStringLiteral("<a href=\"javascript:alert(1)\">a</a> <a href=\"file:///etc/passwd\">b</a> "
                                   "<a href=\"https://example.com/\">c</a>"));
    // With openExternalLinks on, QLabel would open links itself and not emit linkActivated, so the
    // item's own check would be passed by.
    EXPECT_FALSE(item.messageLabel()->openExternalLinks());
    // Emitting the signal stands in for a click on each link. Three go in and only the web address
    // may reach the desktop.
    for (const char *link : {"javascript:alert(1)", "file:///etc/passwd", "https://example.com/"})
        emit item.messageLabel()->linkActivated(QString::fromLatin1(link));
    // Stops the test here if nothing was opened, because first() must not be called on an empty
    // list.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first(), "https://example.com/");

    VEXToastMsgPopup popup;
    EXPECT_FALSE(popup.openExternalLinks());
    emit popup.linkActivated(QStringLiteral("file:///etc/passwd"));
    // The list was not cleared, so the one entry is still the item's link and the popup has added
    // nothing.
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST(LivingMessages, AgesReadAsTheTableSays)
{
    struct Case
    {
        qint64 age;
        QString text;
    };
    // Ages are in milliseconds and the pairs sit on both sides of each limit. Units are rounded
    // down: 3599999 / 60000 is just under 60 and reads as 59 minutes. A time less than a minute
    // ahead still counts as just now, while a full minute ahead gives an empty text.
    const Case cases[] = {
        {0, "chat.note.time.justnow"},           {59999, "chat.note.time.justnow"},
        {-59999, "chat.note.time.justnow"},      {-60000, ""},
        {60000, "chat.note.time.1minute"},       {119999, "chat.note.time.1minute"},
        {120000, "2 chat.note.time.minutesago"}, {3599999, "59 chat.note.time.minutesago"},
        {3600000, "chat.note.time.1hour"},       {7199999, "chat.note.time.1hour"},
        {7200000, "2 chat.note.time.hoursago"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VEXLivingMsgItem::ageText(c.age), c.text) << c.age;
    VEXLivingMsgItem item(QStringLiteral("m"), 1000, 2);
    EXPECT_EQ(item.timeLabel()->text(), "chat.note.time.justnow");
    // The argument is the current time, not the age. The item dates from 1000, so its age is
    // 150000 ms, two and a half minutes, which reads as 2.
    item.updateTimeView(1000 + 150000);
    EXPECT_EQ(item.timeLabel()->text(), "2 chat.note.time.minutesago");
}

TEST(LivingMessages, EntriesStackNewestFirstAndClosingOnlyHides)
{
    // Declared before the view, which writes its showMode here and so must be destroyed first.
    GlobalConfig global;
    VEXDialogView::DialogInfo info{300, 400, 5, WindowConfigEnum::LivingMsgView};
    VEXLivingMsgView view(info);
    EXPECT_EQ(view.currentPage(), 0);
    // Clearing a list that is already empty must leave page 0 in place.
    view.clearMsgView();
    EXPECT_EQ(view.currentPage(), 0);
    view.addMsgItem(QStringLiteral("first"), 1, 1);
    view.addMsgItem(QStringLiteral("second"), 1, 3);
    EXPECT_EQ(view.messageCount(), 2);
    EXPECT_EQ(view.currentPage(), 0) << "the page changes at the next tick";
    // Makes the pending page change at once, so the test does not have to wait for the tick.
    view.initializeView();
    EXPECT_EQ(view.currentPage(), 1);
    // items() is in order of arrival: index 1 is "second", the entry added last with type 3,
    // although the view stacks the newest on top.
    EXPECT_EQ(view.items().at(1)->iconLabel()->property("type").toInt(), 3);

    view.setShow(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(config_get_bool(global.config, "LivingMsgView", "showMode"));
    saveScreenshot(&view, "raze-messages");
    QSignalSpy hidden(&view, &VEXLivingMsgView::hideSignal);
    // Closing has three effects checked here: the window hides, hideSignal is emitted once and the
    // stored showMode turns false.
    view.close();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(view.messageCount(), 2) << "closing keeps the entries";
    EXPECT_FALSE(config_get_bool(global.config, "LivingMsgView", "showMode"));

    // Unlike the change after adding, the return to page 0 takes effect without a tick.
    view.clearMsgView();
    EXPECT_EQ(view.messageCount(), 0);
    EXPECT_EQ(view.currentPage(), 0);
}

TEST(SideBarWindows, AFirstOpenDocksBesideTheFrameAndAStoredGeometryWins)
{
    GlobalConfig global;
    QWidget frame;
    frame.setGeometry(10, 10, 300, 200);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Has to be set before the first window is shown, because the window takes its starting place
    // from the main view.
    vex_set_main_view(&frame);
    VEXDialogView::DialogInfo info{200, 300, 5, WindowConfigEnum::GiphyStickersConfig};
    QByteArray stored;
    {
        VEXSideBarDialogView window(info);
        EXPECT_EQ(window.getConfigId(), "GiphyStickersConfig");
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The top right corner of the frame plus the gap of 5 from the dialog info. With the frame
        // at (10, 10), 300 wide and without decorations, that is (315, 10).
        const QPoint expected = frame.mapToGlobal(QPoint(frame.frameGeometry().width(), 0)) + QPoint(5, 0);
        EXPECT_EQ(window.geometry().topLeft(), expected);
        EXPECT_EQ(window.geometry().size(), QSize(200, 260)) << "the default height less 40";
        EXPECT_TRUE(config_get_bool(global.config, "GiphyStickersConfig", "showMode"));
        window.move(window.pos() + QPoint(20, 30));
        // Lets the events of the move be handled before the window is hidden.
        QTest::qWait(0);
        window.hide();
        EXPECT_FALSE(config_get_bool(global.config, "GiphyStickersConfig", "showMode"));
        frame.setProperty("isFirstShow", false);
    }
    // Read only after the inner scope has ended, since it is the window's destructor that writes
    // the geometry.
    stored = QByteArray(config_get_string(global.config, "GiphyStickersConfig", "geometry"));
    EXPECT_FALSE(stored.isEmpty()) << "destruction stores where the window was";
    {
        VEXSideBarDialogView window(info);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The stored value is base64 of what QWidget saves. Restoring it into a plain widget gives
        // the expected size by the same route, including any adjustment Qt makes for the screen.
        // Only the size is compared, not the position.
        QWidget probe;
        probe.restoreGeometry(QByteArray::fromBase64(stored));
        EXPECT_EQ(window.geometry().size(), probe.geometry().size());
    }
    // Put in place first, so that anything written by the window below would show up as a change.
    config_set_string(global.config, "BgmConfig", "geometry", "");
    {
        VEXSideBarDialogView never({300, 400, 5, WindowConfigEnum::BgmConfig});
    }
    EXPECT_STREQ(config_get_string(global.config, "BgmConfig", "geometry"), "")
        << "a never-shown window writes nothing";
    // The frame is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    vex_set_main_view(nullptr);
}

TEST(TimerDisplay, ClockTextsAndPauses)
{
    VEXTimerDisplay display(VEXTimerDisplay::Live, true);
    struct Case
    {
        unsigned seconds;
        const char *text;
    };
    // Hours do not wrap and may grow past two digits: 3725 is 1 x 3600 + 2 x 60 + 5, and 360000 is
    // exactly 100 hours.
    const Case cases[] = {{0, "00:00:00"},      {3725, "01:02:05"},    {61, "00:01:01"},
                          {359999, "99:59:59"}, {360000, "100:00:00"}, {3600 * 123 + 59, "123:00:59"}};
    for (const Case &c : cases)
        EXPECT_EQ(display.FormatTimeString(c.seconds), c.text) << c.seconds;

    display.Pause(true);
    EXPECT_FALSE(display.isPaused()) << "pausing an idle display changes nothing";
    EXPECT_EQ(display.timeLabel()->text(), "00:00:00");

    display.OnStatus(true);
    // tick() needs the id of a running timer, so there is no point in going on if the clock did
    // not start.
    ASSERT_TRUE(display.isCounting());
    EXPECT_EQ(display.titleLabel()->property("status").toString(), "true");
    EXPECT_EQ(display.timeLabel()->property("activate").toString(), "true");
    // Seven half seconds are 3.5 seconds, and the text shows whole seconds only.
    tick(display, 7);
    EXPECT_EQ(display.timeLabel()->text(), "00:00:03");
    // Together with the first 7 this makes 122 ticks, or 61 seconds.
    tick(display, 115);
    display.Pause(true);
    EXPECT_TRUE(display.isPaused());
    EXPECT_EQ(display.timeLabel()->text(), "00:01:01 (Paused)");
    display.Pause(false);
    // Two more ticks add one second to the 61 reached before the pause, so pausing kept the
    // elapsed time.
    tick(display, 2);
    EXPECT_EQ(display.timeLabel()->text(), "00:01:02");
    // Going off the air resets the clock to zero, whereas a pause keeps it.
    display.OnStatus(false);
    EXPECT_FALSE(display.isCounting());
    EXPECT_EQ(display.timeLabel()->text(), "00:00:00");
    EXPECT_EQ(display.elapsedSeconds(), 0.0f);

    // The second argument decides whether there is a time part. Without it timeLabel() is null, so
    // code that handles both kinds must check it.
    VEXTimerDisplay badge(VEXTimerDisplay::Record, false);
    badge.OnStatus(true);
    EXPECT_FALSE(badge.isCounting()) << "a badge without time has no clock";
    EXPECT_EQ(badge.timeLabel(), nullptr);
    EXPECT_EQ(badge.titleLabel()->text(), "REC");
    EXPECT_EQ(badge.titleLabel()->property("timerType").toString(), "TimerRecord");
    badge.OnEvents(VEXTimerDisplay::LiveEvent, true);
    badge.OnEvents(VEXTimerDisplay::StudioModeEvent, true);
    EXPECT_EQ(badge.titleLabel()->property("raze").toString(), "on");
    // Event 0 turns all three properties off, even though it is sent with true.
    badge.OnEvents(0, true);
    for (const char *property : {"raze", "record", "studio_mode"})
        EXPECT_EQ(badge.titleLabel()->property(property).toString(), "off") << property;
}

TEST(PreviewTitles, NamesFitAndBadgesFollowTheBroadcast)
{
    bool living = false, recording = false, rehearsal = false;
    // The titles ask for the state through these functions. The lambdas hold references, so
    // changing a flag changes the next answer, and each flag must be set before the matching
    // On...Status call. The order is rehearsal, recording, living, and a fourth that stays false.
    vex_set_broadcast_state_queries(
        {[&] { return rehearsal; }, [&] { return recording; }, [&] { return living; }, [] { return false; }});
    QWidget host;
    host.resize(900, 120);
    auto *layout = new QVBoxLayout(&host);
    auto *title = new VEXPreviewProgramTitle(false, &host);
    layout->addWidget(title);
    layout->addStretch(1);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Lets the layout settle, because how much of a name fits depends on the label's final width.
    QCoreApplication::processEvents();

    const QString longName = QStringLiteral("A very long scene name that does not fit into half of the strip at all, "
                                            "not even nearly, and goes on");
    title->setEditTitle(longName);
    QLabel *editScene = title->landscapeEdit()->sceneLabel();
    // 0x2026 is the single ellipsis character, not three dots. The tooltip carries the full name
    // only while the name is cut short, and is emptied when a short one fits.
    EXPECT_TRUE(editScene->text().endsWith(QChar(0x2026))) << editScene->text().toStdString();
    EXPECT_EQ(editScene->toolTip(), longName);
    title->setEditTitle(QStringLiteral("Main"));
    EXPECT_EQ(editScene->text(), "Main");
    EXPECT_TRUE(editScene->toolTip().isEmpty());

    title->OnPreviewSceneChanged(QStringLiteral("Programme"));
    EXPECT_EQ(title->landscapeRaze()->sceneName(), "Programme");
    EXPECT_EQ(title->landscapeEdit()->sceneName(), "Main") << "the edit title keeps its scene";

    VEXPreviewRazeLabel *live = title->landscapeRaze();
    // Returns the visibility of the live badge, the spacer and the record badge, in that order,
    // after pending events have been handled. The spacer is expected only when both badges show.
    const auto badges = [&] {
        QCoreApplication::processEvents();
        return std::tuple(live->liveDisplay()->isVisible(), live->spacer()->isVisible(),
                          live->recordDisplay()->isVisible());
    };
    // With nothing running, the live badge stands alone. Recording by itself replaces it, as the
    // next step shows.
    EXPECT_EQ(badges(), std::tuple(true, false, false));
    recording = true;
    title->OnRecordStatus(true);
    EXPECT_EQ(badges(), std::tuple(false, false, true)) << "recording alone shows the record badge";
    living = true;
    title->OnRazeStatus(true);
    EXPECT_EQ(badges(), std::tuple(true, true, true)) << "a broadcast during the recording adds the live badge";
    EXPECT_EQ(live->liveDisplay()->titleLabel()->text(), "RAZE");
    saveScreenshot(&host, "titles-live-and-recording");
    living = false;
    title->OnRazeStatus(false);
    EXPECT_EQ(badges(), std::tuple(false, false, true));
    // living is still false here, so the changed badge text comes from the rehearsal flag.
    rehearsal = true;
    title->OnRazeStatus(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(live->liveDisplay()->titleLabel()->text(), "Rehearsal");
    // The functions refer to local flags of this test, so they are replaced before those flags go
    // out of scope.
    vex_set_broadcast_state_queries({});
}

TEST(MenuRows, ADisabledRowIsGreyAndLetsNoPressThrough)
{
    VEXNewIconActionWidget row(QStringLiteral("Check for update"));
    // The getter starts at 8 while the layout's left margin is 12. The layout takes the text
    // margin once setTextMarginLeft() is called.
    EXPECT_EQ(row.getTextMarginLeft(), 8);
    EXPECT_EQ(row.rowLayout()->contentsMargins().left(), 12);
    row.setTextMarginLeft(20);
    EXPECT_EQ(row.rowLayout()->contentsMargins().left(), 20);
    // The row is never shown, so isVisible() would be false either way. isVisibleTo() tells
    // whether the badge would show together with the row.
    EXPECT_FALSE(row.badgeLabel()->isVisibleTo(&row));
    row.setBadgeVisible(true);
    EXPECT_TRUE(row.badgeLabel()->isVisibleTo(&row));

    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *inner = new VEXNewIconActionWidget(QStringLiteral("entry"), &host);
    layout->addWidget(inner);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Installed on the parent, it counts the presses that the row leaves unaccepted and Qt passes
    // upwards. Returning false lets each event continue as usual.
    struct PressCounter : QObject
    {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } counter;
    host.installEventFilter(&counter);
    inner->setItemDisabled(true);
    EXPECT_EQ(inner->titleLabel()->styleSheet(), "color:#666666");
    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(counter.presses, 0) << "a disabled row swallows the press";
    // Imitates the pointer moving onto the row, which must not change the grey of a disabled
    // entry.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(inner, &enter);
    EXPECT_EQ(inner->titleLabel()->styleSheet(), "color:#666666");
    inner->setItemDisabled(false);
    EXPECT_EQ(inner->titleLabel()->styleSheet(), "color:#ffffff");
    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(counter.presses, 1) << "an enabled row passes the press on to its parent";
}

#include "frame_widgets_test.moc"
