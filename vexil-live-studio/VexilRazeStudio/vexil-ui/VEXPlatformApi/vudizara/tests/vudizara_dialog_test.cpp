// The shopping live-information dialog against the service's stand-in on
// 127.0.0.1 under Xvfb: the form's limits and the rule that enables OK, a
// scheduled broadcast whose new stand-by image fails to upload keeps the
// image the service knows, a creation the service refuses shows its code and
// message with the dialog open, and a network failure says so.
#include "platform-test-support.h"
#include "vudizara-date-picker-helpers.h"

#include <GuideButton.h>
#include <PressRestoreButton.h>
#include <VEXDateFormate.h>
#include <VEXAlertView.h>
#include <scroll-areas.h>
#include <VEXCopyLabel.h>
#include <VEXLabels.h>
#include <VEXLoadingView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDialogButtonBox.h>
#include <VEXEdits.h>
#include <VEXErrorHandler.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXOrbinVudizaraRAZEProductDialogView.h>
#include <VEXOrbinVudizaraRAZEProductImageView.h>
#include <VEXOrbinVudizaraRAZEProductItemView.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductCountBadge.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductItemView.h>
#include <vex-ui-css.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>
#include <VEXSelectImageButton.h>
#include <VEXSyncServerManager.h>
#include <VEXVudizaraCalenderCombox.h>
#include <VEXVudizaraCalenderWidget.h>
#include <VEXVudizaraComboxMenu.h>
#include <VEXVudizaraHostChannel.h>
#include <VEXVudizaraRhythmicity.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-net-url-values.h>
#include <vex-network-info.h>
#include <vex-policy-library-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-raze-info.h>
#include <vex-rsm-manager.h>
#include <vex-studio-screenshot.h>
#include <vex-test-log-lines.h>
#include <vex-vudizara-stand-in.h>
#include <vex_channel_const.h>
#include <vudizara/VEXRazeInfoOrbinVudizaraRAZE.h>
#include <vudizara/VEXRazeInfoOrbinVudizaraRAZEProductList.h>

#include <liblog.h>
#include <rir/config-file.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <vex-sheet-pictures.h>

#include <QBoxLayout>
#include <QScreen>
#include <QGuiApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

using namespace channel_data;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::VudizaraStandIn;

namespace {

// The one key under which the store, the platform API and the tests find this channel.
const QString kUuid = QStringLiteral("vudizara-dialog");

// Records every alert and answers it with the given button where it has one, else closes it.
class Alerts
{
public:
    // Tests create this before the dialog opens, because an alert shown without the hook would
    // wait for a user. The hook is one for the whole program, so two of these must not live at the
    // same time: the second would replace the first.
    explicit Alerts(QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok)
    {
        VEXAlertView::setRunHook([this, answer](VEXAlertView *box) {
            texts << box->messageLabel()->text();
            icons << box->getIcon();
            // The answer comes 50 ms later, after the hook has returned. The box is the timer's
            // context object, so if it is deleted before then, the call is dropped and does not
            // touch a dead box.
            QTimer::singleShot(50, box, [box, answer] {
                // With No as the answer, a question is declined, while an alert that has only an
                // OK button is still closed through OK. A box with neither is rejected, so no
                // alert stays open.
                if (QAbstractButton *button = box->buttonBox()->button(answer))
                    button->click();
                else if (QAbstractButton *ok = box->buttonBox()->button(QDialogButtonBox::Ok))
                    ok->click();
                else
                    box->reject();
            });
        });
    }
    // The hook holds a pointer to this object, so it has to go before the object does.
    ~Alerts() { VEXAlertView::setRunHook({}); }
    QStringList texts;
    // Filled together with the texts, so the same index means the same alert as long as a test
    // clears both lists at once.
    QList<VEXAlertView::Icon> icons;
};

class VudizaraDialog : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "vudizara-dialog");
        vex::http::Initializer::startup();
        // Qt can carry this type in a queued signal only once it is registered.
        qRegisterMetaType<VEXErrorHandler::RetData>();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        ASSERT_TRUE(vex::network_state_start());
        // The product list shows its no-network page while the network state says offline, so the
        // tests must not begin before the state has become available.
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
    }
    // Stops in the reverse order of the start: the network state first, then the log, then the
    // library both were started after.
    static void TearDownTestSuite()
    {
        vex::network_state_stop();
        vex_log_cleanup();
        rir_shutdown();
    }

    // A failed ASSERT in here makes gtest skip the test body, so the tests can use the platform
    // and the picture without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        // The deployment file is changed first, then named in the environment, then read by the
        // two reloads. With a reload before the variable is set, the program would keep the
        // addresses it had.
        ASSERT_TRUE(VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        services.server().requireSignature(VudizaraStandIn::signingKey(), 401, VudizaraStandIn::servicePrefix());
        // Terms and notes already confirmed for the policy's addresses; a portrait output the service takes.
        VEXPlatformOrbinVudizaraRAZE::clearShoppingConfig();
        // Fetched after the clearing, so an answer stored by an earlier test cannot decide whether
        // the terms are shown.
        config_t *config = VEXPlatformOrbinVudizaraRAZE::shoppingConfig();
        VEXSyncServerManager *policy = VEXSyncServerManager::instance();
        config_set_bool(config, "UseTermMessageInfo", "UseTermShowInfo", true);
        config_set_bool(config, "UseTermMessageInfo", "UseTermClickConfirmInfo", true);
        config_set_string(config, "UseTermMessageInfo", "UseTermURLInfo",
                          policy->getOrbinVudizaraTermOfUse().toUtf8().constData());
        config_set_string(config, "UseTermMessageInfo", "OperationPolicyURLInfo",
                          policy->getOrbinVudizaraOperationPolicy().toUtf8().constData());
        config_set_string(config, "PrecautionMessageInfo", "PrecautionUrlInfo",
                          policy->getOrbinVudizaraNotes().toUtf8().constData());
        VEXPlatformOrbinVudizaraRAZE::host().outputResolution = [](bool) { return QStringLiteral("720x1280"); };
        VEXPlatformOrbinVudizaraRAZE::host().outputFps = [] { return QStringLiteral("30"); };

        QVariantMap record = vex::test::channelRecord(kUuid, 1, QStringLiteral("Orbin Vudizara RAZE"), 0, true);
        record.insert(g_nickName, shopping.nickname());
        record.insert(g_channelToken, QStringLiteral("vudizara-token-1"));
        // The record has to be in the store first, because the two calls after it name the channel
        // by its key alone.
        store->setChannelData(kUuid, record);
        api->onAddChannel(kUuid);
        api->onActive(kUuid);
        // A cast that fails gives null, which the next line turns into the end of the test.
        platform = qobject_cast<VEXPlatformOrbinVudizaraRAZE *>(api->getPlatformById(kUuid, record));
        ASSERT_NE(platform, nullptr);
        VEXPlatformOrbinVudizaraRAZE::UserInfo user;
        user.nickname = shopping.nickname();
        user.broadcasterId = shopping.broadcasterId();
        user.serviceId = QStringLiteral("SELECTIVE");
        platform->setUserInfo(user);
        standBy = folder.filePath(QStringLiteral("standby.png"));
        // 360 by 640 has the same 9 to 16 shape as the output size set above. The file lives in
        // the fixture's temporary folder, which is deleted with the fixture after each test.
        QImage picture(360, 640, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(standBy));
    }

    void TearDown() override
    {
        // Some tests set the status to 1. It goes back to 0 here, also after a test that ended
        // early at a failed ASSERT.
        api->setRazeStatus(0);
        api->onClearChannel();
        store->clearAll();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Opens the dialog for the channel; the step drives it, then it is cancelled if still open.
    int open(const std::function<void(VEXRazeInfoOrbinVudizaraRAZE *)> &step)
    {
        bool stepped = false;
        // The answer must be registered before the dialog runs, since the call that shows it does
        // not return until it is closed. The step then works from inside the dialog's own event
        // loop.
        vex::test::answerNextModal<VEXRazeInfoOrbinVudizaraRAZE>([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
            // A failed ASSERT inside a step leaves only the step. The lines below still run, so
            // the dialog is closed and the test goes on with what follows open().
            step(dialog);
            stepped = true;
            // A step that pressed OK with success has already closed the dialog. In the other
            // cases, Cancel ends the modal loop, and open() returns 0.
            if (dialog->isVisible())
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        const int result = vex_exec_raze_Info_orbin_vudizara_raze(platform, nullptr);
        // Without this check, a dialog that did not open would pass, because all the checks of the
        // step would simply not run.
        EXPECT_TRUE(stepped);
        return result;
    }

    // Fills a new broadcast's form with the stand-by image and a main product.
    void fillNewForm(VEXRazeInfoOrbinVudizaraRAZE *dialog)
    {
        dialog->thumbnailButton()->setImagePath(standBy);
        dialog->titleEdit()->setText(QStringLiteral("Hat sale"));
        dialog->summaryEdit()->setText(QStringLiteral("Hats"));
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1001;
        dialog->productList()->setAllProducts({product}, true);
        // OK becomes enabled some time after the last field is set, because the product is fetched
        // first. The callers press OK right after this call, so the wait belongs here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 10000));
    }

    vex::test::ProductStandIn services;
    VudizaraStandIn shopping{services.server()};
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = VEXPlatformApi::instance();
    VEXPlatformOrbinVudizaraRAZE *platform = nullptr;
    QTemporaryDir folder;
    QString standBy;
};

} // namespace

TEST_F(VudizaraDialog, TheFormKeepsItsLimitsAndOkWaitsForAnImageATitleASummaryAndAMainProduct)
{
    Alerts alerts;
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        // The title is already filled in when the dialog opens, so the missing picture, summary
        // and product are what keep OK disabled.
        EXPECT_FALSE(dialog->titleEdit()->text().isEmpty()) << "a default title from the nickname";
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        EXPECT_FALSE(dialog->dateRow()->isVisible()) << "a new broadcast has no date row";
        EXPECT_FALSE(dialog->linkButton()->isVisible());

        // The second case has 39 letters and one character outside the basic plane. That is 41
        // UTF-16 units but 40 characters, so it has to be kept whole; a limit counted in QString
        // units would cut it.
        const struct
        {
            VEXLineEdit *edit;
            QString typed;
            int kept;
        } cases[] = {
            {dialog->titleEdit(), QString(41, QLatin1Char('t')), 40},
            {dialog->titleEdit(), QString(39, QLatin1Char('t')) + QString::fromUtf8("\xF0\x9F\x8E\xA9"), 40},
            {dialog->summaryEdit(), QString(16, QLatin1Char('s')), 15},
        };
        for (const auto &c : cases) {
            // Emptied for each case, so that the count below belongs to this text alone.
            alerts.texts.clear();
            c.edit->setText(c.typed);
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.edit->text().toUcs4().size() <= c.kept; }, 3000));
            EXPECT_EQ(c.edit->text().toUcs4().size(), c.kept) << c.typed.toStdString();
            // 41 typed with 40 kept must give one alert, and so must 16 with 15. The case that
            // just fits gives none.
            EXPECT_EQ(alerts.texts.size(), c.typed.toUcs4().size() > c.kept ? 1 : 0) << c.typed.toStdString();
        }
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "no image and no product yet";
        dialog->thumbnailButton()->setImagePath(standBy);
        dialog->titleEdit()->setText(QStringLiteral("Hat sale"));
        // OK is disabled before the change too. The pause lets a delayed check of the form run, so
        // that a wrong enabling would be seen.
        QTest::qWait(100);
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "no main product yet";
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1001;
        dialog->productList()->setAllProducts({product}, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 10000));
        // The picture, the title and the summary left from the cases above are all set by now, so
        // the arrival of the main product is what enabled OK.
        EXPECT_EQ(dialog->productList()->rows().size(), 1);
        // Two spaces are not empty text, yet they must count as no summary. OK was enabled just
        // before, so this also shows that it goes back.
        dialog->summaryEdit()->setText(QStringLiteral("  "));
        QTest::qWait(100);
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "a blank summary";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-new"));
    });
}

namespace {

// Builds one entry of the service's schedule list. A negative offset puts the start in the past.
// The description repeats the title, so a schedule has a summary that is not blank, and the link
// ends in the id, so a test can tell whose link it got.
QJsonObject schedule(int id, const QString &title, qint64 startsInSeconds)
{
    // The service writes its times without a zone, at UTC+9 (32400 seconds). A start at 2030-01-01
    // 00:00 UTC is therefore written as 2030-01-01T09:00:00.
    const QDateTime start = QDateTime::currentDateTime().addSecs(startsInSeconds);
    return {
        {"id", id},
        {"title", title},
        {"description", title},
        {"presetting", true},
        {"releaseLevel", "REAL"},
        {"broadcastEndUrl", QStringLiteral("https://shopping.example.test/lives/%1").arg(id)},
        {"expectedStartDate", start.toTimeZone(QTimeZone(32400)).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))}};
}

// Opens the drop-down, waits for the schedules and clicks the entry with that title.
void choose(VEXRazeInfoOrbinVudizaraRAZE *dialog, const QString &title)
{
    // A failed ASSERT in this function returns to the caller, which goes on. That is why the tests
    // wait afterwards for the title or the date row of the schedule they chose.
    VEXScheduleCombox *box = dialog->scheduleBox();
    QTest::mouseClick(box, Qt::LeftButton);
    // The number of the entry is also its row in the drop-down's list, so both must keep the same
    // order. If two entries had the same title, the later one would be clicked.
    int row = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The list and the menu may not exist before the first opening. A match counts only
            // once the menu shows, since a row has no place to click before that.
            if (!box->listWidget() || !box->menu() || !box->menu()->isVisible())
                return false;
            for (int i = 0; i < int(dialog->entries().size()); ++i)
                if (dialog->entries().at(size_t(i)).title == title)
                    row = i;
            return row >= 0;
        },
        10000))
        << title.toStdString();
    // Read again after the wait, as the list may have been made during it. The click goes to the
    // viewport, because that is the widget in which a Qt item view receives its mouse events.
    QListWidget *list = box->listWidget();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

