// The channels bar of the product window: the channels of a saved sign-in
// load into the bar at the start, the go-live checks refuse with their alert,
// a live through a custom channel ends with the channels reset, an expired
// channel asks to be signed in again, a refresh with failed channels shows
// one alert and always ends, many channels scroll and fold, and custom
// servers follow the account on the account server.
#include "product-channels.h"
#include "product-window-fixture.h"

#include <ChannelCapsule.h>
#include <ChannelCommandFunctions.h>
#include <vex-platform-names.h>
#include <ChannelConfigPannel.h>
#include <ChannelDataBaseHandler.h>
#include <ChannelItem.h>
#include <ChannelModuleEntry.h>
#include <ChannelRefresh.h>
#include <ChannelsSettingsWidget.h>
#include <GoRazePannel.h>
#include <ResolutionTipFrame.h>
#include <VEXAddingFrame.h>
#include <VEXChannelDataAPI.h>
#include <VEXChannelsArea.h>
#include <VEXErrorHandler.h>
#include <VEXLoginInfo.h>
#include <vex-frontend-api.h>
#include <VEXLoginUserInfo.h>
#include <VEXRtmpChannelView.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformApi-constants.h>
#include <channel-data.h>
#include <launcher-messages.h>
#include <global-vars.h>
#include <vex-custom-data-stand-in.h>
#include <vex-media-servers.h>
#include <vex-test-log-lines.h>
#include <vex-modal-answer.h>
#include <vex_channel_const.h>

#include <rir/rir-data.h>
#include <rir/rir-source-info.h>
#include <rir/rir.hpp>

#include <QComboBox>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace channel_data;
using vex::test::ProductWindowFixture;

extern bool cef_js_avail;

namespace {

// What a platform's handler was asked and how it answers: the stored record
// with a status, after a short time, or never.
struct PlatformAnswers
{
    QMutex lock;
    QMap<QString, int> statuses; // by channel id; missing: valid
    bool silent = false;
    QStringList logins;
    int updates = 0;
    QList<bool> userRefreshSeen; // the store's Refresh-menu flag at each update
    void setStatus(const QString &uuid, int status)
    {
        QMutexLocker locker(&lock);
        statuses.insert(uuid, status);
    }
};

class TestHandler : public ChannelDataBaseHandler
{
public:
    TestHandler(QString platform, std::shared_ptr<PlatformAnswers> answers)
        : platform(std::move(platform)), answers(std::move(answers))
    {
    }
    QString getPlatformName() const override { return platform; }
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override
    {
        QVariantMap answer = record;
        {
            QMutexLocker locker(&answers->lock);
            ++answers->updates;
            answers->userRefreshSeen << VEXChannelDataAPI::getInstance()->isUserRefresh;
            if (answers->silent)
                return true;
            const QString uuid = getInfo(record, g_channelUUID, QString());
            const int status = answers->statuses.value(uuid, int(Valid));
            answer.insert(g_channelStatus, status);
            if (status != Valid)
                answer.insert(g_errorRetdata, QVariant::fromValue(VEXErrorHandler::getAlertStringByVexilCode(
                                                  status == Expired ? VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR
                                                                    : VEXErrorHandler::COMMON_CHANNEL_LOGIN_FAIL,
                                                  platform, QString(), {})));
        }
        QTimer::singleShot(100, VEXChannelDataAPI::getInstance(), [callback, answer] { callback({answer}); });
        return true;
    }
    void loginWithWebPage(const QString &name) override
    {
        QMutexLocker locker(&answers->lock);
        answers->logins.append(name);
    }

private:
    QString platform;
    std::shared_ptr<PlatformAnswers> answers;
};

// A platform whose live information is its handler's: the "dialog" gives the channel a category.
class InfoHandler : public TestHandler
{
public:
    using TestHandler::TestHandler;
    void showRazeInfo(const QString &uuid) override
    {
        VEXChannelDataAPI::getInstance()->setValueOfChannel(uuid, g_catogry, QStringLiteral("Just Chatting"));
    }
};

QVariantMap platformChannel(const QString &uuid, const QString &platform, const QString &nick, bool shown)
{
    return {{g_channelUUID, uuid},
            {g_data_type, int(ChannelType)},
            {g_channelName, platform},
            {g_fixPlatformName, platform},
            {g_nickName, nick},
            {g_displayLine1, nick},
            {g_channelStatus, int(Valid)},
            {g_channelUserStatus, 0},
            {g_displayState, shown},
            {g_isUpdated, true},
            {g_isLeader, true}};
}

QVariantMap customChannel(const QString &uuid, const QString &nick, const QString &server, int ageSeconds)
{
    return {{g_channelUUID, uuid},
            {g_data_type, int(RTMPType)},
            {g_channelName, QStringLiteral("Custom RTMP")},
            {g_fixPlatformName, QStringLiteral("Custom RTMP")},
            {g_nickName, nick},
            {g_displayLine1, nick},
            {g_channelStatus, int(Valid)},
            {g_channelUserStatus, 0},
            {g_displayState, true},
            {g_isUpdated, true},
            {g_channelRtmpUrl, server},
            {g_streamKey, nick},
            {g_createTime, QDateTime::currentDateTime().addSecs(-ageSeconds)}};
}

class ProductChannels : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        vex::test::removeAllChannels();
        // The product's start says the frame is on screen: alerts go out from then on.
        basic->mainViewIsShown();
        area = frame->channelsArea()->findChild<VEXChannelsArea *>();
        ASSERT_NE(area, nullptr) << "the product window's start builds the bar into the frame";
        setPlatformRegistration([answers = answers](VEXChannelDataAPI *store) {
            store->registerPlatformHandler(new TestHandler(QStringLiteral("YouTube"), answers));
            store->registerPlatformHandler(new TestHandler(QStringLiteral("Twitch"), answers));
        });
        // The refresh's question is agreed to; every other alert is noted and
        // answered as the test says (a missing button: closed).
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            const bool question = box->buttonBox()->button(QDialogButtonBox::Yes) != nullptr;
            if (!question)
                alerts << box->messageLabel()->text();
            const QDialogButtonBox::StandardButton answer = question ? QDialogButtonBox::Yes : alertAnswer;
            QTimer::singleShot(200, box, [box, answer] {
                if (QAbstractButton *button = box->buttonBox()->button(answer))
                    button->click();
                else
                    box->reject();
            });
        });
    }

    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        setPlatformRegistration({});
        setPlatformUpdateTimeout(30000);
        VEXOutputHandler &outputs = basic->OutputHandler();
        if (outputs && outputs.StreamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        vex::test::removeAllChannels();
        VEXChannelDataAPI::getInstance()->flushSaves();
        QFile::remove(cacheFile());
        ProductWindowFixture::TearDown();
        ingest.stop();
    }

    static QString cacheFile() { return getChannelCacheFilePath(); }

    // The channels a saved sign-in left in the cache; its custom servers are
    // the account's, so the account server holds them too.
    void saveCache(const QList<QVariantMap> &records)
    {
        QMap<QString, QVariantMap> cache;
        for (QVariantMap record : records) {
            if (getInfo(record, g_data_type, 0) >= RTMPType) {
                QVariantMap copy = record;
                for (const QString &local : {g_channelUserStatus, g_displayState, g_isUpdated})
                    copy.remove(local);
                record.insert(g_customUserDataSeq, services.customData().addObject(QJsonObject::fromVariantMap(copy)));
            }
            cache.insert(getInfo(record, g_channelUUID, QString()), record);
        }
        QString error;
        ASSERT_TRUE(VEXChannelDataAPI::getInstance()->saveDataXToFile(cache, cacheFile(), &error))
            << error.toStdString();
    }

    // The product's start tells the module that the user is signed in.
    void signIn()
    {
        initialized =
            std::make_unique<QSignalSpy>(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::toDoinitialize);
        basic->getApi()->on_event(vex_frontend_event(5), {});
    }

    bool waitForLoadingShownThenHidden()
    {
        const bool shown = QTest::qWaitFor([&] { return area->loadingFrame()->isVisible(); }, 10000);
        if (shown)
            screenshot("channels-bar-loading");
        return shown &&
               QTest::qWaitFor([&] { return !area->loadingFrame()->isVisible() && initialized->count() > 0; }, 15000);
    }

    void waitForPassEnd()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
                return initialized && initialized->count() > 0 && store->isInitialized() && store->isEmptyToAcquire();
            },
            20000));
        QTest::qWait(500);
    }

    // Signs in with the Twitch handler and a DRUX one whose live-information dialog sets a category,
    // then gives the store the DRUX channel "drux".
    void signInWithDruxChannel(bool shown)
    {
        setPlatformRegistration([answers = answers](VEXChannelDataAPI *store) {
            store->registerPlatformHandler(new TestHandler(QStringLiteral("Twitch"), answers));
            store->registerPlatformHandler(new InfoHandler(QStringLiteral("DRUX"), answers));
        });
        signIn();
        waitForPassEnd();
        VEXChannelDataAPI::getInstance()->setChannelData(QStringLiteral("drux"),
                                                         platformChannel("drux", "DRUX", "Drux", shown));
    }

    // The sign-in's sync with an account that has no custom server yet ends
    // with the record that marks the account as moved to the current interface.
    void waitForAccountSync()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                for (const vex::test::RecordedRequest &request : services.customData().requests())
                    if (request.method == "POST" && request.body.contains(g_isUseNewAPI.toUtf8()))
                        return true;
                return false;
            },
            10000));
        QTest::qWait(300);
    }

    vex::test::RtmpIngest ingest;
    VEXChannelsArea *area = nullptr;
    std::shared_ptr<PlatformAnswers> answers = std::make_shared<PlatformAnswers>();
    QStringList alerts;
    QDialogButtonBox::StandardButton alertAnswer = QDialogButtonBox::Ok;
    std::unique_ptr<QSignalSpy> initialized; // the store's first complete pass since the sign-in
};

