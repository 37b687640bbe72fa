// The shopping live platform against the service's stand-in on 127.0.0.1:
// the broadcast's creation bodies, the stream address split, the schedule
// pages per request kind, the go-live checks with their remembered states,
// the live notification with Retry and Ignore, the stored account, and the
// sound forms of the faults the broadcast steps could hide.
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <VEXOrbinVudizaraLIVEAPI.h>
#include <VEXOrbinVudizaraNotice.h>
#include <VEXOrbinVudizaraUseTerm.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <vudizara-constants.h>
#include <VEXVEXOrbinVudizaraRAZEImageScaleThread.h>
#include <VEXVudizaraHostChannel.h>
#include <VEXVudizaraRhythmicity.h>
#include <RIRApp.h>
#include <RIRStudioAPI.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXGeneralFrontendAPI.h>
#include <channel-data.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>
#include <vex-raze-info-runner.h>
#include <vex-secret-store.h>
#include <vex-studio-screenshot.h>
#include <vex-vudizara-stand-in.h>
#include <vex_channel_const.h>

#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace channel_data;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::VudizaraStandIn;

namespace {

// The receiver check passed along with the requests below. It accepts every non-null object, so
// whether a callback runs does not depend on any state of the receiver.
const auto anyReceiver = [](const QObject *receiver) { return receiver != nullptr; };

// Alerts noted and answered with the given button, else OK, else closed.
class AlertAnswers
{
public:
    // The run hook is one per process and captures this object, so keep one instance alive at a
    // time: a second would take over the hook, and the destructor of either clears it.
    explicit AlertAnswers(QDialogButtonBox::StandardButton first = QDialogButtonBox::NoButton) : next(first)
    {
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            texts << box->messageLabel()->text();
            // The chosen button is used up by the first alert. With Retry, for instance, the first
            // alert gets Retry if it has that button, and the alerts after it get OK.
            const QDialogButtonBox::StandardButton wanted = next;
            next = QDialogButtonBox::NoButton;
            // Clicked a little later, when the box is up and running its own loop. The box is the
            // timer's context, so nothing fires if it is destroyed first, and the wanted button is
            // copied because the hook has returned by then.
            QTimer::singleShot(50, box, [box, wanted] {
                if (wanted != QDialogButtonBox::NoButton && box->buttonBox()->button(wanted))
                    box->buttonBox()->button(wanted)->click();
                else if (QAbstractButton *ok = box->buttonBox()->button(QDialogButtonBox::Ok))
                    ok->click();
                else
                    box->reject();
            });
        });
    }
    // Without this the hook would go on using a destroyed object at the next alert.
    ~AlertAnswers() { VEXAlertView::setRunHook({}); }
    QStringList texts;
    QDialogButtonBox::StandardButton next;
};

class VudizaraPlatform : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A static local, so the interface is created once and kept until the process ends.
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        InitializeGeneralAPIInterface();
        // As the program's text lookup does, a key without a text reads as itself.
        vex_set_translate_cb([](const char *key) { return key; });
        vex::http::Initializer::startup();
        qRegisterMetaType<VEXErrorHandler::RetData>();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        // The alert texts and the error matches that several tests check come from this table, so
        // it is loaded before any platform runs.
        VEXErrorHandler::instance()->loadJson();
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs, so it
        // has to cope with a platform that was not created.
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        // From here on a request under the service's prefix without a valid signature gets 401, so
        // each successful request in these tests also shows that it was signed.
        services.server().requireSignature(VudizaraStandIn::signingKey(), 401, VudizaraStandIn::servicePrefix());
        // The remembered check states live in a file, so without this the terms confirmed in one
        // test would keep the dialog away in the next.
        VEXPlatformOrbinVudizaraRAZE::clearShoppingConfig();
        VEXPlatformOrbinVudizaraRAZE::Host host;
        host.termsOfUseUrl = [this] { return termsUrl; };
        host.operationPolicyUrl = [this] { return policyUrl; };
        host.notesUrl = [this] { return notesUrl; };
        host.supportedResolutions = [this] { return resolutions; };
        // The flag picks the canvas. The two members can differ, which lets the resolution test
        // tell which canvas a check has read.
        host.outputResolution = [this](bool vertical) { return vertical ? verticalOutput : horizontalOutput; };
        host.outputFps = [] { return QStringLiteral("30"); };
        host.isDualOutputOn = [this] { return dualOutput; };
        // Runs the real dialog, so the tests answer it by clicking, and its result code goes back
        // to the platform.
        host.runUseTerm = [](const QString &terms, const QString &policy) {
            VEXOrbinVudizaraUseTerm dialog;
            dialog.setLoadingURL(terms, policy);
            return dialog.exec();
        };
        host.runNotice = [](const QString &url) {
            VEXOrbinVudizaraNotice dialog;
            dialog.setURL(url);
            dialog.exec();
        };
        host.connectChannelRemoved = [this](VEXPlatformOrbinVudizaraRAZE *,
                                            std::function<void(const QVariantMap &)> handler) {
            // Keeps the platform's removal handler, so a test can report a removed channel by
            // calling it directly with a record.
            channelRemoved = std::move(handler);
        };
        // Set before the platform is built, so the platform never works with the empty host left
        // by the previous TearDown.
        VEXPlatformOrbinVudizaraRAZE::setHost(host);
        platform = std::make_unique<VEXPlatformOrbinVudizaraRAZE>();
        // The requests take the token of the channel's record in the channel store.
        const QVariantMap record{{g_channelUUID, QStringLiteral("vudizara-platform")},
                                 {g_channelToken, QStringLiteral("vudizara-token-1")}};
        VEXChannelDataAPI::getInstance()->setChannelData(QStringLiteral("vudizara-platform"), record);
        platform->setInitData(record);
        shopping.setAccountToken(QStringLiteral("vudizara-token-1"));
        VEXPlatformOrbinVudizaraRAZE::UserInfo user;
        user.broadcasterId = shopping.broadcasterId();
        // This exact spelling gives account type 1; the test of the predicates shows that lower
        // case gives 2.
        user.serviceId = QStringLiteral("SELECTIVE");
        platform->setUserInfo(user);
    }

    void TearDown() override
    {
        // The platform goes first, while the host functions it may call still exist. Then the host
        // is cleared, and the environment is put back before the reloads.
        platform.reset();
        VEXPlatformOrbinVudizaraRAZE::setHost({});
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Creates the broadcast from a prepare info and waits for the answer.
    VEXAPIOrbinVudizaraType create(const VEXPlatformOrbinVudizaraRAZE::PrepareInfo &info)
    {
        // The creation takes its data from the stored prepare info, so this has to come before
        // createLiving.
        platform->setPrepareInfo(info);
        // Stays empty until the callback runs, so no answer at all can be told from every result
        // code.
        std::optional<VEXAPIOrbinVudizaraType> result;
        platform->createLiving([&](VEXAPIOrbinVudizaraType type, const API::OrbinVudizaraLivingInfo &,
                                   const QByteArray &) { result = type; },
                               platform.get(), anyReceiver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        // After a timeout the expectation above has already failed; the fallback only avoids
        // reading an empty optional.
        return result.value_or(VEXAPIOrbinVudizaraAll);
    }

    static bool shoppingBool(const char *section, const char *key)
    {
        // Reads through the platform's own handle, so a test sees the state the platform works
        // with, not a second copy of the file.
        return config_get_bool(VEXPlatformOrbinVudizaraRAZE::shoppingConfig(), section, key);
    }

    vex::test::ProductStandIn services;
    VudizaraStandIn shopping{services.server()};
    std::unique_ptr<VEXPlatformOrbinVudizaraRAZE> platform;
    std::function<void(const QVariantMap &)> channelRemoved;
    QString termsUrl = QStringLiteral("https://shopping.example.test/terms");
    QString policyUrl = QStringLiteral("https://shopping.example.test/policy");
    QString notesUrl = QStringLiteral("https://shopping.example.test/notes");
    // The frame rates may be a list or a single text, and both forms occur here. 1080x1920 appears
    // only under the high-quality name, which makes it a size that the ordinary check refuses.
    QVariantMap resolutions{
        {"orbinshoppinglive", QVariantMap{{"720x1280", QStringList{"25", "30"}}, {"1080x1080", QStringLiteral("30")}}},
        {"orbinshoppingliveSlvHigh", QVariantMap{{"1080x1920", QStringList{"30"}}}}};
    // Both canvases start with an accepted portrait size, so the resolution check is no obstacle
    // unless a test changes them.
    QString horizontalOutput = QStringLiteral("720x1280");
    QString verticalOutput = QStringLiteral("720x1280");
    bool dualOutput = false;
};

} // namespace

// The slash at the cut goes to neither part. An address ending in a slash has an empty key, and a
// text without any slash is all key with an empty server.
TEST_F(VudizaraPlatform, ThePublishAddressSplitsIntoServerAndKeyAtItsLastSlash)
{
    const struct
    {
        const char *publish, *server, *key;
    } cases[] = {
        {"rtmp://ingest.example.test:1935/live/abc-123", "rtmp://ingest.example.test:1935/live", "abc-123"},
        {"rtmp://ingest.example.test/live/", "rtmp://ingest.example.test/live", ""},
        {"only-a-key", "", "only-a-key"},
        {"", "", ""},
    };
    // One platform serves all rows, so a value left from the row before would show: the last two
    // rows expect an empty server right after a filled one.
    for (const auto &c : cases) {
        API::OrbinVudizaraLivingInfo living;
        living.publishUrl = QString::fromLatin1(c.publish);
        platform->setLivingInfo(living);
        platform->setStreamUrlAndStreamKey();
        EXPECT_EQ(platform->data().streamServer, std::string(c.server)) << c.publish;
        EXPECT_EQ(platform->data().streamKey, std::string(c.key)) << c.publish;
    }
}