TEST_F(VudizaraDialog, AScheduleWhoseNewStandByImageFailsToUploadKeepsThePictureAndUploadsItAgainNextTime)
{
    const QDateTime start = QDateTime::currentDateTime().addDays(2);
    // The address of the picture the service already has. It differs from the local file chosen
    // later, so OK has something new to upload.
    const QString known = services.server().baseUrl() + QStringLiteral("/vudizara-images/known.png");
    shopping.setScheduleList(QJsonArray{QJsonObject{
        {"id", 88},
        {"title", "Planned sale"},
        {"description", "Planned"},
        {"standByImage", known},
        {"presetting", true},
        {"releaseLevel", "REAL"},
        {"broadcastType", "PLANNING"},
        {"expectedStartDate", start.toTimeZone(QTimeZone(32400)).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))}}});
    // Set only when the answer is a success. A refused list leaves it false and ends the test at
    // the wait below, before the dialog opens.
    bool listed = false;
    // The list is asked for once directly, before the dialog. The last argument decides whether
    // the receiver is still there to be answered; here the platform lives through the whole test.
    platform->getScheduleList([&](VEXAPIOrbinVudizaraType type, const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &,
                                  int, int, const QByteArray &) { listed = type == VEXAPIOrbinVudizaraSuccess; },
                              1, 1, QStringLiteral("LIVEINFO_GET_SCHEDULE_LIST"), platform,
                              [](const QObject *receiver) { return receiver != nullptr; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, 10000));

    Alerts alerts;
    // The upload asks for a session key first, so refusing that one request is enough to make it
    // fail.
    shopping.failNext("GET", "/fotix/session-key", Reply::json(R"({"errorCode":"UP1","errorMessage":"no key"})", 500));
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        choose(dialog, QStringLiteral("Planned sale"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->dateRow()->isVisible(); }, 5000))
            << "a schedule shows its start";
        // The title of a schedule cannot be edited, but its picture can still be replaced, and
        // this test depends on that.
        EXPECT_FALSE(dialog->titleEdit()->isEnabled());
        dialog->thumbnailButton()->setImagePath(standBy);
        QTest::qWait(100);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // OK starts the upload and returns, so its failure is awaited through the alert that
        // reports it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 10000)) << "the failed upload is told";
        // The alert answers itself after 50 ms. The pause is longer, so a dialog that closed
        // together with its alert would be gone by the next check.
        QTest::qWait(200);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-upload-failed"));
    });
    // The chosen picture is kept without an address: the next OK uploads it again, and the
    // service, which received no update, keeps its own picture.
    EXPECT_EQ(platform->getPrepareRazeInfo().standByImagePath, standBy);
    EXPECT_TRUE(platform->getPrepareRazeInfo().standByImage.isEmpty());
    // The service gives the id as a number, 88; the program holds it as text.
    EXPECT_EQ(platform->getPrepareRazeInfo().scheduleId, QStringLiteral("88"));
}

TEST_F(VudizaraDialog, ACreationTheServiceRefusesShowsItsCodeAndMessageAndTheDialogStaysOpen)
{
    Alerts alerts;
    // At status 1, OK on a new broadcast goes on to the host's consent and to the creation
    // request. At status 0, as in the test of a newly chosen picture, it only stores the form and
    // closes.
    api->setRazeStatus(1);
    int consents = 0;
    // The consent is a second modal dialog that opens while the first one runs, so its answer has
    // to be waiting before OK is pressed. The counter records how often it was shown.
    vex::test::answerNextModal<VEXVudizaraHostChannel>(
        [](VEXVudizaraHostChannel *consent) { QTest::mouseClick(consent->agreeButton(), Qt::LeftButton); }, &consents);
    // The picture's upload is left to succeed, so the refusal comes at the last step, from the
    // creation itself.
    shopping.failNext("POST", "/v1/vexil/broadcast/create-with-onair",
                      Reply::json(R"({"errorCode":"X1","errorMessage":"bad"})", 400));
    const int result = open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        fillNewForm(dialog);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 15000));
        QTest::qWait(200);
        // The code or the message is enough: the wording around them is not what is tested here.
        EXPECT_TRUE(alerts.texts.join(' ').contains(QStringLiteral("X1")) ||
                    alerts.texts.join(' ').contains(QStringLiteral("bad")))
            << alerts.texts.join('|').toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->titleEdit()->text(), QStringLiteral("Hat sale")) << "the form is kept";
    });
    // The refused creation left the dialog open, so it was open() that cancelled it, which gives
    // 0.
    EXPECT_EQ(result, 0);
    // The consent was asked for once; the refusal did not bring it up again.
    EXPECT_EQ(consents, 1);
    EXPECT_FALSE(platform->isLivingCreated());
}

TEST_F(VudizaraDialog, AStartTheServiceAcceptsWritesTheStartRecordAndCloses)
{
    Alerts alerts;
    // Made before the dialog opens, so that the lines written during the start are among those
    // collected.
    vex::test::LogLines logLines;
    api->setRazeStatus(1);
    vex::test::answerNextModal<VEXVudizaraHostChannel>(
        [](VEXVudizaraHostChannel *consent) { QTest::mouseClick(consent->agreeButton(), Qt::LeftButton); });
    const int result = open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        fillNewForm(dialog);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // The closing is waited for inside the step, so open() finds the dialog gone and does not
        // cancel it. If it stays open, the alerts shown so far are printed, since they tell the
        // reason.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 20000))
            << alerts.texts.join('|').toStdString();
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The counterpart of the refused creation, after which this is false.
    EXPECT_TRUE(platform->isLivingCreated());
    // Exactly one line: a start that was recorded twice would fail as well as one that was not
    // recorded.
    EXPECT_EQ(vex::test::LogLines::count(QStringLiteral("orbinshopping start live success")), 1);
    EXPECT_EQ(vex::test::LogLines::countNow(QStringLiteral("orbinshopping start live failed")), 0);
}

TEST_F(VudizaraDialog, ANetworkFailureAtOkSaysSoAndKeepsTheForm)
{
    Alerts alerts;
    api->setRazeStatus(1);
    vex::test::answerNextModal<VEXVudizaraHostChannel>(
        [](VEXVudizaraHostChannel *consent) { QTest::mouseClick(consent->agreeButton(), Qt::LeftButton); });
    // The status is of no use to the client here: the connection is closed before any answer is
    // sent, so it sees a network error and not a refusal.
    Reply dropped = Reply::withStatus(200);
    dropped.stall = Reply::Stall::CloseWithoutAnswer;
    // Each call spoils one request. Four are queued, so that a client that repeats the request
    // meets the same dropped connection.
    for (int i = 0; i < 4; ++i)
        shopping.failNext("GET", "/fotix/session-key", dropped);
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        fillNewForm(dialog);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // The long limit leaves time for such repeats before the failure is reported.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 20000)) << "a network failure is told";
        QTest::qWait(200);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->summaryEdit()->text(), QStringLiteral("Hats"));
    });
    // The upload comes before the creation. With no session key there is no picture address to
    // send, so the creation must not be asked for.
    EXPECT_TRUE(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/create-with-onair")).isEmpty());
}

TEST_F(VudizaraDialog, TheDropDownListsTheSchedulesStillToComeFirstAndNewBringsTheTypedFormBack)
{
    const qint64 day = 24 * 3600;
    // The four are given out of order on purpose. Twenty days back is outside the 14 days and
    // falls out; of the others, the future ones come first with the nearest on top, and then the
    // past one: Soon, Later, Recent past.
    shopping.setScheduleList({schedule(1, "Old", -20 * day), schedule(2, "Later", 5 * day),
                              schedule(3, "Recent past", -3 * day), schedule(4, "Soon", 2 * day)});
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        // Typed before any schedule is chosen, so there is a text of the user's own to bring back
        // at the end.
        dialog->titleEdit()->setText(QStringLiteral("Typed title"));
        QTest::qWait(100);
        choose(dialog, QStringLiteral("Later"));
        QStringList titles;
        for (const VEXScheComboxItemData &entry : dialog->entries()) {
            // The titles are collected in the order of the entries, since the order is what is
            // tested.
            titles << entry.title;
            // The schedule's start as the service's time text.
            EXPECT_EQ(entry.timeText, VEXDateFormate::timeStampToUTCString(entry.startTimeStamp))
                << entry.title.toStdString();
        }
        EXPECT_EQ(titles, (QStringList{"Soon", "Later", "Recent past"})) << "future first, none older than 14 days";
        // A past schedule's start is drawn as past in the drop-down; the others as to come.
        QMap<QString, QString> startStyles;
        // The labels are matched to the entries by their text. This works because the starts are
        // days apart and so no two time texts are equal.
        for (QLabel *label : dialog->scheduleBox()->listWidget()->findChildren<QLabel *>(QStringLiteral("detailLabel")))
            if (!label->text().isEmpty())
                startStyles.insert(label->text(), label->property("expired").toString());
        for (const VEXScheComboxItemData &entry : dialog->entries()) {
            EXPECT_EQ(entry.isExpired, entry.title == QLatin1String("Recent past")) << entry.title.toStdString();
            EXPECT_EQ(startStyles.value(entry.timeText), entry.isExpired ? "true" : "false")
                << entry.title.toStdString();
        }
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-schedules"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Later"); }, 5000));
        EXPECT_FALSE(dialog->titleEdit()->isEnabled()) << "a schedule's title is the service's";
        EXPECT_FALSE(dialog->summaryEdit()->isEnabled());
        EXPECT_TRUE(dialog->dateRow()->isVisible());
        EXPECT_TRUE(dialog->linkButton()->isVisible());
        // The link ends in 2, the id of the chosen schedule, so the right one of the three was
        // taken.
        EXPECT_EQ(dialog->prepareInfo().broadcastEndUrl, QStringLiteral("https://shopping.example.test/lives/2"));
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-schedule"));

        // The entry is found by the text it shows. Where no translation is loaded the text is
        // empty, and the key itself is looked for.
        choose(dialog, vex_translate_qstr("New").isEmpty() ? QStringLiteral("New") : vex_translate_qstr("New"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->isEnabled(); }, 5000));
        // Choosing a schedule put its own title into the same field, so the typed one must have
        // been kept elsewhere meanwhile.
        EXPECT_EQ(dialog->titleEdit()->text(), QStringLiteral("Typed title")) << "the New form as it was typed";
        EXPECT_FALSE(dialog->dateRow()->isVisible());
        EXPECT_FALSE(dialog->linkButton()->isVisible());
    });
}

TEST_F(VudizaraDialog, ProductsChosenInThePickerJoinTheListWithTheLastChosenFixedAndTheirCount)
{
    Alerts alerts;
    int pickers = 0;
    // Registered before the add button is clicked, because the picker is modal and is driven from
    // inside that click.
    vex::test::answerNextModal<VEXOrbinVudizaraRAZEProductDialogView>(
        [](VEXOrbinVudizaraRAZEProductDialogView *picker) {
            // The rows of the store tab are fetched, so the step waits for them before it looks
            // for its two products.
            picker->tabButton(VEXOrbinVudizaraRAZEProductDialogView::StoreTab)->click();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return picker->rows(VEXOrbinVudizaraRAZEProductDialogView::StoreTab).size() >= 3; }, 10000));
            for (VEXOrbinVudizaraRAZEProductItemView *row :
                 picker->rows(VEXOrbinVudizaraRAZEProductDialogView::StoreTab))
                if (row->getProductNo() == 1001 || row->getProductNo() == 1003)
                    row->addRemoveButton->click();
            vex::test::saveScreenshot(picker, QStringLiteral("vudizara-dialog-picker"));
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        },
        &pickers);
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *products = dialog->productList();
        // With no products the list shows another page, so the click on the add button starts from
        // the empty state.
        EXPECT_EQ(products->currentPage(), QStringLiteral("noProduct"));
        QTest::mouseClick(products->addButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return products->rows().size() == 2; }, 10000));
        // The products chosen, out of the limit of 100. The total belongs to the text and is not
        // the number of products the store has.
        EXPECT_EQ(products->tabButton(VEXProductMain)->countText(), QStringLiteral("2/100"));
        const QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> chosen = products->getProduct(VEXProductMain);
        ASSERT_EQ(chosen.size(), 2);
        // The picker has 1003 above 1001. The list takes them in the opposite sense: 1001 comes
        // first and is fixed, and 1003 follows unfixed.
        EXPECT_EQ(chosen.first().productNo, 1001)
            << "the last of the picker's list (it lists new products first) is fixed";
        EXPECT_TRUE(chosen.first().represent);
        EXPECT_FALSE(chosen.last().represent);
        EXPECT_EQ(chosen.first().attachmentType, QStringLiteral("MAIN"));
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-products"));
    });
    EXPECT_EQ(pickers, 1);
    // Choosing new products is what fills this history. The test of an unchanged choice checks the
    // opposite.
    EXPECT_TRUE(VEXOrbinVudizaraRAZEDataManager::instance()->hasRecentProductNos());
}

