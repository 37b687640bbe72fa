// The Tavik platform against the loopback stand-in of the service behind the
// gateway: the channel refresh through the channel handler, the live record's
// reading rules, the live-information dialog's loading, title rule, category
// search and save, the expired sign-in, and ids that go into paths.
#include "golive-test-support.h"

#include <VEXAPICommon.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformTavik.h>
#include <tavik/VEXRazeInfoTavik.h>
#include <VEXRazeInfoSearchListWidget.h>
#include <VEXSearchCombobox.h>
#include <VEXOrbinTVDataHandler.h>
#include <VEXTavikDataHandler.h>
#include <VEXTavikLiveinfoData.h>
#include <VEXRadioButton.h>
#include <partner-gateway.h>
#include <tavik-constants.h>
#include <vex-raze-info.h>
#include <vex_channel_const.h>

#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>
#include <vex-tavik-stand-in.h>

#include <liblog.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QScopeGuard>

#include <optional>
#include <QSignalSpy>
#include <VEXLabels.h>
#include <QTest>
#include <vex-test-log-lines.h>

using namespace channel_data;
using vex::test::TavikStandIn;

namespace {

// Runs the Tavik channel code against a gateway server inside the test process. The fixture starts
// that server, puts the Tavik replies on it, points the deployment's gateway host and signing key
// at it, and registers one signed-in channel in the shared store and platform registry. The tests
// then act through the data handler, the platform object or the real dialog, and check the
// recorded requests, the alerts and the state left behind. The store, the registry and the alert
// hook are process-wide, so they are emptied before the server stops. A step for a modal dialog
// has to be queued before the call that opens it, because that call blocks until the dialog
// closes.
constexpr const char *kGatewayKey = "tavik-test-gateway-key";
// The one id under which the store and the platform registry know the test's channel. It is not
// the service-side id that goes into request paths; that one is g_subChannelId.
const QString kUuid = QStringLiteral("tavik-channel");

// The texts the test reads; other keys stay untranslated.
const char *translate(const char *key)
{
    // The paste case looks for both "100" and "TAVIK" in the alert made from this text, so both
    // placeholders have to stay: %1 takes the limit and %2 the platform's name.
    if (qstrcmp(key, "RazeInfo.Title.Length.Check.arg") == 0)
        return "The title can be up to %1 characters long on %2.";
    // The help-icon test depends on the stars and on the line break inside the first item; moving
    // either changes its count of two items or its search for "<br>".
    if (qstrcmp(key, "tavik.category.tooltip") == 0)
        return "*Pick the game\nyou play* *Or a topic";
    if (qstrcmp(key, "tavik.chat.limit.followers.tooltip") == 0)
        return "Only followers chat.";
    return "";
}

// A general table whose remote-policy record names the stand-in gateway as the API host.
struct NeutralGeneralTable : vex_frontend_general_callbacks
{
// Makes one override that ignores its arguments and returns a value-initialized result. The form
// result() also works for callbacks that return void, since void() is a valid expression to return
// from them. The kind, forwarder and arguments parameters are unused but must be there to match
// the list's shape.
#define TAVIK_TEST_GENERAL_SLOT(kind, result, name, forwarder, parameters, arguments)                                  \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return result();                                                                                               \
    }
    // The list applies the slot macro to each general callback, so a callback added to the list
    // gets its neutral override here without an edit.
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(TAVIK_TEST_GENERAL_SLOT)
#undef TAVIK_TEST_GENERAL_SLOT
};

// Differs from its base in the connection callback alone; what the chat page's parameters take
// from the table can therefore come only from there.
struct PolicyGatewayTable : NeutralGeneralTable
{
    explicit PolicyGatewayTable(const QString &gateway) : gateway(gateway) {}
    // The fields are positional: the gateway must stay the second of the four, which is the one
    // the chat-page test reads back as global_uri.
    Connection vex_get_connection() override { return {QString(), gateway, QString(), QString()}; }
    QString gateway;
};