// A schedule goes on air under its own id, with one exception: a rehearsal (mode 2) of a REAL
// schedule must not use up the real one, so it creates a separate broadcast with level TEST.
// Immediate broadcasts are always created, as REAL in mode 1 and TEST in mode 2.
TEST_F(VudizaraPlatform, ALiveIsCreatedWithItsReleaseLevelAndARehearsalOfAScheduleAsANewTestBroadcast)
{
    const struct
    {
        const char *what;
        bool now;
        int mode;
        const char *releaseLevel;
        const char *path;
        const char *sentLevel;
    } cases[] = {
        {"a live", true, 1, "REAL", "/v1/vexil/broadcast/create-with-onair", "REAL"},
        {"a rehearsal", true, 2, "REAL", "/v1/vexil/broadcast/create-with-onair", "TEST"},
        {"a rehearsal of a REAL schedule", false, 2, "REAL", "/v1/vexil/broadcast/create-with-onair", "TEST"},
        {"a rehearsal of a TEST schedule", false, 2, "TEST", "/v1/vexil/broadcast/s-9/onair", nullptr},
        {"a scheduled live", false, 1, "REAL", "/v1/vexil/broadcast/s-9/onair", nullptr},
    };
    for (const auto &c : cases) {
        VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
        info.title = QStringLiteral("Sale");
        info.isNowLiving = c.now;
        info.razeMode = c.mode;
        info.releaseLevel = QString::fromLatin1(c.releaseLevel);
        // Set in the immediate rows too, which shows that the schedule id is ignored when
        // isNowLiving is true.
        info.scheduleId = QStringLiteral("s-9");
        API::ProductInfo product;
        product.key = QStringLiteral("key-1001");
        product.represent = true;
        product.setAttachmentType(VEXProductMain);
        info.vudizaraProducts = {product};
        // Several rows use the same address, so each row compares with the count just before its
        // own request.
        const qsizetype before = shopping.requestsTo(VudizaraStandIn::path(c.path)).size();
        EXPECT_EQ(create(info), VEXAPIOrbinVudizaraSuccess) << c.what;
        const QList<RecordedRequest> sent = shopping.requestsTo(VudizaraStandIn::path(c.path));
        // Fatal, because last() below has to be this row's request.
        ASSERT_EQ(sent.size(), before + 1) << c.what;
        EXPECT_TRUE(platform->isLivingCreated()) << c.what;
        // After an immediate creation the share link comes from the second read.
        if (c.now) {
            EXPECT_EQ(platform->getServiceRazeLink(), QStringLiteral("https://shopping.example.test/lives/7001"))
                << c.what;
        }
        // The schedule rows carry no level to compare, so their body is not examined.
        if (!c.sentLevel)
            continue;
        const QJsonObject body = QJsonDocument::fromJson(sent.last().body).object();
        EXPECT_EQ(body.value("releaseLevel").toString(), QString::fromLatin1(c.sentLevel)) << c.what;
        EXPECT_EQ(body.value("broadcasterId").toString(), shopping.broadcasterId()) << c.what;
        EXPECT_EQ(body.value("vudizaraProducts").toArray().at(0).toObject().value("attachmentType").toString(),
                  QStringLiteral("MAIN"));
    }
    // A failed creation leaves the flag down and the broadcast of before.
    shopping.failNext("POST", "/v1/vexil/broadcast/create-with-onair",
                      Reply::json(R"({"errorCode":"X1","errorMessage":"bad"})", 400));
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
    info.razeMode = 1;
    info.releaseLevel = QStringLiteral("REAL");
    EXPECT_NE(create(info), VEXAPIOrbinVudizaraSuccess);
    // The flag was still up from the last successful row, so it is the failed creation that
    // lowered it. The broadcast data keeps id 7001.
    EXPECT_FALSE(platform->isLivingCreated());
    EXPECT_EQ(platform->getLivingInfo().id, QStringLiteral("7001"));
}

// The number of requests follows from the total at 20 entries a page: 41 needs three, 40 needs
// exactly two. A total of 0 still costs one, since the total is known only from the first answer.
TEST_F(VudizaraPlatform, SchedulePagesFollowTheTotalCountAndAnOlderRequestOfTheSameKindIsDropped)
{
    QJsonArray schedules;
    for (int i = 0; i < 41; ++i)
        schedules.append(QJsonObject{{"id", 500 + i}, {"title", QStringLiteral("S%1").arg(i)}, {"presetting", true}});
    const struct
    {
        int total, pages;
    } cases[] = {{41, 3}, {40, 2}, {0, 1}};
    for (const auto &c : cases) {
        // The total is passed separately from the entries, so the same 41 entries serve every row.
        shopping.setScheduleList(schedules, c.total);
        const qsizetype before =
            shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/my/before-onairs")).size();
        int calls = 0;
        // However many pages are read, the caller gets one callback. The request id is the total
        // plus one, so the three rows use 42, 41 and 1 and do not share an id.
        platform->getScheduleList(
            [&](VEXAPIOrbinVudizaraType type, const QList<API::ScheduleInfo> &, int, int, const QByteArray &) {
                EXPECT_EQ(type, VEXAPIOrbinVudizaraSuccess);
                ++calls;
            },
            1, quint64(c.total + 1), QStringLiteral("LAUNCHER_GET_SCHEDULE_LIST"), platform.get(), anyReceiver);
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 20000)) << c.total;
        EXPECT_EQ(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/my/before-onairs")).size() - before,
                  c.pages)
            << c.total;
    }

    // Two first pages of one kind: only the second is answered.
    shopping.setScheduleList(schedules, 5);
    QList<quint64> answered;
    // Both requests are sent before the event loop runs again, so the first is still open when the
    // second of its kind replaces it. The id is captured by value because each callback has to
    // report its own.
    for (quint64 id : {100u, 101u})
        platform->getScheduleList([&answered, id](VEXAPIOrbinVudizaraType, const QList<API::ScheduleInfo> &, int, int,
                                                  const QByteArray &) { answered << id; },
                                  1, id, QStringLiteral("NOTICE_GET_SCHEDULE_LIST"), platform.get(), anyReceiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answered.isEmpty(); }, 20000));
    // Gives the dropped request time to answer after all; without the wait a late second callback
    // would go unnoticed.
    QTest::qWait(500);
    EXPECT_EQ(answered, QList<quint64>{101u});
}

// A total of 30 calls for a second page, but page number 0 gives no usable position to go on from.
// The request then ends as a success with an empty list instead of asking forever or keeping half
// a result.
TEST_F(VudizaraPlatform, AScheduleAnswerWithPageZeroStillEndsTheRequestWithOneCallback)
{
    // Here failNext is used to put a special body in place of the next answer, not to report an
    // error; the callback still gets success.
    shopping.failNext("GET", "/v1/vexil/broadcast/my/before-onairs",
                      Reply::json(R"({"list":[{"id":7,"title":"Soon","presetting":true}],"page":0,"totalCount":30})"));
    int calls = 0;
    QList<API::ScheduleInfo> received;
    platform->getScheduleList(
        [&](VEXAPIOrbinVudizaraType type, const QList<API::ScheduleInfo> &list, int, int, const QByteArray &) {
            EXPECT_EQ(type, VEXAPIOrbinVudizaraSuccess);
            received = list;
            ++calls;
        },
        1, 1, QStringLiteral("LIVEINFO_GET_SCHEDULE_LIST"), platform.get(), anyReceiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000)) << "the request must end in a callback";
    // Leaves time for a second callback, which the count below would show.
    QTest::qWait(300);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(received.isEmpty()) << "a page that cannot be continued is not taken";
}

