// Lives that end in the product window with the real browser module: a live recorded with it
// (RecordWhenStreaming) on YouTube and the shopping live ends with both rows, the YouTube share
// button, the record-folder button that opens the folder, and the shopping-live row's notice
// button that opens the policy's notice page, served on loopback, in the embedded browser; a
// rehearsal ends with the rehearsal page.
#include <vex-browser-test-env.h>

#include "raze-end-window-fixture.h"

#include <VEXEndTipView.h>
#include <VEXSyncServerManager.h>
#include <browser-panel.h>
#include <vex-stand-in-server.h>

#include <rir-browser-qcef.h>
#include <rir/platform.h>

#include <QJsonObject>

using namespace razeendtest;

namespace {

// Adds to the product window what a live with the real browser needs: the browser interface, an
// RTMP ingest and an answer to the alerts. A case signs in, adds its channels and calls goLive; it
// sets its check with answerEndViews before endLive, because the hook must be in place when the
// live ends.
class RazeEndLive : public RazeEndWindow
{
protected:
    static void SetUpTestSuite()
    {
        RazeEndWindow::SetUpTestSuite();
        // Loaded once for the suite; SetUp looks the module up by the same name for each case.
        ASSERT_TRUE(vex::test::openBundleModule("rir-browser"));
    }

    void SetUp() override
    {
        // The base goes first: it prepares the window and installs an alert hook that rejects what
        // it is given, which the hook at the end of this method has to replace.
        RazeEndWindow::SetUp();
        // The channels of an earlier case stay out of this one's sign-in.
        VEXChannelDataAPI::getInstance()->flushSaves();
        // Removed only after the pending saves are written out; a save that came later would bring
        // the file back.
        QFile::remove(channel_data::getChannelCacheFilePath());
        // The main window takes the browser module's interface with it when it goes.
        rir_module_t *module = rir_get_module("rir-browser");
        ASSERT_NE(module, nullptr);
        // The factory is looked up by its exported name in the loaded module. Nothing checks the
        // cast, so the function type must match the real signature.
        auto create = reinterpret_cast<rir_browser_create_qcef_t>(
            os_dlsym(rir_get_module_lib(module), "rir_browser_create_qcef"));
        ASSERT_NE(create, nullptr);
        cef = create();
        ASSERT_NE(cef, nullptr);
        // Both pointers refer to one object; the cast gives null when it is of another type.
        vexCef = dynamic_cast<VEXQCef *>(cef);
        cef->init_browser();
        cef->wait_for_browser_init();
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        // Ending a shopping live asks first: the user ends it; other alerts are closed.
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            // Kept for goLive's failure message, where an alert can explain why a live did not
            // start.
            alerts << box->messageLabel()->text();
            // The answer comes 200 ms later, outside the hook. The box is the timer's context, so
            // Qt drops the call if the alert is destroyed first.
            QTimer::singleShot(200, box, [box] {
                if (QAbstractButton *end = box->buttonBox()->button(QDialogButtonBox::Apply))
                    end->click();
                else
                    box->reject();
            });
        });
    }

    void TearDown() override
    {
        // The rehearsal flag is static and the recording setting sits in the global configuration,
        // so both would carry over into the next case, even from one that failed halfway.
        EndStandInPlatform::rehearsing = false;
        config_set_bool(global, "BasicWindow", "RecordWhenStreaming", false);
        RazeEndWindow::TearDown();
    }

    // Goes live on the channels added and waits until every platform is live and the broadcast
    // has started, as the user waits for the button to offer the end (a click before is ignored).
    void goLive()
    {
        vex::test::LogLines logs;
        QTest::mouseClick(controlButton("streamButton"), Qt::LeftButton);
        // A failed ASSERT returns from this helper only; the case that called it goes on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                       VEXChannelDataAPI::getInstance()->currentBroadcastState() == StreamStarted;
            },
            30000))
            << "broadcast state " << VEXChannelDataAPI::getInstance()->currentBroadcastState()
            << "; alerts: " << alerts.join('|').toStdString() << "\n"
            << logs.matching(QString()).join('\n').toStdString();
    }

    // Clicks the same button as goLive, which ends a running live. It waits for the broadcast
    // state and the stream, not for a recording, so a case that records waits for that itself.
    void endLive()
    {
        vex::test::LogLines logs;
        QTest::mouseClick(controlButton("streamButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return VEXChannelDataAPI::getInstance()->currentBroadcastState() == 0 &&
                       !basic->OutputHandler().StreamingActive();
            },
            30000))
            << logs.matching(QString()).join('\n').toStdString();
    }

    // A platform channel whose platform streams to the local ingest.
    QVariantMap ingestChannel(const QString &uuid, const QString &platform, int order)
    {
        QVariantMap record = platformChannel(uuid, platform, order);
        record.insert(g_channelRtmpUrl, ingest.server_url());
        // The uuid doubles as the stream key, which keeps channels apart on the one ingest
        // address.
        record.insert(g_streamKey, uuid);
        return record;
    }

    vex::test::RtmpIngest ingest;
    QString error;
};

} // namespace