// Gives each test a fresh server, deployment and channel, while logging, HTTP and the error table
// are set up once for the suite. Members that depend on the server are held by pointers, so
// TearDown can release them in a chosen order before it stops the server.
class TavikPlatform : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "tavik");
        vex::http::Initializer::startup();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        vex_set_translate_cb(&translate);
    }
    // Undoes the suite's start in reverse: the translation callback goes first and the core
    // library, which was started first, shuts down last.
    static void TearDownTestSuite()
    {
        vex_set_translate_cb(nullptr);
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        // The server has to run before the deployment is made below, because its base URL is
        // written there as the gateway host.
        ASSERT_TRUE(gateway.start());
        // Requests below this path must carry a signature made with the test key, or they get a
        // 401. The deployment is given the same key, so a request that the product code signs
        // properly passes.
        gateway.requireSignature(QString::fromLatin1(kGatewayKey), 401, "/vexil_pc");
        tavik = std::make_unique<TavikStandIn>(gateway);
        deployment =
            std::make_unique<vex::test::TestDeployment>(std::initializer_list<std::pair<const char *, QString>>{
                {"hosts.gateway", gateway.baseUrl()}, {"keys.gatewayHmacKey", QString::fromLatin1(kGatewayKey)}});
        // A modal alert would otherwise block the test for good. The hook notes the text and
        // presses OK 100 ms later, or rejects a box that has no OK button. The box is the timer's
        // context object, so nothing is called if it is destroyed earlier.
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(100, box, [box] {
                if (QAbstractButton *button = box->buttonBox()->button(QDialogButtonBox::Ok))
                    button->click();
                else
                    box->reject();
            });
        });
        // Comes last, so that whatever the new platform object does on being added already meets
        // the running gateway, its deployment and the alert hook.
        addChannel(TavikStandIn::firstChannelId());
    }

    void TearDown() override
    {
        // The hook captures this fixture and lives in a static of the alert class, so it must be
        // removed before the fixture is gone.
        VEXAlertView::setRunHook({});
        // The platform objects and the store's records go while the gateway still runs; the
        // deployment and the server follow.
        api->onClearChannel();
        store->clearAll();
        deployment.reset();
        tavik.reset();
        gateway.stop();
    }

    // Stores a valid, signed-in channel and then has its platform created. The registry gets only
    // the uuid, so the record must be in the store first. Outside a go-live the given service-side
    // id is also what the live requests address, as in /raze/tk-channel-1.
    void addChannel(const QString &subChannelId)
    {
        store->setChannelData(kUuid, {{g_channelUUID, kUuid},
                                      {g_data_type, int(ChannelType)},
                                      {g_fixPlatformName, QStringLiteral("TAVIK")},
                                      {g_channelName, QStringLiteral("TAVIK")},
                                      {g_nickName, TavikStandIn::firstChannelName()},
                                      {g_channelStatus, int(Valid)},
                                      {g_channelUserStatus, 1},
                                      {g_subChannelId, subChannelId},
                                      {g_channelCookie, TavikStandIn::accessToken()}});
        api->onAddChannel(kUuid);
    }

    // Looks the object up afresh on each call and keeps no pointer. The result is null when the
    // channel has no platform or one of another class, which is why tests that rely on it assert
    // it first.
    VEXPlatformTavik *platform() const { return qobject_cast<VEXPlatformTavik *>(api->getExistedPlatformById(kUuid)); }

    // Opens the channel's dialog; the step runs once it has loaded.
    int runDialog(const std::function<void(VEXRazeInfoTavik *)> &step)
    {
        // Queued before the dialog is opened, since the call below returns only when the dialog
        // has closed. A failed ASSERT in here leaves just this lambda: if loading takes more than
        // 10 seconds, the step is not run.
        vex::test::answerNextModal<VEXRazeInfoTavik>([step](VEXRazeInfoTavik *dialog) {
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            step(dialog);
        });
        // Returns the dialog's result, 1 when accepted and 0 when rejected.
        return vex_exec_raze_Info_tavik(kUuid, store->getChannelInfo(kUuid), nullptr);
    }

    // Reports a missing widget by its name and returns null. It uses EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    template <typename T> static T *child(QWidget *dialog, const char *name)
    {
        T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    vex::test::StandInServer gateway;
    std::unique_ptr<TavikStandIn> tavik;
    std::unique_ptr<vex::test::TestDeployment> deployment;
    // Notes alerts raised through the frontend callbacks, which do not reach the alert-box hook.
    // Tests that don't care which way an alert came add up both lists.
    vex::test::RecordingFrontendTable frontend;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = VEXPlatformApi::instance();
    // The texts of the alert boxes the hook answered, in the order shown.
    QStringList alerts;
};

using vex::test::LogLines;

} // namespace