TEST_F(VudizaraPlatform, TheScheduledStartIsTheChosenInstantOnTheServicesClockAcrossADaylightSavingChange)
{
    // Berlin: +1 in winter, +2 in summer. 9:30 PM on 14 July is 04:30 the next day at UTC+9,
    // whatever the offset of the day the request is sent.
    const QByteArray oldZone = qgetenv("TZ");
    // A fixed zone with daylight saving makes the expected texts independent of the machine. tzset
    // is needed for the C library to take up the change.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
    info.startDate = QDate(2027, 7, 14);
    info.startHour = QStringLiteral("09");
    info.startMinute = QStringLiteral("30");
    // Index 1 means PM, so hour 09 is 21:30. In July that is 19:30 UTC, and nine hours on it is
    // 04:30 the next day; in January it is 20:30 UTC and so 05:30.
    info.apIndex = 1;
    const QString summer = VEXPlatformOrbinVudizaraRAZE::expectedStartDateText(info);
    info.startDate = QDate(2027, 1, 14);
    const QString winter = VEXPlatformOrbinVudizaraRAZE::expectedStartDateText(info);
    // The zone belongs to the whole process, so it is put back before anything is checked. A
    // variable that was not set is removed again, not left empty.
    if (oldZone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
    EXPECT_EQ(summer, QStringLiteral("2027-07-15T04:30:00.000"));
    EXPECT_EQ(winter, QStringLiteral("2027-01-15T05:30:00.000"));

    // The update of a scheduled broadcast carries it; an immediate one does not.
    info.isNowLiving = false;
    platform->setPrepareInfo(info);
    std::optional<VEXAPIOrbinVudizaraType> result;
    platform->updateScheduleRequest([&](VEXAPIOrbinVudizaraType type, const QByteArray &) { result = type; },
                                    QStringLiteral("s-3"), platform.get(), anyReceiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    // last() is allowed here because the answer waited for above means that the request was
    // recorded.
    const RecordedRequest put = shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/s-3/meta")).last();
    EXPECT_TRUE(QJsonDocument::fromJson(put.body).object().contains("expectedStartDate"));
}

// Two flags are kept apart: shown, which silences later logins, and confirmed, which the go-live
// needs. The argument is false for the check after a login and true for the one at go-live.
TEST_F(VudizaraPlatform, TheTermsAreAskedOnceAfterLoginAndAgainAtGoLiveOnlyWhenTheirAddressesChanged)
{
    int dialogs = 0;
    bool confirmWaited = true;
    // Prepares the answer for one terms dialog, so it is called just before each check that should
    // open one. The handler runs later, after this lambda has returned, hence confirm is copied
    // into it.
    auto answerTerms = [&](bool confirm) {
        vex::test::answerNextModal<VEXOrbinVudizaraUseTerm>(
            [&, confirm](VEXOrbinVudizaraUseTerm *dialog) {
                // Read before and after the first tick; &= gathers the readings of all the
                // dialogs, so a single button enabled too early makes the final check fail.
                confirmWaited &= !dialog->confirmButton()->isEnabled();
                QTest::mouseClick(dialog->termOfUserCheckBox(), Qt::LeftButton);
                confirmWaited &= !dialog->confirmButton()->isEnabled();
                // The cancelled case leaves with only the terms ticked, so a partly ticked dialog
                // must not count as consent.
                if (!confirm) {
                    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
                    return;
                }
                QTest::mouseClick(dialog->operationPolicyCheckBox(), Qt::LeftButton);
                EXPECT_TRUE(dialog->confirmButton()->isEnabled());
                vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-terms-ticked"));
                QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            },
            &dialogs);
    };
    // After login, cancelled: not confirmed, both addresses kept.
    answerTerms(false);
    EXPECT_FALSE(platform->checkOrbinVudizaraTermOfAgree(false));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(shoppingBool("UseTermMessageInfo", "UseTermShowInfo"));
    EXPECT_FALSE(shoppingBool("UseTermMessageInfo", "UseTermClickConfirmInfo"));
    // A second login asks nothing; the go-live asks until confirmed.
    EXPECT_FALSE(platform->checkOrbinVudizaraTermOfAgree(false));
    EXPECT_EQ(dialogs, 1);
    answerTerms(true);
    EXPECT_TRUE(platform->checkOrbinVudizaraTermOfAgree(true));
    EXPECT_EQ(dialogs, 2);
    // The same call as before now passes without a dialog, because the confirmation is stored
    // together with the addresses it was given for.
    EXPECT_TRUE(platform->checkOrbinVudizaraTermOfAgree(true));
    EXPECT_EQ(dialogs, 2) << "confirmed for the same addresses";
    // The host function reads this member at each call, so the platform sees the new address at
    // once. A change of one of the two addresses is enough to make the old confirmation void.
    policyUrl = QStringLiteral("https://shopping.example.test/policy-2");
    answerTerms(true);
    EXPECT_TRUE(platform->checkOrbinVudizaraTermOfAgree(true));
    EXPECT_EQ(dialogs, 3) << "a new operation policy is shown again";
    EXPECT_TRUE(confirmWaited) << "confirm waits for both boxes";

    // The notes: once after login, at go-live once per address.
    int notes = 0;
    vex::test::answerNextModal<VEXOrbinVudizaraNotice>(
        [](VEXOrbinVudizaraNotice *notice) { QTest::mouseClick(notice->closeButton(), Qt::LeftButton); }, &notes);
    // One answer is prepared for three calls. The first shows the notes, the second is a repeated
    // login, and the third finds the address already shown.
    platform->checkOrbinShoopingNotes(false);
    platform->checkOrbinShoopingNotes(false);
    platform->checkOrbinShoopingNotes(true);
    EXPECT_EQ(notes, 1);
}

// With the application's handle on the shopping file, removing the shopping channel empties
// the file through the application's one clearing step: the platform reads and writes that
// handle only, so no second handle keeps the old check states, and the terms are asked again.
TEST_F(VudizaraPlatform, RemovingTheChannelEmptiesTheApplicationsShoppingFile)
{
    const std::string path = GetAppConfigPathString("VexilRazeStudio/orbin_vudizara/orbin_vudizara.ini");
    ASSERT_FALSE(path.empty());
    // The owner functions capture this variable by reference. That way the platform gets the
    // reopened handle after a clear and not the closed one.
    config_t *appConfig = nullptr;
    ASSERT_EQ(config_open(&appConfig, path.c_str(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    int clears = 0;
    // The owner has two parts: the first gives the current handle, the second does the clearing.
    // The platform has to go through the second instead of deleting the file itself.
    VEXPlatformOrbinVudizaraRAZE::setShoppingConfigOwner({[&] { return appConfig; },
                                                          [&] {
                                                              ++clears;
                                                              // Closed before the file is removed and opened again
                                                              // after it, so the new handle starts with none of
                                                              // the old values in memory.
                                                              config_close(appConfig);
                                                              QFile::remove(QString::fromStdString(path));
                                                              config_open(&appConfig, path.c_str(), CONFIG_OPEN_ALWAYS);
                                                          }});
    const auto restore = qScopeGuard([&] {
        // The owner is withdrawn before the handle is closed, so the platform cannot be given a
        // closed handle. The guard also covers a test that stops at a failed ASSERT.
        VEXPlatformOrbinVudizaraRAZE::setShoppingConfigOwner({});
        config_close(appConfig);
    });
    EXPECT_EQ(VEXPlatformOrbinVudizaraRAZE::shoppingConfig(), appConfig);

    vex::test::answerNextModal<VEXOrbinVudizaraUseTerm>([](VEXOrbinVudizaraUseTerm *dialog) {
        QTest::mouseClick(dialog->termOfUserCheckBox(), Qt::LeftButton);
        QTest::mouseClick(dialog->operationPolicyCheckBox(), Qt::LeftButton);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(platform->checkOrbinVudizaraTermOfAgree(true));
    EXPECT_TRUE(config_get_bool(appConfig, "UseTermMessageInfo", "UseTermClickConfirmInfo"));
    // Reads the file itself, since the value checked above could exist in the handle's memory
    // only.
    QFile stored(QString::fromStdString(path));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("UseTermClickConfirmInfo")) << "saved through the application's handle";
    stored.close();

    // Calling an empty std::function would throw, so the test stops here if the platform did not
    // register its handler.
    ASSERT_TRUE(channelRemoved);
    channelRemoved({{g_channelName, vudizara::kPlatformName},
                    {g_data_type, int(channel_data::ChannelType)},
                    {g_channelToken, QStringLiteral("vudizara-token-1")}});
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(VEXPlatformOrbinVudizaraRAZE::shoppingConfig(), appConfig) << "the reopened handle";
    EXPECT_FALSE(config_get_bool(appConfig, "UseTermMessageInfo", "UseTermClickConfirmInfo"));

    int asked = 0;
    vex::test::answerNextModal<VEXOrbinVudizaraUseTerm>(
        [](VEXOrbinVudizaraUseTerm *dialog) { QTest::mouseClick(dialog->closeButton(), Qt::LeftButton); }, &asked);
    // Closed without confirming, so the go-live is refused; what matters is that the dialog was
    // asked for again.
    EXPECT_FALSE(platform->checkOrbinVudizaraTermOfAgree(true));
    EXPECT_EQ(asked, 1) << "the next account sees the terms again";
    QFile after(QString::fromStdString(path));
    // A file that cannot be opened holds no old confirmation either, so the content is examined
    // only if there is one.
    if (after.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(after.readAll().contains("UseTermClickConfirmInfo=true"));
    }
}

// One empty address is enough to refuse, whichever of the two it is. No dialog answer is prepared,
// so a terms dialog would hold up the test.
TEST_F(VudizaraPlatform, AMissingPolicyRefusesTheGoLiveAfterItsLogLineWithoutADialog)
{
    AlertAnswers alerts;
    termsUrl.clear();
    EXPECT_FALSE(platform->checkOrbinVudizaraTermOfAgree(true));
    EXPECT_FALSE(platform->checkOrbinVudizaraTermOfAgree(false));
    termsUrl = QStringLiteral("https://shopping.example.test/terms");
    policyUrl.clear();
    EXPECT_FALSE(platform->checkOrbinVudizaraTermOfAgree(true));

    // Without a resolution table there is nothing to look the canvas up in, so this check refuses
    // as well, also without an alert.
    resolutions.clear();
    EXPECT_FALSE(platform->checkGoRazeVudizaraResolution({}));
    EXPECT_TRUE(alerts.texts.isEmpty()) << alerts.texts.join('|').toStdString();
}

// Two checks run in order. The horizontal canvas must not be wider than high, so a square passes;
// then the canvas the channel streams on is looked up in the table. The alert shown tells which of
// the two refused.
TEST_F(VudizaraPlatform, TheGoLivePortraitTestReadsTheHorizontalCanvasAndTheLookupTheChannelsCanvas)
{
    AlertAnswers alerts;
    const struct
    {
        const char *what;
        bool dual;
        const char *horizontal, *vertical;
        bool accepted;
        const char *alert; // the key of the alert shown, if any
    } cases[] = {
        {"portrait", false, "720x1280", "1280x720", true, nullptr},
        {"square", false, "1080x1080", "1280x720", true, nullptr},
        {"landscape", false, "1280x720", "720x1280", false, "orbinshopping.no.support.horizontal.mode.tip"},
        {"high quality only", false, "1080x1920", "720x1280", false, "Platform.resolution.fps.failed"},
        // With dual output a vertical channel is still refused while the horizontal canvas is landscape.
        {"dual output, a landscape horizontal canvas", true, "1280x720", "720x1280", false,
         "orbinshopping.no.support.horizontal.mode.tip"},
        {"dual output, the vertical canvas looked up", true, "1080x1080", "720x1280", true, nullptr},
        {"dual output, a vertical canvas the service refuses", true, "720x1280", "1080x1920", false,
         "Platform.resolution.fps.failed"},
    };
    for (const auto &c : cases) {
        // Dual output is set in two places that have to match: here for the host, and below in the
        // channel's record, where 2 puts the channel on the vertical output.
        dualOutput = c.dual;
        horizontalOutput = QString::fromLatin1(c.horizontal);
        verticalOutput = QString::fromLatin1(c.vertical);
        // The channel streams on the vertical output when dual output is on.
        VEXChannelDataAPI::getInstance()->setChannelData(
            QStringLiteral("vudizara-res"),
            {{g_channelUUID, QStringLiteral("vudizara-res")}, {g_channelDualOutput, c.dual ? 2 : 1}});
        // Starts from a copy of the init data, so only the channel id changes and the token stays.
        QVariantMap record = platform->getInitData();
        record.insert(g_channelUUID, QStringLiteral("vudizara-res"));
        platform->setInitData(record);
        alerts.texts.clear();
        EXPECT_EQ(platform->checkGoRazeVudizaraResolution({}), c.accepted) << c.what;
        if (c.alert) {
            ASSERT_EQ(alerts.texts.size(), 1) << c.what;
            // Only the part before the first placeholder is compared, as the shown text has its
            // values filled in there. A key without a percent sign is compared whole.
            EXPECT_TRUE(alerts.texts.first().startsWith(QString::fromLatin1(c.alert).section('%', 0, 0)))
                << c.what << ": " << alerts.texts.first().toStdString();
        } else {
            EXPECT_TRUE(alerts.texts.isEmpty()) << c.what << ": " << alerts.texts.join('|').toStdString();
        }
    }
}

TEST_F(VudizaraPlatform, AFailedNotificationOffersRetryAndIgnoreAndTheReminderShowsOnce)
{
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
    info.razeMode = 1;
    info.sendNotification = true;
    platform->setPrepareInfo(info);
    API::OrbinVudizaraLivingInfo living;
    // The id is set directly instead of creating a broadcast, because the notification address
    // needs nothing else.
    living.id = QStringLiteral("7001");
    platform->setLivingInfo(living);
    const QByteArray push = VudizaraStandIn::path("/v1/broadcast/7001/send-orbin-notification");

    for (const QDialogButtonBox::StandardButton answer : {QDialogButtonBox::Retry, QDialogButtonBox::Ignore}) {
        const qsizetype before = shopping.requestsTo(push).size();
        // Fails one request only, so the repeat after Retry succeeds. That makes two requests for
        // Retry and one for Ignore.
        shopping.failNext("GET", push, Reply::json(R"({"errorCode":"N1","errorMessage":"no"})", 400));
        // Created inside the loop, so each round starts with an empty list of texts and its own
        // button.
        AlertAnswers alerts(answer);
        int continued = 0;
        platform->checkPushNotification([&] { ++continued; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return continued == 1; }, 20000)) << int(answer);
        const QString reminder = vex_translate_qstr("orbinshopping.copyright.alert.title");
        // Retry goes through the sending step twice, yet the reminder may appear only once.
        EXPECT_EQ(alerts.texts.count(reminder), 1) << int(answer);
        EXPECT_TRUE(alerts.texts.contains(QStringLiteral("Failed to send notification."))) << int(answer);
        EXPECT_EQ(shopping.requestsTo(push).size() - before, answer == QDialogButtonBox::Retry ? 2 : 1)
            << "Retry sends again, Ignore goes on";
    }
    // A rehearsal sends nothing and goes on at once.
    info.razeMode = 2;
    platform->setPrepareInfo(info);
    bool continued = false;
    platform->checkPushNotification([&] { continued = true; });
    // Checked without running the event loop, so the continuation has to be called before
    // checkPushNotification returns.
    EXPECT_TRUE(continued);
}

// The service refuses the end with a 500. The user gets an alert, but the platform must not stay
// in the live because of it.
TEST_F(VudizaraPlatform, AnEndTheServiceDidNotConfirmIsToldAndTheEndGoesOn)
{
    API::OrbinVudizaraLivingInfo living;
    living.id = QStringLiteral("7001");
    platform->setLivingInfo(living);
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
    info.razeMode = 1;
    platform->setPrepareInfo(info);
    shopping.failNext("PATCH", "/v2/broadcast/7001/offair", Reply::json(R"({"errorCode":"E"})", 500));
    AlertAnswers alerts;
    platform->onRazeEnded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 20000)) << "the user is told";
    EXPECT_EQ(alerts.texts.last(), vex_translate_qstr("orbinshopping.liveinfo.end.unconfirmed"));
    // An ended live sets the mode back to 0, so this shows that the rest of the end step ran in
    // spite of the refusal.
    EXPECT_EQ(platform->getPrepareRazeInfo().razeMode, 0) << "the end step went on";
}

TEST_F(VudizaraPlatform, TheAccountTokenIsKeptInTheCredentialStoreAndAnOldClearOneMovesThere)
{
    VEXPlatformOrbinVudizaraRAZE::UserInfo user;
    user.nickname = QStringLiteral("Seller");
    user.accessToken = QStringLiteral("secret-token-77");
    ASSERT_TRUE(platform->saveUserInfo(user));
    const QString path = QString::fromStdString(GetAppConfigPathString("VexilRazeStudio/Cache/cookies.ini"));
    // Opens the file anew at each call, so it gives what is on disk at that moment and not what a
    // settings handle holds in memory.
    auto fileText = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_FALSE(fileText().contains("secret-token-77"));
    VEXPlatformOrbinVudizaraRAZE::UserInfo loaded;
    platform->loadUserInfo(loaded);
    EXPECT_EQ(loaded.accessToken, QStringLiteral("secret-token-77"));
    EXPECT_EQ(loaded.nickname, QStringLiteral("Seller"));
    // A field that was empty when saved also comes back empty.
    EXPECT_TRUE(loaded.broadcastOwnerId.isEmpty());

    // An older installation's clear value still loads, then leaves the file.
    config_t *cookies = VEXPlatformOrbinVudizaraRAZE::cookieConfig();
    // Puts a token in clear where an earlier installation kept it, through the platform's own
    // cookie handle, so the next load finds it.
    config_set_string(cookies, "orbinshoppingGroup", "accessToken", "old-clear-token");
    config_save(cookies);
    VEXPlatformOrbinVudizaraRAZE::UserInfo migrated;
    platform->loadUserInfo(migrated);
    // The credential store still holds secret-token-77 from above. The clear value wins over it,
    // so a token found in the file replaces the stored one.
    EXPECT_EQ(migrated.accessToken, QStringLiteral("old-clear-token"));
    EXPECT_FALSE(fileText().contains("old-clear-token"));
}

TEST_F(VudizaraPlatform, PredicatesOfTheAccountAndTheBroadcast)
{
    // A broadcast is over when its status is END, BLOCK or ABORT or its display type is CLOSE. The
    // comparison is exact: lower-case end does not count, nor does CLOSE in the place of the
    // status.
    const struct
    {
        const char *status, *display;
        bool over;
    } lives[] = {{"END", "", true},        {"BLOCK", "DISPLAY", true}, {"ABORT", "", true},
                 {"ONAIR", "CLOSE", true}, {"end", "", false},         {"CLOSE", "", false}};
    for (const auto &c : lives)
        EXPECT_EQ(platform->isInvalidRemoteLiving(QString::fromLatin1(c.status), QString::fromLatin1(c.display)),
                  c.over)
            << c.status << "/" << c.display;
    // The user set in SetUp has the service id in capitals; the lower-case spelling below is taken
    // as the other account type.
    EXPECT_EQ(platform->getAccountType(), 1);
    VEXPlatformOrbinVudizaraRAZE::UserInfo user;
    user.serviceId = QStringLiteral("selective");
    platform->setUserInfo(user);
    EXPECT_EQ(platform->getAccountType(), 2);

    VEXPlatformOrbinVudizaraRAZE::PrepareInfo a;
    API::ProductInfo x;
    x.key = QStringLiteral("x");
    API::ProductInfo y;
    y.key = QStringLiteral("y");
    a.vudizaraProducts = {x, y};
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo b = a;
    b.startDate = QDate(2027, 1, 1);
    b.startHour = QStringLiteral("10");
    EXPECT_FALSE(platform->isModified(a, b)) << "date and time are not compared";
    // The same two products in reverse. The first product leads the list, so a new order is a
    // change worth saving.
    b.vudizaraProducts = {y, x};
    EXPECT_TRUE(platform->isModified(a, b)) << "the order of the products is";
    EXPECT_FALSE(platform->isRehearsal());
    EXPECT_EQ(platform->getServiceType(), 8);
    EXPECT_TRUE(platform->getShareUrl().isEmpty());
    // Read before any broadcast exists, so these are the values a start carries by default.
    const QJsonObject start = platform->getRazeStartParams();
    EXPECT_EQ(start.value("deviceId").toString(), QStringLiteral("VexilRazeStudio"));
    EXPECT_FALSE(start.value("scheduled").toBool());
}

// The copy is made on a worker thread and put on record with the platform under the source's path.
// The dialog asks for that record, so an entry must never point to a file that was not written.
TEST_F(VudizaraPlatform, AStandByImageIsScaledOnceWithRoundedCornersAndOnlyAWrittenCopyIsRecorded)
{
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("photo.big.png"));
    QImage picture(300, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(image));
    // The name is cut at its first dot and the last extension is kept: photo.big.png gives photo,
    // then -scaled, then .png.
    EXPECT_EQ(VEXPlatformOrbinVudizaraRAZE::getScaleImagePath(image),
              folder.filePath(QStringLiteral("photo-scaled.png")));

    VEXVEXOrbinVudizaraRAZEImageScaleThread worker;
    worker.start();
    worker.queue(platform.get(), image, QSize(130, 173));
    QString copy;
    // The worker reports nothing to the test, so the record is polled; it turns true only when the
    // copy is there to be used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform->getScalePixmapPath(copy, image); }, 5000));
    const QImage scaled(copy);
    EXPECT_EQ(scaled.size(), QSize(130, 173)) << "stretched to the thumbnail";
    // The source format has no transparency, so a clear corner can come only from the rounding.
    // The pixel checked next is the centre, 65 being half of 130 and 86 half of 173, where the
    // colour has to be untouched.
    EXPECT_EQ(qAlpha(scaled.pixel(0, 0)), 0) << "a rounded corner is transparent";
    EXPECT_EQ(QColor(scaled.pixel(65, 86)), QColor(Qt::red));

    // A second job writes nothing.
    const QDateTime written = QFileInfo(copy).lastModified();
    VEXOrbinVudizaraImageScaleProcessor processor;
    // Asks for another size on purpose. The copy already on record is still kept, so the size of
    // the first job stands, and the unchanged file time shows that nothing was rewritten.
    EXPECT_FALSE(processor.process(platform.get(), 1.0, image, QSize(10, 10)));
    EXPECT_EQ(QFileInfo(copy).lastModified(), written);

    // An image that cannot be read gets no copy on record, so the dialog keeps showing the file.
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file exists and can be opened but does not decode, so it is the decoding that has to
    // keep the copy off the record.
    bad.write("not a picture");
    bad.close();
    EXPECT_FALSE(processor.process(platform.get(), 1.0, broken, QSize(130, 173)));
    QString none;
    EXPECT_FALSE(platform->getScalePixmapPath(none, broken));
}

// The terms dialog as the user ticks its boxes: the agree-to-all box follows
// both single boxes, the single boxes follow it, and confirm follows it.
TEST_F(VudizaraPlatform, TheTermsBoxesFollowEachOtherAndOnlyConfirmAcceptsTheDialog)
{
    enum Box { All, Terms, Policy };
    // Each row lists the clicks in order and the state they end in. In the row with the terms
    // unticked, the second click turns the agree-to-all box on by itself, and the third takes it
    // off again but leaves the policy ticked.
    const struct
    {
        const char *what;
        QList<Box> clicks;
        bool all, terms, policy;
    } cases[] = {
        {"nothing ticked", {}, false, false, false},
        {"the terms alone", {Terms}, false, true, false},
        {"both single boxes", {Terms, Policy}, true, true, true},
        {"both, then the terms unticked", {Terms, Policy, Terms}, false, false, true},
        {"agree to all", {All}, true, true, true},
        {"agree to all, then unticked", {All, All}, false, false, false},
        {"agree to all, then the policy unticked", {All, Policy}, false, true, false},
    };
    for (const auto &c : cases) {
        // A new dialog for each row, so the boxes start unticked and confirm starts disabled.
        VEXOrbinVudizaraUseTerm dialog;
        dialog.show();
        // The clicks go to positions inside the widgets, so the window has to be shown and laid
        // out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(dialog.confirmButton()->isEnabled()) << "confirm starts off";
        for (Box box : c.clicks) {
            VEXCheckBox *target = box == All     ? dialog.allSelectedCheckBox()
                                  : box == Terms ? dialog.termOfUserCheckBox()
                                                 : dialog.operationPolicyCheckBox();
            QTest::mouseClick(target, Qt::LeftButton);
        }
        EXPECT_EQ(dialog.allSelectedCheckBox()->isChecked(), c.all) << c.what;
        EXPECT_EQ(dialog.termOfUserCheckBox()->isChecked(), c.terms) << c.what;
        EXPECT_EQ(dialog.operationPolicyCheckBox()->isChecked(), c.policy) << c.what;
        // Confirm is compared with the agree-to-all state, since both mean that the two single
        // boxes are ticked.
        EXPECT_EQ(dialog.confirmButton()->isEnabled(), c.all) << c.what;
    }

    // Cancel and a close of the window both end the run without consent; confirm gives it.
    const struct
    {
        const char *what;
        std::function<void(VEXOrbinVudizaraUseTerm *)> end;
        int result;
    } ends[] = {
        {"cancel", [](VEXOrbinVudizaraUseTerm *d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); },
         QDialog::Rejected},
        {"window closed", [](VEXOrbinVudizaraUseTerm *d) { d->close(); }, QDialog::Rejected},
        {"confirm",
         [](VEXOrbinVudizaraUseTerm *d) {
             QTest::mouseClick(d->allSelectedCheckBox(), Qt::LeftButton);
             QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
         },
         QDialog::Accepted},
    };
    for (const auto &e : ends) {
        VEXOrbinVudizaraUseTerm dialog;
        dialog.setLoadingURL(termsUrl, policyUrl);
        EXPECT_EQ(dialog.windowTitle(), vex_translate_qstr("login.agreement.title"));
        // Prepared before exec, because exec does not return until the dialog has been answered.
        vex::test::answerNextModal<VEXOrbinVudizaraUseTerm>(e.end);
        EXPECT_EQ(dialog.exec(), e.result) << e.what;
        EXPECT_EQ(dialog.size(), QSize(720, 598)) << e.what;
        EXPECT_FALSE(dialog.isVisible()) << e.what;
    }

    // The notes: however closed, the dialog goes away; its button accepts.
    VEXOrbinVudizaraNotice notice;
    notice.setURL(notesUrl);
    EXPECT_EQ(notice.windowTitle(), vex_translate_qstr("OrbinVudizaraRaze.Service.Notice"));
    vex::test::answerNextModal<VEXOrbinVudizaraNotice>(
        [](VEXOrbinVudizaraNotice *n) { QTest::mouseClick(n->closeButton(), Qt::LeftButton); });
    // Here the close button is the agreeing one, so it gives Accepted, whereas the close button of
    // the terms dialog rejects.
    EXPECT_EQ(notice.exec(), int(QDialog::Accepted));
    EXPECT_EQ(notice.size(), QSize(720, 488));

    // The forms' texts by object name (a key reads as itself here).
    const struct
    {
        QWidget *dialog;
        const char *name, *key;
    } texts[] = {
        {&notice, "topTitleLabel", "orbinshopping.use.term.title"},
        {&notice, "topSubTitleLabel", "orbinshopping.use.term.sub.title"},
        {&notice, "moreTitleLabel", "orbinshopping.note.more.label"},
        {&notice, "closeButton", "Confirm"},
    };
    for (const auto &t : texts) {
        QWidget *widget = t.dialog->findChild<QWidget *>(QString::fromLatin1(t.name));
        ASSERT_TRUE(widget) << t.name;
        // Read through the property, as labels and buttons both have a text but share no base
        // class function for it.
        EXPECT_EQ(widget->property("text").toString(), QString::fromLatin1(t.key)) << t.name;
    }
    VEXOrbinVudizaraUseTerm terms;
    const struct
    {
        const char *name, *key;
    } termTexts[] = {
        {"topTitleLabel", "orbinshopping.use.term.title"},
        {"topSubTitleLabel", "orbinshopping.use.term.sub.title"},
        {"allSelectedCheckBox", "orbinshopping.use.term.checkbox.all.agree"},
        {"termOfUserCheckBox", "orbinshopping.use.term.checkbox.term.of.use"},
        {"operationPolicyCheckBox", "orbinshopping.use.term.checkbox.operation.policy"},
        {"closeButton", "Cancel"},
        {"confirmButton", "orbinshopping.use.term.agree.title"},
    };
    for (const auto &t : termTexts) {
        QWidget *widget = terms.findChild<QWidget *>(QString::fromLatin1(t.name));
        ASSERT_TRUE(widget) << t.name;
        EXPECT_EQ(widget->property("text").toString(), QString::fromLatin1(t.key)) << t.name;
    }

    // The boxes' texts are bold, as the dialog's sheet asks.
    terms.show();
    // The style sheet's fonts are applied when the widgets are first shown, so they are read only
    // after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&terms));
    for (VEXCheckBox *box :
         {terms.allSelectedCheckBox(), terms.termOfUserCheckBox(), terms.operationPolicyCheckBox()}) {
        // The check box shows its text in a child label, and the font has to be read from that
        // label and not from the box.
        auto *label = box->findChild<QLabel *>(QStringLiteral("vexCheckBox_text"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font().weight(), QFont::Bold) << qUtf8Printable(box->objectName());
        EXPECT_EQ(label->font().pixelSize(), 14) << qUtf8Printable(box->objectName());
    }

    // The bundled page style script is there for the pages that want it.
    const QString script = VEXOrbinVudizaraUseTerm().getPolicyJavaScript();
    EXPECT_TRUE(script.contains(QStringLiteral(".wrap{font-size:14px"))) << qUtf8Printable(script.left(80));
}

// Both consent dialogs are run through the same three answers. A closed window has to count like a
// decline, because the caller takes anything but Accepted as no consent.
TEST_F(VudizaraPlatform, TheConsentDialogsHaveTheirFixedSizesAndOnlyAgreeConsents)
{
    VEXVudizaraHostChannel host;
    // The helper wraps the text in a paragraph of the given line height and turns the line break
    // into a markup break. The whole result is compared, tags included.
    EXPECT_EQ(host.setLineHeight(QStringLiteral("first\nsecond"), 18),
              QStringLiteral("<p style=\"line-height:18px\">first<br/>second<p>"));
    EXPECT_EQ(host.windowTitle(), vex_translate_qstr("Alert.Title"));
    EXPECT_EQ(host.size(), QSize(410, 233));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(host.minimumSize(), host.maximumSize()) << "not resizable";
    const struct
    {
        const char *name, *key;
        unsigned int lineHeight;
    } labels[] = {
        {"titleLabel", "orbinshopping.liveinfo.host.channel.title", 20},
        {"contentLabel", "orbinshopping.liveinfo.host.channel.content", 18},
    };
    for (const auto &l : labels) {
        // Inside the form: the title bar has a "titleLabel" of its own.
        auto *label = host.content()->findChild<QLabel *>(QString::fromLatin1(l.name));
        ASSERT_TRUE(label) << l.name;
        // Keys read as themselves here, so the expected label text is the key wrapped by the same
        // helper with the line height of its row.
        EXPECT_EQ(label->text(), host.setLineHeight(QString::fromLatin1(l.key), l.lineHeight)) << l.name;
    }
    EXPECT_EQ(host.agreeButton()->text(), QStringLiteral("orbinshopping.liveinfo.rhythmicit.accept.title"));
    EXPECT_EQ(host.declineButton()->text(), QStringLiteral("orbinshopping.liveinfo.rhythmicit.decline.title"));

    const struct
    {
        const char *what;
        int which; // 0 agree, 1 decline, 2 the window closed
        bool accepted;
    } answers[] = {{"agree", 0, true}, {"decline", 1, false}, {"closed", 2, false}};
    for (const auto &a : answers) {
        VEXVudizaraHostChannel consent;
        // Prepared just before the matching exec. The row is captured by reference, which works
        // because the dialog ends within the same round.
        vex::test::answerNextModal<VEXVudizaraHostChannel>([&a](VEXVudizaraHostChannel *d) {
            if (a.which == 2)
                d->close();
            else
                QTest::mouseClick(a.which == 0 ? d->agreeButton() : d->declineButton(), Qt::LeftButton);
        });
        EXPECT_EQ(consent.exec() == QDialog::Accepted, a.accepted) << "host channel: " << a.what;

        VEXVudizaraRhythmicity review;
        review.setURL(QStringLiteral("https://shopping.example.test/review"));
        vex::test::answerNextModal<VEXVudizaraRhythmicity>([&a](VEXVudizaraRhythmicity *d) {
            if (a.which == 2)
                d->close();
            else
                QTest::mouseClick(a.which == 0 ? d->agreeButton() : d->declineButton(), Qt::LeftButton);
        });
        EXPECT_EQ(review.exec() == QDialog::Accepted, a.accepted) << "voluntary review: " << a.what;
    }

    // The review dialog's size follows the interface language; its buttons have two lines.
    VEXVudizaraRhythmicity review;
    // The width is 410 in all cases; only the height changes: 400 for Korean, 460 for Indonesian
    // and 434 for the other languages.
    const QSize expected = vex_is_match_current_language(QLocale::Korean)       ? QSize(410, 400)
                           : vex_is_match_current_language(QLocale::Indonesian) ? QSize(410, 460)
                                                                                : QSize(410, 434);
    EXPECT_EQ(review.size(), expected);
    // The button's two lines are child labels, so the texts have to be looked up inside the
    // button.
    auto *line1 = review.agreeButton()->findChild<QLabel *>(QStringLiteral("buttonLine1"));
    auto *line2 = review.agreeButton()->findChild<QLabel *>(QStringLiteral("buttonLine2"));
    ASSERT_TRUE(line1 && line2);
    EXPECT_EQ(line1->text(), vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.accept.title"));
    EXPECT_EQ(line2->text(), vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.accept.subtitle"));
    // The language is kept on the button as a property.
    EXPECT_EQ(review.agreeButton()->property("lang").toString(), vex_get_current_language());
    EXPECT_EQ(review.findChild<QLabel *>(QStringLiteral("topTitleLabel"))->text(),
              review.setLineHeight(QStringLiteral("orbinshopping.liveinfo.rhythmicit.title"), 26));
    EXPECT_EQ(review.findChild<QLabel *>(QStringLiteral("subTitleLabel"))->text(),
              review.setLineHeight(QStringLiteral("orbinshopping.liveinfo.rhythmicit.subtitle"), 18));
}

// The broadcast's own steps on the channel record: the share link and the
// poll at the all-live step, and what the end step leaves behind per mode.
TEST_F(VudizaraPlatform, TheAllLiveStepStartsThePollAndTheEndStepLeavesTheShareLinkOfItsMode)
{
    // An id of its own keeps the share link changes away from the record that SetUp stored.
    const QString uuid = QStringLiteral("vudizara-live-steps");
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Puts the record back with an empty share link and points the platform at it. Both are
    // needed, as the platform finds the record through the id in its init data.
    auto resetChannel = [&] {
        store->setChannelData(
            uuid,
            {{g_channelUUID, uuid}, {g_channelToken, QStringLiteral("vudizara-token-1")}, {g_shareUrl, QString()}});
        QVariantMap record = platform->getInitData();
        record.insert(g_channelUUID, uuid);
        platform->setInitData(record);
    };
    auto shareUrl = [&] { return store->getChannelInfo(uuid).value(g_shareUrl).toString(); };
    resetChannel();

    VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
    info.razeMode = 1;
    info.broadcastEndUrl = QStringLiteral("https://shopping.example.test/lives/7001");
    platform->setPrepareInfo(info);
    // The two refusals are tried one at a time: first inactive with a good start, then active with
    // a failed one. So each of the conditions is shown to block the poll by itself.
    platform->setActive(false);
    platform->onAlRazeStarted(true);
    EXPECT_FALSE(platform->isStatusPolling()) << "an inactive platform starts nothing";
    EXPECT_TRUE(shareUrl().isEmpty());
    platform->setActive(true);
    platform->onAlRazeStarted(false);
    EXPECT_FALSE(platform->isStatusPolling()) << "a failed start starts nothing";
    platform->onAlRazeStarted(true);
    // A QPointer turns null when its timer is deleted. That lets the check after the second start
    // prove that the old poll is gone, so two polls do not run side by side.
    const QPointer<QTimer> firstPoll = platform->findChild<QTimer *>();
    ASSERT_TRUE(firstPoll);
    EXPECT_EQ(firstPoll->interval(), 5000);
    EXPECT_FALSE(firstPoll->isSingleShot());
    platform->onAlRazeStarted(true);
    EXPECT_TRUE(platform->isStatusPolling());
    EXPECT_FALSE(firstPoll) << "a second start replaces the poll";
    EXPECT_EQ(shareUrl(), info.broadcastEndUrl);

    // A live clears the share link and sets the mode to 0, and so does the rehearsal of a TEST
    // schedule. The other rehearsals keep mode 2 for the finish step. After a REAL schedule's
    // rehearsal the link returns to the schedule's own, and with nothing prepared it is left as it
    // was.
    const struct
    {
        const char *what;
        int mode;
        bool now;
        const char *level;
        const char *shareAfter;
        int modeAfter;
    } ends[] = {
        {"a live", 1, true, "REAL", "", 0},
        {"a rehearsal of an immediate broadcast", 2, true, "REAL", "", 2},
        {"a rehearsal of a TEST schedule", 2, false, "TEST", "", 0},
        {"a rehearsal of a REAL schedule", 2, false, "REAL", "https://shopping.example.test/schedule-share", 2},
        {"nothing prepared", 0, true, "", "https://shopping.example.test/lives/7001", 0},
    };
    for (const auto &e : ends) {
        resetChannel();
        // The starting link is neither empty nor the schedule's link, so cleared, replaced and
        // untouched can be told apart afterwards.
        store->setValueOfChannel(uuid, g_shareUrl, QStringLiteral("https://shopping.example.test/lives/7001"));
        VEXPlatformOrbinVudizaraRAZE::PrepareInfo prepared;
        prepared.razeMode = e.mode;
        prepared.isNowLiving = e.now;
        prepared.releaseLevel = QString::fromLatin1(e.level);
        prepared.broadcastEndUrl = QStringLiteral("https://shopping.example.test/lives/7001");
        platform->setPrepareInfo(prepared);
        VEXPlatformOrbinVudizaraRAZE::PrepareInfo saved = prepared;
        saved.broadcastEndUrl = QStringLiteral("https://shopping.example.test/schedule-share");
        // The saving step copies whatever prepare info is current. So the variant with the
        // schedule's link is put in place first, saved, and then replaced by the one the live
        // uses.
        platform->setPrepareInfo(saved);
        platform->saveCurrentScheduleRehearsalPrepareInfo();
        platform->setPrepareInfo(prepared);
        API::OrbinVudizaraLivingInfo living;
        living.id = QStringLiteral("7001");
        platform->setLivingInfo(living);
        const qsizetype before = shopping.requestsTo(VudizaraStandIn::path("/v2/broadcast/7001/offair")).size();
        platform->onRazeEnded();
        EXPECT_FALSE(platform->isStatusPolling()) << e.what;
        // The end is sent to the service in every row, even with mode 0.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shopping.requestsTo(VudizaraStandIn::path("/v2/broadcast/7001/offair")).size() > before; },
            20000))
            << e.what;
        // The request is recorded before its answer has been handled, and the link and mode are
        // set by the end step, so it gets a moment to finish.
        QTest::qWait(200);
        EXPECT_EQ(shareUrl(), QString::fromLatin1(e.shareAfter)) << e.what;
        EXPECT_EQ(platform->getPrepareRazeInfo().razeMode, e.modeAfter) << e.what;
    }
}

TEST_F(VudizaraPlatform, TheChatPageValuesAndTheLiveStatusMessagesOfThePlatform)
{
    // The planning flag needs the exact upper-case word, and the rehearsal flag depends on the
    // mode alone.
    const struct
    {
        const char *type;
        int mode;
        bool iims, rehearsal;
    } cases[] = {{"PLANNING", 1, true, false}, {"planning", 1, false, false}, {"", 2, false, true}};
    for (const auto &c : cases) {
        API::OrbinVudizaraLivingInfo living;
        living.id = QStringLiteral("7001");
        living.broadcastType = QString::fromLatin1(c.type);
        platform->setLivingInfo(living);
        VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
        info.razeMode = c.mode;
        platform->setPrepareInfo(info);
        const QJsonObject chat = platform->getWebChatParams();
        EXPECT_EQ(chat.value("isIIMS").toBool(), c.iims) << c.type;
        EXPECT_EQ(chat.value("isRehearsal").toBool(), c.rehearsal) << c.type;
        EXPECT_EQ(chat.value("broadcastId").toString(), QStringLiteral("7001"));
        EXPECT_EQ(chat.value("name").toString(), QStringLiteral("orbinshopping"));
        // The chat page gets the same device id that the platform gives elsewhere, so two calls
        // must agree and the value must not be empty.
        EXPECT_EQ(chat.value("X-RAZE-COMMERCE-DEVICE-ID").toString(), platform->getSoftwareUUid());
        EXPECT_FALSE(platform->getSoftwareUUid().isEmpty());
    }
    AlertAnswers alerts;
    EXPECT_TRUE(platform->onMQTTMessage(VEXPlatformMqttTopic::Statistics, {}))
        << "other topics get the default handling";
    EXPECT_TRUE(alerts.texts.isEmpty());
}

// The schedule-live notice: only a schedule starting within 15 minutes, the
// nearest one, once per platform and only while it is active.
TEST_F(VudizaraPlatform, TheScheduleNoticeShowsTheNearestScheduleOfTheNextFifteenMinutesOnce)
{
    QStringList shown;
    // Changes one function of the host that SetUp installed and leaves the others in place.
    // TearDown drops the whole host again, after which nothing refers to the local list.
    VEXPlatformOrbinVudizaraRAZE::host().showNotice = [&shown](VEXPlatformOrbinVudizaraRAZE *, const QString &title,
                                                               const QString &) { shown << title; };
    // Builds a schedule that starts the given number of seconds from now. The date text is the
    // same for all of them, so the choice can rest only on timeStamp.
    auto schedule = [](const char *title, qint64 fromNow) {
        API::ScheduleInfo s;
        s.id = QString::fromLatin1(title);
        s.title = QString::fromLatin1(title);
        s.expectedStartDate = QStringLiteral("2027-01-01T10:00:00");
        s.timeStamp = uint(QDateTime::currentSecsSinceEpoch() + fromNow);
        return s;
    };
    platform->setActive(true);
    // One has already started 60 s ago, and the other starts in 1000 s, which is beyond the 900 s
    // of the window.
    platform->razeNoticeScheduleListSuccess({schedule("started", -60), schedule("late", 1000)});
    EXPECT_TRUE(shown.isEmpty()) << "nothing starts within the next 15 minutes";
    platform->setActive(false);
    // 120 s is well within the window, so it is only the inactive platform that holds the notice
    // back. The next call shows that this did not use up the one notice.
    platform->razeNoticeScheduleListSuccess({schedule("soon", 120)});
    EXPECT_TRUE(shown.isEmpty()) << "an inactive platform shows no notice";
    platform->setActive(true);
    // Three of the four lie within 900 s, and the smallest distance is 120 s. Two schedules share
    // it, and the one listed first is taken.
    platform->razeNoticeScheduleListSuccess(
        {schedule("later", 600), schedule("soon", 120), schedule("same distance", 120), schedule("late", 1000)});
    EXPECT_EQ(shown, QStringList{QStringLiteral("soon")});
    // At 60 s this would be the nearest of all, so only the notice already shown can hold it back.
    platform->razeNoticeScheduleListSuccess({schedule("again", 60)});
    EXPECT_EQ(shown, QStringList{QStringLiteral("soon")}) << "at most one notice per platform";
    EXPECT_TRUE(platform->isNoticeShown());
}

// The poll while live: a read refreshes what the dialog shows, a failed read
// keeps polling, and only a broadcast the service reports over ends the poll.
TEST_F(VudizaraPlatform, TheStatusPollRefreshesThePrepareInfoAndEndsOnlyForABroadcastTheServiceReportsOver)
{
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
    info.title = QStringLiteral("Sale");
    info.razeMode = 1;
    info.releaseLevel = QStringLiteral("REAL");
    // A real creation, so that the platform polls the id the service gave it, which is the one in
    // the address below.
    ASSERT_EQ(create(info), VEXAPIOrbinVudizaraSuccess);
    platform->setActive(true);
    platform->onAlRazeStarted(true);
    ASSERT_TRUE(platform->isStatusPolling());
    const QByteArray read = "/v1/vexil/broadcast/7001";

    shopping.failNext("GET", read,
                      Reply::json(R"({"id":7001,"title":"Renamed","status":"ONAIR","displayType":"DISPLAY",)"
                                  R"("description":"New words","searchable":false,"sendNotification":false})"));
    // Called directly, so the test does not have to wait for the 5 s timer.
    platform->onCheckStatus();
    // The other fields come from the same answer, so they can be checked as soon as the title has
    // changed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return platform->getPrepareRazeInfo().title == QStringLiteral("Renamed"); }, 20000));
    EXPECT_EQ(platform->getPrepareRazeInfo().description, QStringLiteral("New words"));
    EXPECT_FALSE(platform->getPrepareRazeInfo().searchable);
    EXPECT_FALSE(platform->getPrepareRazeInfo().sendNotification);
    EXPECT_EQ(platform->getLivingInfo().title, QStringLiteral("Sale")) << "the broadcast record is not replaced";
    EXPECT_TRUE(platform->isStatusPolling());

    const qsizetype before = shopping.requestsTo(VudizaraStandIn::path(read)).size();
    shopping.failNext("GET", read, Reply::json(R"({"errorCode":"E5","errorMessage":"busy"})", 500));
    platform->onCheckStatus();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shopping.requestsTo(VudizaraStandIn::path(read)).size() > before; }, 20000));
    // The wait above ends when the request is recorded; the error answer still has to reach the
    // platform before the poll's state says anything.
    QTest::qWait(300);
    EXPECT_TRUE(platform->isStatusPolling()) << "a failed read goes on polling";

    // One row for each reason to end: three statuses and the closed display type. The lower-case
    // words show that the poll accepts the service's answer in either case.
    const struct
    {
        const char *status, *display;
    } over[] = {{"end", "DISPLAY"}, {"BLOCK", "DISPLAY"}, {"abort", "DISPLAY"}, {"ONAIR", "close"}};
    for (const auto &c : over) {
        // The previous row ended the poll, so it has to be started again, or the wait below would
        // be met at once.
        platform->onAlRazeStarted(true);
        shopping.setLivingStatus(QString::fromLatin1(c.status), QString::fromLatin1(c.display));
        platform->onCheckStatus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !platform->isStatusPolling(); }, 20000))
            << c.status << "/" << c.display;
    }
    shopping.setLivingStatus(QStringLiteral("ONAIR"));
}