// Answers the custom server editor as a user fills it: the address typed
// in (when given), the stream key typed over, Save.
void fillNextCustomServerEditor(const QString &server, const QString &key, int *seen)
{
    vex::test::answerNextModal<VEXRtmpChannelView>(
        [server, key](VEXRtmpChannelView *editor) {
            QList<std::pair<QString, QString>> fields{{QStringLiteral("StreamKeyEdit"), key}};
            if (!server.isEmpty()) {
                auto *platforms = editor->findChild<QComboBox *>(QStringLiteral("PlatformCombbox"));
                platforms->setCurrentIndex(platforms->findData(QStringLiteral("Channels.UserInputRTMP")));
                fields.prepend({QStringLiteral("RTMPUrlEdit"), server});
            }
            for (const auto &[field, value] : fields) {
                QLineEdit *line = editor->findChild<QLineEdit *>(field);
                line->setFocus();
                line->selectAll();
                QTest::keyClick(line, Qt::Key_Backspace);
                QTest::keyClicks(line, value);
                QCoreApplication::processEvents();
            }
            vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_custom-server-editor"));
            editor->findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
        },
        seen);
}

QList<QByteArray> customDataCalls(const vex::test::CustomDataStandIn &customData)
{
    QList<QByteArray> calls;
    for (const vex::test::RecordedRequest &request : customData.requests())
        calls << request.method + ' ' + request.path;
    return calls;
}

} // namespace