// The flag given to setupData picks the mode: false reads a live's reply, with its id and stream
// address; true reads a channel object, which fills the editable defaults and leaves the live's
// fields alone.
TEST(TavikLiveinfoData, RepliesFillTheRecordByTheirMode)
{
    struct Case
    {
        const char *rtmpPath;
        const char *key;
        const char *server;
    };
    const Case cases[] = {
        {"rtmp://ingest.example/live/abc123", "abc123", "rtmp://ingest.example/live"},
        {"", "", ""},
        {"rtmp://ingest.example/live/", "", "rtmp://ingest.example/live/"},
        // The key's text earlier in the address is part of the server.
        {"rtmp://ingest.example/live/li", "li", "rtmp://ingest.example/live"},
        {"rtmp://ingest.example/key7/key7", "key7", "rtmp://ingest.example/key7"},
    };
    for (const Case &c : cases) {
        VEXTavikLiveinfoData record;
        // Set to true first, so that the false expected below proves that the reply overwrote it
        // and is not just the initial value.
        record.adult = true;
        record.setupData(QJsonObject{{"razeId", "r1"}, {"rtmpPath", c.rtmpPath}, {"extraFields", QJsonObject{}}},
                         false);
        EXPECT_EQ(record.streamKey, c.key) << c.rtmpPath;
        EXPECT_EQ(record.streamUrl, c.server) << c.rtmpPath;
        EXPECT_EQ(record.razeId, "r1");
        EXPECT_FALSE(record.adult) << "a missing extra field is false";
    }
    // A channel object keeps the live's id and stream fields.
    VEXTavikLiveinfoData record;
    // These values are absent from the channel object read next, so they survive only if that mode
    // leaves them untouched.
    record.razeId = "keep";
    record.streamKey = "key";
    record.setupData(QJsonObject{{"defaultRazeTitle", "Defaults"}}, true);
    EXPECT_EQ(record.razeId, "keep");
    EXPECT_EQ(record.streamKey, "key");
    EXPECT_EQ(record.title, "Defaults");

    // Only editable fields count as a change; the chat group's case counts.
    VEXTavikLiveinfoData other = record;
    // These three differ from the record but are not sent by an update, so a difference in them
    // alone must not cause a request.
    other.description = "changed";
    other.thumbnailUrl = "http://x/t.png";
    other.categoryData.logoUrl = "logo";
    EXPECT_FALSE(record.isNeedUpdate(other));
    // "follower" against "FOLLOWER" is a change here, although the dialog matches the same values
    // in any letter case when it picks a radio button.
    other.chatAvailableGroup = "follower";
    record.chatAvailableGroup = "FOLLOWER";
    EXPECT_TRUE(record.isNeedUpdate(other));

    // The cached copy of the service's own thumbnail is not uploaded again.
    record.thumbnailUrl = "http://x/t.png";
    // The image path is compared with the cache path derived from the thumbnail's URL. Equal paths
    // mean the picture came from the service; any other non-empty path is a new picture to upload.
    EXPECT_FALSE(record.isNeedUploadImage(VEXAPICommon::getMd5ImagePath(record.thumbnailUrl)));
    EXPECT_TRUE(record.isNeedUploadImage("/tmp/other.png"));
    EXPECT_FALSE(record.isNeedUploadImage(""));
    // A delete needs three things at once: the removed flag, no newly chosen picture and a
    // thumbnail at the service. The next two checks take away one each: with "/tmp/other.png"
    // chosen there is no delete, and with the URL cleared there is nothing to delete.
    EXPECT_TRUE(record.isNeedDeleteImage("", true));
    EXPECT_FALSE(record.isNeedDeleteImage("/tmp/other.png", true));
    record.thumbnailUrl.clear();
    EXPECT_FALSE(record.isNeedDeleteImage("", true));
}