// The prepare step resets the channel's counters whatever the dialog answered;
// a rehearsal removes them and announces itself only when the dialog was confirmed.
TEST_F(VudizaraPlatform, ThePrepareStepResetsTheCountersAndAFailedPrepareEndsACreatedBroadcastOnce)
{
    const QString uuid = QStringLiteral("vudizara-prepare");
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = platform->getInitData();
    record.insert(g_channelUUID, uuid);
    platform->setInitData(record);
    // The counters start at 5 and 7, so a reset to 0, a removal and no change give three different
    // results.
    auto resetChannel = [&] {
        store->setChannelData(uuid, {{g_channelUUID, uuid},
                                     {g_channelToken, QStringLiteral("vudizara-token-1")},
                                     {g_viewers, QStringLiteral("5")},
                                     {g_likes, QStringLiteral("7")}});
    };
    int rehearsals = 0;
    // The store outlives the test and the lambda refers to a local counter, so the connection has
    // to be cut at the end. The guard does that, also when an ASSERT stops the test early.
    const QMetaObject::Connection counting =
        QObject::connect(store, &VEXChannelDataAPI::rehearsalBegin, [&] { ++rehearsals; });
    const auto restore = qScopeGuard([&] {
        QObject::disconnect(counting);
        vex_register_raze_info_runner(VEXServiceType::OrbinVudizaraRaze, {});
    });

    resetChannel();
    // False means that the step is not to open the dialog.
    platform->onPrepareRaze(false);
    EXPECT_EQ(store->getChannelInfo(uuid).value(g_viewers).toString(), QStringLiteral("5")) << "no dialog, no change";

    // The counters column is true where they are set to 0 and false where they are removed. The
    // mode decides that, so a cancelled live still has zeros. The signal needs both mode 2 and
    // result 1.
    const struct
    {
        const char *what;
        int mode, result;
        bool counters, rehearsal;
    } cases[] = {
        {"a live confirmed", 1, 1, true, false},
        {"a rehearsal confirmed", 2, 1, false, true},
        {"a rehearsal cancelled", 2, 0, false, false},
        {"a live cancelled", 1, 0, true, false},
    };
    for (const auto &c : cases) {
        resetChannel();
        rehearsals = 0;
        // Stands in for the live-information dialog: it stores the prepare info and answers.
        vex_register_raze_info_runner(VEXServiceType::OrbinVudizaraRaze,
                                      [this, &c](const QString &, const QVariantMap &, QWidget *) {
                                          // The dialog stores the mode while it runs, so the
                                          // prepare step has to read the mode after the dialog has
                                          // returned, not before.
                                          VEXPlatformOrbinVudizaraRAZE::PrepareInfo prepared;
                                          prepared.razeMode = c.mode;
                                          platform->setPrepareInfo(prepared);
                                          return c.result;
                                      });
        platform->onPrepareRaze(true);
        const QVariantMap after = store->getChannelInfo(uuid);
        if (c.counters) {
            EXPECT_EQ(after.value(g_viewers).toString(), QStringLiteral("0")) << c.what;
            EXPECT_EQ(after.value(g_likes).toString(), QStringLiteral("0")) << c.what;
        } else {
            EXPECT_FALSE(after.contains(g_viewers)) << c.what;
            EXPECT_FALSE(after.contains(g_likes)) << c.what;
        }
        EXPECT_EQ(rehearsals > 0, c.rehearsal) << c.what;
    }

    // Another platform failed to prepare: the created broadcast is ended on the service, once.
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
    info.razeMode = 1;
    info.releaseLevel = QStringLiteral("REAL");
    ASSERT_EQ(create(info), VEXAPIOrbinVudizaraSuccess);
    const QByteArray offair = VudizaraStandIn::path("/v2/broadcast/7001/offair");
    const qsizetype before = shopping.requestsTo(offair).size();
    platform->onAllPrepareRaze(true);
    EXPECT_TRUE(platform->isLivingCreated()) << "all prepared: the broadcast stays";
    // The first call ends the broadcast and lowers the flag; the second finds the flag down and
    // sends nothing.
    platform->onAllPrepareRaze(false);
    platform->onAllPrepareRaze(false);
    EXPECT_FALSE(platform->isLivingCreated());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shopping.requestsTo(offair).size() > before; }, 20000));
    // A second end request would arrive a little later, so the count is taken after a pause.
    QTest::qWait(300);
    EXPECT_EQ(shopping.requestsTo(offair).size(), before + 1) << "ended once";
}

