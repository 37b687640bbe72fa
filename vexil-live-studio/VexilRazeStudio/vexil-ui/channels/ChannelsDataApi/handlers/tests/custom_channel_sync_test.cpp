// The custom channel sync against the account server's custom-data routes on
// the product stand-in (127.0.0.1, signed requests with the session cookie):
// adding, editing and deleting a channel there, reconciling the store with
// the account's list, the move from the old interface, and replies that are
// no list or claim what only this machine keeps. The channels bar under Xvfb
// shows the channels after each step.
#include <ChannelCapsule.h>
#include <ChannelCommandFunctions.h>
#include <ChannelRefresh.h>
#include <RtmpRun.h>
#include <VEXChannelsArea.h>
#include <channels-resources.h>
#include <custom-channel-sync.h>

#include <RIRStudioAPI.h>
#include <VEXAccountService.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXGeneralFrontendAPI.h>
#include <frontend-host.h>
#include <VEXLoginUserInfo.h>
#include <channel-data.h>
#include <vex-custom-data-stand-in.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-network-info.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>
#include <vex-test-x11.h>
#include <vex_channel_const.h>

#include <VEXAlertView.h>
#include <vex-modal-answer.h>

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace channel_data;
using vex::test::CustomDataStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;

namespace {

const QString kSession = QStringLiteral("stand-in-session-token");
const QString kSigningKey = QString(48, QLatin1Char('s'));

// The folder is made first because saving a picture does not create it. The result of the save is
// ignored, so a picture that cannot be written does not fail a test.
void saveShot(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/custom-channel-sync-%1.png").arg(name));
}

// The product's common headers as the main window layer writes them: its own user agent, not the
// sign-in pages' one.
class ProductHeaders : public IFrontendProductHost
{
public:
    // The first test compares the recorded upload with this map taken with the country, so a
    // header added here is expected on the wire as well.
    QMap<QString, QString> HttpRequestHead(bool withCountry) override
    {
        QMap<QString, QString> headers{
            {"X-vexil-device", "Mac OS"},
            {"X-vexil-usercode", "user-7"},
            {"Accept-Language", "en-US"},
            {"X-vexil-appversion", "2.0.2"},
            {"X-vexil-ip", "127.0.0.1"},
            {"X-vexil-os", "Mac 14.2.1"},
            {"User-Agent", "VEXIL Raze Studio/2.0.2 (MacOS 14 Build 23C71 Architecture arm Language US)"}};
        if (withCountry)
            headers.insert("X-vexil-cc", "KR");
        return headers;
    }
};

// Runs the sync against a local server that each test starts afresh, while the store, the login
// and the installed hooks are shared by the whole process. SetUp and TearDown therefore both bring
// that shared state back to a known point, and a test that installs a hook of its own has to
// remove it.
class CustomChannelSync : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_channels_init_resources();
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        // Static because the address is handed over and used by requests long after this function
        // has returned.
        static ProductHeaders productHeaders;
        SetFrontendProductHost(&productHeaders);
        InitializeGeneralAPIInterface();
        VEXAccountService::install();
        vex::http::Initializer::startup();
        vex_install_custom_channel_sync();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        // The logins and the alerts ask the network state the application watches.
        ASSERT_TRUE(vex::network_state_start());
        // The state is found out asynchronously, so the suite waits up to ten seconds for it;
        // tests started earlier could see the network as down.
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
    }
    static void TearDownTestSuite() { vex::network_state_stop(); }

    void SetUp() override
    {
        // The server has to run first, because the deployment file read below is the one it
        // provides. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(services.start());
        // The gateway's signing key of the test's own, so that the signatures are checked.
        QJsonObject deployment;
        ASSERT_TRUE(vex_read_json(deployment, services.deploymentFile()));
        QJsonObject keys = deployment.value("keys").toObject();
        keys.insert("gatewayHmacKey", kSigningKey);
        deployment.insert("keys", keys);
        // The altered deployment goes into the test's temporary folder, so the file the services
        // wrote stays as it is.
        ASSERT_TRUE(vex_write_json(folder.filePath("deployment.json"), deployment));
        // The variable has to be set before the two reloads, which otherwise would keep the values
        // of the previous deployment.
        qputenv("VEXIL_DEPLOYMENT_FILE", folder.filePath("deployment.json").toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        // The server checks with the same key that was just written to the deployment, so a
        // request under this path signed with another key is answered with 401.
        services.server().requireSignature(kSigningKey, 401, "/vexil_pc/vexil-auth-api/");
        customData.requireSession(kSession);
        VEXLoginUserInfo::getInstance()->setToken(kSession);

        store = VEXChannelDataAPI::getInstance();
        // Marks the first pass as ended. Without this, custom channels are settled locally but not
        // uploaded, which one test below brings about on purpose.
        store->resetInitializeState(true);
        store->clearAll();
        store->clearAllErrors();
        // Gives a fixed answer, so that no test depends on a dual output state left by something
        // else in the process.
        VEXChannelDataAPI::setDualOutputProbe([] { return false; });
    }

    void TearDown() override
    {
        // The store outlives the fixture, so its records and errors are dropped here and the probe
        // and preset sources are emptied. The variable is unset before the reloads, so that
        // nothing keeps pointing into the temporary folder.
        store->clearAll();
        store->clearAllErrors();
        VEXChannelDataAPI::setDualOutputProbe({});
        VEXChannelDataAPI::setRtmpPresetSources({}, {});
        VEXLoginUserInfo::getInstance()->setToken(QString());
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Stores a finished custom channel and returns its id. Storing alone sends nothing to the
    // server; a test calls RTMPAddToVexil for that. Without g_customUserDataSeq in the extras, the
    // channel counts as not yet known to the account.
    QString addLocal(int type, const QString &name, const QVariantMap &extra = {})
    {
        // Whatever is neither RTMP nor SRT is named as RIST, so this helper is for the three
        // custom types only.
        const QString platform = type == RTMPType
                                     ? QStringLiteral("Custom RTMP")
                                     : (type == SRTType ? QStringLiteral("Custom SRT") : QStringLiteral("Custom RIST"));
        QVariantMap record = createDefaultChannelInfoMap(platform, type, QString());
        record.insert(QStringLiteral("display_name"), name);
        record.insert(g_channelRtmpUrl, QStringLiteral("rtmp://127.0.0.1:1935/live"));
        record.insert(g_streamKey, QStringLiteral("key-") + name);
        record.insert(g_channelStatus, int(Valid));
        record.insert(g_channelUserStatus, int(Enabled));
        record.insert(g_isUpdated, true);
        // The extras come last and so replace the values above, for example Initial in place of
        // Valid for the status.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            record.insert(it.key(), it.value());
        // Read after the extras, so the key in the store and the id in the record agree even if a
        // test supplies its own id.
        const QString uuid = record.value(g_channelUUID).toString();
        store->setChannelData(uuid, record);
        return uuid;
    }

    // The requests come in order of arrival and accumulate over a test, which is why the tests
    // address them by position or by the count taken before a step.
    QList<RecordedRequest> syncRequests() const { return customData.requests(); }

    // The count is the total since the test began, not the number of new requests: after one
    // upload, waiting for the next request means waiting for 2.
    bool waitForRequests(int count)
    {
        return QTest::qWaitFor([&] { return syncRequests().size() >= count; }, 10000);
    }

    // Runs a refresh of the custom channels as the store's signal does, and waits for its end.
    void refreshAll()
    {
        // The spy is connected before the refresh is requested, so that the end signal cannot be
        // missed.
        QSignalSpy ended(store, &VEXChannelDataAPI::sigEndRefreshRtmp);
        emit store->sigUpdateAllRtmp();
        // The wait is satisfied only by a signal that arrives while it runs, so the refresh has to
        // end through the event loop and not inside the emit. A failure here leaves this helper
        // only; the calling test carries on.
        ASSERT_TRUE(ended.wait(15000));
        // Gives work queued by the end of the refresh, such as removals and follow-up uploads,
        // time to run before the caller looks at the store.
        QTest::qWait(300);
    }

    // A server object as an upload leaves it; the capsule's name line is the display name.
    QJsonObject serverObject(const QString &sequence, QJsonObject data)
    {
        if (data.contains("display_name"))
            data.insert("display_line1", data.value("display_name"));
        // The sequence is given as text but travels as a number: "2001" is sent as 2001, and the
        // store hands it back as text.
        return {{"customUserDataSeq", sequence.toLongLong()}, {"customData", data}};
    }

    // Has to be declared before customData, which is built from its server; members are
    // initialised in the order of their declaration.
    vex::test::ProductStandIn services;
    CustomDataStandIn customData{services.server()};
    QTemporaryDir folder;
    VEXChannelDataAPI *store = nullptr;
};

// Follows one channel through its whole life. The server sees five requests, and the positions
// below count on them: the add, the accepted edit, the refused edit, the refused delete and the
// accepted delete.
TEST_F(CustomChannelSync, AddingEditingAndDeletingAChannelReachTheAccountServer)
{
    // The dual output and display order are set so that the body check below has machine-only
    // fields which must have been left out.
    const QString uuid = addLocal(RTMPType, QStringLiteral("Studio"),
                                  {{g_channelDualOutput, int(HorizontalOutput)}, {g_displayOrder, 4}});
    QSignalSpy addingHolds(store, &VEXChannelDataAPI::addingHold);
    ASSERT_TRUE(RTMPAddToVexil(uuid));
    // The sequence comes from the server's answer, so a filled one shows that the answer has been
    // stored and not merely that the request was sent.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !store->getValueOfChannel(uuid, g_customUserDataSeq, QString()).isEmpty(); }, 10000));
    const QString sequence = store->getValueOfChannel(uuid, g_customUserDataSeq, QString());

    const RecordedRequest add = syncRequests().value(0);
    EXPECT_EQ(add.method, "POST");
    EXPECT_EQ(add.path, CustomDataStandIn::listPath());
    EXPECT_EQ(add.signature, RecordedRequest::Signature::Valid);
    EXPECT_TRUE(add.header("Cookie").contains("ZEO_SES=" + kSession.toUtf8()));
    for (const auto &[name, value] : ProductHeaders().HttpRequestHead(true).asKeyValueRange())
        EXPECT_EQ(add.header(name.toUtf8()), value.toUtf8()) << "the product's common headers: " << name.toStdString();
    const QJsonObject sent = QJsonDocument::fromJson(add.body).object().value("customData").toObject();
    // These fields describe how this machine shows or uses the channel, or are given by the
    // server, so the upload must not carry them.
    for (const char *local :
         {"user_status", "display_order", "display_state", "channel_dualOutput", "is_updated", "customUserDataSeq"})
        EXPECT_FALSE(sent.contains(QLatin1String(local))) << local;
    // addLocal sets none of these four, so they are the defaults of a new record. The first three
    // travel as text, the interval as a number.
    EXPECT_EQ(sent.value("resolution"), "720");
    EXPECT_EQ(sent.value("bitrate"), "2000");
    EXPECT_EQ(sent.value("framerate"), "30");
    EXPECT_EQ(sent.value("interval"), 2);
    EXPECT_EQ(sent.value("channel_uuid"), uuid);
    ASSERT_FALSE(addingHolds.isEmpty());
    // Whatever came before, the last signal has to be false, so that the hold does not outlast the
    // add.
    EXPECT_FALSE(addingHolds.last().at(0).toBool());

    // An edit goes out under the channel's sequence and drops the backup.
    store->backupInfo(uuid);
    store->setValueOfChannel(uuid, QStringLiteral("display_name"), QStringLiteral("Studio B"));
    ASSERT_TRUE(RTMPUpdateToVexil(uuid));
    ASSERT_TRUE(waitForRequests(2));
    const RecordedRequest put = syncRequests().value(1);
    EXPECT_EQ(put.method, "PUT");
    // The sequence in the path tells the server which object the edit replaces, so an edit needs
    // the answer of the add first.
    EXPECT_EQ(put.path, CustomDataStandIn::itemPrefix() + sequence.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->clearBackup(uuid); }, 5000));
    EXPECT_EQ(customData.objects().first().toObject().value("customData").toObject().value("display_name"), "Studio B");

    // A refused edit puts the backup back and queues the alert, which the channels bar shows.
    int alerts = 0;
    // The alert is modal and would block the test, so the hook arranges its rejection beforehand
    // and counts it. It is installed before the bar is shown, since the bar is what runs the
    // alert.
    VEXAlertView::setRunHook([&alerts](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *box) { box->reject(); }, &alerts);
    });
    VEXChannelsArea area;
    area.resize(900, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // The backup is taken while the name is still "Studio B"; that is the name expected back once
    // the server has refused "Studio C".
    store->backupInfo(uuid);
    store->setValueOfChannel(uuid, QStringLiteral("display_name"), QStringLiteral("Studio C"));
    customData.failNext("PUT", Reply::json(R"({"code":56001,"message":"server error"})", 500));
    QSignalSpy modified(store, &VEXChannelDataAPI::channelModified);
    ASSERT_TRUE(RTMPUpdateToVexil(uuid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts == 1; }, 10000)) << "the bar shows the refused edit's alert";
    EXPECT_EQ(store->getValueOfChannel(uuid, QStringLiteral("display_name"), QString()), QStringLiteral("Studio B"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modified.isEmpty(); }, 2000)) << "the restored channel is redrawn";
    EXPECT_FALSE(store->hasError()) << "the alert stands for the refresh's errors";
    saveShot(&area, QStringLiteral("edit-refused"));

    // A refused delete keeps the channel; a confirmed one removes it.
    customData.failNext("DELETE", Reply::json(R"({"code":56001})", 500));
    store->removeChannelInfo(uuid, true, true);
    // The fourth request is the refused delete, after one POST and two PUTs.
    ASSERT_TRUE(waitForRequests(4));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // removal time to show itself.
    QTest::qWait(300);
    EXPECT_TRUE(store->isChannelInfoExists(uuid)) << "the record stays while the server refuses";
    QSignalSpy removed(store, &VEXChannelDataAPI::channelRemoved);
    store->removeChannelInfo(uuid, true, true);
    ASSERT_TRUE(waitForRequests(5));
    EXPECT_EQ(syncRequests().value(4).method, "DELETE");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isChannelInfoExists(uuid); }, 10000));
    EXPECT_TRUE(customData.objects().isEmpty());
    // The signal may have come before this line, in which case the wait times out and the recorded
    // signal decides.
    EXPECT_TRUE(removed.wait(2000) || !removed.isEmpty());

    // Nothing is sent for a channel the store does not hold.
    EXPECT_TRUE(RTMPDeleteToVexil(QStringLiteral("{gone}")));
    // Both calls return true although they send nothing, so their result does not tell that a
    // request went out; the unchanged count of five does.
    EXPECT_TRUE(RTMPAddToVexil(QStringLiteral("{gone}")));
    QTest::qWait(300);
    EXPECT_EQ(syncRequests().size(), 5);
    // The hook holds a reference to the local counter and must not remain installed after the test
    // returns.
    VEXAlertView::setRunHook({});
}

