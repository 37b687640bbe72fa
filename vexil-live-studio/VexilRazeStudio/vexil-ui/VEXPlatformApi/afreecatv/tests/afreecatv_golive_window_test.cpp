// An AfreecaTV channel, signed in by its login cookie, refreshes from a
// loopback stand-in of AfreecaTV's pages and goes live through the product
// window: the live-information dialog shows the dashboard's title and
// category path, its OK reads the stream key from the dashboard page and
// posts the changed title, and the frames reach the nginx ingest that the
// dashboard names, under the user id and the key.
#include "product-channels.h"
#include "product-window-fixture.h"
#include "../../tests/window-output-host.h"

#include <VEXAfreecaTVDataHandler.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXEdits.h>
#include <VEXPlatformAfreecaTV.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformLookups.h>
#include <afreecatv/VEXRazeInfoAfreecaTV.h>
#include <channel-data.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <libnetclient.h>
#include <liblog.h>

#include <vex-afreeca-stand-in.h>
#include <vex-media-servers.h>
#include <vex-test-log-markers.h>

#include <QMutex>
#include <QVBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace channel_data;
using vex::test::AfreecaStandIn;
using vex::test::ProductWindowFixture;

namespace {

// The store keys the channel record by this value, so every lookup in both cases has to use it.
const QString kChannel = QStringLiteral("afreeca-caster");

// The lines of the general log (the region log may hold personal data), written on the log thread.
struct LogStore
{
    // Held for each access to lines, because the log thread appends while the test thread reads or
    // clears.
    QMutex lock;
    QStringList lines;
};
// The store is allocated once and never deleted, so a line logged while the process shuts down
// still finds a live mutex and list.
LogStore &logStore()
{
    static LogStore *store = new LogStore;
    return *store;
}

// Returns a copy taken under the lock, so callers can loop over it while the log thread goes on
// appending.
QStringList logLines()
{
    QMutexLocker locker(&logStore().lock);
    return logStore().lines;
}

// Once the lines on their way have arrived, so that none of them turns up after the clear.
void clearLogLines()
{
    // The wait comes before the lock is taken: collect needs the same mutex for each line it
    // keeps, and holding it here would block the very lines being waited for.
    EXPECT_TRUE(vex::test::LogMarkers::settle());
    QMutexLocker locker(&logStore().lock);
    logStore().lines.clear();
}

// Log handler that keeps only the message text of general lines. Region lines are dropped before
// the marker check, and lines that LogMarkers takes for settle never reach the list, so the cases
// see product output alone.
void collect(bool region, vex_log_level_t, const char *module, const vex_datetime_t &, unsigned, const char *, int,
             const char *message, void *)
{
    if (region || vex::test::LogMarkers::take(module, message))
        return;
    QMutexLocker locker(&logStore().lock);
    logStore().lines.append(QString::fromUtf8(message));
}

// The record starts as UnInitialized, and addChannel relies on that: it takes any other status as
// the sign that the refresh has finished.
QVariantMap signedInRecord()
{
    // The login plug-in keeps every cookie of its browser as one string: name=value in name order, joined with ";".
    const QString cookie = QStringLiteral("AuthTicket=t1c-k3t;BbsTicket=b6s;UserTicket=uid%3Dsoopcaster");
    return {{g_channelUUID, kChannel},
            {g_data_type, int(ChannelType)},
            {g_channelName, QStringLiteral("afreecaTV")},
            {g_fixPlatformName, QStringLiteral("afreecaTV")},
            {g_channelCookie, cookie},
            {g_channelStatus, int(UnInitialized)},
            {g_isLeader, true}};
}

class AfreecaGoLiveWindow : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "afreeca");
        // Installed before the base suite starts, so lines logged during its setup go through
        // collect too.
        vex_set_log_handler(&collect, nullptr);
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(afreeca.start());
        ProductWindowFixture::SetUp();
        QString error;
        // Needs the base SetUp to have run, since it works on the deployment file of services. The
        // reload has to follow it, or the values in use would still be those from before the
        // change.
        ASSERT_TRUE(afreeca.pointDeploymentAt(services.deploymentFile(), &error)) << error.toStdString();
        vex_net_values_reload();
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        // The ingest has to be running before its address is passed on. The dashboard then names
        // this server, which is how the broadcast ends up here.
        afreeca.setRtmpServer(ingest.server_url());
        // A product header that must never reach AfreecaTV.
        vex::http::setDefaultRequestHeadersFactory([] {
            return QMap<QString, QVariant>{{QStringLiteral("X-vexil-appversion"), QStringLiteral("2.0.2")}};
        });
        basic->mainViewIsShown();
        outputHost = std::make_unique<vex::test::WindowOutputHost>(vex_output_settings_host(), basic);
        // The output size only takes effect through ResetVideo, so both values are written first;
        // 640 by 360 keeps the encoding load small.
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCX", 640);
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCY", 360);
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        // The program registers its handlers at start, which the fixture leaves out.
        VEXChannelDataAPI::getInstance()->registerPlatformHandler(new VEXAfreecaTVDataHandler);
        // Without an answer a modal alert would hold up the case. The text is saved for the
        // assertions and failure messages, and the box is rejected after 300 ms; as the box is the
        // timer's context object, the call is dropped if the box is destroyed sooner.
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(300, box, [box] { box->reject(); });
        });
        // Lines from the setup are discarded, so the log checks cover only what the case itself
        // causes.
        clearLogLines();
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const QString &line : logLines())
                if (line.contains("afreeca", Qt::CaseInsensitive) || line.contains("prepare", Qt::CaseInsensitive))
                    std::printf("log: %s\n", qUtf8Printable(line));
        // The case's alert answers hold through the waits below.
        vex::http::setDefaultRequestHeadersFactory({});
        VEXOutputHandler &outputs = basic->OutputHandler();
        // A case that stops at a failed ASSERT can leave the stream running, so it is ended here
        // before the window and the ingest are taken down.
        if (outputs && outputs.StreamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        // The host was built on the window, so it is released while the window still exists.
        outputHost.reset();
        ProductWindowFixture::TearDown();
        ingest.stop();
        afreeca.stop();
    }

    // The same button starts and ends the broadcast; the dock is shown first so that the click
    // lands on a visible widget.
    QPushButton *streamButton()
    {
        basic->ControlsDock()->show();
        return basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    }

    // Adds the signed-in channel and waits for its refresh.
    QVariantMap addChannel()
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->addChannelInfo(signedInRecord(), true);
        // Leaving UnInitialized only means the refresh came to a result, good or bad, so the
        // callers compare the returned status with Valid themselves.
        EXPECT_TRUE(QTest::qWaitFor(
            [store] { return store->getChannelInfo(kChannel).value(g_channelStatus).toInt() != UnInitialized; },
            20000));
        EXPECT_TRUE(QTest::qWaitFor([store] { return store->isEmptyToAcquire(); }, 10000));
        return store->getChannelInfo(kChannel);
    }

    // Every request carried the login cookie as it was stored, and no product header.
    void expectOnlyTheCookie(const QList<vex::test::RecordedRequest> &requests)
    {
        // An empty list would let the loop below pass without checking anything. A failure here
        // leaves only this helper, and the calling case carries on.
        ASSERT_FALSE(requests.isEmpty());
        for (const auto &request : requests) {
            // The whole header is compared, so a missing, added or reordered cookie fails as well
            // as a changed value.
            EXPECT_EQ(request.header("Cookie"), AfreecaStandIn::cookie().toUtf8()) << request.target.constData();
            EXPECT_FALSE(request.hasHeader("X-vexil-appversion")) << request.target.constData();
        }
    }

    AfreecaStandIn afreeca;
    std::unique_ptr<vex::test::WindowOutputHost> outputHost;
    vex::test::RtmpIngest ingest;
    QStringList alerts;
};