// Only the removal of a signed-in shopping live channel clears the broadcast and logs out.
TEST_F(VudizaraPlatform, OnlyTheRemovalOfASignedInShoppingChannelClearsTheBroadcastAndSignsOut)
{
    ASSERT_TRUE(channelRemoved);
    const QByteArray logout = VudizaraStandIn::path("/v1/broadcast-owner/tokens");
    // The removal counts only if type, name and token all fit. Each of the first three rows breaks
    // just one of these, so each condition is tested by itself.
    const struct
    {
        const char *what;
        int type;
        QString name;
        const char *token;
        bool clears;
    } cases[] = {
        {"a custom RTMP channel", 3, vudizara::kPlatformName, "vudizara-token-1", false},
        {"another platform", int(channel_data::ChannelType), QStringLiteral("Twitch"), "vudizara-token-1", false},
        {"no token", int(channel_data::ChannelType), vudizara::kPlatformName, "", false},
        {"the shopping channel", int(channel_data::ChannelType), vudizara::kPlatformName, "vudizara-token-1", true},
    };
    for (const auto &c : cases) {
        VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
        // A marker: an empty title after the removal shows that the prepare info was reset.
        info.title = QStringLiteral("Kept");
        platform->setPrepareInfo(info);
        const qsizetype before = shopping.requestsTo(logout).size();
        channelRemoved(
            {{g_channelName, c.name}, {g_data_type, c.type}, {g_channelToken, QString::fromLatin1(c.token)}});
        EXPECT_EQ(platform->getPrepareRazeInfo().title.isEmpty(), c.clears) << c.what;
        if (c.clears) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return shopping.requestsTo(logout).size() > before; }, 20000)) << c.what;
        } else {
            // Nothing can be waited for when no request is expected, so a short pause gives an
            // unwanted logout the chance to be recorded.
            QTest::qWait(200);
            EXPECT_EQ(shopping.requestsTo(logout).size(), before) << c.what;
        }
    }
}