TEST_F(TavikPlatform, ARefreshGivesTheEnabledChannelsOfTheAccount)
{
    VEXTavikDataHandler handler;
    QList<QVariantMap> answer;
    int calls = 0;
    // The call returns true once the refresh is under way and delivers the records through the
    // callback later, so the test has to wait for the count and not read the answer at once.
    ASSERT_TRUE(handler.tryToUpdate(store->getChannelInfo(kUuid), [&](const QList<QVariantMap> &records) {
        answer = records;
        ++calls;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(answer.size(), 2) << "the disabled channel is left out";
    EXPECT_EQ(answer.at(0).value(g_subChannelId).toString(), TavikStandIn::firstChannelId());
    EXPECT_EQ(answer.at(1).value(g_subChannelId).toString(), TavikStandIn::secondChannelId());
    // The list reply does not replace the sign-in: each record made from it carries on the access
    // token of the channel that was refreshed, including the second channel.
    for (const QVariantMap &record : answer) {
        EXPECT_EQ(record.value(g_channelStatus).toInt(), int(Valid));
        EXPECT_EQ(record.value(g_channelCookie).toString(), TavikStandIn::accessToken());
        EXPECT_EQ(record.value(g_channelName).toString(), "TAVIK");
    }
    EXPECT_EQ(answer.at(0).value(g_nickName).toString(), TavikStandIn::firstChannelName());
    EXPECT_EQ(answer.at(0).value(g_catogry).toString(), TavikStandIn::categoryName());
    EXPECT_EQ(answer.at(0).value(g_shareUrl).toString(), "https://www.tavik.example/tk-channel-1");
    const QList<vex::test::RecordedRequest> lists = tavik->requests("GET", "/channel/list");
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first().signature, vex::test::RecordedRequest::Signature::Valid);
    EXPECT_EQ(lists.first().header("X-vexil-access-token"), TavikStandIn::accessToken().toUtf8());

    // A refused list marks the channel expired, with the error's record.
    tavik->setAccessToken(QStringLiteral("another-token"));
    // Without this reset the wait below would end at once on the first call's count and the checks
    // would read the old answer.
    calls = 0;
    ASSERT_TRUE(handler.tryToUpdate(store->getChannelInfo(kUuid), [&](const QList<QVariantMap> &records) {
        answer = records;
        ++calls;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    // A failure gives back the one channel that was asked for, marked expired, and not the two
    // channels the account holds.
    ASSERT_EQ(answer.size(), 1);
    EXPECT_EQ(answer.first().value(g_channelStatus).toInt(), int(Expired));
    EXPECT_TRUE(
        answer.first().value(g_channelSreLoginFailed).toString().startsWith("Get Channel List Failed, result:"));
    EXPECT_TRUE(alerts.isEmpty() && frontend.alerts.isEmpty()) << "a refresh shows no alert itself";
}

TEST_F(TavikPlatform, TheDialogShowsTheChannelsDefaultsAndSavesTitleAndCategory)
{
    const int result = runDialog([&](VEXRazeInfoTavik *dialog) {
        auto *title = child<QLineEdit>(dialog, "lineEditTitle");
        EXPECT_EQ(title->text(), "Tavik Streamer live");
        auto *category = child<VEXSearchCombobox>(dialog, "lineEditCategory");
        EXPECT_EQ(category->text(), TavikStandIn::categoryName());
        EXPECT_TRUE(child<VEXRadioButton>(dialog, "radioButton_chat_follow")->isChecked());
        EXPECT_TRUE(child<VEXRadioButton>(dialog, "radioButton_clip_allow")->isChecked());
        EXPECT_TRUE(child<QPushButton>(dialog, "okButton")->isEnabled());
        vex::test::saveScreenshot(dialog, QStringLiteral("tavik-liveinfo-loaded"));

        // A pasted title of 101 characters is cut to 100 with one warning.
        title->selectAll();
        // Pasting brings in all 101 characters in one edit, so the cut and its warning happen
        // once. The count of one alert after the dialog closes relies on that.
        QApplication::clipboard()->setText(QString(101, QLatin1Char('t')));
        QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
        EXPECT_EQ(title->text().size(), 100);

        // A title of spaces only cannot be saved.
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("   "));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !child<QPushButton>(dialog, "okButton")->isEnabled(); }, 2000));
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Evening talk"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(dialog, "okButton")->isEnabled(); }, 2000));
        category->setFocus();
        category->selectAll();
        QTest::keyClicks(category, QStringLiteral("Rac"));
        // Waits for the exact result, because a visible list alone may still be the one shown on
        // focus, before the search was answered.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The first focus lists the current category; the search's answer replaces it.
                QListWidget *shown = category->listWidget();
                return shown && shown->isVisible() && shown->count() == 1 && shown->item(0)->text() == "Racing";
            },
            5000));
        vex::test::saveScreenshot(dialog, QStringLiteral("tavik-liveinfo-category-search"));
        QListWidget *results = category->listWidget();
        // The item's rectangle is in the viewport's coordinates, so the click has to go to the
        // viewport and not to the list widget.
        const QRect row = results->visualItemRect(results->item(0));
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(category->getSelectData().name, "Racing");
        QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 1) << "a successful save accepts the dialog";
    // The one alert is the title limit's; the successful save has added none.
    ASSERT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    EXPECT_TRUE(alerts.first().contains("100")) << alerts.first().toStdString();
    EXPECT_TRUE(alerts.first().contains("TAVIK")) << alerts.first().toStdString();

    const QList<vex::test::RecordedRequest> puts = tavik->requests("PUT");
    ASSERT_EQ(puts.size(), 1);
    // With no live of its own the channel's id stands in the place of the live's id, so the save
    // updates the channel's defaults.
    EXPECT_EQ(puts.first().path, TavikStandIn::basePath() + "/raze/tk-channel-1");
    const QJsonObject body = QJsonDocument::fromJson(puts.first().body).object();
    // Object keys come back sorted, so the expected lists are alphabetical. The description and
    // the thumbnail are not part of an update.
    EXPECT_EQ(body.keys(), (QStringList{"extraFields", "razeCategory", "title"}));
    EXPECT_EQ(body.value("title").toString(), "Evening talk");
    // The service gets the category's id; the name "Racing" is what the channel's second display
    // line shows.
    EXPECT_EQ(body.value("razeCategory").toString(), "cat-103");
    EXPECT_EQ(body.value("extraFields").toObject().keys(),
              (QStringList{"adult", "categoryType", "chatAvailableGroup", "clipActive", "paidPromotion"}));
    EXPECT_EQ(store->getValueOfChannel(kUuid, g_displayLine2, QString()), "Racing");
    EXPECT_EQ(platform()->selectData.title, "Evening talk");
    EXPECT_TRUE(tavik->requests("POST").isEmpty()) << "outside a go-live nothing is created";
}

