// The share dialog of a channel: which link every button takes, the
// encoded Facebook and Twitter addresses, the copy that works once, the
// place over its parent, the close when it loses activation, and links
// that are not web addresses left unopened.
#include <vex-platform-names.h>
#include <ChannelCommandFunctions.h>
#include <CheckedFrame.h>
#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXShareSourceItem.h>
#include <main-window-text.h>
#include <vex_channel_const.h>

#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace channel_data;

namespace {

// Stands in for the desktop's URL handling, so a test can see which addresses would open without
// starting a browser. QDesktopServices calls the slot by its name "open", which needs the
// meta-object: Q_OBJECT here and the moc include further down.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are process-wide and point at this object, which lives on a test's stack, so
    // they have to go before it does.
    ~UrlSink() override
    {
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Reads the address a button holds as a dynamic property, so the link can be checked without a
// click. The name must be that of a button in the view.
QString linkOf(VEXShareSourceItem *view, const char *button)
{
    return view->findChild<QPushButton *>(QLatin1String(button))->property(channel_data::SHARE_URL_KEY).toString();
}

// Shows a real parent window at a known place and size, from which the dialog's expected position
// is worked out.
class ShareView : public testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(1000, 700);
        parent.move(100, 50);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    QWidget parent;
};

} // namespace

TEST_F(ShareView, EveryButtonTakesTheTemporaryLinkFirstAndTheShareAddressesAreEncoded)
{
    struct Case
    {
        QVariantMap record;
        QString link;
    };
    const QString live = QStringLiteral("https://live.example/watch?v=1&t=2");
    // The first record holds both links and expects the temporary one; the second has just the
    // share link and expects that.
    const Case cases[] = {
        {{{g_shareUrlTemp, live}, {g_shareUrl, QStringLiteral("https://other.example/")}}, live},
        {{{g_shareUrl, live}}, live},
    };
    for (const Case &c : cases) {
        QVariantMap record = c.record;
        // The name holds an ampersand, a space and a non-ASCII letter, which must come out as %26,
        // %20 and %C3%BC in the Twitter text.
        record.insert(g_displayLine1, QStringLiteral("A&B ü"));
        QPointer<VEXShareSourceItem> view = new VEXShareSourceItem(&parent);
        view->initInfo(record);
        EXPECT_EQ(linkOf(view, "GotoBtn"), c.link);
        // The link has its own "&t=2"; encoded as %26t%3D2 it stays inside the one parameter
        // instead of starting another.
        const QString encodedLink = QString::fromUtf8(QUrl::toPercentEncoding(c.link));
        EXPECT_EQ(linkOf(view, "OpenUrlFaceBook"),
                  QStringLiteral("https://www.facebook.com/sharer/sharer.php?u=") + encodedLink)
            << "the Facebook page over https";
        // Just the name and the link are percent-encoded: the fixed words "Broadcast Share" keep
        // their plain spaces in the expected string.
        EXPECT_EQ(linkOf(view, "OpenUrlTwitter"),
                  QStringLiteral("https://twitter.com/intent/tweet?text=A%26B%20%C3%BC Broadcast "
                                 "Share &url=") +
                      encodedLink);
        delete view.data();
    }
}

