// The live-end summary's channel rows, built from channel-store records: the
// counts each platform shows, the handler's pairs of other platforms, the
// share and notice buttons, thousands separators, and share links that open
// only as web addresses.
#include <platform-test-support.h>

#include <IChannelHandler.h>
#include <RazeEnd-Summary-constants.h>
#include <VEXChannelDataAPI.h>
#include <VEXPushButtons.h>
#include <VEXRazeEndItem.h>
#include <channel-names.h>
#include <vex-studio-screenshot.h>
#include <vex_channel_const.h>

#include <vex-ui-pixmap.h>

#include <vex-ui-css.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace channel_data;

namespace {

// Stands in for the system browser while it lives: an address opened through QDesktopServices with
// one of these schemes lands in opened. The file and javascript schemes are taken as well, so that
// a link which must not open would be noticed here if it did.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlSink() override
    {
        // Must name the same schemes as the constructor; one left out would keep a handler on a
        // destroyed object.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    // Called by its name through Qt's meta-object, so it has to stay a slot that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// A platform outside the summary's own table, whose handler names its pairs.
class PairsHandler : public IChannelHandler
{
public:
    QString getPlatformName() const override { return QStringLiteral("Streamly"); }
    bool hasCountsForRazeEnd() const override { return true; }
    QList<QPair<QString, QPixmap>> getEndRazeViewList(const QVariantMap &record) override
    {
        // The first pair passes the viewers on as plain text and the row adds the separators: 1234
        // shows as 1,234. The second has a picture but no count.
        return {{record.value(g_viewers).toString(), QPixmap(15, 15)}, {QString(), QPixmap(15, 15)}};
    }
};

// Builds rows straight from records in the channel store, with no live behind them. A row finds
// its record by uuid, so rowFor stores the record before it makes the row, and TearDown empties
// the store for the next case.
class RazeEndRows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "raze-end");
        // Done before the first row is built, because a Streamly row gets its counts from this
        // handler.
        VEXChannelDataAPI::getInstance()->registerPlatformHandler(new PairsHandler);
    }

    void TearDown() override { VEXChannelDataAPI::getInstance()->clearAll(); }

    // The caller owns the row, which has no parent. The uuid, name, type and title set here
    // replace those in values. With RTMPType as the data type the record is a custom server's
    // instead of a platform's.
    std::unique_ptr<VEXRazeEndItem> rowFor(const QString &platform, QVariantMap values, int dataType = ChannelType)
    {
        const QString uuid = QStringLiteral("row-%1").arg(++made);
        values.insert(g_channelUUID, uuid);
        values.insert(g_channelName, platform);
        values.insert(g_data_type, dataType);
        values.insert(g_displayLine1, platform + QStringLiteral(" title"));
        VEXChannelDataAPI::getInstance()->setChannelData(uuid, values);
        auto row = std::make_unique<VEXRazeEndItem>(uuid, nullptr);
        // Sized and shown so that the children have a real layout; the share case measures its
        // text against the button's width.
        row->resize(660, 70);
        row->show();
        return row;
    }

    // Uses isHidden, which looks at the widget's own state, where isVisible would also need every
    // parent to be shown. A hidden statusWidget gives an empty list, whatever its labels hold.
    static QStringList shownCounts(VEXRazeEndItem *row)
    {
        QStringList counts;
        if (row->findChild<QWidget *>(QStringLiteral("statusWidget"))->isHidden())
            return counts;
        for (const char *name : {"statusLabel1", "statusLabel2", "statusLabel3"}) {
            auto *label = row->findChild<QLabel *>(QLatin1String(name));
            if (!label->isHidden())
                counts << label->text();
        }
        return counts;
    }

    static VEXImageTextButton *shareButton(VEXRazeEndItem *row)
    {
        return row->findChild<VEXImageTextButton *>(QStringLiteral("pushButton_share"));
    }

    // A row offers no share either when the whole status widget is hidden or when just the button
    // is disabled, so both are checked.
    static bool shareShown(VEXRazeEndItem *row)
    {
        return !row->findChild<QWidget *>(QStringLiteral("statusWidget"))->isHidden() && shareButton(row)->isEnabled();
    }

    // Numbers the uuids within a case. A new fixture starts again at row-1, which works because
    // TearDown has cleared the store.
    int made = 0;
};

} // namespace