TEST_F(ProductChannels, ASavedSignInLoadsItsChannelsIntoTheBarInDisplayOrder)
{
    saveCache({platformChannel("tube", "YouTube", "Tube", true), platformChannel("twitch", "Twitch", "Twitchy", false),
               customChannel("old-server", "Old server", ingest.server_url(), 600),
               customChannel("new-server", "New server", ingest.server_url(), 60)});
    ASSERT_TRUE(QFileInfo::exists(cacheFile()));
    signIn();
    ASSERT_TRUE(waitForLoadingShownThenHidden()) << "the loading frame shows while the channels load";
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->capsuleOrder().size() == 3; }, 10000))
        << area->capsuleOrder().join(' ').toStdString();
    // Accounts in platform order (Twitch, then YouTube), then custom servers newest first; the
    // hidden one has no capsule.
    EXPECT_EQ(area->capsuleOrder(), (QStringList{"tube", "new-server", "old-server"}));
    EXPECT_EQ(answers->updates, 2) << "each platform channel was fetched from its platform";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
    // The bar told the YouTube dock of the YouTube channel, made for it when the browser module is there.
    EXPECT_EQ(basic->GetYouTubeAppDock() != nullptr, cef_js_avail);
    screenshot("channels-bar-loaded");

    // The menu's settings entry lists every channel, the hidden one too.
    QStringList rows;
    vex::test::answerNextModal<ChannelsSettingsWidget>([&](ChannelsSettingsWidget *window) {
        for (int i = 0; i < window->list()->count(); ++i)
            rows << qobject_cast<ChannelItem *>(window->list()->itemWidget(window->list()->item(i)))->channelID();
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_channels-settings-list"));
        window->reject();
    });
    showChannelsSetting(0);
    EXPECT_EQ(rows, (QStringList{"twitch", "tube", "new-server", "old-server"})) << "accounts in platform order";

    // Sharing a channel that has no address yet says so, naming the platform as the user knows it.
    alerts.clear();
    showShareView(QStringLiteral("tube"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
    const QString expected = QTStr("Channels.EmptyShareUrl").arg(translatePlatformName(QStringLiteral("YouTube")));
    EXPECT_TRUE(alerts.first().contains(expected)) << alerts.first().toStdString();
}

TEST_F(ProductChannels, AFailingCheckShowsItsAlertAndALiveThroughAChannelEndsWithTheChannelsReset)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    signIn();
    waitForPassEnd();
    // Nothing selected: the check refuses with its alert and no output starts.
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.first(), QTStr("Channels.ErrorEmptyChannelMessage"));
    QTest::qWait(500);
    EXPECT_EQ(store->currentBroadcastState(), 0);
    EXPECT_FALSE(basic->OutputHandler().StreamingActive());

    // With a channel the broadcast reaches the ingest.
    ASSERT_TRUE(vex::test::addCustomRtmpChannel("live", ingest.server_url(), "live"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    screenshot("channels-bar-live");
    // A failure during the live marks the channel; the end makes it valid again.
    store->setValueOfChannel(QStringLiteral("live"), g_channelStatus, int(Error));
    QTest::qWait(1500);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelStatus(QStringLiteral("live")) == int(Valid); }, 5000));
    EXPECT_EQ(ownService.service.starts().size(), 1) << "the own live service registered the live";
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording("live"), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}

TEST_F(ProductChannels, DualOutputSwitchedOnGivesTheSelectedChannelsTheirSidesAndOffHidesTheMarks)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    signIn();
    waitForPassEnd();
    ASSERT_TRUE(vex::test::addCustomRtmpChannel("wide", ingest.server_url(), "wide", "Wide"));
    ASSERT_TRUE(vex::test::addCustomRtmpChannel("tall", ingest.server_url(), "tall", "Tall"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->capsule("wide") && area->capsule("tall"); }, 10000));
    const QStringList ids{"wide", "tall"};
    for (const QString &id : ids)
        EXPECT_FALSE(area->capsule(id)->directionMarker()->isVisible()) << id.toStdString();

    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    auto sideOf = [store](const QString &id) { return store->getValueOfChannel(id, g_channelDualOutput, int(NoSet)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return sideOf("wide") != NoSet && sideOf("tall") != NoSet; }, 5000));
    EXPECT_EQ((QSet<int>{sideOf("wide"), sideOf("tall")}), (QSet<int>{HorizontalOutput, VerticalOutput}))
        << "one channel on each canvas";
    for (const QString &id : ids) {
        QLabel *marker = area->capsule(id)->directionMarker();
        EXPECT_TRUE(QTest::qWaitFor([&] { return marker->isVisible(); }, 5000)) << id.toStdString();
        EXPECT_EQ(marker->property("VerticalOutput").toBool(), sideOf(id) == VerticalOutput) << id.toStdString();
    }
    screenshot("channels-bar-dual-output");

    // Off: no capsule keeps a side mark.
    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    for (const QString &id : ids)
        EXPECT_TRUE(QTest::qWaitFor([&] { return !area->capsule(id)->directionMarker()->isVisible(); }, 5000))
            << id.toStdString();

    // Removing every channel lets the bar drop its folded twins.
    ASSERT_NE(area->foldCapsule("wide"), nullptr);
    emit store->sigAllClear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->foldCapsule("wide") == nullptr; }, 5000));
}

TEST_F(ProductChannels, ASignInWithTwitchThroughTheLoginWindowAddsItsChannelAndASavedSignInAddsNone)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    const QJsonObject before = account->getDataObj();
    QJsonObject withTwitch = before;
    withTwitch.insert(QStringLiteral("login_name"), QStringLiteral("Twitch"));
    withTwitch.insert(QStringLiteral("sns_access_token"), QStringLiteral("twitch-sign-in-token"));
    account->setUserData(withTwitch);
    const auto restore = qScopeGuard([&] {
        GlobalVars::isLogined = true;
        account->setUserData(before);
    });
    auto twitchChannels = [store] {
        return store->getChanelInfosByPlatformName(QStringLiteral("Twitch"), ChannelType);
    };

    // The login window was shown at this start: the sign-in's platform gives its channel.
    GlobalVars::isLogined = false;
    signIn();
    waitForPassEnd();
    const QList<QVariantMap> added = twitchChannels();
    ASSERT_EQ(added.size(), 1);
    const QString uuid = getInfo(added.first(), g_channelUUID, QString());
    EXPECT_EQ(getInfo(added.first(), g_channelToken, QString()), QStringLiteral("twitch-sign-in-token"));
    EXPECT_GE(answers->updates, 1) << "the first refresh asked the platform for the new channel";
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->capsuleOrder().contains(uuid); }, 10000));
    screenshot("channels-bar-sign-in-channel");
    // While the sign-in's channel is being added, the bar's hold says so.
    store->setLoginAdding(true);
    emit store->holdOnChannelArea(true);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return area->loadingFrame()->textLabel()->text() == QTStr("Channels.Adding"); }, 5000));
    store->setLoginAdding(false);
    emit store->holdOnChannelArea(false);

    // A start with a saved sign-in adds none, even for an account that would support it.
    vex::test::removeAllChannels();
    GlobalVars::isLogined = true;
    signIn();
    waitForPassEnd();
    EXPECT_TRUE(twitchChannels().isEmpty());
}

