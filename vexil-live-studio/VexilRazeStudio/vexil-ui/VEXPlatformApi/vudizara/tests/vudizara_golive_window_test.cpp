// The shopping live channel through the product window against the service's
// stand-in: the first sign-in shows the terms (confirmed only with both boxes)
// and then the notes, a later sign-in neither; going live with products and a
// stand-by image creates the broadcast with them, streams to the ingest the
// service named, polls the broadcast every 5 s until the service reports it
// over, and the live ends on the service's word with the end sent to it.
#include "vudizara-window-fixture.h"

#include <IChannelCommands.h>
#include <VEXSelectImageButton.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductItemView.h>

#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QUrlQuery>

using namespace vudizara_test;
using vex::test::RecordedRequest;

namespace {

// Gives the polls recorded so far for the created broadcast 7001. Only GETs count, so another kind
// of request to the same address is not taken for a poll. The list is a snapshot, so a caller has
// to ask again to see newer reads.
QList<RecordedRequest> broadcastReads(const VudizaraStandIn &shopping)
{
    QList<RecordedRequest> reads;
    for (const RecordedRequest &request : shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/7001")))
        if (request.method == "GET")
            reads.append(request);
    return reads;
}

} // namespace

// Both sign-ins run in one test because the second one depends on what the first left in the
// shopping settings: its silence proves that those flags were stored.
TEST_F(VudizaraWindow, TheFirstSignInShowsTheTermsThenTheNotesAndALaterOneNeither)
{
    // Created before the sign-in, so its counters already run when the first dialog opens.
    ShoppingDialogs dialogs;
    saveChannel(shoppingChannel());
    signIn();
    // The notes follow the terms, so one notes dialog means that both steps are through. On a
    // timeout the two printed counts tell which step it stopped at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.notes == 1; }, 20000))
        << "terms " << dialogs.terms << " notes " << dialogs.notes;
    EXPECT_EQ(dialogs.terms, 1);
    EXPECT_TRUE(dialogs.confirmWaitedForBothBoxes) << "confirm is enabled only with both boxes ticked";
    EXPECT_TRUE(dialogs.framed) << "the terms and notes dialogs are framed";

    EXPECT_TRUE(shoppingBool("UseTermMessageInfo", "UseTermShowInfo"));
    EXPECT_TRUE(shoppingBool("UseTermMessageInfo", "UseTermClickConfirmInfo"));
    EXPECT_FALSE(shoppingText("UseTermMessageInfo", "UseTermURLInfo").isEmpty());
    EXPECT_FALSE(shoppingText("UseTermMessageInfo", "OperationPolicyURLInfo").isEmpty());
    EXPECT_FALSE(shoppingText("PrecautionMessageInfo", "PrecautionUrlInfo").isEmpty());
    EXPECT_TRUE(shoppingBool("SupportReslolutionMessageInfo", "SupportReslolutionShowInfo"));
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(QStringLiteral("vudizara"));
    EXPECT_EQ(record.value(g_channelStatus).toInt(), int(Valid));
    // The second token has to reach the channel's record, which shows that the refresh result was
    // written back and did not stay in the request.
    EXPECT_EQ(record.value(g_channelToken).toString(), QStringLiteral("vudizara-token-2")) << "the renewed token";
    screenshot("vudizara-signed-in");

    // The token is in the credential store, never in clear in the cookie file.
    QFile cookies(QString::fromStdString(GetAppConfigPathString("VexilRazeStudio/Cache/cookies.ini")));
    ASSERT_TRUE(cookies.open(QIODevice::ReadOnly));
    const QByteArray stored = cookies.readAll();
    // This check supports the next one: the file really holds the account's data, so the absent
    // token is not just the result of an empty file.
    EXPECT_TRUE(stored.contains("broadcasterId=b-1004"));
    EXPECT_FALSE(stored.contains("vudizara-token-2"));

    // A later sign-in of the same account: refreshed again, no dialog.
    const qsizetype asked = shopping->requestsTo(VudizaraStandIn::path("/v1/configurations/broadcaster")).size();
    VEXChannelDataAPI::getInstance()->channelCommands()->refreshAllChannels();
    // Compared with the count taken before the refresh, because the first sign-in already asked
    // this address.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shopping->requestsTo(VudizaraStandIn::path("/v1/configurations/broadcaster")).size() > asked; },
        20000));
    // The request seen above only proves that the refresh has begun. A dialog would open later, so
    // it gets 1.5 s to appear before the counters are read.
    QTest::qWait(1500);
    EXPECT_EQ(dialogs.terms, 1);
    EXPECT_EQ(dialogs.notes, 1);
}