// A channel the server refused to take has no sequence and so could not be edited or deleted
// there; it is removed locally instead of being left as a half-added one.
TEST_F(CustomChannelSync, ARefusedAddRemovesTheLocalChannelAgain)
{
    const QString uuid = addLocal(SRTType, QStringLiteral("Relay"));
    customData.failNext("POST", Reply::json(R"({"code":56001})", 500));
    ASSERT_TRUE(RTMPAddToVexil(uuid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isChannelInfoExists(uuid); }, 10000));
    // The error is queued on its own step, which may come just after the removal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->hasError(); }, 5000));
}

// Before the first pass has ended (an unreachable account server never ends it) a custom channel
// is not sent, but it is settled, so that it can go live; afterwards it is uploaded.
TEST_F(CustomChannelSync, BeforeTheFirstPassEndsACustomChannelIsSettledButNotUploaded)
{
    // Starts as Initial and not updated, so that Valid and updated further down can only be the
    // result of the call under test.
    const QString uuid =
        addLocal(RTMPType, QStringLiteral("Early"), {{g_channelStatus, int(Initial)}, {g_isUpdated, false}});
    store->resetInitializeState(false);
    // False says that the channel was not sent. The same call returns true below, once the first
    // pass counts as ended.
    EXPECT_FALSE(updateRTMPTypeFromNet(uuid));
    QTest::qWait(500);
    EXPECT_TRUE(syncRequests().isEmpty());
    EXPECT_EQ(store->getValueOfChannel(uuid, g_channelStatus, -1), int(Valid));
    // The fallback is false, so a missing field fails the check as well.
    EXPECT_TRUE(store->getValueOfChannel(uuid, g_isUpdated, false)) << "its adding is finished";

    store->resetInitializeState(true);
    EXPECT_TRUE(updateRTMPTypeFromNet(uuid));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(syncRequests().first().method, "POST");
}