TEST_F(RazeEndRows, EachPlatformShowsItsOwnCounts)
{
    // Each row gets all four counts, so the platform alone decides what shows: Facebook leaves out
    // the viewers and shows 56,000 and 7, while afreecaTV shows 250 from the total viewers.
    const QVariantMap counts{{g_viewers, "1234"}, {g_likes, "56000"}, {g_comments, "7"}, {g_totalViewers, "250"}};
    struct Case
    {
        const char *platform;
        QStringList shown;
        bool tip;
    };
    const Case cases[] = {
        {"YouTube", {"1,234", "56,000"}, false},
        {"Orbin Vudizara RAZE", {"1,234", "56,000"}, true},
        {"KASTO", {"1,234", "56,000", "7"}, false},
        {"ORBIN TV", {"1,234"}, false},
        {"afreecaTV", {"250"}, false},
        {"Facebook", {"56,000", "7"}, false},
        // The handler's second pair has no count: only the first shows.
        {"Streamly", {"1,234"}, false},
        // Neither in the table nor counted by a handler.
        {"Twitch", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform);
        auto row = rowFor(QString::fromLatin1(c.platform), counts);
        EXPECT_EQ(shownCounts(row.get()), c.shown);
        EXPECT_EQ(row->needShowTipView(), c.tip);
        // The row's answer to its callers and the widget the user sees have to agree.
        EXPECT_EQ(!row->findChild<QWidget *>(QStringLiteral("tipWidget"))->isHidden(), c.tip);
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("channelLabel"))->text(),
                  translatePlatformName(QString::fromLatin1(c.platform)));
        if (c.tip)
            vex::test::saveScreenshot(row.get(), QStringLiteral("raze-end-row-shopping"));
    }
}

TEST_F(RazeEndRows, FacebookCommentsTakeTheFacebookPictureUnlessTheRecordNamesOne)
{
    auto row = rowFor(QStringLiteral("Facebook"), {{g_likes, "1"}, {g_comments, "2"}});
    // The images are compared pixel by pixel, so this one has to be painted at the size the row
    // uses.
    const QImage facebook =
        vex_shared_paint_svg(QLatin1String(raze_end::kFacebookCommentsIcon), QSize(45, 45)).toImage();
    // Checked first because two null images compare equal, which would hide a missing picture.
    ASSERT_FALSE(facebook.isNull()) << "the picture is in the summary's resources";
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("statusImage3"))->pixmap().toImage(), facebook);

    // This record brings its own comments picture. The check proves only that the Facebook one
    // gave way, not which picture is drawn.
    auto named = rowFor(QStringLiteral("Facebook"), {{g_comments, "2"}, {g_commentsPix, g_defaultLikeIcon}});
    EXPECT_NE(named->findChild<QLabel *>(QStringLiteral("statusImage3"))->pixmap().toImage(), facebook);
}

TEST_F(RazeEndRows, RowsWithoutAPlatformRecordShowNoCountsNoShareAndNoNotice)
{
    // A custom server, a shopping-live name on a custom server, and a channel the store does not hold.
    auto custom = rowFor(QStringLiteral("Local ingest"), {{g_viewers, "9"}}, RTMPType);
    EXPECT_TRUE(shownCounts(custom.get()).isEmpty());
    EXPECT_FALSE(shareShown(custom.get()));
    // The name is a shopping live's but the type is not a platform's, and the type wins: no counts
    // and no notice.
    auto shopping = rowFor(QStringLiteral("Orbin Vudizara RAZE"), {{g_viewers, "9"}}, RTMPType);
    EXPECT_TRUE(shownCounts(shopping.get()).isEmpty());
    EXPECT_FALSE(shopping->needShowTipView());

    // This uuid was not stored, so the row falls back to "--" for both its platform and its title.
    VEXRazeEndItem gone(QStringLiteral("no-such-channel"), nullptr);
    gone.resize(660, 70);
    gone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gone));
    // Called once the row is on screen, because it elides to the current width; the short "--"
    // must come through whole.
    gone.setNameElideString();
    EXPECT_EQ(gone.findChild<QLabel *>(QStringLiteral("channelLabel"))->text(), translatePlatformName("--"));
    EXPECT_EQ(gone.findChild<QLabel *>(QStringLiteral("razeTitleLabel"))->text(), QStringLiteral("--"));
    EXPECT_TRUE(shownCounts(&gone).isEmpty());
    EXPECT_FALSE(gone.needShowTipView());
}