// An expired token outside a live: one alert at a time, the open dialog told to
// close, and the channel marked expired only after the alert's OK.
TEST_F(VudizaraPlatform, AnExpiredTokenAlertsOnceAtATimeAndMarksTheChannelOnlyAfterOk)
{
    const VEXErrorHandler::RetData expired = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_TOKEN_EXPIRED, vudizara::kPlatformName, QString(), {});
    // Without a match in the error table the rest would test an unrelated alert, so the test stops
    // here.
    ASSERT_TRUE(expired.isMatched);
    ASSERT_EQ(expired.errorType, VEXErrorHandler::TokenExpired);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The store is shared by the whole process and expiry is treated here as happening outside a
    // live, so that is checked first.
    ASSERT_FALSE(store->isLiving());

    QList<bool> answers; // true: OK, false: the box closed without a button
    int alerts = 0;
    // A hook of its own, as this test needs a box that closes without its OK button, which
    // AlertAnswers does only for boxes that have none.
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        ++alerts;
        // The answers are used up in order; with none left the box is closed without a button.
        const bool ok = !answers.isEmpty() && answers.takeFirst();
        QTimer::singleShot(50, box, [box, ok] {
            if (QAbstractButton *button = box->buttonBox()->button(QDialogButtonBox::Ok); ok && button)
                button->click();
            else
                box->reject();
        });
    });
    // The hook refers to locals of this test, so it must be gone before they are, however the test
    // ends.
    const auto restore = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    int expiredSignals = 0, closes = 0, loadings = 0, hidden = 0;
    QObject::connect(store, &VEXChannelDataAPI::channelExpired, platform.get(), [&] { ++expiredSignals; });
    QObject::connect(platform.get(), &VEXPlatformOrbinVudizaraRAZE::closeDialogByExpired, [&] { ++closes; });
    QObject::connect(platform.get(), &VEXPlatformOrbinVudizaraRAZE::showLiveinfoLoading, [&] { ++loadings; });
    QObject::connect(platform.get(), &VEXPlatformOrbinVudizaraRAZE::hiddenLiveinfoLoading, [&] { ++hidden; });

    // The properties are given per request type. Turning off the expiry handling makes the whole
    // step silent, not just the alert.
    const API::PropertyMap off{{VEXAPIOrbinVudizaraType(6), {{vudizara::kHandleTokenExpireProperty, false}}}};
    platform->handleCommonApiType(expired, VEXAPIOrbinVudizaraTokenExpired, API::UrlType::VEXRefreshToken, off);
    EXPECT_EQ(alerts, 0) << "a request that does not handle expiry shows nothing";

    answers = {true};
    // With no properties given, expiry is handled: the loading view is shown and hidden once, the
    // alert is answered, and the open dialog is told to close.
    platform->handleCommonApiType(expired, VEXAPIOrbinVudizaraTokenExpired, API::UrlType::VEXRefreshToken, {});
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(expiredSignals, 1) << "OK marks the channel expired";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(loadings, 1);
    EXPECT_EQ(hidden, 1);

    answers = {false};
    // The OK before has cleared the way for another alert, so this one is shown. Leaving it
    // without OK keeps the way blocked, which the repeated call then meets.
    platform->handleInvalidToken(expired, VEXAPIOrbinVudizaraTokenExpired, {});
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(expiredSignals, 1) << "closed without OK: not marked";
    EXPECT_EQ(closes, 2) << "the dialog closes whatever the answer";
    platform->handleInvalidToken(expired, VEXAPIOrbinVudizaraTokenExpired, {});
    EXPECT_EQ(alerts, 2) << "the alert left without OK stays the one alert";

    // Another failure shows its alert only when the request allows alerts.
    const VEXErrorHandler::RetData network = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::COMMON_NETWORK_ERROR, vudizara::kPlatformName, QString(), {});
    ASSERT_TRUE(network.isMatched);
    const API::PropertyMap silent{{VEXAPIOrbinVudizaraType(6), {{vudizara::kShowAlertProperty, false}}}};
    platform->handleCommonApiType(network, VEXAPIOrbinVudizaraNetworkError, API::UrlType::VEXNone, silent);
    EXPECT_EQ(alerts, 2);
    // The expiry alert left open to repetition only blocks its own kind, so an ordinary failure
    // still gets its alert.
    platform->handleCommonApiType(network, VEXAPIOrbinVudizaraNetworkError, API::UrlType::VEXNone, {});
    EXPECT_EQ(alerts, 3);
}