// One refresh has to do four things at once: update a channel by its sequence, remove one the list
// lacks, add an unknown one, and leave the account channel alone.
TEST_F(CustomChannelSync, TheAccountsListRefreshesAddsAndRemovesCustomChannelsOnly)
{
    const QString known = addLocal(RTMPType, QStringLiteral("Known"), {{g_customUserDataSeq, QStringLiteral("2001")}});
    // The sequence 2999 is not in the list below, which marks this channel as deleted on the
    // account's side.
    const QString stale = addLocal(RISTType, QStringLiteral("Stale"), {{g_customUserDataSeq, QStringLiteral("2999")}});
    QVariantMap accountRecord =
        createDefaultChannelInfoMap(QStringLiteral("Twitch"), ChannelType, QStringLiteral("Twitch"));
    // The account channel deliberately carries the sequence of a listed object. Matching by
    // sequence alone would overwrite it, so the match has to be limited to custom channels.
    accountRecord.insert(g_customUserDataSeq, QStringLiteral("2002"));
    const QString accountChannel = accountRecord.value(g_channelUUID).toString();
    store->setChannelData(accountChannel, accountRecord);

    const QString fresh = createUUID();
    // Of the four objects, 2001 updates a channel, 2002 and 2003 add one each, and 2004 is only
    // the mark of the move and must not become a channel.
    customData.setObjects(QJsonArray{
        serverObject("2001", {{"channel_uuid", known},
                              {"data_type", 3},
                              {"display_name", "Known renamed"},
                              {"rtmp_url", "rtmp://127.0.0.1:1935/other"}}),
        serverObject("2002", {{"channel_uuid", fresh}, {"data_type", 4}, {"display_name", "From elsewhere"}}),
        // Claims an account channel's id and type, and a picture path of this machine.
        serverObject("2003", {{"channel_uuid", accountChannel},
                              {"data_type", 1},
                              {"display_name", "Intruder"},
                              {"user_icon_cache_path", folder.filePath("precious.png")},
                              {"user_status", 1}}),
        serverObject("2004", {{"isUseNewAPI", true}})});
    QSignalSpy added(store, &VEXChannelDataAPI::channelAdded);
    refreshAll();

    EXPECT_EQ(store->getValueOfChannel(known, QStringLiteral("display_name"), QString()), "Known renamed");
    EXPECT_EQ(store->getValueOfChannel(known, g_channelRtmpUrl, QString()), "rtmp://127.0.0.1:1935/other");
    EXPECT_FALSE(store->isChannelInfoExists(stale)) << "the server no longer has it";
    ASSERT_TRUE(store->isChannelInfoExists(fresh)) << "added under the id it was uploaded with";
    EXPECT_EQ(store->getValueOfChannel(fresh, g_data_type, 0), int(SRTType));
    // The number 2002 is stored with the new channel as text, although the account channel holds
    // the same sequence.
    EXPECT_EQ(store->getValueOfChannel(fresh, g_customUserDataSeq, QString()), "2002");
    EXPECT_TRUE(store->getValueOfChannel(fresh, g_isUpdated, false));

    // The account channel is untouched; the intruder came in as a custom server of its own.
    EXPECT_EQ(store->getChannelInfo(accountChannel), accountRecord);
    // Looked up by name, because the id it claimed is taken and the one it was given instead is
    // not known here.
    QString intruder;
    for (const QVariantMap &record : store->getAllChannelInfo()) {
        if (record.value("display_name") == "Intruder")
            intruder = record.value(g_channelUUID).toString();
    }
    ASSERT_FALSE(intruder.isEmpty());
    EXPECT_NE(intruder, accountChannel);
    // The object claimed type 1, which is not accepted for a custom server; it comes in as RTMP.
    EXPECT_EQ(store->getValueOfChannel(intruder, g_data_type, 0), int(RTMPType));
    // A path from the server must not enter the record, since it would point this machine's
    // picture handling at a file of someone else's choosing.
    EXPECT_FALSE(store->getChannelInfo(intruder).contains(g_userIconCachePath));
    EXPECT_EQ(added.size(), 2);
    // The four are the known channel, the account channel, the fresh one and the intruder; the
    // stale one is gone.
    EXPECT_EQ(store->count(), 4);

    VEXChannelsArea area;
    area.resize(900, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    emit store->toDoinitialize();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.isInitialized(); }, 10000));
    QTest::qWait(300);
    saveShot(&area, QStringLiteral("reconciled"));
}

