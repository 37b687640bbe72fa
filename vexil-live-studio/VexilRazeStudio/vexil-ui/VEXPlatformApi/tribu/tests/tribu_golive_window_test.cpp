// A Tribu community channel goes live through the product window: the stream
// button opens the Tribu live-information dialog, its OK creates the live on a
// loopback stand-in of Tribu's open API, the frames reach the nginx ingest the
// live names, and the end switches the live off before it is reported.
#include "product-channels.h"
#include "product-window-fixture.h"
#include "../../tests/window-output-host.h"

#include <ChannelDataBaseHandler.h>
#include <VEXChannelDataAPI.h>
#include <VEXEdits.h>
#include <VEXPlatformApi.h>
#include <channel-data.h>
#include <tribu/VEXRazeInfoTribu.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <liblog.h>

#include <vex-media-servers.h>
#include <vex-tribu-stand-in.h>

#include <QDateTime>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace channel_data;
using vex::test::ProductWindowFixture;
using vex::test::TribuStandIn;

namespace {

const QString kChannel = QStringLiteral("tribu-makers");

// The account's community channels are filled in by Tribu's handler at sign-in; here the
// stored record is answered as it is.
class StoredRecordHandler : public ChannelDataBaseHandler
{
public:
    QString getPlatformName() const override { return QStringLiteral("TRIBU"); }
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override
    {
        QVariantMap answer = record;
        answer.insert(g_channelStatus, int(Valid));
        QTimer::singleShot(100, VEXChannelDataAPI::getInstance(), [callback, answer] { callback({answer}); });
        return true;
    }
};

// The log's lines, written on the log thread while the test reads them.
QMutex &logLock()
{
    static QMutex *lock = new QMutex;
    return *lock;
}
QStringList &loggedLines()
{
    static QStringList *lines = new QStringList;
    return *lines;
}

QStringList logLines()
{
    QMutexLocker locker(&logLock());
    return loggedLines();
}

void collect(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
             const char *message, void *)
{
    QMutexLocker locker(&logLock());
    loggedLines().append(QString::fromUtf8(message));
}

class TribuGoLiveWindow : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "tribu");
        vex_set_log_handler(&collect, nullptr);
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(tribu.start());
        ProductWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(tribu.pointDeploymentAt(services.deploymentFile(), &error)) << error.toStdString();
        vex_net_values_reload();
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        tribu.setPublishUrl(ingest.server_url());
        tribu.acceptTokens(QStringLiteral("tribu-access"), QStringLiteral("tribu-refresh"));
        basic->mainViewIsShown();
        outputHost = std::make_unique<vex::test::WindowOutputHost>(vex_output_settings_host(), basic);
        // Tribu's policy takes 640x360 and up.
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCX", 640);
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCY", 360);
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        VEXChannelDataAPI::getInstance()->registerPlatformHandler(new StoredRecordHandler);
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(300, box, [box] { box->reject(); });
        });
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const QString &line : logLines())
                if (line.contains("prepare", Qt::CaseInsensitive) || line.contains("tribu", Qt::CaseInsensitive) ||
                    line.contains("check", Qt::CaseInsensitive))
                    std::printf("log: %s\n", qUtf8Printable(line));
        // The case's alert answers hold through the waits below.
        VEXOutputHandler &outputs = basic->OutputHandler();
        if (outputs && outputs.StreamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        outputHost.reset();
        ProductWindowFixture::TearDown();
        ingest.stop();
        tribu.stop();
    }

    QPushButton *streamButton()
    {
        basic->ControlsDock()->show();
        return basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    }

    TribuStandIn tribu;
    std::unique_ptr<vex::test::WindowOutputHost> outputHost;
    vex::test::RtmpIngest ingest;
    QStringList alerts;
};

TEST_F(TribuGoLiveWindow, OkCreatesTheLiveTheFramesReachItsIngestAndTheEndSwitchesItOff)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    const QVariantMap record{{g_channelUUID, kChannel},
                             {g_data_type, int(ChannelType)},
                             {g_channelName, QStringLiteral("TRIBU")},
                             {g_fixPlatformName, QStringLiteral("TRIBU")},
                             {g_subChannelId, QStringLiteral("makers")},
                             {g_nickName, QStringLiteral("Makers")},
                             {g_displayLine1, QStringLiteral("Makers")},
                             {g_channelToken, QStringLiteral("tribu-access")},
                             {g_refreshToken, QStringLiteral("tribu-refresh")},
                             {g_expires_in, 1800},
                             {g_createTime, QDateTime::currentDateTime()},
                             {g_channelStatus, int(Valid)},
                             {g_isLeader, true}};
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->addChannelInfo(record, true);
    ASSERT_TRUE(QTest::qWaitFor([] { return vex::test::managerHasActiveChannel(kChannel); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([store] { return store->isEmptyToAcquire(); }, 10000));
    QTest::qWait(1000);

    bool closed = false;
    vex::test::answerNextModal<VEXRazeInfoTribu>([&](VEXRazeInfoTribu *dialog) {
        const QPointer<VEXRazeInfoTribu> alive(dialog);
        dialog->editor()->setPlainText(QStringLiteral("Soldering night & more"));
        QTest::qWait(300);
        screenshot("tribu_liveinfo");
        // Opened with the product main window as its parent: over its frame and centred on it.
        EXPECT_EQ(dialog->parentWidget(), basic);
        const QPoint offset = dialog->frameGeometry().center() - basic->window()->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        closed = QTest::qWaitFor([alive] { return !alive || !alive->isVisible(); }, 30000);
        if (!closed && alive)
            alive->reject();
    });
    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().StreamingActive(); }, 60000))
        << alerts.join('|').toStdString();
    EXPECT_TRUE(closed);
    const auto creates = tribu.requestsTo("/v2/tribu/raze/create");
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates.first().queryValue("description"), QStringLiteral("Soldering night & more"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    QTest::qWait(3000);
    screenshot("tribu_live");

    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tribu.requestsTo("/v2/tribu/raze/off").isEmpty(); }, 15000));
    const auto off = tribu.requestsTo("/v2/tribu/raze/off").first();
    EXPECT_EQ(off.queryValue("raze_id"), QString::number(TribuStandIn::razeId()));
    EXPECT_EQ(off.queryValue("tribu_key"), QStringLiteral("makers"));
    EXPECT_TRUE(QTest::qWaitFor([] { return VEXPlatformApi::instance()->getRazeStatus() == 0; }, 15000))
        << "the end was reported";
    EXPECT_EQ(tribu.requestsTo("/v2/tribu/raze/off").size(), 1);

    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording(TribuStandIn::streamKey()), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}

} // namespace