// After a rehearsal of a REAL schedule whose data the user changed, the finish
// step asks whether to keep the changes on the schedule and sends them on Yes.
TEST_F(VudizaraPlatform, TheFinishOfAChangedRehearsalAsksToSaveTheChangesOnTheSchedule)
{
    const QByteArray meta = VudizaraStandIn::path("/v1/vexil/broadcast/s-4/meta");
    const QString question = vex_translate_qstr("orbinshopping.liveinfo.choose.schedule.changed.tip");
    // The question needs a REAL schedule and a real difference from the saved state. The alert
    // counts follow: one for the question, and a second when the service refuses the update.
    const struct
    {
        const char *what;
        bool changed;
        const char *level;
        QDialogButtonBox::StandardButton answer;
        bool failing;
        bool asked, sent;
        int alerts;
    } cases[] = {
        {"unchanged", false, "REAL", QDialogButtonBox::Yes, false, false, false, 0},
        {"a TEST schedule", true, "TEST", QDialogButtonBox::Yes, false, false, false, 0},
        {"changed, No", true, "REAL", QDialogButtonBox::No, false, true, false, 1},
        {"changed, Yes", true, "REAL", QDialogButtonBox::Yes, false, true, true, 1},
        {"changed, Yes, the service refuses", true, "REAL", QDialogButtonBox::Yes, true, true, true, 2},
    };
    for (const auto &c : cases) {
        VEXPlatformOrbinVudizaraRAZE::PrepareInfo info;
        info.isNowLiving = false;
        info.razeMode = 2;
        info.releaseLevel = QString::fromLatin1(c.level);
        info.scheduleId = QStringLiteral("s-4");
        info.title = QStringLiteral("Planned");
        platform->setPrepareInfo(info);
        // Saves the state to compare with while the title is still the old one. Changing the title
        // afterwards is what makes the rehearsal count as changed.
        platform->saveCurrentScheduleRehearsalPrepareInfo();
        if (c.changed)
            info.title = QStringLiteral("Planned, renamed");
        platform->setPrepareInfo(info);
        if (c.failing)
            shopping.failNext("PUT", "/v1/vexil/broadcast/s-4/meta",
                              Reply::json(R"({"errorCode":"S1","errorMessage":"locked"})", 400));
        const qsizetype before = shopping.requestsTo(meta).size();
        // The row's button answers the first alert, which is the question. A failure alert after
        // it gets OK.
        AlertAnswers alerts(c.answer);
        platform->onPrepareFinish();
        if (c.sent) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return shopping.requestsTo(meta).size() > before; }, 20000)) << c.what;
        }
        // The failing row waits longer because its second alert appears only after the service's
        // answer has come back.
        QTest::qWait(c.failing ? 1000 : 200);
        EXPECT_EQ(alerts.texts.contains(question), c.asked) << c.what;
        EXPECT_EQ(shopping.requestsTo(meta).size() > before, c.sent) << c.what;
        EXPECT_EQ(alerts.texts.size(), c.alerts) << c.what << ": " << qUtf8Printable(alerts.texts.join(" | "));
        if (c.failing) {
            // The table's text, followed by the service's own message.
            EXPECT_TRUE(
                alerts.texts.last().startsWith(QStringLiteral("Failed to save changes for the scheduled live.")))
                << qUtf8Printable(alerts.texts.join(" | "));
        }
        if (c.sent) {
            const QJsonObject body = QJsonDocument::fromJson(shopping.requestsTo(meta).last().body).object();
            // The update has to carry the title as the user left it, not the one saved before the
            // rehearsal.
            EXPECT_EQ(body.value("title").toString(), QStringLiteral("Planned, renamed")) << c.what;
        }
    }
}