// A list answers for the channels the store had when the refresh asked for it: one added while it is on
// its way stays, one the account no longer has goes. Also where an empty list of the current interface
// sends the refresh on to the old one's.
TEST_F(CustomChannelSync, AChannelAddedWhileTheListIsOnItsWayStays)
{
    // The second round answers with an empty list, so the refresh takes one more request before it
    // can reconcile, and the channels it answers for must still be those of the first request.
    for (const bool oldInterface : {false, true}) {
        SCOPED_TRACE(oldInterface ? "the old interface's list after an empty one" : "the current interface's list");
        store->clearAll();
        const QString known =
            addLocal(RTMPType, QStringLiteral("Known"), {{g_customUserDataSeq, QStringLiteral("2001")}});
        const QString stale =
            addLocal(RTMPType, QStringLiteral("Stale"), {{g_customUserDataSeq, QStringLiteral("2999")}});
        // Stored before the list is asked for, its upload sent after and answered before the list; and
        // one whose upload is sent before the list is asked for and answered before the list.
        const QString uploaded = addLocal(RTMPType, QStringLiteral("Uploaded meanwhile"));
        const QString answered = addLocal(RTMPType, QStringLiteral("Answered meanwhile"));
        // Despite its name, the call here prepares a successful answer, held back by 500 ms. The
        // list is held back by 2000 ms, so the upload is answered after the list was asked for but
        // before it arrives.
        customData.failNext("POST",
                            Reply::json(QJsonDocument(serverObject("2200", {{"channel_uuid", answered},
                                                                            {"data_type", 3},
                                                                            {"display_name", "Answered meanwhile"}}))
                                            .toJson(QJsonDocument::Compact))
                                .delayed(500));
        // Taken anew in each round, because requests of the first round are still in the record.
        const qsizetype beforeUpload = syncRequests().size();
        ASSERT_TRUE(RTMPAddToVexil(answered));
        // The POST has to reach the server before the refresh starts; this also makes sure that
        // it, and not the later upload, takes the prepared answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return syncRequests().size() > beforeUpload; }, 10000));
        QJsonArray list;
        if (!oldInterface)
            list.append(serverObject("2001", {{"channel_uuid", known}, {"data_type", 3}, {"display_name", "Known"}}));
        const qsizetype asked = syncRequests().size();
        customData.failNext("GET", Reply::json(QJsonDocument(list).toJson(QJsonDocument::Compact)).delayed(2000));
        QSignalSpy ended(store, &VEXChannelDataAPI::sigEndRefreshRtmp);
        emit store->sigUpdateAllRtmp();
        // Once the GET is recorded, the refresh has asked for its list. What is added from here on
        // is newer than that list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return syncRequests().size() > asked; }, 10000));
        // Confirms that the request at this position is the list and not some other one, on which
        // the timing of the whole test would rest wrongly.
        ASSERT_EQ(syncRequests().value(int(asked)).method, "GET");
        const QString added = addLocal(RTMPType, QStringLiteral("Added meanwhile"));
        ASSERT_TRUE(RTMPAddToVexil(uploaded));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !store->getValueOfChannel(uploaded, g_customUserDataSeq, QString()).isEmpty(); }, 10000))
            << "the upload is answered while the list is on its way";
        ASSERT_TRUE(ended.wait(15000));
        QTest::qWait(300);

        // Known is listed in the first round only. In the second no list names it, so it goes like
        // Stale.
        EXPECT_EQ(store->isChannelInfoExists(known), !oldInterface);
        EXPECT_FALSE(store->isChannelInfoExists(stale)) << "the store had it when the list was asked for";
        EXPECT_TRUE(store->isChannelInfoExists(added)) << "added after the list was asked for";
        EXPECT_TRUE(store->isChannelInfoExists(uploaded)) << "uploaded after the list was asked for";
        EXPECT_TRUE(store->isChannelInfoExists(answered)) << "its upload answered after the list was asked for";
    }
}