// The viewer-count source as far as the window's refresh needs it: it keeps
// the last record it was handed and gives it back as its private data.
void registerViewerCountType()
{
    static const bool registered = [] {
        static rir_source_info info{};
        info.id = "vexil_viewer_count_source";
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_VIDEO;
        info.get_name = [](void *) { return "Viewer count stand-in"; };
        info.create = [](rir_data_t *, rir_source_t *) -> void * { return new QByteArray; };
        info.destroy = [](void *data) { delete static_cast<QByteArray *>(data); };
        info.get_width = [](void *) { return 16u; };
        info.get_height = [](void *) { return 16u; };
        static vex_source_info ext{};
        ext.set_private_data = [](void *data, rir_data_t *params) {
            *static_cast<QByteArray *>(data) = QByteArray(rir_data_get_json(params));
        };
        ext.get_private_data = [](void *data, rir_data_t *params) {
            rir_data_set_string(params, "last", static_cast<QByteArray *>(data)->constData());
        };
        register_vex_source_info(&info, &ext);
        rir_register_source(&info);
        return true;
    }();
    (void)registered;
}

TEST_F(ProductChannels, MultitrackVideoStaysOnlyWithNoChosenChannelOrTwitchAlone)
{
    struct Case
    {
        QStringList channels;
        bool allowed;
    };
    const Case cases[] = {
        {{}, true},
        {{QStringLiteral("Twitch")}, true},
        {{QStringLiteral("Local ingest")}, false},
        {{QStringLiteral("Twitch"), QStringLiteral("Other")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channels.join(QStringLiteral(", ")).toStdString());
        vex::test::removeAllChannels();
        for (const QString &name : c.channels)
            ASSERT_TRUE(vex::test::addCustomRtmpChannel(name.toLower().remove(QLatin1Char(' ')), ingest.server_url(),
                                                        "key", name));
        EXPECT_EQ(basic->OutputPlatformsAllowMultitrack(), c.allowed);
    }
    // Two chosen channels: the outputs made afresh switch the profile's multitrack video off.
    config_set_bool(basic->Config, "Stream1", "EnableMultitrackVideo", true);
    basic->ResetOutputs();
    EXPECT_FALSE(config_get_bool(basic->Config, "Stream1", "EnableMultitrackVideo"));
}

TEST_F(ProductChannels, ViewerCountsWrittenToTheStoreReachTheViewerCountSource)
{
    registerViewerCountType();
    saveCache({platformChannel("twitch", "Twitch", "Twitchy", true)});
    signIn();
    waitForPassEnd();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->setChannelUserStatus(QStringLiteral("twitch"), Enabled, true, true);
    ASSERT_EQ(store->getChannelUserStatus(QStringLiteral("twitch")), Enabled);
    RIRSourceAutoRelease source(rir_source_create("vexil_viewer_count_source", "Viewers", nullptr, nullptr));
    ASSERT_NE(source.Get(), nullptr);
    // What the source was last handed: the first platform's name and count.
    auto shown = [&source]() -> std::pair<QString, int> {
        RIRDataAutoRelease data(rir_data_create());
        vex_source_get_private_data(source, data);
        const QJsonObject record = QJsonDocument::fromJson(rir_data_get_string(data, "last")).object();
        const QJsonArray platforms = record.value("data").toObject().value("platforms").toArray();
        if (record.value("type").toString() != QLatin1String("viewerCount") || platforms.isEmpty())
            return {QString(), -1};
        const QJsonObject first = platforms.first().toObject();
        return {first.value("name").toString(), first.value("viewerCount").toInt()};
    };

    ASSERT_TRUE(store->setValueOfChannel(QStringLiteral("twitch"), g_viewers, QStringLiteral("42")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().second == 42; }, 5000))
        << VEXBasic::buildPlatformViewerCount().toStdString();
    EXPECT_EQ(shown().first, QStringLiteral("Twitchy"));
    ASSERT_TRUE(store->setValueOfChannel(QStringLiteral("twitch"), g_displayLine1, QStringLiteral("Renamed")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown().first == QLatin1String("Renamed"); }, 5000));
}

TEST_F(ProductChannels, AnExpiredChannelAsksAndIsLoggedInAgainOnlyWithConsent)
{
    saveCache({platformChannel("twitch", "Twitch", "Twitchy", true)});
    signIn();
    waitForPassEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->capsuleOrder() == QStringList{"twitch"}; }, 10000));

    struct Case
    {
        const char *name;
        QDialogButtonBox::StandardButton answer;
        QStringList logins;
    };
    const Case cases[] = {{"declined", QDialogButtonBox::Cancel, {}}, {"accepted", QDialogButtonBox::Ok, {"Twitch"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        if (!store->isChannelInfoExists(QStringLiteral("twitch"))) {
            store->addChannelInfo(platformChannel("twitch", "Twitch", "Twitchy", true), false);
            emit store->channelAdded(QStringLiteral("twitch"));
        }
        alerts.clear();
        {
            QMutexLocker locker(&answers->lock);
            answers->logins.clear();
        }
        alertAnswer = c.answer;
        answers->setStatus(QStringLiteral("twitch"), int(Expired));
        area->refreshChannels();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 15000)) << "the expiry alert";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isChannelInfoExists(QStringLiteral("twitch")); }, 10000))
            << "the expired channel is removed";
        QTest::qWait(1200); // the login starts 500 ms after the answer
        QMutexLocker locker(&answers->lock);
        EXPECT_EQ(answers->logins, c.logins);
        answers->statuses.clear();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area->capsuleOrder().contains("twitch"); }, 5000));
    screenshot("channels-bar-expired-removed");
}