// Saved products fetched anew take the service's state: one no longer attachable is sent and
// saved so, and a failed create names it (the rows alone would show it).
TEST_F(VudizaraDialog, AFetchedProductsNewStateReachesTheStoredProducts)
{
    shopping.makeProducts(2);
    QJsonArray catalogue;
    // The service's state of the two: 1001 is sold out and can no longer be attached, 1002 is on
    // sale.
    for (const qint64 number : {1001, 1002})
        catalogue.append(QJsonObject{{"productNo", number},
                                     {"productName", QStringLiteral("Product %1").arg(number)},
                                     {"productStatus", number == 1001 ? "SOLD_OUT" : "SALE"},
                                     {"salePrice", 1000},
                                     {"channelNo", 501},
                                     {"key", QStringLiteral("key-%1").arg(number)},
                                     {"attachable", number != 1001}});
    shopping.setProducts(catalogue);
    QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> saved;
    // The saved copies are older than the catalogue: both claim to be on sale and attachable. For
    // 1001 this is wrong by now, and only the fetch can tell.
    for (const qint64 number : {1001, 1002}) {
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = number;
        product.key = QStringLiteral("key-%1").arg(number);
        product.represent = number == 1001;
        product.attachable = true;
        product.productStatus = QStringLiteral("SALE");
        saved.append(product);
    }
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        // Checked while the list is still empty, so the true that is awaited below can come only
        // from the products set here.
        EXPECT_FALSE(list->hasUnattachableProduct());
        list->setAllProducts(saved, true);
        // The saved products carry no such state, so it appears once the fetched answer has been
        // written into the stored ones.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 2 && list->hasUnattachableProduct(); }, 10000));
        const QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> stored = list->getAllProducts();
        ASSERT_EQ(stored.size(), 2);
        EXPECT_EQ(stored.first().productNo, 1001);
        EXPECT_FALSE(stored.first().attachable);
        EXPECT_EQ(stored.first().productStatus, QStringLiteral("SOLD_OUT"));
        // The flag is set in the saved copy and missing from the catalogue, so the answer is
        // merged into the stored product and does not replace it.
        EXPECT_TRUE(stored.first().represent) << "the list's own flags stay";
        EXPECT_TRUE(stored.last().attachable);
    });
}

TEST_F(VudizaraDialog, ALongProductListShowsTwentyRowsFetchesTheRestAtItsEndAndAQuickFailureKeepsItsOverlay)
{
    QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> products;
    // Numbers 1001 to 1025, the first of them fixed. With pages of 20, the second page has 5.
    for (int i = 1; i <= 25; ++i) {
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1000 + i;
        product.represent = i == 1;
        products.append(product);
    }
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        list->setAllProducts(products, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 20; }, 10000));
        EXPECT_EQ(list->rows().first()->getProductNo(), 1001) << "the fixed product first";
        // Gives a second fetch that nobody asked for the time to show. The rows must stay at 20
        // until the list is scrolled.
        QTest::qWait(200);
        EXPECT_EQ(list->rows().size(), 20) << "one page of 20";
        QScrollBar *bar = dialog->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar();
        // Reaching the end of the form's scroll bar is what asks for the next page; the list has
        // no bar of its own here.
        bar->setValue(bar->maximum());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 25; }, 10000)) << "the next page at the end";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-long-list"));

        // A fetch failing at once keeps its overlay a moment, then the failure page offers Retry.
        shopping.failNext("GET", "/v1/vexil/vudizara-product/extras", Reply::json(R"({"errorCode":"E"})", 500));
        // Going to the other tab and back makes the list fetch its products again, and that
        // request meets the failure queued above.
        QTest::mouseClick(list->tabButton(VEXProductSub), Qt::LeftButton);
        QTest::mouseClick(list->tabButton(VEXProductMain), Qt::LeftButton);
        // Half of the overlay's 300 ms: the refusal has most likely arrived, but its page must not
        // be shown yet.
        QTest::qWait(150);
        EXPECT_NE(list->currentPage(), QStringLiteral("noNet")) << "not before the overlay's 300 ms";
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("noNet"); }, 5000));
        EXPECT_TRUE(list->retryButton()->isVisible());
        auto *badge =
            list->findChild<VEXRazeInfoOrbinVudizaraRAZEProductCountBadge *>(QStringLiteral("productCountBadge"));
        ASSERT_NE(badge, nullptr);
        // The number of products is still known; it is hidden because the refresh failed. It comes
        // back at the end, after a Retry that succeeds.
        EXPECT_FALSE(badge->isVisible()) << "a failed refresh hides the count";
        // No failure is queued any more, so this fetch succeeds. The list starts again with 20
        // rows, not with the 25 it had before.
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        // The product page comes back at once under the overlay; the rows with the reply.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list->currentPage() == QLatin1String("products") && list->rows().size() == 20; }, 10000));
        EXPECT_TRUE(badge->isVisible());
    });
}

TEST_F(VudizaraDialog, ALongListShownWithoutAFetchShowsItsFirstPageAndFetchesTheRestAtItsEnd)
{
    // The third product is the fixed one, so a list that only kept the given order would start
    // with 1001 and not with 1003.
    const auto list = [](int count) {
        QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> products;
        for (int i = 1; i <= count; ++i) {
            VEXOrbinVudizaraLIVEAPI::ProductInfo product;
            product.productNo = 1000 + i; // the stand-in's products
            product.productName = QStringLiteral("Product %1").arg(i);
            product.represent = i == 3;
            products.append(product);
        }
        return products;
    };
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *products = dialog->productList();
        const auto path = VudizaraStandIn::path("/v1/vexil/vudizara-product/extras");
        // Counted before the first step and compared later, because opening the dialog may already
        // have made such requests.
        const qsizetype before = shopping.requestsTo(path).size();
        // Exactly one full page. This is the edge at which a wrong comparison would ask for a
        // second, empty page.
        products->setAllProducts(list(20), false);
        EXPECT_EQ(products->rows().size(), 20);
        QScrollBar *bar = dialog->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTest::qWait(300);
        EXPECT_EQ(shopping.requestsTo(path).size(), before) << "twenty products need no second page";

        products->setAllProducts(list(23), false);
        // Checked at once, without waiting: the rows are made from the given products and no
        // answer is needed for them.
        ASSERT_EQ(products->rows().size(), 20) << "the first page only";
        EXPECT_EQ(products->rows().first()->getProductNo(), 1003) << "the fixed product first";
        // The count covers all the products, 23, and not the 20 rows shown so far.
        EXPECT_EQ(products->getProductCount(VEXProductMain), 23);
        // The bar may still be at its end from the step before. Setting a Qt scroll bar to the
        // value it already has reports nothing, so it is moved away first.
        bar->setValue(0);
        QTest::qWait(50);
        bar->setValue(bar->maximum());
        ASSERT_TRUE(QTest::qWaitFor([&] { return products->rows().size() == 23; }, 10000)) << "the rest at the end";
        // The missing three rows were fetched, although the list already had their products.
        EXPECT_GT(shopping.requestsTo(path).size(), before);
    });
}

TEST_F(VudizaraDialog, ALaterPageThatFailsShowsTheFailurePageAndRetryStartsAgainAtTheFirst)
{
    // None of these is marked as fixed, so the order stays as given and 1001 is first again after
    // the Retry.
    QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> products;
    for (int i = 1; i <= 25; ++i) {
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1000 + i;
        products.append(product);
    }
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        list->setAllProducts(products, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 20; }, 10000));
        // The fetch has ended, so adding is possible again. The other half is checked further
        // down, where a fetch still runs.
        EXPECT_TRUE(list->addButton()->isEnabled()) << "the add buttons come back with the rows";
        // Counted after the first page has arrived, so the numbers below start with the second
        // page.
        const qsizetype before = shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-product/extras")).size();
        shopping.failNext("GET", "/v1/vexil/vudizara-product/extras", Reply::json(R"({"errorCode":"E"})", 500));
        QScrollBar *bar = dialog->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("noNet"); }, 10000))
            << "the failure page replaces the rows";
        // One more request: the failed page is not asked for again until the user presses Retry.
        EXPECT_EQ(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-product/extras")).size(), before + 1);
        // The page with the failure replaces only what is shown. The 25 products are still there
        // to be sent or saved.
        EXPECT_EQ(list->getProductCount(VEXProductMain), 25) << "the products stay";

        // While a fetch runs its overlay covers the visible part of the list below the separator.
        shopping.failNext("GET", "/v1/vexil/vudizara-product/extras",
                          Reply::json(R"({"errorCode":"E"})", 500).delayed(1500));
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        VEXLoadingView *overlay = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Direct children only, so that a loading view inside a row or another part of the
                // section is not taken for the overlay.
                overlay = list->findChild<VEXLoadingView *>(QString(), Qt::FindDirectChildrenOnly);
                return overlay && overlay->isVisible();
            },
            5000));
        QWidget *separator = list->findChild<QWidget *>(QStringLiteral("hline2"));
        ASSERT_NE(separator, nullptr);
        // The point below the separator's last line, in the list's coordinates. With the separator
        // at y 60 and 1 high, the overlay has to start at 61.
        EXPECT_EQ(overlay->y(), separator->mapTo(list, QPoint(0, separator->height())).y());
        // The list may be longer than the window. An overlay as tall as the list would put its
        // spinner outside the visible part.
        EXPECT_LE(overlay->height(), dialog->scrollArea()->viewport()->height());
        EXPECT_FALSE(list->addButton()->isEnabled()) << "no adding while the list is fetched";
        // Retry only fetches again: the count the failure hid stays hidden.
        auto *badge =
            list->findChild<VEXRazeInfoOrbinVudizaraRAZEProductCountBadge *>(QStringLiteral("productCountBadge"));
        ASSERT_NE(badge, nullptr);
        EXPECT_FALSE(badge->isVisible());
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-product-retry-fetching"));
        // The second refusal arrives after its delay of 1500 ms, and the failure page comes back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("noNet"); }, 10000));
        EXPECT_EQ(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-product/extras")).size(), before + 2)
            << "one fetch per Retry";
        // The two failures are used up, so this third request is answered with products.
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("products"); }, 10000));
        // The failure happened on the second page, yet Retry begins with the first. Going on from
        // the second would leave the list without its first 20.
        EXPECT_EQ(list->rows().size(), 20) << "Retry fetches the first page again";
        EXPECT_EQ(list->rows().first()->getProductNo(), 1001);
    });
}

TEST_F(VudizaraDialog, TheTitleAndStartRowsKeepTheirGapsAndAScheduleKeepsItsPictureIconUsable)
{
    shopping.setScheduleList({schedule(88, "Planned sale", 2 * 24 * 3600)});
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        choose(dialog, QStringLiteral("Planned sale"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->dateRow()->isVisible(); }, 5000));
        // The positions below are read to the pixel, so the layout must have settled after the
        // date row appeared.
        QTest::qWait(200);
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-start-row"));

        // Title: 30 above the row, the dual widget right after the 25 px spacer, 18 below.
        QWidget *title = dialog->findChild<QWidget *>(QStringLiteral("ovtTitleWidget"));
        QWidget *dual = dialog->findChild<QWidget *>(QStringLiteral("dualWidget"));
        auto *row = dialog->findChild<QLayout *>(QStringLiteral("horizontalLayout_3"));
        ASSERT_TRUE(title && dual && row);
        // Measured in the title widget's coordinates, so the position of the widget in the form
        // does not matter.
        EXPECT_EQ(dual->mapTo(title, QPoint(0, 0)).x(), 25);
        EXPECT_EQ(row->geometry().top(), 30);
        // QRect::bottom() is the last line inside the rectangle, so 1 is added to get its edge. A
        // row at 30 with a height of 40 has its bottom at 69, and the widget is 69 + 1 + 18 = 88
        // high.
        EXPECT_EQ(title->height(), row->geometry().bottom() + 1 + 18);

        // Start row: hour, colon and minute 4 apart, the colon centred; the AM/PM button 10 after them.
        const auto right = [](QWidget *w) { return w->geometry().right() + 1; };
        QLabel *colon = dialog->findChild<QLabel *>(QStringLiteral("colonLabel"));
        ASSERT_NE(colon, nullptr);
        EXPECT_EQ(colon->x() - right(dialog->hourButton()), 4);
        EXPECT_EQ(dialog->minuteButton()->x() - right(colon), 4);
        EXPECT_EQ(colon->alignment(), Qt::AlignCenter);
        EXPECT_EQ(dialog->apButton()->x() - right(dialog->minuteButton()), 10);
        // The same 10 lie between the date and the hour, which is also the spacing of the whole
        // row checked below.
        EXPECT_EQ(dialog->yearButton()->x() + dialog->yearButton()->width() + 10, dialog->hourButton()->x());
        auto *dateRow = dialog->findChild<QLayout *>(QStringLiteral("horizontalLayout_9"));
        ASSERT_NE(dateRow, nullptr);
        EXPECT_EQ(dateRow->spacing(), 10);

        // A schedule's picture button only stops showing its hover; its icon stays usable.
        EXPECT_TRUE(dialog->thumbnailButton()->property("ignoreHover").toBool());
        // Hover is turned off by a property and not by disabling the button, which would disable
        // its children too.
        QWidget *icon = dialog->thumbnailButton()->findChild<QWidget *>(QStringLiteral("icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isEnabled());
    });
}

