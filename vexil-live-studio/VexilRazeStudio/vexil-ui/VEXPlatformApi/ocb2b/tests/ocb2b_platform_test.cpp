// The cloud business platform against the loopback stand-in behind the
// gateway: the access token refreshed before a request when it is due (one
// refresh for requests that overlap, a reply without tokens kept away from
// the account), the reserved lives in the live-information dialog with the
// new live's edits kept while a reserved one is looked at, the channel
// refresh through the handler, and the guide page's list.
#include "golive-test-support.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDateFormate.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXOCB2BDataHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOCB2B.h>
#include <ocb2b/VEXRazeInfoOCB2B.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>
#include <vex-raze-info.h>
#include <vex_channel_const.h>

#include <vex-modal-answer.h>
#include <vex-ocb2b-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-test-log-lines.h>

#include <liblog.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QStyle>
#include <QFormLayout>
#include <QHash>
#include <QMutex>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace channel_data;
using vex::test::Ocb2bStandIn;

namespace {

// The gateway checks signatures with this key and the deployment hands the same key to the client,
// so the two uses must not drift apart.
constexpr const char *kGatewayKey = "ocb2b-test-gateway-key";
const QString kUuid = QStringLiteral("ocb2b-channel");

// The texts the test reads; other keys stay untranslated.
const char *translate(const char *key)
{
    // With an empty text the key itself is shown, which is why the drop-down test expects the hint
    // "RazeInfo.Youtube.no.scheduled". In the title text %1 takes the limit and %2 the platform's
    // name.
    return qstrcmp(key, "RazeInfo.Title.Length.Check.arg") == 0 ? "The title can be up to %1 characters long on %2."
                                                                : "";
}

// Runs the platform object against a loopback gateway that is new for each test. The store, the
// platform registry and the account are process-wide, so SetUp fills them again each time. The
// tests act through the dialog or the platform's request methods, then compare the recorded
// requests with the account, the store and the alerts.
class Ocb2bPlatform : public testing::Test
{
protected:
    // These are started once for the whole suite, and TearDownTestSuite undoes them in the reverse
    // order, so the log is still there while HTTP is cleaned up.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "ocb2b");
        vex::http::Initializer::startup();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        vex_set_translate_cb(&translate);
    }
    static void TearDownTestSuite()
    {
        vex_set_translate_cb(nullptr);
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        // The gateway has to be running before the deployment is built, because its base address
        // is copied into hosts.gateway.
        ASSERT_TRUE(gateway.start());
        gateway.requireSignature(QString::fromLatin1(kGatewayKey), 401, "/vexil_pc");
        ocb2b = std::make_unique<Ocb2bStandIn>(gateway);
        // The service and the account begin with the same pair, access-0 and refresh-0. A test
        // that wants the refresh refused changes the service's pair alone.
        ocb2b->setTokens("access-0", "refresh-0");
        deployment =
            std::make_unique<vex::test::TestDeployment>(std::initializer_list<std::pair<const char *, QString>>{
                {"hosts.gateway", gateway.baseUrl()}, {"keys.gatewayHmacKey", QString::fromLatin1(kGatewayKey)}});
        // With 100 seconds left the token counts as due, so by default the first request of a test
        // refreshes it.
        signIn(100);
        // An alert is modal and would hold the test up, so the hook notes its text and closes it
        // 100 ms later. The box is the timer's context: if it is destroyed sooner, the timer does
        // not fire on a dead object.
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(100, box, [box] {
                if (QAbstractButton *button = box->buttonBox()->button(QDialogButtonBox::Ok))
                    button->click();
                else
                    box->reject();
            });
        });
        // onAddChannel below is given only the UUID, so the record has to be in the store before
        // that call.
        store->setChannelData(kUuid, {{g_channelUUID, kUuid},
                                      {g_data_type, int(ChannelType)},
                                      {g_fixPlatformName, QStringLiteral("ORBIN Cloud B2B")},
                                      {g_channelName, QStringLiteral("ORBIN Cloud B2B")},
                                      {g_nickName, Ocb2bStandIn::channelName()},
                                      {g_channelStatus, int(Valid)},
                                      {g_channelUserStatus, 1},
                                      {g_subChannelId, Ocb2bStandIn::channelId()}});
        api->onAddChannel(kUuid);
    }

    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        api->onClearChannel();
        store->clearAll();
        deployment.reset();
        ocb2b.reset();
        gateway.stop();
    }

    // The account of the service, its token expiring that many seconds from now.
    static void signIn(qint64 expiresIn)
    {
        // The expiry is stored as a point in time, not a duration: at clock 1700000000 an argument
        // of 100 gives 1700000100. In these tests 100 seconds is due and 3600 is not, so the
        // platform's margin lies between the two. The call also puts access-0 and refresh-0 back,
        // whatever an earlier refresh stored.
        VEXLoginUserInfo::getInstance()->setUserData(
            {{"OCP_service_id", Ocb2bStandIn::serviceId()},
             {"ZEO_SES", "ZEO_SES=account-session"},
             {"sns_access_token", "access-0"},
             {"sns_refresh_token", "refresh-0"},
             {"sns_expires_in", QDateTime::currentSecsSinceEpoch() + expiresIn}});
    }

    // Looked up on each call instead of being kept, so it follows the registry. The result is null
    // when the channel is not registered or its object is of another class.
    VEXPlatformOCB2B *platform() const { return qobject_cast<VEXPlatformOCB2B *>(api->getExistedPlatformById(kUuid)); }

    // Opens the live-information dialog and runs the step inside it. The call blocks until the
    // dialog closes, so a step has to end with a click on OK or Cancel. Outside a go-live the
    // result is 1 after OK and 0 after Cancel.
    int runDialog(const std::function<void(VEXRazeInfoOCB2B *)> &step)
    {
        vex::test::answerNextModal<VEXRazeInfoOCB2B>([step](VEXRazeInfoOCB2B *dialog) {
            // The step starts only after loading has ended, so it does not read or edit fields
            // that are still to be filled.
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            step(dialog);
        });
        return vex_exec_raze_Info_ocb2b(kUuid, store->getChannelInfo(kUuid), nullptr);
    }

    static VEXScheComboxItemData entry(QListWidget *menu, int row)
    {
        // The row has to exist: item() gives null beyond the end, so callers check the count
        // first.
        return menu->item(row)->data(Qt::UserRole).value<VEXScheComboxItemData>();
    }

    // Opens the schedule drop-down and waits for the reserved lives.
    static QListWidget *openSchedule(VEXRazeInfoOCB2B *dialog, int entries)
    {
        auto *button = dialog->findChild<VEXScheduleCombox *>("sPushButton");
        // The user clicks in the dialog's own window: it is the active one, so the drop-down stays.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
        QListWidget *menu = button->listWidget();
        // The loading row is an entry too. When one entry is expected the count alone would
        // already match it, and only the type tells it from the result. EXPECT is used because a
        // fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return button->menu()->isVisible() && menu->count() == entries &&
                       entry(menu, 0).type != VEXScheItemLoading;
            },
            10000))
            << menu->count() << " visible " << button->menu()->isVisible();
        return menu;
    }

    static void choose(QListWidget *menu, int row)
    {
        // The list takes mouse input on its viewport, in whose coordinates visualItemRect answers.
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(menu->item(row)).center());
    }

    vex::test::StandInServer gateway;
    std::unique_ptr<Ocb2bStandIn> ocb2b;
    std::unique_ptr<vex::test::TestDeployment> deployment;
    // Alerts can arrive here or through the box hook into the alerts list. Tests that accept
    // either way add the two counts.
    vex::test::RecordingFrontendTable frontend;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = VEXPlatformApi::instance();
    QStringList alerts;
};

} // namespace