TEST_F(ProductChannels, ARefreshWithFailedChannelsShowsOneAlertAndEndsEvenWithoutAnAnswer)
{
    saveCache({platformChannel("tube", "YouTube", "Tube", true), platformChannel("twitch", "Twitch", "Twitchy", true),
               customChannel("server", "Server", ingest.server_url(), 60)});
    signIn();
    waitForPassEnd();
    alerts.clear();

    // Twitch refuses the login; YouTube's handler keeps its request open for good.
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const int tubeStatusBefore = store->getChannelStatus(QStringLiteral("tube"));
    answers->setStatus(QStringLiteral("twitch"), int(LoginError));
    auto silent = std::make_shared<PlatformAnswers>();
    silent->silent = true;
    store->registerPlatformHandler(new TestHandler(QStringLiteral("YouTube"), silent));
    setPlatformUpdateTimeout(1500);

    area->refreshChannels();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 15000)) << "the pass ends and its alert shows";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area->loadingFrame()->isVisible(); }, 5000)) << "the bar is released";
    QTest::qWait(1000);
    EXPECT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    EXPECT_TRUE(store->isEmptyToAcquire()) << "no platform update is left open";
    EXPECT_FALSE(store->isChannelInfoExists(QStringLiteral("twitch"))) << "the channel whose login failed goes";
    EXPECT_TRUE(store->isChannelInfoExists(QStringLiteral("tube")));
    EXPECT_EQ(store->getChannelStatus(QStringLiteral("tube")), tubeStatusBefore);
    EXPECT_EQ(silent->updates, 1);
    screenshot("channels-bar-refresh-failed");
}

// The Refresh menu's pass tells the handlers to discard the live information
// entered so far; the next ordinary pass does not.
TEST_F(ProductChannels, OnlyTheRefreshMenusOwnPassAsksTheHandlersToDiscardTheLiveInformation)
{
    saveCache({platformChannel("tube", "YouTube", "Tube", true)});
    signIn();
    waitForPassEnd();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const auto seenAfter = [this](int count) {
        return QTest::qWaitFor(
            [&] {
                QMutexLocker locker(&answers->lock);
                return answers->userRefreshSeen.size() >= count;
            },
            15000);
    };
    {
        QMutexLocker locker(&answers->lock);
        EXPECT_FALSE(answers->userRefreshSeen.contains(true)) << "the sign-in's pass is an ordinary one";
        answers->userRefreshSeen.clear();
    }

    area->refreshChannels();
    ASSERT_TRUE(seenAfter(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->isEmptyToAcquire(); }, 10000));
    EXPECT_FALSE(store->isUserRefresh) << "the flag belongs to the menu's pass only";

    emit store->sigRefreshAllChannels();
    ASSERT_TRUE(seenAfter(2));
    QMutexLocker locker(&answers->lock);
    EXPECT_EQ(answers->userRefreshSeen, (QList<bool>{true, false}));
}

TEST_F(ProductChannels, ManyChannelsScrollByTheButtonsAndTheBarFolds)
{
    QList<QVariantMap> records;
    for (int i = 0; i < 12; ++i)
        records << customChannel(QStringLiteral("server-%1").arg(i), QStringLiteral("Server %1").arg(i),
                                 ingest.server_url(), 60 + i);
    saveCache(records);
    signIn();
    waitForPassEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->capsuleOrder().size() == 12; }, 10000))
        << area->capsuleOrder().size() << " capsules of " << VEXChannelDataAPI::getInstance()->count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->scrollButton(false)->isVisible(); }, 5000))
        << "the capsules overflow the bar";
    QScrollBar *bar = area->scrollArea()->horizontalScrollBar();
    const int before = bar->value();
    QTest::mouseClick(area->scrollButton(false), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > before; }, 3000));
    screenshot("channels-bar-scrolled");

    QTest::mouseClick(area->foldButton(true), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->isFolded() && frame->getChannelsAreaHeight() == 30; }, 3000));
    screenshot("channels-bar-folded");
    QTest::mouseClick(area->foldButton(false), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area->isFolded() && frame->getChannelsAreaHeight() == 60; }, 3000));
}

TEST_F(ProductChannels, CustomServersAddedEditedAndDisconnectedFollowTheAccountOnTheServer)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::CustomDataStandIn &customData = services.customData();
    signIn();
    waitForPassEnd();
    waitForAccountSync();
    // The sign-in's pass asked for the account's list, then for the old interface's.
    ASSERT_GE(customDataCalls(customData).size(), 2);
    EXPECT_EQ(customDataCalls(customData).at(0), "GET " + vex::test::CustomDataStandIn::listPath());
    EXPECT_EQ(customDataCalls(customData).at(1), "GET " + vex::test::CustomDataStandIn::oldListPath());

    // Added in the editor: uploaded, and the server's sequence is kept.
    int seen = 0;
    fillNextCustomServerEditor(ingest.server_url(), QStringLiteral("first-key"), &seen);
    runCMD(QStringLiteral("Custom RTMP"));
    ASSERT_EQ(seen, 1);
    QString uuid;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QVariantMap &record : store->getAllChannelInfo())
                if (!getInfo(record, g_customUserDataSeq, QString()).isEmpty())
                    uuid = getInfo(record, g_channelUUID, QString());
            return !uuid.isEmpty();
        },
        10000))
        << customDataCalls(customData).join(' ').toStdString();
    const QString sequence = store->getValueOfChannel(uuid, g_customUserDataSeq, QString());
    auto serverCopy = [&] {
        for (const QJsonValue &object : customData.objects())
            if (object[QLatin1String("customUserDataSeq")].toVariant().toString() == sequence)
                return object[QLatin1String("customData")].toObject();
        return QJsonObject();
    };
    EXPECT_EQ(serverCopy().value(g_streamKey).toString(), QStringLiteral("first-key"));
    EXPECT_EQ(serverCopy().value(g_channelRtmpUrl).toString(), ingest.server_url());
    EXPECT_FALSE(serverCopy().contains(g_channelUserStatus)) << "this machine's keys stay here";
    EXPECT_EQ(serverCopy().value(g_channelStatus).toInt(-1), int(Valid)) << "the status travels as a number";
    // The server's answer kept the channel valid, so the new channel is turned on for the next live.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelUserStatus(uuid) == Enabled; }, 5000));
    EXPECT_EQ(store->getChannelStatus(uuid), int(Valid));

    // Edited: the change goes to the same sequence.
    fillNextCustomServerEditor(QString(), QStringLiteral("second-key"), &seen);
    editRTMP(uuid);
    ASSERT_EQ(seen, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverCopy().value(g_streamKey).toString() == "second-key"; }, 10000))
        << customDataCalls(customData).join(' ').toStdString();
    EXPECT_TRUE(
        customDataCalls(customData).contains("PUT " + vex::test::CustomDataStandIn::itemPrefix() + sequence.toUtf8()));
    EXPECT_EQ(store->getValueOfChannel(uuid, g_streamKey, QString()), QStringLiteral("second-key"));

    // Disconnected from its panel's menu: the server deletes it, then the store.
    ChannelConfigPannel panel;
    panel.setChannelID(uuid);
    panel.askDeleteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->getChannelInfo(uuid).isEmpty(); }, 10000));
    EXPECT_TRUE(customDataCalls(customData)
                    .contains("DELETE " + vex::test::CustomDataStandIn::itemPrefix() + sequence.toUtf8()));
    EXPECT_TRUE(serverCopy().isEmpty());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
}

