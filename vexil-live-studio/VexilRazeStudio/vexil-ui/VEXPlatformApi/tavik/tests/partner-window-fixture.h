#pragma once
// The product window with the product services' stand-in as the gateway,
// its URLs signed with a test key, a local RTMP ingest, alerts noted and
// answered with OK, and the sign-in that loads a saved channel: what the
// go-live tests of the platforms behind the gateway's partner paths share.
#include <product-window-fixture.h>

#include <channel-data.h>

#include <vex-media-servers.h>
#include <vex-net-url-values.h>

#include <QJsonDocument>

namespace vex::test {

class PartnerWindowFixture : public ProductWindowFixture
{
protected:
    static constexpr const char *kGatewayKey = "partner-window-gateway-key";

    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(openBundleModule("rir-ffmpeg-media"));
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        signedDeployment();
        removeAllChannels();
        basic->mainViewIsShown();
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(200, box, [box] {
                if (QAbstractButton *button = box->buttonBox()->button(QDialogButtonBox::Ok))
                    button->click();
                else if (QAbstractButton *yes = box->buttonBox()->button(QDialogButtonBox::Yes))
                    yes->click();
                else
                    box->reject();
            });
        });
    }

    void TearDown() override
    {
        // The case's alert answers hold through the waits below.
        VEXOutputHandler &outputs = basic->OutputHandler();
        if (outputs && outputs.StreamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
        }
        removeAllChannels();
        QFile::remove(channel_data::getChannelCacheFilePath());
        ProductWindowFixture::TearDown();
        ingest.stop();
    }

    // The product services' deployment with a gateway signing key.
    void signedDeployment()
    {
        QFile source(services.deploymentFile());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QJsonObject deployment = QJsonDocument::fromJson(source.readAll()).object();
        QJsonObject keys = deployment.value("keys").toObject();
        keys.insert("gatewayHmacKey", QString::fromLatin1(kGatewayKey));
        deployment.insert("keys", keys);
        const QString path = folder.filePath("signed-deployment.json");
        writeFile(path, QJsonDocument(deployment).toJson());
        qputenv("VEXIL_DEPLOYMENT_FILE", path.toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // A saved sign-in left the channel in the cache.
    static void saveChannel(const QVariantMap &record)
    {
        QString error;
        ASSERT_TRUE(VEXChannelDataAPI::getInstance()->saveDataXToFile(
            {{record.value(channel_data::g_channelUUID).toString(), record}}, channel_data::getChannelCacheFilePath(),
            &error))
            << error.toStdString();
    }

    // An account platform's channel as a sign-in stores it, selected.
    static QVariantMap accountChannel(const QString &uuid, const QString &platform, const QString &nick)
    {
        using namespace channel_data;
        return {{g_channelUUID, uuid},
                {g_data_type, int(ChannelType)},
                {g_channelName, platform},
                {g_fixPlatformName, platform},
                {g_nickName, nick},
                {g_displayLine1, nick},
                {g_channelStatus, int(Valid)},
                {g_channelUserStatus, 1},
                {g_displayState, true},
                {g_isUpdated, true},
                {g_isLeader, true}};
    }

    // The product's start tells the channels that the user signed in; waits
    // for the refresh of the saved channels to end.
    void signIn()
    {
        QSignalSpy initialized(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::toDoinitialize);
        basic->getApi()->on_event(vex_frontend_event(5), {});
        ASSERT_TRUE(QTest::qWaitFor(
            [&initialized] {
                VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
                return initialized.count() > 0 && store->isInitialized() && store->isEmptyToAcquire();
            },
            20000));
        QTest::qWait(500);
    }

    // The stored channel of a platform with that service-side id.
    static QVariantMap storedChannel(const QString &platform, const QString &subChannelId)
    {
        for (const QVariantMap &record :
             VEXChannelDataAPI::getInstance()->getChanelInfosByPlatformName(platform, channel_data::ChannelType)) {
            if (record.value(channel_data::g_subChannelId).toString() == subChannelId)
                return record;
        }
        return {};
    }

    QPushButton *streamButton()
    {
        basic->ControlsDock()->show();
        return basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    }

    // Clicks the controls' stream button as a user would and waits until the broadcast runs
    // (the store's state 4); the alerts shown meanwhile say why it did not.
    testing::AssertionResult clickStreamUntilLive(int timeoutMs = 40000)
    {
        QPushButton *button = streamButton();
        if (!button)
            return testing::AssertionFailure() << "no stream button";
        QTest::mouseClick(button, Qt::LeftButton);
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        if (!QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, timeoutMs))
            return testing::AssertionFailure()
                   << "state " << store->currentBroadcastState() << " alerts " << alerts.join('|').toStdString();
        return testing::AssertionSuccess();
    }

    RtmpIngest ingest;
    QStringList alerts;
};

} // namespace vex::test