// A channel whose upload the server has taken but not yet answered: a list meanwhile holds it without
// the sequence this machine knows (or, before the server took it, lacks it). It is neither taken for a
// channel of elsewhere nor removed, and the upload's answer gives it its sequence.
TEST_F(CustomChannelSync, AChannelWhoseUploadIsOnItsWayIsNeitherCopiedNorRemovedByAList)
{
    for (const bool listHoldsIt : {true, false}) {
        SCOPED_TRACE(listHoldsIt ? "the list holds it" : "the list lacks it");
        store->clearAll();
        const QString uuid = addLocal(RTMPType, QStringLiteral("Just added"));
        const QJsonObject uploaded{{"channel_uuid", uuid}, {"data_type", 3}, {"display_name", "Just added"}};
        // The two rounds are the two moments at which a list can be made: after the server took
        // the upload, and before it did.
        customData.setObjects(listHoldsIt ? QJsonArray{serverObject("2100", uploaded)} : QJsonArray{});
        // Six seconds keep the upload unanswered for the whole refresh, which gets its list
        // without such a delay.
        customData.failNext(
            "POST",
            Reply::json(QJsonDocument(serverObject("2100", uploaded)).toJson(QJsonDocument::Compact)).delayed(6000));
        const qsizetype before = syncRequests().size();
        ASSERT_TRUE(RTMPAddToVexil(uuid));
        // Waits until the POST has taken the delayed answer; otherwise another POST sent during
        // the refresh could take it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return syncRequests().size() > before; }, 10000));
        refreshAll();
        // Guards the test's own premise. If the sequence were already there, the checks below
        // would pass without having tried the case.
        ASSERT_TRUE(store->getValueOfChannel(uuid, g_customUserDataSeq, QString()).isEmpty())
            << "the upload's answer came before the list's: nothing was on its way";

        EXPECT_TRUE(store->isChannelInfoExists(uuid));
        // Counted by name, since a wrongly added copy could be stored under another id.
        int copies = 0;
        for (const QVariantMap &record : store->getAllChannelInfo())
            copies += record.value(QStringLiteral("display_name")) == QStringLiteral("Just added") ? 1 : 0;
        EXPECT_EQ(copies, 1);
        // The limit is longer than what is left of the six seconds, so the late answer still has
        // time to arrive.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return store->getValueOfChannel(uuid, g_customUserDataSeq, QString()) == QStringLiteral("2100"); },
            10000));
    }
}