TEST_F(RazeEndRows, YouTubeAlwaysSharesOthersOnlyWhenTheRecordAsks)
{
    const QString link = QStringLiteral("https://share.example/live?id=7");
    struct Case
    {
        const char *platform;
        bool showEndShare;
        bool shown;
    };
    // Facebook appears twice with only the flag changed, which shows that the flag decides there;
    // YouTube has it off and shares all the same.
    for (const Case &c : {Case{"YouTube", false, true}, Case{"Facebook", false, false}, Case{"Facebook", true, true},
                          Case{"KASTO", true, true}}) {
        SCOPED_TRACE(std::string(c.platform) + (c.showEndShare ? " asked" : ""));
        auto row = rowFor(QString::fromLatin1(c.platform), {{g_shareUrlTemp, link}, {g_showEndShare, c.showEndShare}});
        EXPECT_EQ(shareShown(row.get()), c.shown);
        if (c.shown) {
            QLabel *text = shareButton(row.get())->getTextLabel();
            // Works the text out as the row does, in the label's font and to the button's width
            // less 22, because the whole link may not fit. If the row's margin changes, this
            // number has to follow.
            EXPECT_EQ(text->text(),
                      text->fontMetrics().elidedText(link, Qt::ElideRight, shareButton(row.get())->width() - 22));
        }
    }
}

TEST_F(RazeEndRows, OnlyWebShareLinksOpen)
{
    vex::test::LogLines logs;
    struct Case
    {
        const char *link;
        bool opens;
    };
    // The last link has a web scheme but no host, and is refused like the file and javascript
    // ones.
    for (const Case &c : {Case{"https://youtu.be/abc", true}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"http://", false}}) {
        SCOPED_TRACE(c.link);
        // A new sink for each link, and a cleared log, so that nothing from the link before is
        // counted.
        UrlSink urls;
        logs.clear();
        auto row = rowFor(QStringLiteral("YouTube"), {{g_shareUrlTemp, QString::fromLatin1(c.link)}});
        QTest::mouseClick(shareButton(row.get()), Qt::LeftButton);
        EXPECT_EQ(urls.opened.size(), c.opens ? 1 : 0);
        // The line comes from the log thread: waited for where it is due, settled for where it is not.
        if (c.opens)
            ASSERT_TRUE(logs.settle());
        else
            EXPECT_TRUE(logs.waitFor(QStringLiteral("shareButtonClicked failed")));
        // The sink alone could not tell a refused link from a click that went nowhere; the log
        // line shows that the row got the click and turned the link down.
        EXPECT_EQ(logs.countNow(QStringLiteral("shareButtonClicked failed")) > 0, !c.opens);
    }
    UrlSink urls;
    auto empty = rowFor(QStringLiteral("YouTube"), {});
    // Calls the slot itself, so the empty link reaches it whatever state the button is in.
    empty->shareButtonClicked();
    EXPECT_GE(logs.count(QStringLiteral("VEXEnd Dialog shared url is empty")), 1);
    EXPECT_TRUE(urls.opened.isEmpty());
}