TEST_F(VudizaraDialog, OkOnANewBroadcastKeepsANewlyChosenPictureAndDropsTheOldAddress)
{
    // An earlier broadcast left both a local picture and the address the service gave it. The
    // address belongs to that picture alone.
    VEXPlatformOrbinVudizaraRAZE::PrepareInfo earlier;
    earlier.standByImagePath = standBy;
    earlier.standByImage = services.server().baseUrl() + QStringLiteral("/vudizara-images/earlier.png");
    // Has to be set before the dialog opens, because the form is filled from it.
    platform->setPrepareInfo(earlier);
    const QString chosen = folder.filePath(QStringLiteral("chosen.png"));
    QImage picture(360, 640, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(chosen));
    const int result = open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        fillNewForm(dialog);
        // The helper has just set the same file as the earlier broadcast. This call changes it,
        // and that change is what makes the old address wrong.
        dialog->thumbnailButton()->setImagePath(chosen);
        QTest::qWait(100);
        ASSERT_TRUE(dialog->okButton()->isEnabled());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000));
    });
    // The dialog was accepted by its OK button; cancelling would have given 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(platform->getPrepareRazeInfo().standByImagePath, chosen) << "the picture chosen is kept";
    // With the old address kept, the service would go on showing the earlier picture although the
    // user had chosen another.
    EXPECT_TRUE(platform->getPrepareRazeInfo().standByImage.isEmpty())
        << "the earlier picture's address is not kept for the new one";
    // Opened a second time to show that the stored picture, and not just the field of the closed
    // dialog, has changed.
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        EXPECT_EQ(dialog->thumbnailButton()->getImagePath(), chosen) << "and shown when the dialog opens again";
    });
}

TEST_F(VudizaraDialog, PickedProductsKeepTheFixedFlagThePickerGivesThem)
{
    using Product = VEXOrbinVudizaraLIVEAPI::ProductInfo;
    // All products are main products here, as the list sorts them into its tabs by this type.
    const auto product = [](qint64 number, bool represent) {
        Product p;
        p.productNo = number;
        p.productName = QStringLiteral("Product %1").arg(number);
        p.represent = represent;
        p.setAttachmentType(VEXProductMain);
        return p;
    };
    // The runner takes the place of the modal picker, so the test decides exactly what comes back,
    // including flags that would be hard to produce by clicking.
    VEXRazeInfoOrbinVudizaraRAZEProductList::setPickerRunner([&](VEXPlatformOrbinVudizaraRAZE *, VEXProductType,
                                                                 const QList<Product> &, const QList<Product> &, bool,
                                                                 bool, QWidget *) -> std::optional<QList<Product>> {
        // The fixed product picked earlier, an unfixed one, and one the picker returns fixed.
        return QList<Product>{product(1001, true), product(1002, false), product(1003, true)};
    });
    // Without a runner the list opens the picker itself, as the other cases expect.
    const auto restore = qScopeGuard([] { VEXRazeInfoOrbinVudizaraRAZEProductList::setPickerRunner({}); });
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        // The list begins with one fixed product, which the picker's answer contains again. It
        // must appear once, so three rows are expected and not four.
        list->setAllProducts({product(1001, true)}, false);
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 3; }, 10000));
        // Kept by number, so this test says nothing about the order of the rows.
        QMap<qint64, bool> represent;
        for (const Product &p : list->getProduct(VEXProductMain))
            represent.insert(p.productNo, p.represent);
        // Two products may be fixed at once: the flag of 1003 is taken over and does not remove
        // that of 1001.
        EXPECT_EQ(represent, (QMap<qint64, bool>{{1001, true}, {1002, false}, {1003, true}}));
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-picked-represent"));
    });
}

namespace {

// Gives false, zero, a null pointer or an empty object, depending on the result type. A function
// without a result gets its own branch, because there is no value of type void to build.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// The main program's table: neutral answers.
struct NeutralTable : vex_frontend_callbacks
{
// The callback lists call the given macro once per entry, so each entry becomes one method here. A
// callback added to a list is answered without a change in this struct, and the override keyword
// makes the compiler check its signature.
#define OFFLINE_RIR_SLOT(kind, result, name, parameters, arguments)                                                    \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    // Expands the first list. The macro is removed right after it, since the second list passes
    // one more argument for each entry and needs a macro of its own.
    RIR_FRONTEND_CALLBACK_LIST(OFFLINE_RIR_SLOT)
#undef OFFLINE_RIR_SLOT
#define OFFLINE_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                         \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(OFFLINE_VEX_SLOT)
#undef OFFLINE_VEX_SLOT
};

// Installed while it lives, with the network state the test sets.
struct Offline : NeutralTable
{
    // Sets the program's one table of callbacks. While the object lives, all the other callbacks
    // get neutral answers too, so the tests keep it only for the clicks that need it.
    Offline() { vex_frontend_set_callbacks_internal(this); }
    // Takes the table away again, since it would otherwise point to an object that is gone.
    ~Offline() override { vex_frontend_set_callbacks_internal(nullptr); }
    bool vex_get_network_state() override { return online; }
    // Offline from the start, without any further call. A test sets it to true to bring the
    // network back.
    bool online = false;
};

} // namespace

TEST_F(VudizaraDialog, RetryOnAListWithoutProductsShowsTheEmptyPageAndSearchesNothing)
{
    VEXOrbinVudizaraLIVEAPI::ProductInfo product;
    product.productNo = 1001;
    product.represent = true;
    product.setAttachmentType(VEXProductMain);
    const auto path = VudizaraStandIn::path("/v1/vexil/vudizara-product/extras");
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        // Set without a fetch, so that no request of the main list is under way while the network
        // state is changed.
        list->setAllProducts({product}, false);
        // An optional, so that the table can be put in and taken out in the middle of the step and
        // not only at the end of a scope.
        std::optional<Offline> network;
        network.emplace();
        // The other tab has no products: offline it shows the no-network page with Retry.
        QTest::mouseClick(list->tabButton(VEXProductSub), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("noNet"); }, 5000));
        // The network is back before Retry is pressed. Still offline, the list would have no
        // reason to leave its no-network page.
        network->online = true;
        // Counted just before Retry, so requests made earlier do not matter.
        const qsizetype before = shopping.requestsTo(path).size();
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        // The click has been handled when it returns, so the table is not needed for the rest of
        // the test.
        network.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("noProduct"); }, 5000))
            << list->currentPage().toStdString();
        QTest::qWait(300);
        // A search without any product numbers would be a useless request, so an empty tab goes
        // straight to its empty page.
        EXPECT_EQ(shopping.requestsTo(path).size(), before) << "nothing to search for";
        EXPECT_TRUE(list->addButton()->isEnabled());
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-retry-empty"));
    });
}

TEST_F(VudizaraDialog, GoingOfflineWhileAFetchRunsLeavesRetryUncoveredAndTheLateAnswerChangesNothing)
{
    QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> products;
    // 1001 and 1002 are main products, 1003 and 1004 belong to the other tab. Both tabs have two
    // rows, so the number of the first row is what tells them apart.
    for (int i = 1; i <= 4; ++i) {
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1000 + i;
        product.setAttachmentType(i <= 2 ? VEXProductMain : VEXProductSub);
        products.append(product);
    }
    const auto path = VudizaraStandIn::path("/v1/vexil/vudizara-product/extras");
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        // Looks the overlay up on each call, since the list may make a new one for a fetch or
        // delete the old one.
        const auto overlayShown = [list] {
            auto *overlay = list->findChild<VEXLoadingView *>(QString(), Qt::FindDirectChildrenOnly);
            return overlay && overlay->isVisible();
        };
        // The main list's fetch answers late; meanwhile the network goes and the user picks the other tab.
        const qsizetype before = shopping.requestsTo(path).size();
        shopping.failNext("GET", "/v1/vexil/vudizara-product/extras",
                          Reply::json(R"({"errorCode":"E"})", 500).delayed(1500));
        list->setAllProducts(products, true);
        ASSERT_TRUE(QTest::qWaitFor(overlayShown, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shopping.requestsTo(path).size() == before + 1; }, 5000));
        std::optional<Offline> network;
        network.emplace();
        QTest::mouseClick(list->tabButton(VEXProductSub), Qt::LeftButton);
        // Checked without waiting: the tab click itself asks for the network state and shows the
        // page.
        ASSERT_EQ(list->currentPage(), QStringLiteral("noNet"));
        EXPECT_FALSE(overlayShown()) << "no spinner over the page that waits for Retry";
        QPushButton *retry = list->retryButton();
        ASSERT_TRUE(retry->isVisible());
        // childAt() gives the topmost child at that point. An overlay that was still there, even a
        // transparent one, would be returned in place of the button.
        EXPECT_EQ(list->childAt(retry->mapTo(list, retry->rect().center())), retry) << "nothing covers Retry";
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-offline-while-fetching"));

        network->online = true;
        QTest::mouseClick(retry, Qt::LeftButton);
        network.reset();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list->currentPage() == QLatin1String("products") && list->rows().size() == 2; }, 10000));
        EXPECT_EQ(list->rows().first()->getProductNo(), 1003) << "the sub list's products";
        // The main list's late failure belongs to a dropped fetch: the rows stay.
        QTest::qWait(1800);
        // If the late refusal were taken for the current fetch, the list would be on its failure
        // page now.
        EXPECT_EQ(list->currentPage(), QStringLiteral("products"));
        EXPECT_EQ(list->rows().size(), 2);
    });
}

TEST_F(VudizaraDialog, AScheduleShowsItsStartInThePickerRowAndAStartPickedThereReachesTheService)
{
    shopping.makeProducts(3);
    const qint64 day = 24 * 3600;
    // Starts from a plain schedule and adds the picture and the product. With both given by the
    // service, OK can be enabled without a change by the user.
    QJsonObject planned = schedule(88, "Planned sale", 2 * day);
    planned.insert("standByImage", services.server().baseUrl() + QStringLiteral("/vudizara-images/planned.png"));
    planned.insert("vudizaraProducts", QJsonArray{QJsonObject{{"productNo", 1001},
                                                              {"key", "key-1001"},
                                                              {"represent", true},
                                                              {"attachmentType", "MAIN"},
                                                              {"attachable", true}}});
    shopping.setScheduleList({planned});
    Alerts alerts;
    const QDate today = QDate::currentDate();
    const QDate target = today.addDays(3);
    // Collects the days the calendar reports, so that a refused click can be told from one that
    // was accepted.
    QList<QDate> picked;
    const int result = open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        choose(dialog, QStringLiteral("Planned sale"));
        VEXVudizaraCalenderCombox *year = dialog->yearButton();
        // The row can be visible before its texts are set, so the wait asks for both.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->dateRow()->isVisible() && !year->text().isEmpty(); }, 5000));
        QDate start;
        QString dateText, hour, minute, ap;
        // Splits the schedule's time stamp into the parts the row shows. The expected texts come
        // from the same function as the program's, so the test holds in whatever time zone it
        // runs.
        VEXOrbinVudizaraLIVEAPI::getOrbinVudizaraDateFormat(platform->getSelectedScheduleInfo("88").timeStamp, start,
                                                            dateText, hour, minute, ap);
        EXPECT_EQ(year->text(), dateText);
        EXPECT_EQ(year->date(), start);
        EXPECT_EQ(dialog->hourButton()->text(), hour);
        EXPECT_EQ(dialog->minuteButton()->text(), minute);
        EXPECT_EQ(dialog->apButton()->text(), ap);
        VEXVudizaraCalenderCombox *buttons[] = {year, dialog->hourButton(), dialog->minuteButton(), dialog->apButton()};
        for (VEXVudizaraCalenderCombox *button : buttons)
            EXPECT_FALSE(button->isEnabled()) << "a schedule's start is shown, not edited";
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 10000));
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-schedule-start"));

        // The row only displays; enabled here so the picker's path into the form is driven by the mouse.
        for (VEXVudizaraCalenderCombox *button : buttons)
            button->setEnabled(true);
        // A second receiver next to the dialog's own. It records the day without changing what the
        // form does with it.
        QObject::connect(year, &VEXVudizaraCalenderCombox::clickDate, year, [&](const QDate &d) { picked << d; });
        QTest::mouseClick(year, Qt::LeftButton);
        VEXVudizaraCalenderWidget *calendar = year->menu()->calender();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 3000));
        EXPECT_EQ(calendar->monthShown(), start.month()) << "opens on the schedule's month";
        // Back to the bound's month: a day 15 days back cannot be picked.
        while (calendar->previousMonthButton()->isEnabled())
            QTest::mouseClick(calendar->previousMonthButton(), Qt::LeftButton);
        // The click helper reports whether the grid had a cell for that day. On some dates the day
        // is in a month that is not shown, and then there is nothing to wait for.
        if (vudizara_test::clickCell(calendar, today.addDays(-15)))
            QTest::qWait(150);
        EXPECT_TRUE(picked.isEmpty());
        EXPECT_TRUE(calendar->isVisible());
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-calendar-bound"));
        // The day three days ahead can lie in another month than the one shown now, which is the
        // bound's month.
        ASSERT_TRUE(vudizara_test::pickDay(calendar, target));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picked.isEmpty(); }, 3000));
        QString targetText;
        // The form must show the text the program itself makes for midnight of the chosen day.
        VEXOrbinVudizaraLIVEAPI::getOrbinVudizaraDateFormat(QDateTime(target, QTime(0, 0)).toSecsSinceEpoch(),
                                                            targetText);
        EXPECT_EQ(year->text(), targetText);
        EXPECT_EQ(year->date(), target);

        const struct
        {
            VEXVudizaraCalenderCombox *button;
            QString text;
        } times[] = {{dialog->hourButton(), "09"}, {dialog->minuteButton(), "30"}, {dialog->apButton(), "PM"}};
        // The hour, the minute and the half of the day are chosen one after the other: 09, 30 and
        // PM make 21:30.
        for (const auto &t : times) {
            QTest::mouseClick(t.button, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return t.button->menu()->isVisible(); }, 3000));
            ASSERT_TRUE(vudizara_test::clickListItem(t.button->menu()->listWidget(), t.text)) << t.text.toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return t.button->text() == t.text; }, 3000)) << t.text.toStdString();
            EXPECT_FALSE(t.button->isChecked());
        }
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-schedule-picked"));
        ASSERT_TRUE(dialog->okButton()->isEnabled());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000))
            << alerts.texts.join('|').toStdString();
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The path contains the schedule's id, so the update went to the schedule that was chosen.
    const QList<RecordedRequest> updates = shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/88/meta"));
    ASSERT_EQ(updates.size(), 1);
    // The chosen time is local and is sent at UTC+9. On a machine at UTC, 21:30 on the 4th is sent
    // as 06:30 on the 5th. Unlike in the schedule list, the text sent has milliseconds.
    const QString expected = QDateTime(target, QTime(21, 30))
                                 .toTimeZone(QTimeZone(32400))
                                 .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    EXPECT_EQ(QJsonDocument::fromJson(updates.first().body).object().value("expectedStartDate").toString(), expected);
    EXPECT_EQ(platform->getPrepareRazeInfo().startDate, target);
    EXPECT_EQ(platform->getPrepareRazeInfo().startHour, QStringLiteral("09"));
    EXPECT_EQ(platform->getPrepareRazeInfo().startMinute, QStringLiteral("30"));
    // The row number in the AM/PM list: AM is 0, PM is 1.
    EXPECT_EQ(platform->getPrepareRazeInfo().apIndex, 1);
}