// Follows one broadcast from refresh to end. The share link shows the phases: the station page
// after the refresh, the player page while live, and the station page again once the stream has
// stopped.
TEST_F(AfreecaGoLiveWindow, ARefreshReadsTheStationAndOkStreamsToTheDashboardsIngestWithTheNewTitle)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    // A broadcast with a password: the form keeps it, the log never shows it.
    afreeca.setPassword(QStringLiteral("pw'9x"));
    const QVariantMap refreshed = addChannel();
    EXPECT_EQ(refreshed.value(g_channelStatus).toInt(), int(Valid)) << alerts.join('|').toStdString();
    EXPECT_EQ(refreshed.value(g_nickName).toString(), AfreecaStandIn::stationNick());
    EXPECT_EQ(refreshed.value(g_subChannelId).toString(), AfreecaStandIn::userId());
    EXPECT_EQ(refreshed.value(g_shareUrl).toString(), afreeca.baseUrl() + QStringLiteral("/station/soopcaster"));
    EXPECT_FALSE(refreshed.value(g_userIconCachePath).toString().isEmpty());
    expectOnlyTheCookie(afreeca.requestsTo("GET", "/api/authentication"));
    expectOnlyTheCookie(afreeca.requestsTo("GET", "/api/soopcaster/station"));
    ASSERT_TRUE(QTest::qWaitFor([] { return vex::test::managerHasActiveChannel(kChannel); }, 20000));
    QTest::qWait(500);

    bool closed = false;
    QString shownTitle;
    QString shownCategory;
    // The answer is set up before the click that brings the dialog up. Its results go into the
    // locals above, which are checked only once streaming is active.
    vex::test::answerNextModal<VEXRazeInfoAfreecaTV>([&](VEXRazeInfoAfreecaTV *dialog) {
        // The pointer turns null when the dialog is deleted, so the wait below accepts both a
        // hidden and a destroyed dialog as closed.
        const QPointer<VEXRazeInfoAfreecaTV> alive(dialog);
        // The title arrives after the dialog opens; reading the fields at once could find them
        // empty.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->titleEdit()->text().isEmpty(); }, 15000));
        shownTitle = dialog->titleEdit()->text();
        shownCategory = dialog->categoryEdit()->text();
        screenshot("afreecatv_liveinfo");
        // The form holds its three rows and nothing else: the button row follows the fields.
        if (auto *rows = dialog->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"))) {
            // A layout item without a widget is listed as a question mark, so a stray spacer or
            // nested layout also breaks the comparison.
            QStringList names;
            for (int i = 0; i < rows->count(); ++i)
                names << (rows->itemAt(i)->widget() ? rows->itemAt(i)->widget()->objectName() : QStringLiteral("?"));
            EXPECT_EQ(names, (QStringList{"titleWidget", "midwidget", "bottomWidget"}));
        } else {
            ADD_FAILURE() << "no form layout";
        }
        // With everything selected, the typed text replaces the old title instead of being added
        // to it.
        dialog->titleEdit()->selectAll();
        QTest::keyClicks(dialog->titleEdit(), QStringLiteral("Evening talk & games"));
        QTest::qWait(200);
        screenshot("afreecatv_liveinfo_edited");
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // If the dialog stays open it is rejected, so the modal loop ends and the case fails at
        // the check of closed rather than hanging.
        closed = QTest::qWaitFor([alive] { return !alive || !alive->isVisible(); }, 30000);
        if (!closed && alive)
            alive->reject();
    });
    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().StreamingActive(); }, 60000))
        << alerts.join('|').toStdString();
    EXPECT_TRUE(closed);
    EXPECT_EQ(shownTitle, QStringLiteral("Morning talk"));
    EXPECT_EQ(shownCategory, QStringLiteral("Talk > Chat"));
    ASSERT_EQ(afreeca.requestsTo("POST", "/api/app_info.php").size(), 1);
    const QMap<QString, QString> form = afreeca.lastSavedForm();
    // An ampersand separates fields in a URL-encoded body, so this comparison also shows that the
    // title was not cut at that character. The fields after it confirm that saving a title leaves
    // the other dashboard settings in place.
    EXPECT_EQ(form.value(QStringLiteral("title")), QStringLiteral("Evening talk & games"));
    EXPECT_EQ(form.value(QStringLiteral("category")), QStringLiteral("00130001"));
    EXPECT_EQ(form.value(QStringLiteral("broad_tune_out")), QStringLiteral("1"));
    EXPECT_EQ(form.value(QStringLiteral("broad_pwd_chk")), QStringLiteral("1"));
    EXPECT_EQ(form.value(QStringLiteral("access_code")), QStringLiteral("pw'9x"));
    expectOnlyTheCookie(afreeca.requestsTo("GET", "/"));
    expectOnlyTheCookie(afreeca.requestsTo("POST", "/api/app_info.php"));
    // Active output is not enough: the platform status and the store's broadcast state must both
    // have reached their live values before the live-only results are read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXChannelDataAPI::getInstance()->getChannelInfo(kChannel).value(g_shareUrl).toString() ==
                   afreeca.baseUrl() + QStringLiteral("/play/soopcaster");
        },
        10000))
        << "the player page while live";
    VEXPlatformAfreecaTV *platform = VEXPlatformApi::instance()->getPlatformAfreecaTV();
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->getWebChatParams().value(QStringLiteral("isPrivate")).toBool());
    // Lets the stream run for a while, so that the recording holds enough frames for the probe at
    // the end.
    QTest::qWait(3000);
    screenshot("afreecatv_live");

    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([] { return VEXPlatformApi::instance()->getRazeStatus() == 0; }, 15000));
    EXPECT_EQ(VEXChannelDataAPI::getInstance()->getChannelInfo(kChannel).value(g_shareUrl).toString(),
              afreeca.baseUrl() + QStringLiteral("/station/soopcaster"))
        << "the channel page again after the end";
    // Stopped before the probe, so the recording is no longer being written when it is read.
    // TearDown calls stop a second time.
    ingest.stop();
    const vex::test::ProbeResult probe =
        vex::test::probe_media(ingest.recording(AfreecaStandIn::publishedName()), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    // A low bound that tells real video from a mere connection without depending on the machine's
    // speed.
    EXPECT_GT(probe.video_frames, 10);

    // The general log keeps the cookie, the stream key and the password out; every line logged by
    // now has arrived.
    ASSERT_TRUE(vex::test::LogMarkers::settle());
    for (const QString &line : logLines()) {
        // Looking for one ticket's value instead of the full cookie string also catches a line
        // that shows just that part.
        EXPECT_FALSE(line.contains(QLatin1String("t1c-k3t"))) << qUtf8Printable(line);
        EXPECT_FALSE(line.contains(AfreecaStandIn::streamKey())) << qUtf8Printable(line);
        EXPECT_FALSE(line.contains(QLatin1String("pw'9x"))) << qUtf8Printable(line);
    }
}