// One long run whose parts build on each other: the dialog's input is checked in the creation
// body, the live stream carries the poll, and the finish message ends that same live. The
// recording is examined last, when nothing writes to it.
TEST_F(VudizaraWindow, GoingLiveWithProductsAndAStandByImagePollsTheBroadcastAndEndsOnTheServicesWord)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    ShoppingDialogs dialogs;
    saveChannel(shoppingChannel());
    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.notes == 1; }, 20000));

    const QString standBy = folder.filePath("vudizara-standby.png");
    QImage picture(360, 640, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(standBy));

    // Filled by the dialog handler below while the go-live is running, so they have to outlive it
    // and mean something only after clickStreamUntilLive has returned.
    int shown = 0;
    bool okWaited = false;
    int rows = 0;
    vex::test::answerNextModal<VEXRazeInfoOrbinVudizaraRAZE>(
        [&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
            // Sampled twice: with the dialog untouched, and again with image, title and summary
            // set but no product. The later &= keeps a failure of the first sample, so true means
            // OK was off both times.
            okWaited = !dialog->okButton()->isEnabled();
            const QString defaultTitle = vex_translate_qstr("orbinshopping.liveinfo.default.title");
            if (defaultTitle.contains(QLatin1String("%1")))
                EXPECT_EQ(dialog->titleEdit()->text(), defaultTitle.arg(shopping->nickname()));
            else
                EXPECT_FALSE(dialog->titleEdit()->text().isEmpty()) << "a default title";
            dialog->thumbnailButton()->setImagePath(standBy);
            // The default title has to be selected first, or the typed text would be added to it
            // instead of replacing it.
            dialog->titleEdit()->selectAll();
            QTest::keyClicks(dialog->titleEdit(), QStringLiteral("Vexil window sale"));
            QTest::keyClicks(dialog->summaryEdit(), QStringLiteral("Two hats"));
            // Lets the events of the typing be handled before the button's state is read.
            QTest::qWait(100);
            okWaited &= !dialog->okButton()->isEnabled();
            // Two products of the store: the first fixed.
            VEXOrbinVudizaraLIVEAPI::ProductInfo first;
            first.productNo = 1001;
            first.represent = true;
            VEXOrbinVudizaraLIVEAPI::ProductInfo second;
            second.productNo = 1002;
            // Only the numbers are given here, yet the creation body further down carries
            // key-1001. The product data therefore has to be fetched first, which is why the rows
            // and then the OK button are waited for.
            dialog->productList()->setAllProducts({first, second}, true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->productList()->rows().size() == 2; }, 10000));
            rows = int(dialog->productList()->rows().size());
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 5000));
            EXPECT_EQ(dialog->productList()->tabButton(VEXProductMain)->countText(), QStringLiteral("2/100"));
            vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-golive-dialog"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        },
        &shown);
    // The modal dialog opens inside this call, so its handler had to be registered before it. The
    // 60 s cover the dialog, the image upload, the creation and the start of the stream.
    ASSERT_TRUE(clickStreamUntilLive(60000));
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(okWaited) << "OK waits for an image, a title, a summary and a main product";
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(dialogs.consents, 1) << "the host-channel consent at the first go-live";
    EXPECT_EQ(dialogs.terms, 1) << "confirmed terms are not asked again at go-live";

    // The stand-by image went up in two steps, then the broadcast was created with it and the products.
    EXPECT_EQ(shopping->requestsTo("/vexil_pc/raze_commerce/fotix/session-key").size(), 1);
    EXPECT_EQ(shopping->requestsTo("/fotix-upload/").size(), 1);
    const QList<RecordedRequest> created =
        shopping->requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/create-with-onair"));
    // Fatal, because first() below needs an entry in the list.
    ASSERT_EQ(created.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(created.first().body).object();
    EXPECT_EQ(body.value("title").toString(), QStringLiteral("Vexil window sale"));
    EXPECT_EQ(body.value("description").toString(), QStringLiteral("Two hats"));
    EXPECT_EQ(body.value("releaseLevel").toString(), QStringLiteral("REAL"));
    EXPECT_EQ(body.value("broadcasterId").toString(), shopping->broadcasterId());
    EXPECT_EQ(body.value("externalExposeAgreementStatus").toString(), QStringLiteral("AGREED"));
    // The local file is named vudizara-standby.png and has no /standby/ folder in its path, so
    // this tells the uploaded image's address from the path chosen in the dialog.
    EXPECT_TRUE(body.value("standByImage").toString().contains(QStringLiteral("/standby/")));
    const QJsonArray products = body.value("vudizaraProducts").toArray();
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products.at(0).toObject().value("key").toString(), QStringLiteral("key-1001"));
    EXPECT_TRUE(products.at(0).toObject().value("represent").toBool());
    EXPECT_EQ(products.at(0).toObject().value("attachmentType").toString(), QStringLiteral("MAIN"));
    EXPECT_FALSE(products.at(1).toObject().value("represent").toBool());
    EXPECT_EQ(shopping->requestsTo(VudizaraStandIn::path("/v1/broadcast/7001/send-orbin-notification")).size(), 1);
    EXPECT_TRUE(alerts.contains(vex_translate_qstr("orbinshopping.copyright.alert.title")))
        << alerts.join('|').toStdString();
    // Every recorded request under the service's prefix is checked, not just the creation; a
    // failure prints the path concerned.
    for (const RecordedRequest &request : shopping->requestsTo(VudizaraStandIn::servicePrefix()))
        EXPECT_EQ(request.signature, RecordedRequest::Signature::Valid) << request.path.toStdString();

    VEXPlatformOrbinVudizaraRAZE *shop = platform();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(QString::fromStdString(shop->data().streamKey), VudizaraStandIn::streamKey());
    EXPECT_EQ(QString::fromStdString(shop->data().streamServer), ingest.server_url());
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("vudizara")).value(g_shareUrl).toString(),
              QStringLiteral("https://shopping.example.test/lives/7001"));

    // Polled every 5 s while live; the service's "END" stops the poll, not the live.
    const qsizetype before = broadcastReads(*shopping).size();
    // With a read every 5 s, two more are due within 10 s, and 12 s leaves a margin. Two are asked
    // for because a single read would not show that the poll repeats.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broadcastReads(*shopping).size() >= before + 2; }, 12000));
    const QList<RecordedRequest> reads = broadcastReads(*shopping);
    EXPECT_TRUE(shop->isStatusPolling());
    screenshot("vudizara-live");
    shopping->setLivingStatus(QStringLiteral("END"));
    // The new status is noticed at the next poll, at most 5 s away, so 8 s are enough.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shop->isStatusPolling(); }, 8000));
    // Still the state of a running live. It drops to 0 only after the finish message below.
    EXPECT_EQ(store->currentBroadcastState(), 4);

    // The service ends the broadcast: the live stops and the end goes to the service with its video kept.
    alerts.clear();
    // False means that the platform handles this topic itself; topics it leaves to the default
    // handling return true.
    EXPECT_FALSE(shop->onMQTTMessage(VEXPlatformMqttTopic::RazeFinishedByPlatform, {}));
    // The state and the output are separate things: the live counts as over only when the state is
    // 0 and the encoder output has stopped too.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !shopping->requestsTo("/vexil_pc/raze_commerce/v2/broadcast/").isEmpty(); }, 10000));
    const RecordedRequest end = shopping->requestsTo("/vexil_pc/raze_commerce/v2/broadcast/").last();
    EXPECT_EQ(end.method, "PATCH");
    EXPECT_TRUE(end.path.endsWith("/7001/offair"));
    EXPECT_EQ(end.queryValue("needVideoSave"), QStringLiteral("1"));
    EXPECT_FALSE(alerts.isEmpty()) << "the end by the service is told";

    // The ingest is stopped before the probe, so the recording is complete when it is read.
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording(VudizaraStandIn::streamKey()), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    // Several frames are needed to show that picture data really arrived, not merely a connection
    // or a file header.
    EXPECT_GT(probe.video_frames, 10);
}