// The callback gathers what the dialog shows while it is open, and most expectations follow after
// the end, because answerEndViews closes the dialog as soon as the callback returns.
TEST_F(RazeEndLive, ALiveRecordedWithItOffersTheRecordFolderAndTheShoppingLiveNotice)
{
    vex::test::StandInServer policyPages;
    ASSERT_TRUE(policyPages.start(0, &error)) << error.toStdString();
    policyPages.route("GET", "/notice/sections",
                      vex::test::Reply::withStatus(200, "<html><head><title>Product sections notice</title></head>"
                                                        "<body><p>Sections are extracted.</p></body></html>")
                          .header("Content-Type", "text/html; charset=utf-8"));
    const QString notice = policyPages.url(QStringLiteral("/notice/sections")).toString();
    // Only a US entry is given. The assertion below proves that the getter returns it, so a notice
    // page that fails to show later is not the policy's doing.
    VEXSyncServerManager::instance()->initOrbinVudizaraInfo(QJsonObject{
        {"orbinshopping", QJsonObject{{"noticeOnAutomaticExtractionOfProductSections", QJsonObject{{"US", notice}}}}}});
    ASSERT_EQ(VEXSyncServerManager::instance()->getNoticeOnAutomaticExtractionOfProductSections(), notice);

    vex::test::OwnLiveServiceForLives ownService(services);
    ownService.service.setPublishUrl(ingest.server_url() + QStringLiteral("/relay"));
    config_set_bool(global, "BasicWindow", "RecordWhenStreaming", true);
    // The shopping live takes portrait outputs only.
    config_set_uint(basic->Config, "Video", "OutputCX", 240);
    config_set_uint(basic->Config, "Video", "OutputCY", 480);
    signInAndWait();
    QVariantMap tube = ingestChannel(QStringLiteral("tube"), QStringLiteral("YouTube"), 1);
    tube.insert(g_shareUrlTemp, QStringLiteral("https://youtu.be/recorded-live"));
    addPlatformChannel(tube);
    addPlatformChannel(ingestChannel(QStringLiteral("shop"), QString::fromLatin1(raze_end::kShoppingLive), 2));

    goLive();
    // The recording is waited for separately, since goLive looks only at the platforms and the
    // broadcast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().RecordingActive(); }, 30000))
        << "the recording starts with the live";
    // Read while the live is running, to be compared with the order of the rows after it.
    const QStringList order = VEXPlatformApi::instance()->getRazeChannelUuids();

    QStringList rowOrder;
    QString share;
    bool saveShown = false;
    QList<QUrl> opened;
    int noticeViews = 0;
    QString pageUrl;
    QString pageTitle;
    answerEndViews([&](VEXRazeEndDialog *dialog) {
        EXPECT_EQ(dialog->pageType(), EndPageRaze);
        VEXRazeEndItem *shopRow = nullptr;
        for (VEXRazeEndItem *row : rowsOf(dialog)) {
            rowOrder << row->channelUuid();
            if (row->channelUuid() == QLatin1String("tube"))
                share = viewOf(row).share;
            if (row->channelUuid() == QLatin1String("shop"))
                shopRow = row;
        }
        // Read while the dialog is open: isVisible is false for its children once it closes.
        saveShown = dialog->findChild<QWidget *>(QStringLiteral("saveWidget"))->isVisible();
        vex::test::saveScreenshot(dialog, QStringLiteral("raze-end-live-recorded"));
        {
            // Lives for this one click, so opened holds just what the folder button asked for.
            UrlSink urls;
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("savePushButton")), Qt::LeftButton);
            opened = urls.opened;
        }
        // Returns from the callback only; answerEndViews still clicks OK, so the dialog does not
        // stay open.
        ASSERT_TRUE(shopRow);
        // Set up before the click that opens the view, because a modal view holds that click up
        // until it is closed.
        vex::test::answerNextModal<VEXEndTipView>(
            [&](VEXEndTipView *view) {
                QCefWidget *page = nullptr;
                // The cast gives null until the view's page is a QCefWidget, so it is tried again
                // for up to 10 seconds.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return (page = dynamic_cast<QCefWidget *>(view->page())) != nullptr; }, 10000))
                    << vex::test::LogLines::matching(QStringLiteral("VEXEndTipView")).join('\n').toStdString();
                if (page) {
                    QObject::connect(page, &QCefWidget::urlChanged, view, [&](const QString &url) { pageUrl = url; });
                    QObject::connect(page, &QCefWidget::titleChanged, view,
                                     [&](const QString &title) { pageTitle = title; });
                    // The title comes from the served document, so seeing it proves that this page
                    // loaded and not an error page.
                    EXPECT_TRUE(
                        QTest::qWaitFor([&] { return pageTitle == QLatin1String("Product sections notice"); }, 30000))
                        << pageTitle.toStdString();
                }
                vex::test::saveScreenshot(view, QStringLiteral("raze-end-shopping-notice"));
                QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("pushButton_ok")), Qt::LeftButton);
            },
            &noticeViews);
        QTest::mouseClick(shopRow->findChild<QPushButton *>(QStringLiteral("pushButton_tip")), Qt::LeftButton);
    });
    endLive();
    // endViews grows when the hook is called, 300 ms before the check runs, so the count alone
    // could let the case go on with nothing gathered. A filled rowOrder shows that the check has
    // run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return endViews == 1 && !rowOrder.isEmpty(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().RecordingActive(); }, 30000))
        << "the recording stops with the live";
    // Gives a second end view time to raise the count; without the pause the next check could pass
    // too early.
    QTest::qWait(500);
    EXPECT_EQ(endViews, 1) << "the recording that stopped with the live shows no page of its own";

    EXPECT_EQ(rowOrder, order);
    EXPECT_EQ(rowOrder.size(), 2);
    // The share button elides long links, so this link has to be short enough to fit.
    EXPECT_EQ(share, QStringLiteral("https://youtu.be/recorded-live"));
    EXPECT_TRUE(saveShown) << "RecordWhenStreaming shows the record folder";
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(recordings)}));
    EXPECT_EQ(noticeViews, 1);
    EXPECT_EQ(QUrl(pageUrl), QUrl(notice)) << pageUrl.toStdString();
    int pageLoads = 0;
    // Counts requests for the notice path only, so anything else the browser fetches by itself,
    // such as an icon, does not matter.
    for (const vex::test::RecordedRequest &request : policyPages.requests())
        pageLoads += request.path == "/notice/sections" ? 1 : 0;
    EXPECT_EQ(pageLoads, 1);
}