TEST_F(VudizaraDialog, ARegulatedProductOfTheServersPolicyAddedInThePickerAsksForTheVoluntaryReview)
{
    // The product server's policy library names the regulated category and the page that lists them.
    const QString reviewPage = services.server().baseUrl() + QStringLiteral("/policy/review.html");
    services.server().route("GET", "/policy/review.html", Reply::text("<html>review</html>"));
    // The three addresses of the terms are repeated as they are. SetUp stored the user's agreement
    // together with these addresses, and with others the terms would be asked for again.
    const QJsonObject shoppingPolicy{
        {"serviceTermsOfUse", VEXSyncServerManager::instance()->getOrbinVudizaraTermOfUse()},
        {"operationPolicy", VEXSyncServerManager::instance()->getOrbinVudizaraOperationPolicy()},
        {"serviceNotes", VEXSyncServerManager::instance()->getOrbinVudizaraNotes()},
        {"noticeOnAutomaticExtractionOfProductSections", QJsonObject{{"US", reviewPage}}},
        {"voluntaryReviewProducts", QJsonObject{{"US", reviewPage}}},
        {"category", QJsonArray{QJsonObject{{"categoryId", "777"}, {"categoryName", "Liquor>Wine"}}}}};
    QString error;
    ASSERT_TRUE(vex::test::offerPolicyFiles(
        services,
        {{"Policy_Platform.json", vex::test::policyFile({{"version", 20}, {"orbinshopping", shoppingPolicy}})}}, 20,
        &error))
        << error.toStdString();
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    // The new policy reaches a single object used by the whole program and a folder on disk. Both
    // are cleared, also after an early end, so the other tests do not meet the regulated category.
    const auto restore = qScopeGuard([sync] {
        vex::rsm::cleanup();
        QDir(VEXSyncServerManager::userPolicyFolder()).removeRecursively();
        sync->resetParsedValues();
    });
    vex::rsm::startup();
    // Made before the download starts, so that its signal cannot be missed.
    QSignalSpy synced(sync, &VEXSyncServerManager::libraryUpdateDone);
    vex::rsm::downloadAll({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return synced.count() >= 1; }, 30000));
    // These two show that the policy in use is the one offered here. Without them, the case that
    // asks nothing could pass with a policy that has no category at all.
    ASSERT_EQ(sync->getProductCategoryJsonArray().size(), 1);
    ASSERT_EQ(sync->getVoluntaryReviewProducts(), reviewPage);

    QJsonArray catalogue;
    // The category is a path of ids. The wine's path, 500 and then 777, contains the regulated
    // 777; the hat's path, 100 and then 200, does not.
    const auto product = [](int number, const QString &name, const QString &categoryId, const QString &category) {
        return QJsonObject{{"productNo", number},
                           {"productName", name},
                           {"productEndUrl", QStringLiteral("https://store.example.test/products/%1").arg(number)},
                           {"image", ""},
                           {"mallName", "Vexil Store"},
                           {"productStatus", "SALE"},
                           {"salePrice", 19900},
                           {"channelNo", 501},
                           {"key", QStringLiteral("key-%1").arg(number)},
                           {"attachable", true},
                           {"isMinorPurchasable", true},
                           {"wholeCategoryId", categoryId},
                           {"wholeCategoryName", category}};
    };
    catalogue.append(product(1001, "Red hat", "100>200", "Fashion>Hats"));
    catalogue.append(product(1002, "Red wine", "500>777", "Liquor>Wine"));
    shopping.setProducts(catalogue);

    // The hat is added without a question. The wine brings up the notice once: agreeing keeps it,
    // declining leaves the list empty.
    const struct
    {
        qint64 chosen;
        bool agree;
        int asked;
        QList<qint64> kept;
    } cases[] = {
        {1001, true, 0, {1001}},
        {1002, true, 1, {1002}},
        {1002, false, 1, {}},
    };
    // One answerer for every voluntary-review notice, counting them.
    int asked = 0;
    bool agree = true;
    // The timer can fire again while the answered notice is still closing, and this keeps it from
    // being counted twice. A QPointer becomes null with its object, so a later notice at the same
    // address is not mistaken for the old one.
    QPointer<QWidget> answered;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        // The active modal window can also be the dialog or the picker. The cast gives null for
        // those, and they are left alone.
        auto *notice = qobject_cast<VEXVudizaraRhythmicity *>(QApplication::activeModalWidget());
        if (!notice || notice == answered)
            return;
        answered = notice;
        ++asked;
        vex::test::saveScreenshot(notice, QStringLiteral("vudizara-dialog-voluntary-review"));
        (agree ? notice->agreeButton() : notice->declineButton())->click();
    });
    answerer.start(50);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.chosen << (c.agree ? " agreed" : " declined"));
        // Both are set before the dialog opens, since the timer is already running and uses them
        // as soon as a notice appears.
        asked = 0;
        agree = c.agree;
        vex::test::answerNextModal<VEXOrbinVudizaraRAZEProductDialogView>(
            [&](VEXOrbinVudizaraRAZEProductDialogView *picker) {
                picker->tabButton(VEXOrbinVudizaraRAZEProductDialogView::StoreTab)->click();
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return picker->rows(VEXOrbinVudizaraRAZEProductDialogView::StoreTab).size() == 2; }, 10000));
                for (VEXOrbinVudizaraRAZEProductItemView *row :
                     picker->rows(VEXOrbinVudizaraRAZEProductDialogView::StoreTab))
                    if (row->getProductNo() == c.chosen)
                        row->addRemoveButton->click();
                QTest::mouseClick(picker->okButton(), Qt::LeftButton);
                QTest::qWait(200);
                // After a declined notice the picker may still be open. It is closed here, as the
                // click on the add button could not return otherwise.
                if (picker->isVisible())
                    picker->reject();
            });
        open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
            VEXRazeInfoOrbinVudizaraRAZEProductList *products = dialog->productList();
            QTest::mouseClick(products->addButton(), Qt::LeftButton);
            QTest::qWait(300);
            QList<qint64> kept;
            for (const VEXOrbinVudizaraLIVEAPI::ProductInfo &info : products->getProduct(VEXProductMain))
                kept << info.productNo;
            EXPECT_EQ(kept, c.kept);
        });
        // Checked after the dialog has closed, so a notice that came late would be counted too.
        EXPECT_EQ(asked, c.asked);
    }
}

namespace {

// A schedule with a stand-by image on the stand-in and one main product.
QJsonObject scheduleWithProduct(int id, const QString &title, qint64 startsInSeconds, const QString &imageBase)
{
    QJsonObject planned = schedule(id, title, startsInSeconds);
    // Without a base address the entry has no picture member at all, which is how a test gets a
    // schedule without a picture.
    if (!imageBase.isEmpty())
        planned.insert("standByImage", imageBase + QStringLiteral("/vudizara-images/schedule-%1.png").arg(id));
    planned.insert("vudizaraProducts", QJsonArray{QJsonObject{{"productNo", 1001},
                                                              {"key", "key-1001"},
                                                              {"represent", true},
                                                              {"attachmentType", "MAIN"},
                                                              {"attachable", true}}});
    return planned;
}

// The text the program would show for the key. With no translation loaded this is the key itself,
// so the comparisons hold with and without the language files.
QString text(const char *key)
{
    const QString translated = vex_translate_qstr(key);
    return translated.isEmpty() ? QString::fromUtf8(key) : translated;
}

} // namespace

TEST_F(VudizaraDialog, LeavingAnEditedScheduleAsksFirstAndNoDropsTheEditsWhileYesKeepsThemChecked)
{
    shopping.makeProducts(3);
    const qint64 day = 24 * 3600;
    const QString base = services.server().baseUrl();
    shopping.setScheduleList(
        {scheduleWithProduct(1, "First sale", 2 * day, base), scheduleWithProduct(2, "Second sale", 3 * day, base)});
    const QString switchTip = text("orbinshopping.liveinfo.schedule.switch.tip");
    // Counts only the alerts that contain the question about the switch, so another alert shown
    // meanwhile does not disturb the numbers.
    const auto asked = [&switchTip](const QStringList &texts) {
        return int(std::count_if(texts.cbegin(), texts.cend(),
                                 [&switchTip](const QString &shown) { return shown.contains(switchTip); }));
    };
    // No throws the new picture away, so nothing is uploaded. Yes takes the edits over first,
    // which uploads the picture once.
    const struct
    {
        QDialogButtonBox::StandardButton answer;
        int uploads;
    } cases[] = {{QDialogButtonBox::No, 0}, {QDialogButtonBox::Yes, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer == QDialogButtonBox::Yes ? "yes" : "no");
        // Made anew in each round with that round's answer. The one before has already been
        // destroyed and its hook removed when this one sets its own.
        Alerts alerts(c.answer);
        const qsizetype uploadsBefore = shopping.requestsTo("/fotix-upload/").size();
        open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
            choose(dialog, QStringLiteral("First sale"));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("First sale"); }, 5000));
            // OK becomes enabled once the schedule's picture and product are loaded. A switch
            // before that could take the loading itself for an edit.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 10000));
            // Kept to show later that the second schedule does not go on with the first one's
            // picture.
            const QString loadedImage = dialog->thumbnailButton()->getImagePath();
            // Unchanged: the switch asks nothing.
            choose(dialog, QStringLiteral("Second sale"));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Second sale"); }, 5000));
            // Loading a schedule fills the same fields an edit would change, but it must not count
            // as an edit.
            EXPECT_EQ(asked(alerts.texts), 0);
            // Goes back to the first schedule, whose picture is then changed, so that the next
            // switch leaves an edited form.
            choose(dialog, QStringLiteral("First sale"));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("First sale"); }, 5000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 10000));

            // A new stand-by picture (what the image button hands over once the user picked one).
            dialog->thumbnailButton()->setImagePath(standBy);
            choose(dialog, QStringLiteral("Second sale"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return asked(alerts.texts) == 1; }, 5000));
            // Both answers end on the second schedule: No does not mean staying. They differ in
            // what happens to the edits before the switch.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Second sale"); }, 10000))
                << alerts.texts.join('|').toStdString();
            EXPECT_NE(dialog->thumbnailButton()->getImagePath(), standBy) << "the second schedule's own picture";
            EXPECT_NE(dialog->thumbnailButton()->getImagePath(), loadedImage);
            vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-switched"));
        });
        // Two switches without an edit and one with an edit were made, and just the last one
        // asked.
        EXPECT_EQ(asked(alerts.texts), 1);
        EXPECT_EQ(shopping.requestsTo("/fotix-upload/").size() - uploadsBefore, c.uploads)
            << "Yes checks the form and uploads the new picture first";
        EXPECT_TRUE(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/1/meta")).isEmpty())
            << "no schedule update on a switch";
    }
}

TEST_F(VudizaraDialog, ASwitchTakesTheProductsOfTheBroadcastRecordAndAScheduleWithoutPictureSaysSo)
{
    shopping.makeProducts(3);
    const qint64 day = 24 * 3600;
    // The same schedule in the form in which its own record will give it: product 1001 and no
    // picture.
    QJsonObject bare = scheduleWithProduct(5, "No picture", 2 * day, QString());
    // The list names another product than the broadcast record.
    QJsonObject listed = bare;
    listed.insert("vudizaraProducts",
                  QJsonArray{QJsonObject{{"productNo", 1003}, {"key", "key-1003"}, {"attachmentType", "MAIN"}}});
    shopping.setScheduleList({listed});
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        // The record answers for the schedule's id: the stand-in reads the listed one, so change it after listing.
        VEXScheduleCombox *box = dialog->scheduleBox();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->entries().size() == 1 && box->menu()->isVisible(); }, 10000));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return dialog->entries().front().title == QLatin1String("No picture"); }, 10000));
        // Changed once the list has been shown. The click below then reads the record, which names
        // 1001, while the drop-down was filled from the entry with 1003.
        shopping.setScheduleList({bare});
        QListWidget *list = box->listWidget();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("No picture"); }, 5000));
        QList<qint64> numbers;
        for (const VEXOrbinVudizaraLIVEAPI::ProductInfo &product : dialog->productList()->getAllProducts())
            numbers << product.productNo;
        EXPECT_EQ(numbers, QList<qint64>{1001}) << "the broadcast record's products";
        // The toast is checked for being there first, as its text is read from it on the next
        // line.
        ASSERT_NE(dialog->toast(), nullptr);
        EXPECT_EQ(dialog->toast()->text(), text("orbinshopping.liveinfo.load.thumbnail.failed"));
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "no picture yet";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-no-picture"));
    });
    // The record was really asked for, so the product did not come from the list by chance.
    EXPECT_FALSE(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/5")).isEmpty());
}