TEST_F(ProductChannels, AServerAddedInTheEditorShowsTheResolutionTipBesideTheGuideButton)
{
    signIn();
    waitForPassEnd();
    waitForAccountSync();
    int seen = 0;
    fillNextCustomServerEditor(ingest.server_url(), QStringLiteral("tip-key"), &seen);
    runCMD(QStringLiteral("Custom RTMP"));
    ASSERT_EQ(seen, 1);
    ResolutionTipFrame *tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tip = frame->findChild<ResolutionTipFrame *>(QStringLiteral("ResolutionTipsLabel"));
            return tip != nullptr;
        },
        10000))
        << "the tip follows the added channel";
    EXPECT_EQ(tip->text(), QTStr("Resolution.CustomRTMPTips"));
    EXPECT_TRUE(tip->isVisible());
    screenshot("resolution-tip-after-adding");
}

TEST_F(ProductChannels, ARefusedUploadOfANewCustomServerRemovesItWithTheAlert)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    signIn();
    waitForPassEnd();
    waitForAccountSync();
    services.customData().failNext("POST", vex::test::Reply::json(R"({"code":500})", 500));
    int seen = 0;
    fillNextCustomServerEditor(ingest.server_url(), QStringLiteral("refused"), &seen);
    runCMD(QStringLiteral("Custom RTMP"));
    ASSERT_EQ(seen, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000)) << "the failure is told";
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getAllChannelInfo().isEmpty(); }, 10000))
        << "a server that refused the channel does not keep it here either";
    for (const QJsonValue &object : services.customData().objects())
        EXPECT_NE(object[QLatin1String("customData")][g_streamKey].toString(), QStringLiteral("refused"));
}

namespace {
QStringList g_debugLines;
void keepDebugLine(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg)
        g_debugLines << text;
}
} // namespace

// After the sign-in a launcher's running-path message (type 8) is heard: logged
// with its type and body, and handed on to the channels' own handling.
TEST_F(ProductChannels, ALaunchersRunningPathMessageIsHeardAfterTheSignIn)
{
    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return initialized->count() > 0; }, 15000));
    VEXLauncherMsgRegistry *registry = VEXLauncherMsgRegistry::instance();
    EXPECT_EQ(registry->handlersOf(kLauncherRunningPathMsg).size(), 2);
    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLine);
    registry->dispatch(vex::ipc::subproc::Subproc(), vex::ipc::Event::MsgReceived,
                       {{"type", kLauncherRunningPathMsg}, {"msg", QJsonObject{{"runningPath", "/tmp/show.vsc"}}}});
    qInstallMessageHandler(previous);
    const QStringList logged = g_debugLines.filter(QStringLiteral(" params  8  body "));
    ASSERT_EQ(logged.size(), 1) << g_debugLines.join('|').toStdString();
    EXPECT_TRUE(logged.first().contains("/tmp/show.vsc")) << logged.first().toStdString();
    QCoreApplication::processEvents();
}

// A launcher's select-channel message (type 4) chooses the named channel for the live and opens
// its live information, with the launcher's schedule only while that dialog runs.
TEST_F(ProductChannels, ALaunchersSelectChannelMessageShowsTheChannelAndOpensItsLiveInformation)
{
    // A channel that is neither shown nor chosen for the live.
    signInWithDruxChannel(false);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QJsonObject message{{g_channelUUID, QStringLiteral("drux")}, {"scheduleId", QStringLiteral("show-7")}};
    VEXLauncherMsgRegistry::instance()->dispatch(vex::ipc::subproc::Subproc(), vex::ipc::Event::MsgReceived,
                                                 {{"type", 4}, {"msg", message}});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->getValueOfChannel(QStringLiteral("drux"), g_catogry, QString()) == "Just Chatting"; },
        5000))
        << "the live information of the channel opened";
    EXPECT_TRUE(store->getValueOfChannel(QStringLiteral("drux"), g_displayState, false));
    EXPECT_EQ(store->getValueOfChannel(QStringLiteral("drux"), g_channelUserStatus, 0), int(Enabled));
    EXPECT_TRUE(store->getValueOfChannel(QStringLiteral("drux"), g_selectedSchedule, QJsonObject()).isEmpty())
        << "the launcher's schedule is dropped once the dialog closed";
    screenshot("channels-bar-launcher-selected");
}

TEST_F(ProductChannels, AnExpiredProductSignInDuringTheCustomServerSyncReturnsToTheLoginView)
{
    VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    const QJsonObject before = account->getDataObj();
    const auto restore = qScopeGuard([&] { account->setUserData(before); });
    signIn();
    waitForPassEnd();
    waitForAccountSync();
    // The account server says the product's sign-in has expired.
    services.customData().failNext("POST", vex::test::Reply::json(R"({"errorCode":"1001"})", 401));
    int seen = 0;
    fillNextCustomServerEditor(ingest.server_url(), QStringLiteral("expired"), &seen);
    runCMD(QStringLiteral("Custom RTMP"));
    ASSERT_EQ(seen, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->restartAppType() == VEXBasic::RestartToLogin; }, 10000))
        << "the program goes back to the login view";
    const VEXErrorHandler::RetData expected = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::CHANNEL_CUSTOM_RTMP_TOKEN_EXPIRED, QStringLiteral("Custom RTMP"), QString(), {});
    EXPECT_EQ(alerts, QStringList{expected.alertMsg}) << "the expiry is told, not a network failure";
    EXPECT_FALSE(account->isVexilLogined()) << "the expired sign-in is dropped";
    EXPECT_FALSE(VEXChannelDataAPI::getInstance()->hasError());
}