// A save the service refuses keeps the dialog open with the update's alert
// and its failure text; OK and Cancel write their UI-step records.
TEST_F(TavikPlatform, ARefusedSaveKeepsTheDialogOpenAndTheButtonsWriteTheirSteps)
{
    LogLines log;
    log.clear(); // an earlier test's steps may still be on their way
    // Replaces the normal reply to the update only; the dialog still loads as usual.
    tavik->answer("PUT", "/raze/", vex::test::Reply::json(R"({"code": 5001, "message": "update refused"})", 500));
    // Taken inside the step, since the dialog has closed by the time the opening call returns.
    bool stayedOpen = false;
    const int result = runDialog([&](VEXRazeInfoTavik *dialog) {
        auto *title = child<QLineEdit>(dialog, "lineEditTitle");
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Refused title"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(dialog, "okButton")->isEnabled(); }, 2000));
        QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
        // Both conditions are needed: the alert shows that the failure was handled, and the end of
        // loading shows that the dialog takes clicks again, so Cancel works.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frontend.alerts.isEmpty() && !dialog->isLoading(); }, 10000));
        stayedOpen = dialog->isVisible();
        vex::test::saveScreenshot(dialog, QStringLiteral("tavik-liveinfo-save-refused"));
        QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stayedOpen) << "a failed save does not close the dialog";
    // This failure is reported through the frontend callbacks and not as an alert box of the
    // dialog, hence one entry here and none in the other list.
    EXPECT_EQ(frontend.alerts.size(), 1) << frontend.alerts.join('|').toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
    EXPECT_EQ(tavik->requests("PUT").size(), 1);
    // The failure text starts with the request's name, which tells the refused update apart from a
    // failed upload or delete.
    EXPECT_TRUE(platform()->lastFailureText.startsWith(TK_API_PutRazeInfo))
        << platform()->lastFailureText.toStdString();
    EXPECT_NE(platform()->selectData.title, "Refused title") << "a refused save commits nothing";
    EXPECT_EQ(log.count("[UI STEP] Tavik liveinfo OK Button Click"), 1) << log.joined().toStdString();
    EXPECT_EQ(log.count("[UI STEP] Tavik liveinfo Cancel Button Click"), 1);
    EXPECT_GE(log.count("Tavik liveinfo Save failed"), 1);
}

TEST_F(TavikPlatform, AnExpiredSignInClosesTheDialogAndMarksTheChannelAfterOk)
{
    // The saved channel still holds the old token, so the service refuses the dialog's first
    // request.
    tavik->setAccessToken(QStringLiteral("another-token"));
    QSignalSpy expired(store, &VEXChannelDataAPI::channelExpired);
    // The refused load's alert, answered with OK, closes the dialog by itself.
    const int result = vex_exec_raze_Info_tavik(kUuid, store->getChannelInfo(kUuid), nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(alerts.size() + frontend.alerts.size(), 1) << "one alert for the refused load";
    ASSERT_EQ(expired.count(), 1);
    EXPECT_EQ(expired.first().at(0).toString(), kUuid);
    EXPECT_FALSE(expired.first().at(1).toBool());
}

TEST_F(TavikPlatform, NeitherTheChannelTokenNorTheAccountCookieNorTheSigningKeyIsLogged)
{
    // Puts a recognisable account cookie in place, so that a leak of it would show up in the log
    // lines. It is shared state and is emptied again at the end of the test.
    VEXLoginUserInfo::getInstance()->setUserData({{"ZEO_SES", "ZEO_SES=secret-account-session"}});
    LogLines log;
    tavik->setAccessToken(QStringLiteral("another-token")); // the failure lines are logged too
    VEXTavikDataHandler handler;
    int calls = 0;
    ASSERT_TRUE(handler.tryToUpdate(store->getChannelInfo(kUuid), [&](const QList<QVariantMap> &) { ++calls; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    // With the valid token back, the second refresh covers the lines of a successful request as
    // well as those of the failure.
    tavik->setAccessToken(TavikStandIn::accessToken());
    calls = 0;
    ASSERT_TRUE(handler.tryToUpdate(store->getChannelInfo(kUuid), [&](const QList<QVariantMap> &) { ++calls; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    // Finding no secret proves something only once the request lines are there; without this wait
    // and the settling after it, the checks could pass on an empty log.
    ASSERT_TRUE(log.waitFor("channel/list")) << "the requests were logged";
    ASSERT_TRUE(log.settle()); // and every other line of them has arrived
    for (const QString &secret :
         {TavikStandIn::accessToken(), QStringLiteral("secret-account-session"), QString::fromLatin1(kGatewayKey)})
        EXPECT_TRUE(log.holding(secret).isEmpty()) << log.holding(secret).join('\n').toStdString();
    VEXLoginUserInfo::getInstance()->setUserData({});
}

TEST_F(TavikPlatform, IdsThatGoIntoAPathCannotChangeTheRequest)
{
    VEXPlatformTavik *tavikPlatform = platform();
    ASSERT_NE(tavikPlatform, nullptr);
    // The id holds each character that could end or redirect a path: slashes with a parent step, a
    // question mark, a hash and a percent sign.
    tavikPlatform->selectData.razeId = QStringLiteral("r/../channel/list?x=1#y%");
    QObject receiver;
    bool done = false;
    tavikPlatform->requestRazeInfo(&receiver, [&](bool) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    const QList<vex::test::RecordedRequest> reads = tavik->requests("GET", "/raze/");
    ASSERT_EQ(reads.size(), 1);
    // The id stays one path segment: "/" becomes %2F, "?" %3F, "=" %3D, "#" %23 and "%" itself
    // %25, while the dots stay. Left as they are, the characters would lead to /channel/list with
    // x=1 as its query.
    EXPECT_EQ(reads.first().path, TavikStandIn::basePath() + "/raze/r%2F..%2Fchannel%2Flist%3Fx%3D1%23y%25");
    EXPECT_TRUE(reads.first().query.isEmpty() || !reads.first().query.startsWith("x=1"));
    EXPECT_TRUE(tavik->requests("GET", "/channel/list").isEmpty());
}

TEST_F(TavikPlatform, TheRowsHelpIconsStandAfterTheirTitlesAndShowStarredTipsAsLists)
{
    runDialog([&](VEXRazeInfoTavik *dialog) {
        const QList<VEXHelpIcon *> icons = dialog->findChildren<VEXHelpIcon *>("formLeftWidget_icon");
        ASSERT_EQ(icons.size(), 3);
        QStringList titles;
        for (VEXHelpIcon *icon : icons) {
            // Icon and title share a parent widget, which is how each icon is paired with its own
            // row's title.
            auto *title = icon->parentWidget()->findChild<QLabel *>("formLeftWidget_title");
            ASSERT_NE(title, nullptr);
            titles << title->text();
            EXPECT_GT(icon->x(), 0) << "placed after the title once shown";
            EXPECT_LE(icon->x() + icon->width(), icon->parentWidget()->x() + icon->parentWidget()->width());
        }
        EXPECT_EQ(titles.size(), 3);
        // "*a\nb* *c": two items, the first with its line break; the blank part is left out.
        VEXHelpIcon *category = icons.first();
        // Counts opening tags with the space after the name, so each item counts once, whatever
        // attributes follow.
        EXPECT_EQ(category->toolTip().count("<li "), 2) << category->toolTip().toStdString();
        EXPECT_TRUE(category->toolTip().contains("Pick the game<br>you play"));
        EXPECT_TRUE(category->styleSheet().startsWith("QToolTip { min-width: "));
        // A tip without the leading star stays as it is.
        auto *follow = dialog->findChild<VEXHelpIcon *>("label");
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->toolTip(), "Only followers chat.");
        vex::test::saveScreenshot(dialog, QStringLiteral("tavik-liveinfo-help-icons"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
}

// The chat page and the own live service get the channel's ids and tokens;
// the chat page's global host is the remote-policy record's API host.
TEST_F(TavikPlatform, TheChatPageAndTheOwnServiceGetTheChannelsParameters)
{
    VEXPlatformTavik *tavikPlatform = platform();
    ASSERT_NE(tavikPlatform, nullptr);
    // The callback table is process-wide. The guard is set before the table is installed, so it is
    // taken out again however the test ends.
    const auto restore = qScopeGuard([] { vex_frontend_set_general_callbacks_internal(nullptr); });
    vex_frontend_set_general_callbacks_internal(new PolicyGatewayTable(gateway.baseUrl()));
    const QJsonObject web = tavikPlatform->getWebChatParams();
    EXPECT_EQ(web.keys(), (QStringList{"access_token", "global_uri", "hmac_salt", "name", "simulcast_seq", "sub_name",
                                       "userId", "x-vexil-access-token"}));
    EXPECT_EQ(web.value("global_uri").toString(), gateway.baseUrl());
    // Keeps the comparison above from passing on two empty strings.
    EXPECT_FALSE(web.value("global_uri").toString().isEmpty());
    EXPECT_EQ(web.value("name").toString(), "TAVIK");
    EXPECT_EQ(web.value("sub_name").toString(), "TAVIK");
    EXPECT_EQ(web.value("userId").toString(), TavikStandIn::firstChannelId());
    EXPECT_EQ(web.value("x-vexil-access-token").toString(), TavikStandIn::accessToken());
    EXPECT_EQ(tavikPlatform->getMqttChatParams().keys(), (QStringList{"accessToken", "cookie"}));
    const QJsonObject start = tavikPlatform->getRazeStartParams();
    EXPECT_EQ(start.value("channelId").toString(), TavikStandIn::firstChannelId());
    EXPECT_EQ(start.value("simulcastChannel").toString(), TavikStandIn::firstChannelName());
    // No live has been created, so the link is built from the channel's id.
    EXPECT_TRUE(start.value("razeLink").toString().endsWith("/raze/" + TavikStandIn::firstChannelId()));
}

// Outside a go-live a save updates the live only when an editable field
// changed, then deletes the service's thumbnail when the user removed it and
// chose none; a refused delete ends the save with the update's alert and
// commits nothing.
TEST_F(TavikPlatform, ASaveUpdatesWhatChangedAndDeletesARemovedThumbnail)
{
    // The methods are the requests expected, in order; saved is the result handed to the callback.
    // Each case starts from what the one before it committed.
    struct Case
    {
        const char *name;
        bool retitle;
        bool hasThumbnail;
        bool imageDeleted;
        QStringList methods;
        bool saved;
    };
    // The stand-in keeps thumbnails of lives only: the channel's refuses the delete.
    const Case cases[] = {
        {"retitled, thumbnail removed", true, true, true, {"PUT", "DELETE"}, false},
        {"retitled, thumbnail kept", true, true, false, {"PUT"}, true},
        {"unchanged, removed flag without a thumbnail", false, false, true, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VEXPlatformTavik *tavikPlatform = platform();
        ASSERT_NE(tavikPlatform, nullptr);
        // The recorded requests and alerts grow over the cases, so each case looks only at what
        // came after these counts.
        const qsizetype before = tavik->requests().size();
        const qsizetype alertsBefore = alerts.size() + frontend.alerts.size();
        // A copy and not a reference, so that it still holds the old values when the save has
        // changed the platform's own record.
        const VEXTavikLiveinfoData selected = tavikPlatform->selectData;
        VEXTavikLiveinfoData edited = selected;
        edited.thumbnailUrl = c.hasThumbnail ? gateway.baseUrl() + "/thumbs/old.png" : QString();
        if (c.retitle)
            edited.title = QStringLiteral("Retitled: %1").arg(c.name);
        QObject receiver;
        // Stays empty until the callback runs, which tells "not answered yet" apart from "answered
        // with false".
        std::optional<bool> saved;
        // The empty path means that no new picture was chosen, so nothing is uploaded. In the last
        // case the title is unchanged and the thumbnail URL is empty: no update and no delete is
        // due, and the save succeeds without a request despite the removed flag.
        tavikPlatform->saveSettings([&saved](bool ok) { saved = ok; }, edited, QString(), &receiver, c.imageDeleted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 10000));
        EXPECT_EQ(*saved, c.saved);
        QStringList methods;
        const QList<vex::test::RecordedRequest> sent = tavik->requests().mid(before);
        for (const vex::test::RecordedRequest &request : sent)
            methods << QString::fromLatin1(request.method);
        EXPECT_EQ(methods, c.methods);
        if (methods.contains("DELETE")) {
            EXPECT_EQ(sent.last().path, TavikStandIn::basePath() + "/raze/tk-channel-1/thumbnail");
        }
        EXPECT_EQ(alerts.size() + frontend.alerts.size() - alertsBefore, c.saved ? 0 : 1);
        if (c.saved) {
            EXPECT_EQ(tavikPlatform->selectData.title, edited.title);
        } else {
            // In this case the update had already been accepted before the delete was refused; the
            // local record still keeps the old title, because it is committed only when the whole
            // save has succeeded.
            EXPECT_EQ(tavikPlatform->selectData.title, selected.title) << "a failed save commits nothing";
            EXPECT_TRUE(tavikPlatform->lastFailureText.startsWith(TK_API_DeleteThumbnail))
                << tavikPlatform->lastFailureText.toStdString();
        }
    }
}

// A record that the Tavik or the Orbin TV handler cannot hand to a platform
// object of its own comes back at once as one copy marked failed; the live-end
// view lists a Tavik channel's viewers, with the default icon when none is named.
TEST_F(TavikPlatform, AChannelTheHandlersCannotRefreshComesBackMarkedFailed)
{
    VEXTavikDataHandler tavikHandler;
    VEXOrbinTVDataHandler orbinHandler;
    struct Case
    {
        const char *name;
        ChannelDataBaseHandler *handler;
        QVariantMap record;
    };
    // Three ways to have no platform object for the handler: a type that is not a platform
    // channel, a channel whose platform belongs to another service, and a record without an id to
    // look up.
    const Case cases[] = {
        {"Tavik, a custom RTMP channel", &tavikHandler,
         QVariantMap{{g_channelUUID, QStringLiteral("rtmp-channel")}, {g_data_type, 3}}},
        {"Orbin TV, the Tavik channel", &orbinHandler, store->getChannelInfo(kUuid)},
        {"Orbin TV, no channel uuid", &orbinHandler,
         QVariantMap{{g_data_type, int(ChannelType)}, {g_fixPlatformName, QStringLiteral("ORBIN TV")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QList<QVariantMap>> answers;
        // False means that no refresh was started, yet the callback is still called, so a caller
        // that waits for an answer gets one. Capturing the local list is fine because the call
        // happens before the return.
        EXPECT_FALSE(
            c.handler->tryToUpdate(c.record, [&answers](const QList<QVariantMap> &records) { answers << records; }));
        ASSERT_EQ(answers.size(), 1) << "called back before it returns";
        QVariantMap failed = c.record;
        // The expected answer is the given record with the status alone changed; the whole map is
        // compared, so an added or lost field would fail too.
        failed.insert(g_channelStatus, int(Error));
        EXPECT_EQ(answers.first(), QList<QVariantMap>{failed});
    }
    EXPECT_NE(qobject_cast<VEXPlatformTavik *>(api->getExistedPlatformById(kUuid)), nullptr)
        << "the Tavik channel keeps its platform";

    const QList<QPair<QString, QPixmap>> views = tavikHandler.getEndRazeViewList({});
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(views.first().first.isEmpty());
    EXPECT_FALSE(views.first().second.isNull());
    // Dividing by the pixel ratio gives the logical size, so the 45 by 45 check holds on scaled
    // screens as well.
    EXPECT_EQ(views.first().second.size() / views.first().second.devicePixelRatio(), QSizeF(45, 45));
    EXPECT_EQ(tavikHandler.getEndRazeViewList({{g_viewers, QStringLiteral("12")}}).first().first, "12");
}

// The dialog shows what the service holds: the chat permission matched in any
// letter case (an unknown or empty one means everybody), the age limit, the
// clip choice, and a thumbnail already in the image cache without a download.
TEST_F(TavikPlatform, TheDialogShowsTheServicesChoicesAndACachedThumbnail)
{
    struct Case
    {
        const char *chat;
        const char *checked;
        bool adult;
        bool clips;
    };
    const Case cases[] = {
        {"follower", "radioButton_chat_follow", true, false},
        {"Manager", "radioButton_chat_manager", false, true},
        {"NOBODY", "radioButton_chat_all", false, false},
        {"", "radioButton_chat_all", true, true},
    };
    const QString thumbnail = gateway.baseUrl() + "/thumbs/cached.png";
    // The cache file's path is computed from the URL, so a picture saved here is found by the
    // dialog as if it had been downloaded before.
    const QString cache = VEXAPICommon::getMd5ImagePath(thumbnail);
    // Saving an image does not create missing folders.
    QDir().mkpath(QFileInfo(cache).absolutePath());
    QImage picture(128, 72, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(cache, "PNG"));
    const auto removeCache = qScopeGuard([&cache] { QFile::remove(cache); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chat);
        const QJsonObject channel{
            {"channelId", TavikStandIn::firstChannelId()},
            {"defaultRazeTitle", "Choices"},
            {"defaultThumbnailImageUrl", thumbnail},
            {"extraFields", QJsonObject{{"adult", c.adult}, {"chatAvailableGroup", c.chat}, {"clipActive", c.clips}}}};
        // The channel has no live: its defaults come with an empty live.
        const QJsonObject reply{{"raze", QJsonObject()}, {"channel", channel}};
        // Drops the previous case's reply first, so that it cannot answer for this one.
        tavik->clearAnswers();
        tavik->answer("GET", "/raze/", vex::test::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        runDialog([&](VEXRazeInfoTavik *dialog) {
            EXPECT_TRUE(child<VEXRadioButton>(dialog, c.checked)->isChecked());
            EXPECT_EQ(child<VEXCheckBox>(dialog, "age_checkbox")->isChecked(), c.adult);
            EXPECT_EQ(child<VEXRadioButton>(dialog, "radioButton_clip_allow")->isChecked(), c.clips);
            EXPECT_EQ(child<VEXRadioButton>(dialog, "radioButton_clip_not_allow")->isChecked(), !c.clips);
            EXPECT_EQ(dialog->imagePath(), cache);
            QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        });
        // The platform's record starts again from the channel for the next opening.
        platform()->reInitRazeInfo();
    }
    // Looks at the server's whole list, since the thumbnail's address lies outside the Tavik
    // requests' base path.
    for (const vex::test::RecordedRequest &request : gateway.requests())
        EXPECT_FALSE(request.path.startsWith("/thumbs/")) << "no download of a cached thumbnail";
}

TEST_F(TavikPlatform, TheManagersRemovalOfATavikChannelStartsTheLiveInformationAgain)
{
    struct Case
    {
        const char *what;
        QVariantMap removed;
        bool reInit;
    };
    // The live information starts again only when the type is a platform channel and the name is
    // exactly "TAVIK". A missing type, a missing name or the lower-case "tavik" leaves it as it
    // was.
    const Case cases[] = {
        {"a Tavik platform channel", {{g_data_type, int(ChannelType)}, {g_channelName, "TAVIK"}}, true},
        {"a record without a type", {{g_channelName, "TAVIK"}}, false},
        {"an RTMP channel of that name", {{g_data_type, int(RTMPType)}, {g_channelName, "TAVIK"}}, false},
        {"a platform channel of another service", {{g_data_type, int(ChannelType)}, {g_channelName, "tavik"}}, false},
        {"a record without a name", {{g_data_type, int(ChannelType)}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(platform(), nullptr);
        // A marker that a fresh start replaces with another title; finding it afterwards means
        // that nothing was reset.
        platform()->selectData.title = QStringLiteral("edited");
        emit api->channelRemoved(c.removed);
        // One check for both directions: with reInit true the marker has to be gone, with false it
        // has to be there still.
        EXPECT_EQ(platform()->selectData.title == QStringLiteral("edited"), !c.reInit);
        platform()->reInitRazeInfo();
    }
    // The channel store's own removal signal is not what starts it again.
    platform()->selectData.title = QStringLiteral("edited");
    emit store->channelRemoved(QStringLiteral("elsewhere"),
                               {{g_data_type, int(ChannelType)}, {g_channelName, "TAVIK"}});
    // Delivers what the signal may have queued; without it the unchanged title could only mean
    // that a slot had not run yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(platform()->selectData.title, QStringLiteral("edited"));
}