TEST_F(VudizaraDialog, AtOpeningTheScheduleIsReadAgainAndOneTheServiceRemovedBecomesNew)
{
    shopping.makeProducts(3);
    const qint64 day = 24 * 3600;
    shopping.setScheduleList({scheduleWithProduct(7, "Kept sale", 2 * day, services.server().baseUrl())});
    // The first opening chooses the schedule and keeps it with OK.
    const int first = open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        choose(dialog, QStringLiteral("Kept sale"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 10000));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000));
    });
    ASSERT_EQ(first, int(QDialog::Accepted));
    ASSERT_EQ(platform->getPrepareRazeInfo().scheduleId, QStringLiteral("7"));

    // The order matters: the second case takes the schedule away from the service for good, so the
    // case in which it is still listed has to come first.
    const struct
    {
        bool listed;
        bool staysScheduled;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.listed ? "still listed" : "removed");
        if (!c.listed)
            shopping.setScheduleList({});
        // Both counts already include the first opening and the case before, so the waits below
        // look for more than these.
        const qsizetype lists =
            shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/my/before-onairs")).size();
        const qsizetype reads = shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/7")).size();
        open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
            // No button is pressed in this step: opening the dialog is enough to make it ask for
            // the list.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/my/before-onairs")).size() >
                           lists;
                },
                10000))
                << "the schedules are listed again at opening";
            // A schedule that is still listed is followed by a read of its record. For the removed
            // one, the list alone is enough to decide.
            if (c.staysScheduled) {
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/7")).size() > reads; },
                    10000))
                    << "and the broadcast record read";
                // The product comes with the record, so its count shows that the answer has been
                // used and not merely received.
                ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->productList()->getProductCount() == 1; }, 10000));
                EXPECT_FALSE(dialog->titleEdit()->isEnabled());
                EXPECT_TRUE(dialog->dateRow()->isVisible());
            } else {
                ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->isEnabled(); }, 10000))
                    << "the removed schedule turned into a new broadcast";
                EXPECT_FALSE(dialog->dateRow()->isVisible());
                EXPECT_TRUE(dialog->prepareInfo().isNowLiving);
                vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-schedule-removed"));
            }
        });
    }
    // The last opening was ended with Cancel, and the platform still has a new broadcast: the
    // change was stored at once and did not wait for OK.
    EXPECT_TRUE(platform->getPrepareRazeInfo().isNowLiving);
}

TEST_F(VudizaraDialog, AScheduleListTheServiceRefusesShowsItsAlertAndTheDropDownKeepsItsLoadingEntry)
{
    Alerts alerts;
    // Queued before the dialog opens, so it is the first listing that is refused.
    shopping.failNext("GET", "/v1/vexil/broadcast/my/before-onairs",
                      Reply::json(R"({"errorCode":"SL1","errorMessage":"list refused"})", 400));
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        // choose() cannot be used, because it waits for an entry with a title and none will come.
        QTest::mouseClick(dialog->scheduleBox(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 10000)) << "the list failure is told";
        QTest::qWait(200);
        // One entry: the refused listing neither empties the drop-down nor puts a schedule into
        // it.
        ASSERT_EQ(dialog->entries().size(), 1u);
        EXPECT_EQ(dialog->entries().front().type, VEXScheItemLoading);
        EXPECT_EQ(dialog->entries().front().title, text("RazeInfo.raze.loading.scheduled"));
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-list-failed"));
    });
    ASSERT_FALSE(alerts.texts.isEmpty());
    const QString joined = alerts.texts.join('|');
    // Any one of the three texts is enough, so the test does not fix which of them the alert
    // shows.
    EXPECT_TRUE(joined.contains(QStringLiteral("SL1")) || joined.contains(QStringLiteral("list refused")) ||
                joined.contains(QStringLiteral("30016")))
        << joined.toStdString();
}

namespace {

// Takes the addresses the program opens in the system browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        // Qt calls the handler by the name of its method. The method therefore has to be a slot of
        // a class with Q_OBJECT, and that needs the moc file included at the end.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlSink() override
    {
        // Qt would otherwise go on calling an object that no longer exists, and the other tests
        // would lose the normal handling of addresses.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The help layout of a title row: a title Qt wraps to several lines puts the
// icon and the choices at its top.
void expectHelpLayout(QLabel *label, const char *iconLayout, const char *radioFrameLayout, const char *radioRow,
                      bool newBroadcast)
{
    // The layouts are looked up by name in the label's window, so the label must already be part
    // of the dialog.
    QWidget *dialog = label->window();
    auto *icons = dialog->findChild<QBoxLayout *>(QLatin1String(iconLayout));
    auto *frame = dialog->findChild<QBoxLayout *>(QLatin1String(radioFrameLayout));
    auto *radios = dialog->findChild<QBoxLayout *>(QLatin1String(radioRow));
    ASSERT_TRUE(icons && frame && radios) << iconLayout;
    // More than one and a half lines means wrapped. With a line spacing of 20 the limit is 30: one
    // line of about 20 stays below it, two lines of about 40 are above. A schedule has no help
    // icons, so its rows keep the plain layout whatever the title's height.
    const bool wrapped =
        newBroadcast && label->heightForWidth(label->width()) > QFontMetrics(label->font()).lineSpacing() * 3 / 2;
    // The third item takes the free space of a wrapped row and so pushes what is above it to the
    // top.
    EXPECT_EQ(icons->stretch(2), wrapped ? 1 : 0) << iconLayout;
    EXPECT_EQ(frame->stretch(2), wrapped ? 1 : 0) << radioFrameLayout;
    EXPECT_EQ(radios->contentsMargins().top(), wrapped ? 3 : 0) << radioRow;
}

} // namespace

TEST_F(VudizaraDialog, TheFormHasItsHelpIconsItsLinkAndManageButtonsAndTheFixedCountOfASchedule)
{
    shopping.makeProducts(3);
    const qint64 day = 24 * 3600;
    const QString base = services.server().baseUrl();
    // The second schedule has a picture but no products, which the last part of the test needs.
    QJsonObject empty = schedule(10, "Empty sale", 3 * day);
    empty.insert("standByImage", base + QStringLiteral("/vudizara-images/empty.png"));
    shopping.setScheduleList({scheduleWithProduct(9, "Guide sale", 2 * day, base), empty});
    // Set up before the dialog, so that the manage button does not start a real browser.
    UrlSink urls;
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->thumbnailButton()->size(), QSize(130, 173));
        // The mask buttons' icons sit nearer the edge in this narrow picker than elsewhere.
        const QString lang = dialog->thumbnailButton()->property("lang").toString();
        // The margin below depends on the language, and only these two have a known value. Another
        // language stops the step here and is not compared with a wrong number.
        ASSERT_TRUE(lang == QLatin1String("en-US") || lang == QLatin1String("ko-KR")) << lang.toStdString();
        for (const char *name : {"takeButton", "selectButton"}) {
            SCOPED_TRACE(name);
            auto *button = dialog->thumbnailButton()->findChild<QPushButton *>(QLatin1String(name));
            ASSERT_NE(button, nullptr);
            auto *icon = button->findChild<QLabel *>(QStringLiteral("icon"));
            ASSERT_NE(icon, nullptr);
            // The margin comes from the style sheet, which Qt applies to a widget when it is first
            // polished. Reading it before that could give the unstyled value.
            icon->ensurePolished();
            EXPECT_EQ(icon->contentsRect().left(), lang == QLatin1String("en-US") ? 10 : 16);
        }
        EXPECT_TRUE(dialog->searchIcon()->isVisible());
        EXPECT_TRUE(dialog->notifyIcon()->isVisible());
        // The qt tag makes the tool tip rich text, and Qt wraps rich text in tool tips by itself.
        // The shorter tip below is plain.
        EXPECT_EQ(dialog->searchIcon()->toolTip(),
                  QStringLiteral("<qt>%1</qt>").arg(text("orbinshopping.liveinfo.search.hover.tip")));
        EXPECT_EQ(dialog->notifyIcon()->toolTip(), text("orbinshopping.liveinfo.notify.tooltip"));
        expectHelpLayout(dialog->notifyTitleLabel(), "verticalLayout_4", "verticalLayout_5", "horizontalLayout_11",
                         true);
        expectHelpLayout(dialog->searchTitleLabel(), "verticalLayout_6", "verticalLayout_7", "horizontalLayout_13",
                         true);
        // A class template cannot have Qt's own type information, so this is a dynamic_cast and
        // not a qobject_cast.
        EXPECT_NE(dynamic_cast<PressRestoreButton<QPushButton> *>(dialog->linkButton()), nullptr);
        // Both edits show their placeholder in grey, also once disabled or behind another window.
        for (QLineEdit *edit :
             {static_cast<QLineEdit *>(dialog->titleEdit()), static_cast<QLineEdit *>(dialog->summaryEdit())}) {
            // A palette has separate colours for the active, inactive and disabled state. A colour
            // set for one of them would change when the window loses the focus.
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                EXPECT_EQ(edit->palette().color(group, QPalette::PlaceholderText), QColor(0x66, 0x66, 0x66))
                    << edit->objectName().toStdString() << " group " << int(group);
        }
        // The placeholder shows only in an empty field, so the summary is cleared for the picture.
        dialog->summaryEdit()->clear();
        QTest::qWait(100);
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-placeholders"));
        QWidget *line = dialog->findChild<QWidget *>(QStringLiteral("lineView"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->size(), QSize(1, 14)) << "1 by 12 below its top margin of 2";
        auto *manage = dialog->findChild<GuideButton *>(QStringLiteral("manageButton"));
        ASSERT_NE(manage, nullptr);
        EXPECT_TRUE(manage->property("showHandCursor").toBool());
        QTest::mouseClick(manage, Qt::LeftButton, {}, manage->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !urls.opened.isEmpty(); }, 3000)) << "the service's page";
        // The address comes from the program's own table, so the test follows if the table
        // changes.
        EXPECT_EQ(urls.opened.first(), QUrl(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_LOGIN_ACT));
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-help-icons"));

        // A schedule: no help icons, the link copied with a toast, the fixed count in the guide.
        choose(dialog, QStringLiteral("Guide sale"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Guide sale"); }, 5000));
        EXPECT_FALSE(dialog->searchIcon()->isVisible());
        EXPECT_FALSE(dialog->notifyIcon()->isVisible());
        expectHelpLayout(dialog->notifyTitleLabel(), "verticalLayout_4", "verticalLayout_5", "horizontalLayout_11",
                         false);
        ASSERT_TRUE(dialog->linkButton()->isVisible());
        QTest::mouseClick(dialog->linkButton(), Qt::LeftButton);
        // The link ends in 9, the id of the schedule just chosen.
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://shopping.example.test/lives/9"));
        ASSERT_NE(dialog->toast(), nullptr);
        EXPECT_EQ(dialog->toast()->text(), text("orbinshopping.copy.url.tooltip"));
        VEXRazeInfoOrbinVudizaraRAZEProductList *products = dialog->productList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return products->currentPage() == QLatin1String("products"); }, 10000));
        const QString guide = text("OrbinVudizaraRaze.RazeInfo.Schedule.Fixed.Product.Guide");
        // The guide has a place for the number of fixed products, 1 here. With no translation
        // loaded, the text is the key and has no such place, so it is compared as it is.
        EXPECT_EQ(products->fixGuideText()->text(), guide.contains("%1") ? guide.arg(1) : guide);
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-schedule-guide"));

        // A reservation without products points to the service; it adds nothing here.
        choose(dialog, QStringLiteral("Empty sale"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Empty sale"); }, 5000));
        // The page follows the fetched record and can change later than the title, so it has its
        // own wait.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return products->currentPage() == QLatin1String("scheduleNoProduct"); }, 10000));
        EXPECT_EQ(products->scheduleGuideLabel()->text(),
                  text("OrbinVudizaraRaze.RazeInfo.Schedule.Main.Product.Guide"));
        EXPECT_FALSE(products->gotoServiceButton()->isVisible()) << "a reservation's products are set on the service";
        EXPECT_FALSE(products->addButton()->isVisible());
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-schedule-no-products"));
    });
}