// A platform's own login that says the product's sign-in expired meanwhile.
class ExpiredDuringLogin : public VEXLoginInfo
{
public:
    explicit ExpiredDuringLogin(VEXErrorHandler::RetData expired) : expired(std::move(expired)) {}
    UseFor useFor() const override { return Channel; }
    int platform() const override { return 0; }
    QString name() const override { return QStringLiteral("Facebook"); }
    QString icon(UseFor) const override { return {}; }
    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *) const override
    {
        ++calls;
        result = {{g_expires_in, true}, {g_errorRetdata, QVariant::fromValue(expired)}};
        return false;
    }
    VEXErrorHandler::RetData expired;
    mutable int calls = 0;
};

// The login window's page of a platform without a handler of its own.
class WebLoginHandler : public ChannelDataBaseHandler
{
public:
    QString getPlatformName() const override { return QStringLiteral("Facebook"); }
};

TEST_F(ProductChannels, APlatformLoginDuringWhichTheProductSignInExpiredReturnsToTheLoginView)
{
    VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    const QJsonObject before = account->getDataObj();
    const auto restore = qScopeGuard([&] { account->setUserData(before); });
    signIn();
    waitForPassEnd();
    const VEXErrorHandler::RetData expired = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::VEXIL_API_TOKEN_EXPIRED, QStringLiteral("Facebook"), QString(), {});
    ExpiredDuringLogin login(expired);
    ASSERT_TRUE(vex_register_login_info(&login));
    const auto unregister = qScopeGuard([&] { vex_unregister_login_info(&login); });
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->setChannelData(QStringLiteral("twitch"), platformChannel("twitch", "Twitch", "Twitch", true));
    WebLoginHandler handler;
    QSignalSpy done(&handler, &ChannelDataBaseHandler::loginFinished);
    emit handler.preloginFinished(QStringLiteral("Facebook"));
    ASSERT_TRUE(done.wait(10000)) << "the login ends in every case";
    EXPECT_EQ(login.calls, 1);
    // Back to the login view: the expiry is told and the sign-in is dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.contains(expired.alertMsg); }, 10000))
        << alerts.join('|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store->isChannelInfoExists(QStringLiteral("twitch")); }, 10000))
        << "the signed-out account's channels are gone";
    EXPECT_FALSE(account->isVexilLogined());
    EXPECT_TRUE(store->getChanelInfosByPlatformName(QStringLiteral("Facebook"), ChannelType).isEmpty())
        << "a failed login adds no channel";
}

TEST_F(ProductChannels, ABusinessChannelExpiredByTheEndOfALiveShowsItsAlertAndReturnsToTheLoginView)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    const QJsonObject before = account->getDataObj();
    const auto restore = qScopeGuard([&] { account->setUserData(before); });
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    signIn();
    waitForPassEnd();
    ASSERT_TRUE(vex::test::addCustomRtmpChannel("live", ingest.server_url(), "live"));
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    // The business channel's sign-in expires while the live runs.
    QVariantMap business = platformChannel("business", "ORBIN Cloud B2B", "Business", true);
    business.insert(g_channelStatus, int(Expired));
    store->setChannelData(QStringLiteral("business"), business);
    QTest::mouseClick(button, Qt::LeftButton);
    const VEXErrorHandler::RetData expected = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::CHANNEL_OCP_B2B_401_PREPARELIVE, QStringLiteral("ORBIN Cloud B2B"), QString(), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.contains(expected.alertMsg); }, 30000))
        << alerts.join('|').toStdString();
    // Then back to the login view: the sign-in is dropped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !account->isVexilLogined(); }, 10000));
    EXPECT_FALSE(store->isChannelInfoExists(QStringLiteral("business")));
}

TEST_F(ProductChannels, FinishingALiveFromTheGoLivePanelSendsASuccessfulLiveRecord)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    QList<QVariantMap> records;
    manager->setRecordUploader([&records](const QString &path, const QVariantMap &fields) {
        if (path == QLatin1String(platform_api_constants::kLiveRecordPath))
            records << fields;
    });
    const auto restore = qScopeGuard([manager] { manager->setRecordUploader({}); });
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    // The status bar as the product's start attaches it, with its go-live panel.
    frame->attachStatusBar(basic);
    signIn();
    waitForPassEnd();
    ASSERT_TRUE(vex::test::addCustomRtmpChannel("live", ingest.server_url(), "live"));
    GoRazePannel *panel = GoRazePannel::current();
    ASSERT_NE(panel, nullptr) << "the status bar holds the go-live panel";
    QTest::mouseClick(panel->goliveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return manager->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->goliveButton()->isEnabled(); }, 10000));
    records.clear();
    QTest::mouseClick(panel->goliveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    ASSERT_FALSE(records.isEmpty()) << "finishing sends the live record";
    EXPECT_TRUE(records.first().value(QStringLiteral("isSuccess")).toBool());
    EXPECT_FALSE(records.first().contains(QStringLiteral("failReason")));
}

TEST_F(ProductChannels, ALiveInformationThatChangedTheChannelIsAnnouncedWhenItCloses)
{
    signInWithDruxChannel(true);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The channel's panel, as its capsule shows it on hover.
    ChannelConfigPannel panel;
    panel.setChannelID(QStringLiteral("drux"));
    QSignalSpy modified(store, &VEXChannelDataAPI::channelModified);
    QTest::mouseClick(panel.infoButton(), Qt::LeftButton);
    EXPECT_EQ(store->getValueOfChannel(QStringLiteral("drux"), g_catogry, QString()), QStringLiteral("Just Chatting"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modified.isEmpty(); }, 5000)) << "the change is announced";
    EXPECT_EQ(modified.first().first().toString(), QStringLiteral("drux"));
}