TEST_F(ShareView, TheCopyWorksOnceAndTheDialogSitsOverItsParentAndClosesWhenLeft)
{
    QPointer<VEXShareSourceItem> view = new VEXShareSourceItem(&parent);
    // With this attribute a close also deletes the dialog, which the QPointer shows by turning
    // null at the end of the test.
    view->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(view->size(), QSize(480, 369));
    // Across: 100 + (1000 - 480) / 2 = 360. Down: (700 - 369) / 2 = 165.5, rounded to 166, and 50
    // + 166 = 216.
    EXPECT_EQ(view->pos(), QPoint(360, 216)) << "centred, halves rounded away from zero";
    view->show();
    view->initInfo({{g_displayLine1, QStringLiteral("Host")}, {g_shareUrl, QStringLiteral("https://live.example/a")}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    vex::test::saveScreenshot(view, QStringLiteral("vexui-share-view_dialog"));
    QSignalSpy copied(view.data(), &VEXShareSourceItem::UrlCopied);
    auto *copy = view->findChild<QPushButton *>(QStringLiteral("CopyBtn"));
    auto *frame = view->findChild<CheckedFrame *>(QStringLiteral("UrlComplexFrame"));
    ASSERT_TRUE(copy && frame);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://live.example/a"));
    EXPECT_EQ(copied.count(), 1);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(frame->isChecked()) << "the frame follows the checked copy button";
    // The button is disabled by now, so the click must not emit UrlCopied again.
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(copied.count(), 1) << "a second click does nothing";
    vex::test::saveScreenshot(view, QStringLiteral("vexui-share-view_copied"));

    QSignalSpy changes(frame, &CheckedFrame::checkedChanged);
    // The copy left the frame checked, so the first call changes it and the second finds it
    // unchecked already: one signal for two calls.
    frame->setChecked(false);
    frame->setChecked(false);
    EXPECT_EQ(changes.count(), 1);

    // The event is sent directly, so the result doesn't depend on whether the window system really
    // moves the focus.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(view, &deactivate);
    EXPECT_FALSE(view->isVisible());
    // Closing hides the dialog at once but deletes it later from the event loop, hence the wait
    // after the visibility check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 2000)) << "deleted once it is no longer active";
}

TEST_F(ShareView, OnlyWebAddressesOpen)
{
    UrlSink urls;
    // Two links have a scheme other than http or https, one has the right scheme but no host, and
    // one has no scheme at all.
    for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "https://", "not a link"})
        EXPECT_FALSE(VEXShareSourceItem::openShareLink(QString::fromLatin1(link))) << link;
    EXPECT_TRUE(urls.opened.isEmpty());
    QPointer<VEXShareSourceItem> view = new VEXShareSourceItem(&parent);
    view->initInfo({{g_shareUrl, QStringLiteral("https://live.example/a")}});
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("GotoBtn")), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("OpenUrlTwitter")), Qt::LeftButton);
    // Stops the test here on a wrong count, since the next lines index the list.
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(urls.opened[0], QUrl(QStringLiteral("https://live.example/a")));
    EXPECT_EQ(urls.opened[1].host(), QStringLiteral("twitter.com"));
    delete view.data();
}

#include "share_view_test.moc"

// The channel panel's share button: a channel without any link gets the alert, not the dialog.
TEST(ShareViewOpening, AChannelWithoutLinksGetsTheEmptyLinkAlertInsteadOfTheDialog)
{
    // Counts just the visible dialogs, so one that is closed but not yet deleted doesn't add to
    // the result.
    const auto shareViews = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<VEXShareSourceItem *>(widget) && widget->isVisible() ? 1 : 0;
        return count;
    };
    // The program's frontend table, which shows error alerts in their own form.
    static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
    (void)api;
    QStringList alerts;
    QList<bool> errorForms;
    // The hook writes into this test's local lists, so it must be taken out again before they go
    // out of scope.
    VEXAlertView::setRunHook([&alerts, &errorForms](VEXAlertView *box) {
        alerts << box->messageLabel()->text();
        errorForms << (box->findChild<QFrame *>(QStringLiteral("errMsgErrorContainer")) != nullptr);
        // The delay gives the alert time to be drawn for the screenshot, and the reject then ends
        // it. With the box as context, the timer does nothing if the box is gone first.
        QTimer::singleShot(300, box, [box] {
            vex::test::saveScreenScreenshot(QStringLiteral("share-view-empty-link-alert"));
            box->reject();
        });
    });
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // This record has neither g_shareUrlTemp nor g_shareUrl, which is what leads to the alert.
    store->setChannelData(QStringLiteral("no-link"), {{g_channelUUID, QStringLiteral("no-link")},
                                                      {g_channelName, QStringLiteral("YouTube")},
                                                      {g_data_type, int(ChannelType)}});
    showShareView(QStringLiteral("no-link"));
    ASSERT_EQ(alerts.size(), 1);
    // The platform as the user reads its name.
    EXPECT_EQ(alerts.first(), QTStr("Channels.EmptyShareUrl").arg(translatePlatformName(QStringLiteral("YouTube"))));
    EXPECT_TRUE(errorForms.first()) << "an error alert, with its error block";
    EXPECT_EQ(shareViews(), 0);

    store->setChannelData(QStringLiteral("linked"), {{g_channelUUID, QStringLiteral("linked")},
                                                     {g_channelName, QStringLiteral("YouTube")},
                                                     {g_data_type, int(ChannelType)},
                                                     {g_shareUrlTemp, QStringLiteral("https://youtu.be/linked")}});
    showShareView(QStringLiteral("linked"));
    // The count still stands at one from the first channel, so this call raised no alert of its
    // own.
    EXPECT_EQ(alerts.size(), 1) << "a temporary link is enough";
    EXPECT_EQ(shareViews(), 1);
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<VEXShareSourceItem *>(widget))
            widget->close();
    VEXAlertView::setRunHook({});
    // The store is a singleton shared with other tests in the process, so the two channels are
    // removed.
    store->clearAll();
}