// The notice and share buttons pick their text colour by their state, as the dialog's sheet draws them.
TEST_F(RazeEndRows, TheNoticeAndShareButtonsTextFollowsTheirState)
{
    // A plain widget that carries the dialog's style sheet; the row must become its child for the
    // rules to reach it.
    QWidget dialog;
    vex_add_css(&dialog, {QStringLiteral("VEXRazeEndDialog")});
    dialog.resize(700, 100);
    auto row = rowFor(QStringLiteral("YouTube"), {{g_viewers, "9"}});
    // The row now has a parent and is still owned by the unique_ptr. Being declared after dialog,
    // it is destroyed first and leaves its parent; in the other order it would be deleted twice.
    row->setParent(&dialog);
    row->move(10, 10);
    // Comes after setParent, which hides a visible widget; showing the parent brings the row back.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto colourOf = [](QLabel *text) {
        // Applies the style sheet if that is still due, so that the palette holds the sheet's
        // colour.
        text->ensurePolished();
        return text->palette().color(QPalette::WindowText);
    };
    for (const char *name : {"pushButton_tip", "pushButton_share"}) {
        SCOPED_TRACE(name);
        auto *button = row->findChild<VEXImageTextButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        auto *text = button->findChild<QLabel *>(QStringLiteral("labelRight"));
        ASSERT_NE(text, nullptr);
        button->setFileButtonEnabled(true);
        EXPECT_EQ(colourOf(text), QColor(0xba, 0xba, 0xba)) << "normal";
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
        // Sent straight to the button, so the result does not depend on where the real pointer is.
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_EQ(colourOf(text), QColor(0xff, 0xff, 0xff)) << "hover";
        // Press and release are sent apart, so that the pressed colour can be read in between.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(text->property("status").toString(), QStringLiteral("clicked"));
        EXPECT_EQ(colourOf(text), QColor(0x8a, 0x8a, 0x8a)) << "pressed";
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(2, 2));
        // Ends the hover before the button is disabled, so that the last colour comes from the
        // disabled state alone.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        button->setFileButtonEnabled(false);
        EXPECT_EQ(colourOf(text), QColor(0x4a, 0x4a, 0x4a)) << "disabled";
    }
    vex::test::saveScreenScreenshot(QStringLiteral("raze-end-row-buttons"));
}

// The platform's name and the counts stand clear of the channel's icon and its badge, as the dialog's
// sheet lays the row out.
TEST_F(RazeEndRows, TheNameAndCountsKeepAGapFromTheChannelIcon)
{
    QWidget dialog;
    vex_add_css(&dialog, {QStringLiteral("VEXRazeEndDialog")});
    dialog.resize(700, 100);
    auto row = rowFor(QStringLiteral("YouTube"), {{g_viewers, "9"}});
    // As in the case above, the row is declared after dialog so that it is destroyed before its
    // parent.
    row->setParent(&dialog);
    row->move(10, 10);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(100);
    auto *icon = row->findChild<QWidget *>(QStringLiteral("channelIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 34);
    // The icon's right edge in the row's own coordinates, to which the others are mapped as well.
    // With the icon at x = 0 this is 34, and the name and counts must start at 44 or further
    // right.
    const int iconRight = icon->mapTo(row.get(), QPoint(icon->width(), 0)).x();
    for (const char *name : {"channelLabel", "statusWidget"}) {
        SCOPED_TRACE(name);
        auto *next = row->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(next, nullptr);
        // A hidden widget may not have been laid out, and its position would then say nothing
        // about the gap.
        ASSERT_TRUE(next->isVisible());
        EXPECT_GE(next->mapTo(row.get(), QPoint(0, 0)).x() - iconRight, 10) << "it touches the icon";
    }
    vex::test::saveScreenScreenshot(QStringLiteral("raze-end-row-icon-gap"));
}

// The minus sign stays outside the groups of three, as in -1,234. Text that is not wholly a
// number, such as 12ab, gives 0 instead of its leading digits, and the largest signed 64-bit value
// comes through whole.
TEST(RazeEndNumbers, CountsAreWrittenWithThousandsSeparators)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"1234567", "1,234,567"},
        {"-1234", "-1,234"},
        {"-1000000", "-1,000,000"},
        {"12ab", "0"},
        {"", "0"},
        {"9223372036854775807", "9,223,372,036,854,775,807"},
    };
    for (const auto &[text, written] : cases)
        EXPECT_EQ(VEXRazeEndItem::toThousandsNum(QString::fromLatin1(text)), QString::fromLatin1(written)) << text;
}

#include "raze_end_rows_test.moc"