// Dual output with one channel on each canvas, the vertical channel's server refusing every
// connection: the horizontal canvas goes live, and the toast names the vertical channel and
// the server's refusal instead of the canvas. Each canvas's start logs its own channels.
TEST_F(ProductChannels, ADualOutputLiveWhoseVerticalServerRefusesNamesThatChannelInTheToast)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // As the application's start: the outputs' records go to the platform manager's uploader.
    VEXPlatformApi::installGeneralTableHooks();
    VEXPlatformApi::instance()->setRecordUploader(VEXPlatformApi::ownServiceUploader());
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    vex::test::RefusedTcpPort refused;
    ASSERT_NE(refused.port(), 0);
    static const bool logging = [] { return vex_log_init("p", "", "k", "", "2.0.2.271", "test", "channels"); }();
    Q_UNUSED(logging);
    vex::test::LogLines logs;
    logs.clear(); // no line of an earlier test arrives later among this one's
    const auto restoreLog = qScopeGuard([] { vex_reset_log_handler(); });
    signIn();
    waitForPassEnd();
    ASSERT_TRUE(vex::test::addCustomRtmpChannel("wide", ingest.server_url(), "wide", "Wide"));
    ASSERT_TRUE(vex::test::addCustomRtmpChannel("tall", QStringLiteral("rtmp://127.0.0.1:%1/live").arg(refused.port()),
                                                "tall", "Tall"));
    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    const auto dualOff = qScopeGuard([this] { basic->setDualOutputEnabled(false, true); });
    auto sideOf = [store](const QString &id) { return store->getValueOfChannel(id, g_channelDualOutput, int(NoSet)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return sideOf("wide") != NoSet && sideOf("tall") != NoSet; }, 5000));
    store->setValueOfChannel(QStringLiteral("wide"), g_channelDualOutput, int(HorizontalOutput));
    store->setValueOfChannel(QStringLiteral("tall"), g_channelDualOutput, int(VerticalOutput));
    const int toastsBefore = frame->toastTexts().size();

    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    QString toast;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString &text : frame->toastTexts().mid(toastsBefore))
                if (text.startsWith(QStringLiteral("Tall: ")))
                    toast = text;
            return !toast.isEmpty();
        },
        30000))
        << frame->toastTexts().join('|').toStdString();
    screenshot("channels-bar-dual-output-vertical-refused");
    EXPECT_GT(toast.size(), QStringLiteral("Tall: ").size()) << "the notice says why: " << toast.toStdString();
    for (const QString &canvas : {QTStr("Basic.Main.Horizontal"), QTStr("Basic.Main.Vertical")})
        EXPECT_FALSE(toast.startsWith(canvas + QStringLiteral(": "))) << toast.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 30000));
    EXPECT_TRUE(basic->OutputHandler().streamingActive(VEXOutputHandler::Horizontal));
    // The codecs of the outputs that started reach the analytics route.
    const QString codecPath = QString::fromLatin1(platform_api_constants::kCodecPath);
    ASSERT_TRUE(services.waitForStatus(codecPath));
    const QJsonObject codec = services.statusRecords(codecPath).first();
    EXPECT_EQ(codec.value(QStringLiteral("encodeDecode")).toString(), QStringLiteral("encode"));
    EXPECT_FALSE(codec.value(QStringLiteral("codec")).toString().isEmpty());

    // Each canvas's stream start names its one channel. The lines come from the log thread: wait
    // for both, then for every line logged before the check of them all.
    const auto detailsNaming = [](const QString &name) {
        return vex::test::LogLines::matching(QStringLiteral("log stream detail for platforms")).filter(name);
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !detailsNaming(QStringLiteral("name=Wide")).isEmpty() &&
                   !detailsNaming(QStringLiteral("name=Tall")).isEmpty();
        },
        10000));
    ASSERT_TRUE(logs.settle());
    const QStringList details = vex::test::LogLines::matching(QStringLiteral("log stream detail for platforms"));
    EXPECT_TRUE(details.filter(QStringLiteral("name=Wide")).size() >= 1) << details.join('\n').toStdString();
    EXPECT_TRUE(details.filter(QStringLiteral("name=Tall")).size() >= 1) << details.join('\n').toStdString();
    for (const QString &line : vex::test::LogLines::matching(QStringLiteral("] log stream detail \n"))) {
        EXPECT_TRUE(line.contains(QStringLiteral("platform count=1"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("multVideo=0"))) << line.toStdString();
    }

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
}

// A single live whose server refuses the stream: the stop code's live-abort record reaches the
// product's analytics route, and the start is given back.
TEST_F(ProductChannels, ALiveWhoseServerRefusesTheStreamSendsTheAbortRecordOfItsStopCode)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    VEXPlatformApi::installGeneralTableHooks();
    manager->setRecordUploader(VEXPlatformApi::ownServiceUploader());
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    vex::test::RefusedTcpPort refused;
    ASSERT_NE(refused.port(), 0);
    signIn();
    waitForPassEnd();
    ASSERT_TRUE(vex::test::addCustomRtmpChannel(
        "refused", QStringLiteral("rtmp://127.0.0.1:%1/live").arg(refused.port()), "refused", "Refused"));
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    const QString path = QString::fromLatin1(platform_api_constants::kLiveRecordPath);
    auto abortRecord = [&] {
        for (const QJsonObject &record : services.statusRecords(path))
            if (record.value(QStringLiteral("failCode")).toInt() == RIR_OUTPUT_CONNECT_FAILED)
                return record;
        return QJsonObject();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !abortRecord().isEmpty(); }, 30000));
    const QJsonObject record = abortRecord();
    EXPECT_FALSE(record.value(QStringLiteral("isSuccess")).toBool(true));
    EXPECT_TRUE(
        record.value(QStringLiteral("failReason")).toString().contains(QStringLiteral("RIR_OUTPUT_CONNECT_FAILED")))
        << QJsonDocument(record).toJson().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));

    // A recording refused for its folder sends its record too.
    frame->attachStatusBar(basic);
    GoRazePannel *panel = GoRazePannel::current();
    ASSERT_NE(panel, nullptr);
    vex::test::writeFile(folder.filePath("blocker"), QByteArray("not a folder"));
    config_set_string(basic->ProfileConfig(), "SimpleOutput", "FilePath",
                      folder.filePath("blocker/recordings").toUtf8().constData());
    QTest::mouseClick(panel->recordButton(), Qt::LeftButton);
    auto refusalRecord = [&] {
        for (const QJsonObject &each : services.statusRecords(path))
            if (each.value(QStringLiteral("failCode")).toInt() == 9013)
                return each;
        return QJsonObject();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refusalRecord().isEmpty(); }, 15000));
    EXPECT_FALSE(refusalRecord().value(QStringLiteral("isSuccess")).toBool(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentReocrdState() == 0; }, 10000));
}