// The login expires between the refresh and OK. The dialog has to end as rejected, with no stream
// started, no form posted and the expiry alert shown first.
TEST_F(AfreecaGoLiveWindow, TheDashboardPageAnsweringWithTheLoginPageRejectsTheDialogAndExpiresTheChannel)
{
    ASSERT_EQ(addChannel().value(g_channelStatus).toInt(), int(Valid));
    ASSERT_TRUE(QTest::qWaitFor([] { return vex::test::managerHasActiveChannel(kChannel); }, 20000));
    QTest::qWait(500);
    // Switched on only after the refresh, so the channel starts out Valid. The title still loads
    // with the redirect on, which puts the failure at the OK step.
    afreeca.setLoginRedirect(true);
    // Minus one is neither Accepted nor Rejected, so the later comparison fails if the result was
    // never read.
    int result = -1;
    bool answered = false;
    vex::test::answerNextModal<VEXRazeInfoAfreecaTV>([&](VEXRazeInfoAfreecaTV *dialog) {
        answered = true;
        const QPointer<VEXRazeInfoAfreecaTV> alive(dialog);
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->titleEdit()->text().isEmpty(); }, 15000));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([alive] { return !alive || !alive->isVisible(); }, 30000));
        if (alive) {
            // Read before the fallback reject, which would itself set the result to Rejected. It
            // can be read only while the dialog exists.
            result = alive->result();
            if (alive->isVisible())
                alive->reject();
        }
    });
    QTest::mouseClick(streamButton(), Qt::LeftButton);
    // The status may still be 0 just after the click, so the dialog has to have appeared before a
    // return to 0 means that the attempt is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXPlatformApi::instance()->getRazeStatus() == 0; }, 30000));
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_FALSE(basic->OutputHandler().StreamingActive());
    ASSERT_FALSE(alerts.isEmpty());
    // The match is on English wording, so it depends on the window running in English.
    EXPECT_TRUE(alerts.first().contains(QLatin1String("verification information has expired")))
        << alerts.first().toStdString();
    // The stream key is read before the title is posted, so a failure at that step must leave the
    // dashboard unchanged.
    EXPECT_TRUE(afreeca.requestsTo("POST", "/api/app_info.php").isEmpty());
    // The store takes the expired channel out for a new login.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->getChannelInfo(kChannel).isEmpty(); }, 10000));
}

} // namespace