TEST_F(CustomChannelSync, AnEmptyListMovesTheAccountOverFromTheOldInterfaceOnce)
{
    // The policy's YouTube preset names the ingest of an old destination.
    VEXChannelDataAPI::setRtmpPresetSources(
        [] {
            // The address is the same as that of the old destination 78 below. By this match, and
            // not by its publishService, the destination gets its channel name.
            return QVariantList{QVariantMap{{"streamName", "YouTube"},
                                            {"rtmpUrl", "rtmps://a.rtmps.youtube.com/live2"},
                                            {"exposure", true},
                                            {"order", 1}}};
        },
        {});
    const QString relay = addLocal(SRTType, QStringLiteral("Relay"));
    // Carries the old sequence 77, so the entry 77 below updates this channel in place, while 78
    // has no local match and becomes a new channel.
    const QString oldLocal = addLocal(RTMPType, QStringLiteral("Old local"), {{g_rtmpSeq, QStringLiteral("77")}});
    customData.setOldList(R"([{"rtmpSeq": 77, "streamName": "Old local", "rtmpUrl": "rtmp://127.0.0.1:1935/live",
                              "streamKey": "k77", "publishService": ""},
                             {"rtmpSeq": 78, "streamName": "Old tube", "rtmpUrl": "rtmps://a.rtmps.youtube.com/live2",
                              "streamKey": "k78", "publishService": "Facebook"}])");
    refreshAll();
    // The six are the two lists, the SRT channel, the mark, and one upload for each of the two old
    // destinations.
    ASSERT_TRUE(QTest::qWaitFor([&] { return syncRequests().size() >= 6; }, 10000));
    QTest::qWait(300);

    QList<QByteArray> order;
    for (const RecordedRequest &request : syncRequests())
        order.append(request.method + ' ' + request.path);
    // Stops here if there are too few requests, because reading a position beyond the end of the
    // list is not allowed.
    ASSERT_GE(order.size(), 4);
    EXPECT_EQ(order.at(0), "GET " + CustomDataStandIn::listPath());
    EXPECT_EQ(order.at(1), "GET " + CustomDataStandIn::oldListPath());
    EXPECT_EQ(order.at(2), "POST " + CustomDataStandIn::listPath()) << "the SRT channel";
    EXPECT_EQ(QJsonDocument::fromJson(syncRequests().at(2).body)
                  .object()
                  .value("customData")
                  .toObject()
                  .value("channel_uuid"),
              relay);
    // The mark makes the account's list non-empty, and an empty list is what starts the move; so
    // it is what keeps the move from being repeated.
    EXPECT_EQ(QJsonDocument::fromJson(syncRequests().at(3).body).object().value("customData").toObject(),
              (QJsonObject{{"isUseNewAPI", true}}))
        << "then the mark of the move";

    // The old destinations are custom RTMP channels, each uploaded; a YouTube ingest is named so.
    EXPECT_EQ(store->getValueOfChannel(oldLocal, g_streamKey, QString()), "k77");
    EXPECT_EQ(store->getValueOfChannel(oldLocal, g_channelStatus, 0), int(Valid));
    EXPECT_TRUE(store->isChannelInfoExists(relay)) << "SRT channels stay";
    QString tube;
    for (const QVariantMap &record : store->getAllChannelInfo()) {
        // Destination 78 had no local channel, so its id is new and it can be found by its name
        // only.
        if (record.value("display_name") == "Old tube")
            tube = record.value(g_channelUUID).toString();
    }
    ASSERT_FALSE(tube.isEmpty());
    EXPECT_EQ(store->getValueOfChannel(tube, g_channelName, QString()), "YouTube");
    EXPECT_EQ(customData.objects().size(), 4) << "SRT, the mark and the two old destinations";

    // The next refresh finds the moved list and never asks the old interface again.
    customData.setOldList("[]");
    // Only requests from this position on belong to the second refresh; the first one did ask the
    // old interface.
    const int before = int(syncRequests().size());
    refreshAll();
    for (int i = before; i < syncRequests().size(); ++i)
        EXPECT_NE(syncRequests().at(i).path, CustomDataStandIn::oldListPath());
    // The old list is now empty, yet both channels stay, because they were uploaded and the
    // current interface lists them.
    EXPECT_TRUE(store->isChannelInfoExists(oldLocal));
    EXPECT_TRUE(store->isChannelInfoExists(relay));
}