TEST_F(RazeEndLive, ARehearsalEndsWithTheRehearsalPage)
{
    vex::test::OwnLiveServiceForLives ownService(services);
    ownService.service.setPublishUrl(ingest.server_url() + QStringLiteral("/relay"));
    signInAndWait();
    // Two YouTube channels, so that the broadcast goes out through the product's relay.
    addPlatformChannel(ingestChannel(QStringLiteral("tube"), QStringLiteral("YouTube"), 1));
    addPlatformChannel(ingestChannel(QStringLiteral("tube-2"), QStringLiteral("YouTube"), 2));
    // The platform's live-information step chooses a rehearsal.
    EndStandInPlatform::rehearsing = true;
    // The flag must be set by now: the platform reads it in onPrepareRaze, while the live is being
    // prepared, and then emits rehearsalBegin.
    goLive();
    EXPECT_TRUE(VEXChannelDataAPI::getInstance()->isRehearsal());

    // The three starting values are the opposite of what is expected, so a check that did not run
    // cannot pass.
    VEXEndPageType page = EndPageRaze;
    bool rehearsalShown = false;
    bool listShown = true;
    answerEndViews([&](VEXRazeEndDialog *dialog) {
        page = dialog->pageType();
        rehearsalShown = dialog->findChild<QWidget *>(QStringLiteral("Rehearsalwidget"))->isVisible();
        listShown = dialog->findChild<QWidget *>(QStringLiteral("channelScroll"))->isVisible();
        vex::test::saveScreenshot(dialog, QStringLiteral("raze-end-rehearsal-ended"));
    });
    endLive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return endViews == 1; }, 30000));
    EXPECT_EQ(page, EndPageRehearsal);
    EXPECT_TRUE(rehearsalShown);
    EXPECT_FALSE(listShown);
    EXPECT_FALSE(VEXChannelDataAPI::getInstance()->isRehearsal()) << "the next live is a live again";
}