TEST_F(VudizaraDialog, FixingMovesAProductToTheTopAndTheLimitsAskWithTheirOwnAlerts)
{
    using Product = VEXOrbinVudizaraLIVEAPI::ProductInfo;
    // The name is set as well, because the lists below are shown without a fetch that could fill
    // it in.
    const auto product = [](qint64 number, bool fixed) {
        Product p;
        p.productNo = number;
        p.productName = QStringLiteral("Product %1").arg(number);
        p.represent = fixed;
        p.setAttachmentType(VEXProductMain);
        return p;
    };
    const auto numbers = [](const QList<Product> &list) {
        QList<qint64> out;
        for (const Product &p : list)
            out << p.productNo;
        return out;
    };
    Alerts alerts;
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        VEXRazeInfoOrbinVudizaraRAZEProductList *products = dialog->productList();
        EXPECT_EQ(products->titleLabelY(), 19) << "the title bar's place";
        EXPECT_EQ(products->titleWidget()->pos(), QPoint(0, 19));
        EXPECT_EQ(products->titleWidget()->parentWidget(), products);
        // Looks through the rows now shown and gives null for a number that has none, which
        // clickFix checks before its click.
        const auto rowOf = [&](qint64 number) -> VEXRazeInfoOrbinVudizaraRAZEProductItemView * {
            for (VEXRazeInfoOrbinVudizaraRAZEProductItemView *row : products->rows())
                if (row->getProductNo() == number)
                    return row;
            return nullptr;
        };
        const auto clickFix = [&](qint64 number) {
            VEXRazeInfoOrbinVudizaraRAZEProductItemView *row = rowOf(number);
            ASSERT_NE(row, nullptr) << number;
            // Rows lower in the form can be outside the visible part. The short wait lets the
            // scrolling take effect before the click.
            dialog->scrollArea()->ensureWidgetVisible(row);
            QTest::qWait(50);
            QTest::mouseClick(row->fixButton, Qt::LeftButton);
        };
        const auto shownOrder = [&] {
            QList<qint64> out;
            for (VEXRazeInfoOrbinVudizaraRAZEProductItemView *row : products->rows())
                out << row->getProductNo();
            return out;
        };

        // [F1, U1, U2]: fixing U2 puts it on top, unfixing it puts it after the products still fixed.
        products->setAllProducts({product(1, true), product(2, false), product(3, false)}, false);
        ASSERT_EQ(products->rows().size(), 3);
        // Keeps the row objects and not just their numbers, so that a moved row can be told from
        // one that was built again.
        const QList<VEXRazeInfoOrbinVudizaraRAZEProductItemView *> rowsBefore = products->rows();
        // Made after the list was filled, so just the changes caused by clicks are counted.
        QSignalSpy changed(products, &VEXRazeInfoOrbinVudizaraRAZEProductList::productChangedOrUpdated);
        clickFix(3);
        // The stored products and the rows are compared separately, because both have to be moved
        // and must stay in the same order.
        EXPECT_EQ(numbers(products->getProduct(VEXProductMain)), (QList<qint64>{3, 1, 2}));
        EXPECT_EQ(shownOrder(), (QList<qint64>{3, 1, 2}));
        EXPECT_TRUE(rowOf(3)->isFixed());
        EXPECT_EQ(changed.size(), 1);
        // The row itself moves; the others keep theirs.
        EXPECT_EQ(products->rows().first(), rowsBefore.at(2));
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-fixed-on-top"));
        clickFix(3);
        // Product 1 is still fixed, so 3 goes directly below it: from 3, 1, 2 to 1, 3, 2 and not
        // back to its old last place.
        EXPECT_EQ(numbers(products->getProduct(VEXProductMain)), (QList<qint64>{1, 3, 2}));
        EXPECT_EQ(shownOrder(), (QList<qint64>{1, 3, 2})) << "right below the products still fixed";
        EXPECT_FALSE(rowOf(3)->isFixed());
        EXPECT_EQ(changed.size(), 2);
        EXPECT_TRUE(alerts.texts.isEmpty());
        // Removing takes only that row out; the later rows move up.
        VEXRazeInfoOrbinVudizaraRAZEProductItemView *first = rowOf(1);
        QTest::mouseClick(rowOf(3)->removeButton, Qt::LeftButton);
        EXPECT_EQ(shownOrder(), (QList<qint64>{1, 2}));
        EXPECT_EQ(numbers(products->getProduct(VEXProductMain)), (QList<qint64>{1, 2}));
        // The row of product 1 is the same object as before the removal, so the list was not
        // rebuilt.
        EXPECT_EQ(rowOf(1), first);
        // Fixing, unfixing and removing reported one change each.
        EXPECT_EQ(changed.size(), 3);

        // A sub list keeps its flags as given and shows as all unfixed.
        Product sub = product(21, true);
        // The helper made a main product; changing the type puts it into the other tab's list.
        sub.productType = VEXProductSub;
        products->setAllProducts({product(1, true), sub}, false);
        ASSERT_EQ(products->getProduct(VEXProductSub).size(), 1);
        EXPECT_TRUE(products->getProduct(VEXProductSub).first().represent);

        // Ten fixed: an eleventh is refused with the information alert, and nothing moves.
        QList<Product> many;
        // Ten is the limit of fixed products, so the list is filled exactly up to it, with one
        // unfixed product more.
        for (qint64 n = 1; n <= 10; ++n)
            many << product(n, true);
        many << product(11, false);
        products->setAllProducts(many, false);
        ASSERT_EQ(products->rows().size(), 11);
        clickFix(11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.texts.first(), text("OrbinVudizaraRaze.RazeInfo.FixProduct.Limit"));
        EXPECT_EQ(alerts.icons.first(), VEXAlertView::Information);
        // The refused product is still last and unfixed: the alert comes in place of the change
        // and not after it.
        EXPECT_EQ(numbers(products->getProduct(VEXProductMain)).last(), 11);
        EXPECT_FALSE(rowOf(11)->isFixed());

        // On air the last main product stays, with the error alert.
        alerts.texts.clear();
        // Both lists are cleared together, so the first icon read below belongs to the first text.
        alerts.icons.clear();
        // The rule for the last product holds while on air, so the flag is set before the product
        // is removed.
        products->setIsLiving(true);
        products->setAllProducts({product(7, true)}, false);
        ASSERT_EQ(products->rows().size(), 1);
        QTest::mouseClick(rowOf(7)->removeButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.texts.first(), text("OrbinVudizaraRaze.RazeInfo.Product.AtLeastOne"));
        EXPECT_EQ(alerts.icons.first(), VEXAlertView::Warning);
        // Still one product: the removal was refused and not undone later.
        EXPECT_EQ(products->getProductCount(VEXProductMain), 1);
        // Set back before the step ends, since the dialog is cancelled right after it.
        products->setIsLiving(false);
    });
}

TEST_F(VudizaraDialog, ProductRowsAndTheirCountTakeTheirLookFromTheDialogsStyleSheet)
{
    // Every picture the sheet names is in the program's resources.
    const QString sheet = vex_load_css({QStringLiteral("VEXRazeInfoOrbinVudizaraRAZE")});
    const QStringList missing = vex::test::missingSheetPictures(sheet);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();

    using Product = VEXOrbinVudizaraLIVEAPI::ProductInfo;
    QList<Product> products;
    // Each of the first three has one special flag: 1 is fixed, 2 is being introduced, 3 cannot be
    // attached. Twelve in all give a count with two digits.
    for (qint64 number = 1; number <= 12; ++number) {
        Product p;
        p.productNo = number;
        p.productName = QStringLiteral("Product %1").arg(number);
        p.productStatus = QStringLiteral("SALE");
        p.represent = number == 1;
        p.introducing = number == 2;
        p.attachable = number != 3;
        p.setAttachmentType(VEXProductMain);
        products << p;
    }
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        list->setAllProducts(products, false);
        ASSERT_EQ(list->rows().size(), 12);
        const auto rowOf = [&](qint64 number) -> VEXRazeInfoOrbinVudizaraRAZEProductItemView * {
            for (VEXRazeInfoOrbinVudizaraRAZEProductItemView *row : list->rows())
                if (row->getProductNo() == number)
                    return row;
            return nullptr;
        };
        VEXRazeInfoOrbinVudizaraRAZEProductItemView *fixed = rowOf(1);
        VEXRazeInfoOrbinVudizaraRAZEProductItemView *introducing = rowOf(2);
        VEXRazeInfoOrbinVudizaraRAZEProductItemView *locked = rowOf(3);
        ASSERT_TRUE(fixed && introducing && locked);
        // A known width from the style sheet. If this fails, the sheet is not applied and the
        // sizes below would mislead.
        EXPECT_EQ(dialog->hourButton()->maximumWidth(), 46) << "the dialog's own sheet is in effect";
        // The pooled 1 by 1 picture gets its place in the list, so the row asks for its thumbnail.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixed->iconLabel->size() == QSize(90, 90); }, 5000))
            << fixed->iconLabel->width() << "x" << fixed->iconLabel->height();
        EXPECT_EQ(fixed->height(), 90);
        EXPECT_EQ(fixed->fixButton->size(), QSize(22, 22));
        EXPECT_EQ(fixed->removeButton->size(), QSize(19, 19));
        EXPECT_TRUE(fixed->fixButton->property("fixed").toBool());
        EXPECT_EQ(introducing->introducingLabel->size(), QSize(35, 17));
        // Asks about the label in relation to its row, so the answer does not change when the row
        // is scrolled out of view.
        EXPECT_TRUE(introducing->introducingLabel->isVisibleTo(introducing));
        EXPECT_EQ(fixed->titleLabel->font().pixelSize(), 14);
        EXPECT_EQ(fixed->priceLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
        // No product flag changes a row's look: a product that cannot be attached looks as the others do.
        EXPECT_EQ(locked->priceLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
        // The row does not even have this property, so no rule of a style sheet can select rows by
        // it.
        EXPECT_FALSE(locked->property("attachable").isValid());
        QTest::qWait(200);
        // The picture of the whole screen has what the user sees, with every layer in place, and
        // can be read at global positions.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        vex::test::saveScreenshot(screen, QStringLiteral("vudizara-dialog-unattachable-row"));
        // Takes a point near the lower right corner, 40 from the side and 4 from the bottom, to
        // read the row's background.
        const auto ground = [&](QWidget *row) {
            return screen.pixelColor(row->mapToGlobal(QPoint(row->width() - 40, row->height() - 4)));
        };
        EXPECT_EQ(ground(locked), ground(introducing)) << "the same row background";

        // Twelve products: a two-digit count in a badge 24 wide.
        auto *badge =
            list->findChild<VEXRazeInfoOrbinVudizaraRAZEProductCountBadge *>(QStringLiteral("productCountBadge"));
        ASSERT_NE(badge, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return badge->isVisible(); }, 5000));
        // The badge gives the number of its digits to the style sheet, which chooses the width by
        // it.
        EXPECT_EQ(badge->property("textLength").toLongLong(), 2);
        EXPECT_EQ(badge->size(), QSize(24, 20));
        // The count goes from 12 to 3, so the badge must become narrower again and not just wider.
        list->setAllProducts(products.mid(0, 3), false);
        EXPECT_EQ(badge->size(), QSize(20, 20)) << "one digit";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-product-rows-styled"));
    });
}

TEST_F(VudizaraDialog, APickerAcceptedWithTheSameProductsLeavesTheRecentHistoryAlone)
{
    shopping.makeProducts(3);
    // The history is kept for the whole program, and an earlier test may have filled it.
    VEXOrbinVudizaraRAZEDataManager::instance()->clearRecentProductNos();
    int pickers = 0;
    // The listed product taken out and put back: the same set as before.
    vex::test::answerNextModal<VEXOrbinVudizaraRAZEProductDialogView>(
        [](VEXOrbinVudizaraRAZEProductDialogView *picker) {
            picker->tabButton(VEXOrbinVudizaraRAZEProductDialogView::StoreTab)->click();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return picker->rows(VEXOrbinVudizaraRAZEProductDialogView::StoreTab).size() >= 3; }, 10000));
            for (VEXOrbinVudizaraRAZEProductItemView *row :
                 picker->rows(VEXOrbinVudizaraRAZEProductDialogView::StoreTab))
                if (row->getProductNo() == 1001) {
                    // The first click takes the product out, the second puts it back. The picker
                    // was used, but its result equals what it was given.
                    row->addRemoveButton->click();
                    row->addRemoveButton->click();
                }
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        },
        &pickers);
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        VEXRazeInfoOrbinVudizaraRAZEProductList *products = dialog->productList();
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1001;
        product.represent = true;
        product.setAttachmentType(VEXProductMain);
        products->setAllProducts({product}, false);
        // Made after the list was set, so a signal from the setting itself is not counted.
        QSignalSpy changed(products, &VEXRazeInfoOrbinVudizaraRAZEProductList::productChangedOrUpdated);
        QTest::mouseClick(products->addButton(), Qt::LeftButton);
        EXPECT_TRUE(changed.isEmpty()) << "the same products are no change";
    });
    // Shows that the picker was opened and accepted. Without it, the two checks for no change
    // would also pass if nothing had happened.
    EXPECT_EQ(pickers, 1);
    EXPECT_FALSE(VEXOrbinVudizaraRAZEDataManager::instance()->hasRecentProductNos());
}