TEST(Ocb2bLiveinfoData, ReservedLivesSortFutureFirstThenThePast)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::vector<VEXOCB2BLiveinfoData> lives(3);
    lives[0].timeStamp = now + 7200;
    lives[1].timeStamp = now + 3600;
    lives[2].timeStamp = now - 3600;
    // The swap makes the input -3600, 3600, 7200, which is already ascending. A plain sort by time
    // would leave it like that, so the checks below pass only if the past live is moved behind the
    // future ones.
    std::swap(lives[0], lives[2]);
    VEXPlatformOCB2B::sortScheduleLists(lives);
    EXPECT_EQ(lives[0].timeStamp, now + 3600);
    EXPECT_EQ(lives[1].timeStamp, now + 7200);
    EXPECT_EQ(lives[2].timeStamp, now - 3600);

    const VEXOCB2BLiveinfoData live(QJsonObject{{"razeId", "r1"}, {"rtmpPath", "rtmp://h/app/key9"}, {"title", "T"}});
    EXPECT_EQ(live.streamKey, "key9");
    EXPECT_EQ(live.streamUrl, "rtmp://h/app");
    // The key's text earlier in the address is part of the server.
    for (const auto &[path, server] :
         {std::pair{"rtmp://h/live/li", "rtmp://h/live"}, {"rtmp://h/k9/k9", "rtmp://h/k9"}})
        EXPECT_EQ(VEXOCB2BLiveinfoData(QJsonObject{{"rtmpPath", path}}).streamUrl, server) << path;
    // A live read from the service's data is a reserved one; this flag is set for the new live.
    EXPECT_FALSE(live.isNormalRaze);
    EXPECT_EQ(live.timeStamp, 0) << "no reserved time";
    // A changed time or status alone asks for no update, while a changed title does. The
    // comparison heeds case, as "T" against "t" counts as a change.
    VEXOCB2BLiveinfoData other = live;
    other.reservedAt = "2030-01-01T00:00:00Z";
    other.status = "RESERVED";
    EXPECT_FALSE(live.isNeedUpdate(other));
    other.title = "t";
    EXPECT_TRUE(live.isNeedUpdate(other));
}