TEST_F(CustomChannelSync, ARepliesThatAreNoListRemoveNoChannel)
{
    // One channel without a sequence and one whose sequence the server does not have: a reply
    // wrongly read as an empty list would put both at risk.
    const QString local = addLocal(RTMPType, QStringLiteral("Keep me"));
    const QString relay = addLocal(RISTType, QStringLiteral("Keep me too"), {{g_customUserDataSeq, "3001"}});

    // The old interface answers an error page with 200.
    customData.setOldList("<html><body>Service temporarily unavailable</body></html>");
    // The current list is empty at this point, so the refresh goes on to the old interface and
    // meets the error page there. The status is 200, so only the content shows that it is no list.
    refreshAll();
    EXPECT_TRUE(store->isChannelInfoExists(local)) << "an error page is no list";
    EXPECT_TRUE(store->isChannelInfoExists(relay));
    EXPECT_TRUE(store->hasError());
    store->clearAllErrors();

    // The current interface answers no list either: nothing goes and nothing moves over.
    customData.failNext("GET", Reply::withStatus(200, "<html>maintenance</html>").header("Content-Type", "text/html"));
    const int before = int(syncRequests().size());
    refreshAll();
    EXPECT_TRUE(store->isChannelInfoExists(local));
    EXPECT_TRUE(store->isChannelInfoExists(relay));
    // The one new request is the list itself. An unreadable reply must not be treated like an
    // empty one, which would start the move.
    EXPECT_EQ(syncRequests().size(), before + 1) << "no move to the old interface";
}