TEST_F(VudizaraDialog, ATestScheduleCarriesTheTestBadgeOnTheScheduleButtonAndItsGuideHasItsGap)
{
    const qint64 day = 24 * 3600;
    QJsonObject test = scheduleWithProduct(21, "Test sale", 2 * day, services.server().baseUrl());
    // Replaces the release level the helper had set, so this entry differs from the second one in
    // being a test.
    test.insert("releaseLevel", "TEST");
    shopping.setScheduleList({test, scheduleWithProduct(22, "Real sale", 3 * day, services.server().baseUrl())});
    Alerts alerts;
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto *badge = dialog->scheduleBox()->findChild<QLabel *>(QStringLiteral("scheduleIconLabel"));
        ASSERT_NE(badge, nullptr);
        EXPECT_FALSE(badge->isVisible()) << "a new broadcast has no badge";
        // The guide below the schedule button is for schedules, so a new broadcast shows neither
        // the guide nor its gap.
        EXPECT_FALSE(dialog->scheduleGuideLabel()->isVisible());
        EXPECT_EQ(dialog->scheduleGuideGap(), 0) << "no gap under the hidden guide";
        // Ten pixels follow the title row; the summary row has none of its own below it.
        for (const auto &[name, gap] : {std::pair{"horizontalLayout_4", 10}, std::pair{"horizontalLayout_10", 0}}) {
            auto *row = dialog->findChild<QHBoxLayout *>(QString::fromLatin1(name));
            ASSERT_NE(row, nullptr) << name;
            // The parent of a nested layout is the layout that contains it, which is the column
            // whose next item is looked at.
            auto *column = qobject_cast<QBoxLayout *>(row->parent());
            ASSERT_NE(column, nullptr) << name;
            QLayoutItem *next = column->itemAt(column->indexOf(row) + 1);
            ASSERT_NE(next, nullptr) << name;
            // An item that is not a spacer counts as no gap. For the summary row this lets another
            // widget or layout follow directly.
            EXPECT_EQ(next->spacerItem() ? next->spacerItem()->sizeHint().height() : 0, gap) << name;
        }
        // The form scrolls with the product's scroll bar and clips to its bounds.
        ASSERT_NE(qobject_cast<VScrollArea *>(dialog->scrollArea()), nullptr);
        EXPECT_NE(qobject_cast<VEXCommonScrollBar *>(dialog->scrollArea()->verticalScrollBar()), nullptr);
        EXPECT_EQ(dialog->scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        choose(dialog, QStringLiteral("Test sale"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Test sale"); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return badge->isVisible(); }, 5000)) << "the test schedule's badge";
        // The guide shows for a real schedule as well; the badge is what marks the test.
        EXPECT_TRUE(dialog->scheduleGuideLabel()->isVisible());
        EXPECT_EQ(dialog->scheduleGuideGap(), 20);
        EXPECT_EQ(dialog->scheduleGuideLabel()->focusPolicy(), Qt::StrongFocus);
        QTest::qWait(200);
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-test-schedule-badge"));

        // The copy-link button and the toast's close button show their own pressed pictures.
        const auto picture = [](QPushButton *button) { return button->grab().toImage(); };
        // Taken before the button is pressed, so that there is something to compare the pressed
        // picture with.
        const QImage linkNormal = picture(dialog->linkButton());
        QTest::mousePress(dialog->linkButton(), Qt::LeftButton);
        EXPECT_NE(picture(dialog->linkButton()), linkNormal) << "the copy-link button shows it is pressed";
        // The toast floats in a native view of its own above the form.
        QTest::mouseRelease(dialog->linkButton(), Qt::LeftButton);
        QLabel *toast = dialog->toast();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(toast->windowFlags().testFlag(Qt::SubWindow));
        EXPECT_TRUE(toast->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(toast->testAttribute(Qt::WA_NativeWindow));
        // Without this, giving the toast a native window would make Qt create one for each of its
        // parents too.
        EXPECT_TRUE(toast->testAttribute(Qt::WA_DontCreateNativeAncestors));
        EXPECT_TRUE(toast->hasMouseTracking());
        auto *close = toast->findChild<QPushButton *>(QStringLiteral("pushButtonClear"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        // Measured from the right edge, so the button's place follows the width of the toast and
        // so the length of its text.
        EXPECT_EQ(close->pos(), QPoint(toast->width() - 26, 12));
        const QImage closeNormal = picture(close);
        QTest::mousePress(close, Qt::LeftButton);
        EXPECT_NE(picture(close), closeNormal) << "the toast's close button shows it is pressed";
        QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(-4, -4)); // let go outside: no click
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-link-toast"));

        choose(dialog, QStringLiteral("Real sale"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Real sale"); }, 5000));
        // The badge has to go again when the schedule changes, although both schedules are shown
        // by the same button.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !badge->isVisible(); }, 5000)) << "a real schedule has no badge";
        // The gap belongs to the guide and stays at 20, while the badge has gone.
        EXPECT_EQ(dialog->scheduleGuideGap(), 20);
    });
}

// The product section's tabs light the list they show, and its fix guide, separator and add and retry
// buttons are drawn by the dialog's style sheet.
TEST_F(VudizaraDialog, TheProductTabsLightTheShownListAndTheGuideSeparatorAndButtonsAreDrawn)
{
    shopping.makeProducts(3);
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        VEXRazeInfoOrbinVudizaraRAZEProductList *list = dialog->productList();
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1001;
        product.productName = QStringLiteral("Red hat");
        product.productStatus = QStringLiteral("SALE");
        product.represent = true;
        product.setAttachmentType(VEXProductMain);
        list->setAllProducts({product}, false);
        ASSERT_EQ(list->rows().size(), 1);
        // The section at the bottom of the form comes into view (the form scrolls up and down only).
        QScrollBar *scroll = dialog->scrollArea()->verticalScrollBar();
        scroll->setValue(scroll->maximum());

        // A label that is missing gives an invalid colour, which equals none of the expected ones,
        // so the check fails and does not crash.
        const auto colour = [](VEXProductBtn *tab, const char *label) {
            auto *text = tab->findChild<QLabel *>(QString::fromLatin1(label));
            return text ? text->palette().color(QPalette::WindowText) : QColor();
        };
        VEXProductBtn *mainTab = list->tabButton(VEXProductMain);
        VEXProductBtn *subTab = list->tabButton(VEXProductSub);
        // The tabs share the row right of its 113-pixel margin, each showing its title and count whole
        // (the titles of the English locale; this test shows the keys).
        mainTab->setTitle(QStringLiteral("Main products"));
        subTab->setTitle(QStringLiteral("Other products"));
        QWidget *row = list->findChild<QWidget *>(QStringLiteral("attachmentWidget"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(mainTab->x(), 113);
        // The second tab begins in the column right after the first, with neither a gap nor an
        // overlap.
        EXPECT_EQ(subTab->x(), mainTab->geometry().right() + 1);
        EXPECT_EQ(subTab->geometry().right(), row->width() - 1);
        for (VEXProductBtn *tab : {mainTab, subTab})
            for (const char *name : {"proTitleLabel", "proCountLabel"}) {
                auto *label = tab->findChild<QLabel *>(QString::fromLatin1(name));
                ASSERT_NE(label, nullptr);
                // A label narrower than its size hint would cut its text, even if it still lies
                // inside the tab.
                EXPECT_GE(label->width(), label->sizeHint().width()) << tab->objectName().toStdString() << name;
                EXPECT_TRUE(tab->rect().contains(label->geometry())) << tab->objectName().toStdString() << name;
            }
        const QColor lit(0xff, 0xff, 0xff), litCount(0xef, 0xfc, 0x35), dim(0x66, 0x66, 0x66);
        // The first case clicks nothing and checks the state after opening. The others go to the
        // second tab and back, so each tab is seen lit and dim.
        const struct
        {
            VEXProductBtn *clicked;
            VEXProductBtn *shown;
            VEXProductBtn *other;
        } cases[] = {{nullptr, mainTab, subTab}, {subTab, subTab, mainTab}, {mainTab, mainTab, subTab}};
        for (const auto &c : cases) {
            if (c.clicked)
                QTest::mouseClick(c.clicked, Qt::LeftButton);
            // The colour changes when the style sheet is applied again after the click. Once the
            // title is lit, the other three labels are checked at once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return colour(c.shown, "proTitleLabel") == lit; }, 5000))
                << c.shown->objectName().toStdString();
            EXPECT_EQ(colour(c.shown, "proCountLabel"), litCount);
            EXPECT_EQ(colour(c.other, "proTitleLabel"), dim) << "the other tab stays dim";
            EXPECT_EQ(colour(c.other, "proCountLabel"), dim);
            if (c.shown == subTab) {
                // The empty other-products list: its add button is a drawn, language-sized button.
                QPushButton *add = list->findChild<QPushButton *>(QStringLiteral("nppAddButton"));
                // The button belongs to the page for an empty list, which has to appear before its
                // size means anything.
                ASSERT_TRUE(add && QTest::qWaitFor([&] { return add->isVisible(); }, 5000));
                EXPECT_GE(add->width(), 100);
                EXPECT_EQ(add->height(), 32);
                vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-product-tabs-sub"));
            }
        }

        // The main list shows the fix guide's picture, the line under it and the add button.
        auto *icon = list->findChild<QLabel *>(QStringLiteral("fixGuideIcon"));
        QWidget *line = list->findChild<QWidget *>(QStringLiteral("hline2"));
        QPushButton *add = list->findChild<QPushButton *>(QStringLiteral("ppAddButton"));
        ASSERT_TRUE(icon && line && add);
        ASSERT_TRUE(QTest::qWaitFor([&] { return icon->isVisible() && line->isVisible(); }, 10000));
        // The main list is fetched again on its tab: its overlay goes once the answer is in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->findChild<VEXLoadingView *>(); }, 10000));
        EXPECT_EQ(icon->size(), QSize(16, 16));
        EXPECT_GE(add->width(), 100);
        // The list may have changed its height during the fetch, so the form is scrolled to its
        // end once more before the screen is read.
        scroll->setValue(scroll->maximum());
        QTest::qWait(300);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        vex::test::saveScreenshot(screen, QStringLiteral("vudizara-dialog-product-tabs-main"));
        // The background is read 3 pixels left of the icon. A check against this neighbour does
        // not depend on the background's actual colour.
        const QColor iconGround = screen.pixelColor(icon->mapToGlobal(QPoint(0, 0)) - QPoint(3, 0));
        // One pixel that differs is enough: it shows that a picture was drawn, not which one.
        bool drawn = false;
        for (int x = 0; x < icon->width() && !drawn; ++x)
            for (int y = 0; y < icon->height() && !drawn; ++y)
                drawn = screen.pixelColor(icon->mapToGlobal(QPoint(x, y))) != iconGround;
        EXPECT_TRUE(drawn) << "the fix guide shows its picture";
        // Read in the middle of the line, away from its ends, where a neighbouring widget could
        // reach in.
        EXPECT_EQ(screen.pixelColor(line->mapToGlobal(QPoint(line->width() / 2, 0))), QColor(0x3c, 0x3c, 0x3c))
            << "the separator is drawn";
    });
}

// With a Korean interface the picker speaks Korean through the Korean locale:
// the AM/PM list, the month of the calendar and the date button's text. The
// interface language is read once per process, so the case runs in its own.
TEST(VudizaraPickerKorean, TheAmPmListTheMonthAndTheDateAreKorean)
{
    // In this style gtest starts the test program anew for the child process. The child has
    // therefore not read the interface language yet, which a plain fork of this process could not
    // promise.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, whose checks cannot report to the parent through EXPECT. Each
    // failure therefore has its own exit code, from 9 to 13, and most also print the wrong value;
    // code 0 is the pass.
    EXPECT_EXIT(
        {
            // Before anything asks for the language: a locale table of the case's own.
            QTemporaryDir bundle;
            qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
            QDir().mkpath(QFileInfo(vex_locale_table_path()).path());
            QFile table(vex_locale_table_path());
            if (!table.open(QIODevice::WriteOnly))
                std::_Exit(9);
            table.write("[en-US]\nLID=1033\nName=English\n\n[ko-KR]\nLID=1042\nName=Korean\n");
            table.close();
            vex_vexil_set_locale("ko-KR");
            if (vex_vexil_get_locale() != QLatin1String("ko-KR")) {
                // Code 10: the language was not accepted. It is checked before anything else, as
                // every later text would be wrong for the same reason.
                fprintf(stderr, "locale %s\n", qPrintable(vex_vexil_get_locale()));
                std::_Exit(10);
            }
            VEXVudizaraComboxMenu menu;
            if (menu.apList() != QList<QString>{QStringLiteral("오전"), QStringLiteral("오후")}) {
                fprintf(stderr, "ap %s\n", qPrintable(menu.apList().join('|')));
                // The list is compared in its order, morning first, because the row number is what
                // is stored as the chosen half of the day.
                std::_Exit(11);
            }
            VEXVudizaraCalenderWidget *calendar = menu.calender();
            calendar->setCurrentPage(2024, 3);
            const QString month = calendar->monthLabel()->text();
            if (month != QStringLiteral("2024<span style='font-weight:normal;'>년</span> 3<span "
                                        "style='font-weight:normal;'>월</span>")) {
                // The month label is rich text: the numbers keep the label's weight, and the
                // Korean words for year and month are set in normal weight.
                fprintf(stderr, "month %s\n", qPrintable(month));
                std::_Exit(12);
            }
            QDate date;
            QString day;
            QString hour;
            QString minute;
            QString ap;
            const quint32 stamp = quint32(QDateTime(QDate(2024, 3, 1), QTime(21, 30)).toSecsSinceEpoch());
            VEXOrbinVudizaraLIVEAPI::getOrbinVudizaraDateFormat(stamp, date, day, hour, minute, ap);
            if (day != QStringLiteral("2024. 03. 01. 금") || hour != "09" || minute != "30" ||
                ap != QStringLiteral("오후") || menu.apList().indexOf(ap) != 1) {
                // The expected parts follow from 21:30 on 1 March 2024, a Friday: the hour is 09
                // in the twelve-hour form, and the afternoon text is row 1 of the list. All four
                // parts are printed, since any of them can be the wrong one.
                fprintf(stderr, "date %s %s %s %s\n", qPrintable(day), qPrintable(hour), qPrintable(minute),
                        qPrintable(ap));
                std::_Exit(13);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

#include "vudizara_dialog_test.moc"