TEST(Ocb2bLiveinfoData, ReservedTimesUseTheSharedTextsAndAMissingTimeShowsNone)
{
    // The expected texts depend on the local zone, so the test fixes it and puts the old one back
    // at the end.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Seoul");
    // The C library takes over a changed TZ only when tzset runs, so it follows both the change
    // and the restoring.
    tzset();
    const VEXOCB2BLiveinfoData reserved(QJsonObject{{"razeId", "r1"}, {"reservedAt", "2023-11-14T22:13:20.000Z"}});
    // 22:13:20 UTC on 14 November is 1700000000. Nine hours on, in Seoul, it is 07:13 on the 15th,
    // so the date moves as well and a text made in UTC would not match.
    EXPECT_EQ(reserved.timeStamp, 1700000000);
    EXPECT_EQ(reserved.startTimeShort, "11/15 07:13 AM");
    EXPECT_EQ(reserved.startTimeUTC, "11/15/2023 07:13 AM UTC+9");
    EXPECT_EQ(reserved.startTimeShort, VEXDateFormate::timeStampToShortString(reserved.timeStamp));
    // A missing reservedAt and an empty one have to end alike, at time 0 with no text, not at a
    // date in 1970.
    for (const QJsonObject &json : {QJsonObject{{"razeId", "r2"}}, QJsonObject{{"reservedAt", ""}}}) {
        const VEXOCB2BLiveinfoData timeless(json);
        EXPECT_EQ(timeless.timeStamp, 0);
        EXPECT_TRUE(timeless.startTimeShort.isEmpty()) << timeless.startTimeShort.toStdString();
        EXPECT_TRUE(timeless.startTimeUTC.isEmpty()) << timeless.startTimeUTC.toStdString();
    }
    // An unset variable reads as empty here. It is removed again instead of being set to nothing,
    // which the C library would take as UTC.
    if (oldZone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

TEST_F(Ocb2bPlatform, ADueTokenIsRefreshedOnceBeforeTheReservedLivesAndTheNewLivesEditsSurviveASwitch)
{
    // Read before the dialog opens, so it is a lower bound for the expiry check at the end.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    ocb2b->setReservedLives({-3600, 7200, 3600});
    const int result = runDialog([&](VEXRazeInfoOCB2B *dialog) {
        EXPECT_TRUE(ocb2b->requests().isEmpty()) << "the new live opens without a request";
        auto *title = dialog->findChild<QLineEdit *>("lineEditTitle");
        auto *description = dialog->findChild<QTextEdit *>("textEditDescribe");
        auto *privacy = dialog->findChild<QComboBox *>("comboBoxPrivacy");
        // The title comes filled in; selecting it all makes the typed text replace it instead of
        // being added.
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Quarterly town hall"));
        description->setPlainText(QStringLiteral("Numbers and questions"));
        // Index 2 differs from the 1 that the reserved live brings, so coming back to 2 shows that
        // the choice was restored and not just left alone.
        privacy->setCurrentIndex(2);

        // There are four lives, the new one and three reserved, and the chosen one is not offered.
        // That leaves three rows both now and after reserved-3 is chosen.
        QListWidget *menu = openSchedule(dialog, 3);
        vex::test::saveScreenScreenshot(QStringLiteral("ocb2b-liveinfo-schedules"));
        // The reserved lives in the service's order, each with its start time.
        QStringList titles;
        for (int i = 0; i < menu->count(); ++i) {
            titles << entry(menu, i).title;
            EXPECT_EQ(entry(menu, i).type, VEXScheItemScheduled);
            EXPECT_FALSE(entry(menu, i).timeText.isEmpty());
        }
        EXPECT_EQ(titles, (QStringList{"Reserved 1", "Reserved 2", "Reserved 3"}));
        // Row 2 is the third reserved live. Choosing it overwrites the title, description and
        // privacy on screen, so the edits of the new live have to be kept elsewhere by then.
        choose(menu, 2);
        EXPECT_EQ(title->text(), "Reserved 3");
        EXPECT_EQ(description->toPlainText(), "About reserved 3");
        EXPECT_EQ(privacy->currentIndex(), 1) << "LIMITED";

        // Back to the new live: what was typed for it shows again.
        menu = openSchedule(dialog, 3);
        EXPECT_EQ(entry(menu, 0).id, QString()) << "the new live comes first";
        EXPECT_EQ(entry(menu, 0).type, VEXScheItemNormal);
        // Starts at 1 because row 0 is the new live, which has an empty id.
        for (int i = 1; i < menu->count(); ++i)
            EXPECT_NE(entry(menu, i).id, "reserved-3") << "the chosen live is not offered";
        choose(menu, 0);
        EXPECT_EQ(title->text(), "Quarterly town hall");
        EXPECT_EQ(description->toPlainText(), "Numbers and questions");
        EXPECT_EQ(privacy->currentIndex(), 2);
        vex::test::saveScreenshot(dialog, QStringLiteral("ocb2b-liveinfo-new-live"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();

    // Two schedule requests, one refresh before the first: with the refresh token
    // stored, and the new tokens stored before the lives were asked for.
    const QList<vex::test::RecordedRequest> all = ocb2b->requests();
    // The calls to first() below need a request to be there, and a refresh plus at least one list
    // makes two.
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(all.first().path, Ocb2bStandIn::refreshPath());
    EXPECT_EQ(QJsonDocument::fromJson(all.first().body).object().value("refreshToken").toString(), "refresh-0");
    EXPECT_EQ(all.first().signature, vex::test::RecordedRequest::Signature::Valid);
    // The drop-down was opened twice and asked for the lives each time. The second request found
    // the refreshed token still valid.
    EXPECT_EQ(ocb2b->requests("POST", Ocb2bStandIn::refreshPath()).size(), 1);
    const QList<vex::test::RecordedRequest> lives = ocb2b->requests("GET", Ocb2bStandIn::servicePath());
    ASSERT_EQ(lives.size(), 2);
    for (const vex::test::RecordedRequest &request : lives) {
        EXPECT_EQ(request.header("X-vexil-access-token"), ocb2b->accessToken().toUtf8());
        EXPECT_EQ(request.queryValue("status"), "RESERVED");
    }
    VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    EXPECT_EQ(account->getSNSPlatformToken(), ocb2b->accessToken().toUtf8());
    // The refresh token is replaced as well as the access token; keeping refresh-0 would send an
    // outdated one at the next refresh.
    EXPECT_EQ(account->getSNSPlatformRefreshToken(), "ocb2b-refresh-1");
    // The expiry is counted from a moment after now was read, so a lifetime of an hour cannot end
    // before now + 3600.
    EXPECT_GE(account->getSNSPlatformExpiresTime(), now + 3600);
}

TEST_F(Ocb2bPlatform, WithNothingReservedTheDropDownShowsOnlyTheHintAndChoosingItKeepsTheNewLive)
{
    ocb2b->setReservedLives({});
    const int result = runDialog([&](VEXRazeInfoOCB2B *dialog) {
        auto *button = dialog->findChild<VEXScheduleCombox *>("sPushButton");
        auto *shown = button->findChild<QLabel *>("scheduletTitleLabel");
        EXPECT_EQ(shown->text(), "New");
        auto *title = dialog->findChild<QLineEdit *>("lineEditTitle");
        // Whatever title the dialog opens with is kept for comparison, so the test does not depend
        // on that text.
        const QString typed = title->text();
        // The form ends in a stretch under its labels and keeps the style's margin below.
        auto *fields = dialog->findChild<QFormLayout *>("formLayout");
        ASSERT_NE(fields, nullptr);
        // The stretch stands in the label column of the last row. spacerItem() is null for a
        // layout item that holds a widget, so the check below tells the two apart.
        QLayoutItem *last = fields->itemAt(fields->rowCount() - 1, QFormLayout::LabelRole);
        ASSERT_NE(last, nullptr);
        ASSERT_NE(last->spacerItem(), nullptr);
        EXPECT_EQ(last->spacerItem()->sizeHint(), QSize(20, 40));
        EXPECT_TRUE(last->expandingDirections() & Qt::Vertical);
        int left = 0, top = 0, right = 0, bottom = 0;
        fields->getContentsMargins(&left, &top, &right, &bottom);
        // The bottom margin is asked from the dialog's style, so the check holds under whichever
        // style the test runs with.
        EXPECT_EQ(QMargins(left, top, right, bottom),
                  QMargins(23, 0, 25, dialog->style()->pixelMetric(QStyle::PM_LayoutBottomMargin)));

        // One row is expected, the hint itself: the new live is the chosen one and there is no
        // reserved live to list.
        QListWidget *menu = openSchedule(dialog, 1);
        const VEXScheComboxItemData hint = entry(menu, 0);
        EXPECT_EQ(hint.type, VEXScheItemEmptyHint);
        EXPECT_EQ(hint.title, "New");
        EXPECT_EQ(hint.timeText, "RazeInfo.Youtube.no.scheduled");
        // The hint's two lines stand one above the other.
        QWidget *row = menu->itemWidget(menu->item(0));
        ASSERT_NE(row, nullptr);
        const QLabel *hintTitle = row->findChild<QLabel *>("titleLabel");
        const QLabel *hintDetail = row->findChild<QLabel *>("detailLabel");
        // The labels' positions mean something only once the row is laid out and shown, so the
        // test waits before it compares them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hintDetail->isVisible(); }, 5000));
        EXPECT_LE(hintTitle->geometry().bottom(), hintDetail->geometry().top());
        vex::test::saveScreenScreenshot(QStringLiteral("ocb2b-liveinfo-nothing-reserved"));
        choose(menu, 0);
        EXPECT_TRUE(QTest::qWaitFor([button] { return button->getMenuHide(); }, 5000)) << "a chosen row closes it";
        // The hint is a row but not a live, so a click on it must leave no selected id and must
        // not touch the title.
        EXPECT_EQ(platform()->tempSelectId, QString());
        EXPECT_EQ(title->text(), typed);
        EXPECT_EQ(shown->text(), "New");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
}

TEST_F(Ocb2bPlatform, RequestsThatOverlapWaitForOneRefreshAndRunWithItsToken)
{
    VEXPlatformOCB2B *business = platform();
    ASSERT_NE(business, nullptr);
    int finished = 0;
    QList<QVariantMap> channels;
    // The three requests start one after another without a return to the event loop, so all of
    // them are under way before a refresh reply can be handled. The token is due from SetUp, so
    // each of them needs the refresh.
    business->requestChannelInfo(store->getChannelInfo(kUuid), [&](const QList<QVariantMap> &records) {
        channels = records;
        ++finished;
    });
    business->requestScheduleListByGuidePage([&](bool) { ++finished; }, business);
    business->requestScheduleList([&](bool) { ++finished; }, business);
    // The callbacks write to locals of this test, so it waits for all three to have answered
    // before it goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 3; }, 10000));
    EXPECT_EQ(ocb2b->requests("POST", Ocb2bStandIn::refreshPath()).size(), 1) << "one refresh for all three";
    // A request that had not waited for the refresh would carry access-0 here.
    for (const vex::test::RecordedRequest &request : ocb2b->requests("GET"))
        EXPECT_EQ(request.header("X-vexil-access-token"), ocb2b->accessToken().toUtf8()) << request.path.toStdString();
    ASSERT_EQ(channels.size(), 1) << "the disabled channel is left out";
    EXPECT_EQ(channels.first().value(g_subChannelId).toString(), Ocb2bStandIn::channelId());
    EXPECT_EQ(channels.first().value(g_channelStatus).toInt(), int(Valid));
    EXPECT_EQ(channels.first().value(g_catogry).toString(), "PUBLIC");
}

TEST_F(Ocb2bPlatform, ARefreshReplyWithoutTokensKeepsTheStoredOnesAndSendsNothing)
{
    struct Case
    {
        const char *name;
        QByteArray body;
    };
    // One body is not an object at all, the other is an object with a lifetime but no token.
    // Storing either would leave the account without the tokens it still has.
    const Case cases[] = {{"an array", "[]"}, {"an object without tokens", R"({"expires_in": 3600})"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round begins with the same due token and stored pair, and clearAnswers drops the
        // reply set by the round before.
        signIn(100);
        ocb2b->clearAnswers();
        ocb2b->answer("POST", Ocb2bStandIn::refreshPath(), vex::test::Reply::json(c.body));
        // Recorded requests add up over the rounds, so the check below compares with this count
        // and not with zero.
        const int before = ocb2b->requests("GET").size();
        alerts.clear();
        frontend.alerts.clear();
        bool done = false;
        // Starts as true, so the false seen later must have come from the callback.
        bool ok = true;
        platform()->requestScheduleList(
            [&](bool result) {
                ok = result;
                done = true;
            },
            platform());
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_FALSE(ok);
        EXPECT_EQ(alerts.size() + frontend.alerts.size(), 1) << "the load failure's alert";
        EXPECT_EQ(ocb2b->requests("GET").size(), before) << "no reserved-lives request";
        VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
        EXPECT_EQ(account->getSNSPlatformToken(), "access-0");
        EXPECT_EQ(account->getSNSPlatformRefreshToken(), "refresh-0");
    }
}

TEST_F(Ocb2bPlatform, TheHandlerRefreshesTheChannelAndTheGuidePageListsTheReservedLives)
{
    // Replaces the due token from SetUp with one that has an hour left, which needs no refresh.
    signIn(3600);
    ocb2b->setReservedLives({3600});
    VEXOCB2BDataHandler handler;
    QList<QVariantMap> answer;
    // The returned true says only that the update was taken on. The records come later through the
    // callback, so the handler and answer have to live until then.
    ASSERT_TRUE(handler.tryToUpdate(store->getChannelInfo(kUuid),
                                    [&](const QList<QVariantMap> &records) { answer = records; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.isEmpty(); }, 10000));
    EXPECT_EQ(answer.first().value(g_nickName).toString(), Ocb2bStandIn::channelName());
    EXPECT_TRUE(ocb2b->requests("POST", Ocb2bStandIn::refreshPath()).isEmpty()) << "a valid token is not refreshed";

    // The spy is connected before the update starts, so the signal cannot be missed.
    QSignalSpy finished(platform(), &VEXPlatformBase::scheduleListUpdateFinished);
    platform()->updateScheduleList();
    ASSERT_TRUE(finished.wait(10000));
    const QVariantList &list = platform()->getLastScheduleList();
    ASSERT_EQ(list.size(), 1);
    // In the guide page's list a live's title stands in the nickname field, and the channel's UUID
    // leads from the entry back to its channel.
    EXPECT_EQ(list.first().toMap().value(g_nickName).toString(), "Reserved 1");
    EXPECT_EQ(list.first().toMap().value(g_channelUUID).toString(), kUuid);
}

// The title rule the partner dialogs share: a pasted title of 101 characters
// is cut to 100 with one warning naming the channel; OK saves the new live's
// edits and accepts, and OK and Cancel write their UI-step records.
TEST_F(Ocb2bPlatform, ALongTitleIsCutWithOneWarningAndTheButtonsWriteTheirSteps)
{
    vex::test::LogLines log;
    log.clear(); // an earlier test's steps may still be on their way
    // Cancel is tried first in a dialog of its own, so its step record is counted before the OK
    // run adds any lines.
    const int cancelled = runDialog([&](VEXRazeInfoOCB2B *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(log.count("[UI STEP] OCB2B liveinfo Cancel Button Click"), 1) << log.joined().toStdString();

    const int result = runDialog([&](VEXRazeInfoOCB2B *dialog) {
        auto *title = dialog->findChild<QLineEdit *>("lineEditTitle");
        title->setFocus();
        title->selectAll();
        // 101 characters are one more than allowed. A paste brings them in as one change, so a
        // single warning is expected, and the title keeps the first 100.
        QApplication::clipboard()->setText(QString(101, QLatin1Char('b')));
        QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        // The hook notes the warning and then closes it by itself, so the step only has to wait
        // for the text to appear.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
        EXPECT_EQ(title->text(), QString(100, QLatin1Char('b')));
        vex::test::saveScreenshot(dialog, QStringLiteral("ocb2b-liveinfo-long-title"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 1) << "the new live's edits are kept outside a go-live";
    ASSERT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    EXPECT_EQ(alerts.first(), "The title can be up to 100 characters long on ORBIN Cloud B2B.");
    // The platform holds the cut title, not the 101 characters from the clipboard.
    EXPECT_EQ(platform()->getSelectData().title, QString(100, QLatin1Char('b')));
    EXPECT_EQ(log.count("[UI STEP] OCB2B liveinfo OK Button Click"), 1);
    EXPECT_GE(log.count("OCB2B liveinfo Save succeed"), 1);
    EXPECT_TRUE(ocb2b->requests("POST", Ocb2bStandIn::servicePath()).isEmpty())
        << "outside a go-live nothing is created";
}

// A refresh token the service refuses: the sign-in has expired. The channel
// refresh reports the channel expired without an alert; the open dialog's
// reserved-live list then fails with the load failure's alert: the dialog
// stays open and the channel is not marked expired by the list.
TEST_F(Ocb2bPlatform, ARefusedRefreshFailsTheReservedListWithTheLoadFailuresAlert)
{
    // Only the service's pair changes. The account still sends refresh-0, which the service no
    // longer accepts.
    ocb2b->setTokens("access-9", "refresh-9");
    VEXOCB2BDataHandler handler;
    QList<QVariantMap> answer;
    ASSERT_TRUE(handler.tryToUpdate(store->getChannelInfo(kUuid),
                                    [&](const QList<QVariantMap> &records) { answer = records; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.isEmpty(); }, 10000));
    ASSERT_EQ(answer.size(), 1);
    // The refusal is not reported as an empty answer: one record comes back, with its status set
    // to Expired.
    EXPECT_EQ(answer.first().value(g_channelStatus).toInt(), int(Expired));
    EXPECT_TRUE(alerts.isEmpty() && frontend.alerts.isEmpty()) << "the channel refresh shows no alert itself";

    // Created after the handler's refresh, so it counts only what the dialog's list causes.
    QSignalSpy expired(store, &VEXChannelDataAPI::channelExpired);
    bool stayedOpen = false;
    const int result = runDialog([&](VEXRazeInfoOCB2B *dialog) {
        // openSchedule is not used here, as it waits for lives to be listed and this request is
        // meant to fail.
        QTest::mouseClick(dialog->findChild<VEXScheduleCombox *>("sPushButton"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.size() + frontend.alerts.size() >= 1; }, 10000));
        // Leaves time for a second alert, or for the dialog to close, before its state is read.
        QTest::qWait(500);
        stayedOpen = dialog->isVisible();
        vex::test::saveScreenScreenshot(QStringLiteral("ocb2b-liveinfo-list-failed"));
        // Clicks Cancel only if the dialog is still there. Whether it was is kept in stayedOpen
        // and checked after it has closed.
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stayedOpen) << "the load failure leaves the dialog open";
    const QStringList shown = alerts + frontend.alerts;
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.first().contains("Failed to load the live information")) << shown.first().toStdString();
    EXPECT_EQ(expired.count(), 0);
    // One refused refresh per ask, and no gateway request with the old token.
    QTest::qWait(1000);
    // The handler's refresh asked once and the drop-down once. The second of waiting above would
    // let a late retry show up as a third.
    EXPECT_EQ(ocb2b->requests("POST", Ocb2bStandIn::refreshPath()).size(), 2);
    EXPECT_TRUE(ocb2b->requests("GET").isEmpty());
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getSNSPlatformRefreshToken(), "refresh-0");
}

namespace {

// The log lines with the file name each was written under.
struct SourcedLines
{
    // Takes over the process-wide log handler and remembers the one before it along with its
    // parameter.
    SourcedLines()
    {
        vex_get_log_handler(&previous, &previousParam);
        vex_set_log_handler(&SourcedLines::collect, this);
    }
    // The handler was given a pointer to this object, so the earlier one has to be back before the
    // object is gone.
    ~SourcedLines() { vex_set_log_handler(previous, previousParam); }
    // Looks for the whole message and waits up to two seconds, since a line may arrive late or
    // from another thread. The lock is taken anew for each try and is not held while events are
    // processed, so collect can add lines in between.
    QString sourceOf(const QString &text)
    {
        (void)QTest::qWaitFor(
            [&] {
                QMutexLocker locker(&lock);
                return lines.contains(text);
            },
            2000);
        QMutexLocker locker(&lock);
        return lines.value(text, QStringLiteral("<none>"));
    }
    // The file of the first line that begins with the text.
    QString sourceOfLineStarting(const QString &start)
    {
        const auto find = [&] {
            QMutexLocker locker(&lock);
            for (auto it = lines.cbegin(); it != lines.cend(); ++it)
                if (it.key().startsWith(start))
                    return it.value();
            return QString();
        };
        (void)QTest::qWaitFor([&] { return !find().isEmpty(); }, 2000);
        const QString found = find();
        return found.isEmpty() ? QStringLiteral("<none>") : found;
    }
    // The log library takes a plain function, so this is static and gets its object through param.
    static void collect(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *file, int,
                        const char *message, void *param)
    {
        auto *self = static_cast<SourcedLines *>(param);
        QMutexLocker locker(&self->lock);
        // The message is the key, so a line logged again replaces the file name noted before. A
        // null file name is stored as empty text.
        self->lines.insert(QString::fromUtf8(message), QString::fromUtf8(file ? file : ""));
    }
    // Guards lines, which collect may fill from another thread while the test reads it.
    QMutex lock;
    QHash<QString, QString> lines;
    vex_log_handler_t previous = nullptr;
    void *previousParam = nullptr;
};

} // namespace

TEST_F(Ocb2bPlatform, TheSaveAndPrepareStepsLogUnderThePlatformUnit)
{
    // Stands before the first call on the platform, since only lines logged after the handler is
    // swapped are collected.
    SourcedLines log;
    bool saved = false;
    platform()->saveSettings([&](bool) { saved = true; }, platform()->getSelectData(), platform());
    (void)QTest::qWaitFor([&] { return saved; }, 10000);
    // Set up before onPrepareRaze, which shows the dialog and returns only after it has closed.
    // Cancel is what makes the last line end in 0.
    vex::test::answerNextModal<VEXRazeInfoOCB2B>([](VEXRazeInfoOCB2B *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    platform()->onPrepareRaze(true);
    for (const char *line : {"saveSettings", "onPrepareRaze show liveinfo", "onPrepareRaze liveinfo closed with:0"})
        EXPECT_EQ(log.sourceOf(QString::fromLatin1(line)), QStringLiteral("VEXPlatformOCB2B.cpp")) << line;

    // The schedule lists, for the live-info dialog and for the guide page.
    int finished = 0;
    // Both list lines end in a count, so they are looked up by their beginning and do not depend
    // on how many lives there are.
    platform()->requestScheduleList([&](bool) { ++finished; }, platform());
    platform()->requestScheduleListByGuidePage([&](bool) { ++finished; }, platform());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 2; }, 10000));
    for (const char *line : {"dealScheduleListSucceed succeed with itemCount:",
                             "dealScheduleListGuidePageSucceed succeed with itemCount:"})
        EXPECT_EQ(log.sourceOfLineStarting(QString::fromLatin1(line)), QStringLiteral("VEXPlatformOCB2B.cpp")) << line;
}

// A lifetime the clock cannot add ends at the clock's limit: the token stays
// valid instead of wrapping into the past and being refreshed before every request.
TEST_F(Ocb2bPlatform, ALifetimeBeyondTheClockKeepsTheRefreshedTokenValid)
{
    // The lifetime is the largest 64-bit signed number, so adding the current time to it would
    // overflow. Wrapped around, the sum would be negative and the token would look long expired.
    ocb2b->answer("POST", Ocb2bStandIn::refreshPath(),
                  vex::test::Reply::json(R"({"access_token": "access-far", "refresh_token": "refresh-far",
                                            "expires_in": 9223372036854775807})"));
    // The service must know access-far, or it would refuse the list request made after the
    // refresh. It keeps refresh-0, which is what the account sends.
    ocb2b->setTokens("access-far", "refresh-0");
    // The first round refreshes the due token. The second finds out whether the stored expiry
    // still counts as valid.
    for (int round = 0; round < 2; ++round) {
        bool done = false;
        bool ok = false;
        platform()->requestScheduleList(
            [&](bool result) {
                ok = result;
                done = true;
            },
            platform());
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_TRUE(ok) << round;
    }
    EXPECT_EQ(ocb2b->requests("POST", Ocb2bStandIn::refreshPath()).size(), 1) << "the second request needs none";
    VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    EXPECT_EQ(account->getSNSPlatformRefreshToken(), "refresh-far");
    // The exact limit is left open; the expiry only has to lie in the future.
    EXPECT_GT(account->getSNSPlatformExpiresTime(), QDateTime::currentSecsSinceEpoch());
}