TEST_F(CustomChannelSync, ThePresetsTheServerListsAndTheAddressCheckCoverCustomServersOnly)
{
    // Exposed destinations in ascending order; a repeated name keeps the later address and is listed twice.
    VEXChannelDataAPI::setRtmpPresetSources(
        [] {
            return QVariantList{
                QVariantMap{
                    {"streamName", "Tube"}, {"rtmpUrl", "rtmp://127.0.0.1/b"}, {"exposure", true}, {"order", 2}},
                QVariantMap{
                    {"streamName", "Tube"}, {"rtmpUrl", "rtmp://127.0.0.1/a"}, {"exposure", true}, {"order", 1}},
                QVariantMap{
                    {"streamName", "Hidden"}, {"rtmpUrl", "rtmp://127.0.0.1/h"}, {"exposure", false}, {"order", 0}}};
        },
        {});
    // Order 1 comes before order 2, so both "Tube" entries are listed, while "Hidden" is left out
    // despite its order 0.
    EXPECT_EQ(store->getRTMPsName(), (QStringList{"Tube", "Tube"}));
    // The address ending in "b" has order 2 and is entered after "a" under the same name, so it is
    // the one that remains.
    EXPECT_EQ(store->getRTMPInfos(), (QMap<QString, QString>{{"Tube", "rtmp://127.0.0.1/b"}}));
    // A source that gives nothing has to empty both results; neither may keep the earlier presets.
    VEXChannelDataAPI::setRtmpPresetSources([] { return QVariantList{}; }, {});
    EXPECT_TRUE(store->getRTMPsName().isEmpty());
    EXPECT_TRUE(store->getRTMPInfos().isEmpty());

    const QString rtmp = addLocal(RTMPType, QStringLiteral("Plain"));
    const QString srt = addLocal(SRTType, QStringLiteral("Relay"), {{g_channelRtmpUrl, "srt://127.0.0.1:9000"}});
    const QString rist = addLocal(RISTType, QStringLiteral("Link"));
    QVariantMap accountRecord = createDefaultChannelInfoMap("Twitch", ChannelType, "Twitch");
    // The account channel is given an address too, so that its absence from the check below is due
    // to its type and not to an empty address.
    accountRecord.insert(g_channelRtmpUrl, QStringLiteral("rtmp://foreign.invalid/app"));
    store->setChannelData(accountRecord.value(g_channelUUID).toString(), accountRecord);
    QStringList expected{srt, rist};
    // The ids are generated, so their order is not known beforehand; the store is expected to
    // return them sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store->getUuidListOfRISTandSRT(), expected);

    // The address check asks about the three custom servers only and names the one it refuses.
    QStringList asked;
    // Refuses srt addresses only, so exactly one of the three custom servers, "Relay", fails.
    VEXChannelDataAPI::setRtmpUrlCheck([&asked](const QString &platform, QString &url) {
        asked.append(platform);
        return !url.startsWith(QLatin1String("srt://"));
    });
    QSignalSpy invalid(store, &VEXChannelDataAPI::sigRtmpUrlIsInvalid);
    store->checkAllRtmpUrlIsValid();
    // Removed before the assertion below, which could leave the test early while the check still
    // refers to the local list.
    VEXChannelDataAPI::setRtmpUrlCheck({});
    EXPECT_EQ(asked.size(), 3);
    EXPECT_FALSE(asked.contains("Twitch")) << "account channels are not checked";
    ASSERT_EQ(invalid.size(), 1);
    EXPECT_EQ(invalid.first().at(0).toString(), "Relay");
    (void)rtmp;
}

// Needs neither server nor fixture, since it only looks at the body that would be sent.
TEST(CustomChannelSyncBody, TheUploadBodyOfAMissingChannelAndTheMark)
{
    // An id that is not given produces the mark of the move, whereas an id the store does not hold
    // produces an empty object. The two must stay distinct, or an upload for a vanished channel
    // would mark the account as moved.
    EXPECT_EQ(createJsonArrayFromInfo(QString()), (QJsonObject{{"customData", QJsonObject{{"isUseNewAPI", true}}}}));
    EXPECT_TRUE(createJsonArrayFromInfo(QStringLiteral("{not-stored}")).isEmpty());
}

} // namespace