// A login's follow-up: the terms, then the notes, then the resolution tip's one
// chance, and the schedule-notice check queued once per platform.
TEST_F(VudizaraPlatform, TheFirstLoginShowsTheTermsAndNotesOnceAndQueuesTheNoticeCheckOnce)
{
    // The notice belongs to an active platform only, so the platform is made active before the
    // login's follow-up runs.
    platform->setActive(true);
    const QByteArray schedules = VudizaraStandIn::path("/v1/vexil/broadcast/my/before-onairs");
    int terms = 0, notes = 0;
    // Prepares one answer for each dialog and is called before the first login only. A dialog at
    // the second login would raise a count or hold up the test.
    auto answerDialogs = [&] {
        vex::test::answerNextModal<VEXOrbinVudizaraUseTerm>(
            [](VEXOrbinVudizaraUseTerm *dialog) {
                QTest::mouseClick(dialog->allSelectedCheckBox(), Qt::LeftButton);
                QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            },
            &terms);
        vex::test::answerNextModal<VEXOrbinVudizaraNotice>(
            [](VEXOrbinVudizaraNotice *notice) { QTest::mouseClick(notice->closeButton(), Qt::LeftButton); }, &notes);
    };
    // Checked beforehand, so the flag found set after the login is known to come from it.
    EXPECT_FALSE(shoppingBool("SupportReslolutionMessageInfo", "SupportReslolutionShowInfo"));
    answerDialogs();
    qsizetype before = shopping.requestsTo(schedules).size();
    platform->loginFinishedPopupAlert();
    // Read without waiting: the dialogs are modal, so the call returns only after both have been
    // answered.
    EXPECT_EQ(terms, 1);
    EXPECT_EQ(notes, 1) << "the notes follow confirmed terms";
    EXPECT_TRUE(shoppingBool("SupportReslolutionMessageInfo", "SupportReslolutionShowInfo"));
    EXPECT_TRUE(shoppingBool("PrecautionMessageInfo", "PrecautionShowInfo"));
    // Unlike the dialogs, the check is queued, so its request goes out only when the event loop
    // runs again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shopping.requestsTo(schedules).size() > before; }, 20000))
        << "the schedule-notice check runs after the login";
    QTest::qWait(300);

    // A second login asks nothing again and queues no second check.
    before = shopping.requestsTo(schedules).size();
    platform->loginFinishedPopupAlert();
    // Time enough for a queued second check to send its request, if there were one.
    QTest::qWait(500);
    EXPECT_EQ(terms, 1);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(shopping.requestsTo(schedules).size(), before) << "the notice check runs once per platform";
    QTest::qWait(300);
}
