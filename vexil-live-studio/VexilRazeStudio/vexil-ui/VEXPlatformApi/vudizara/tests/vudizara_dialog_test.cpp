// The shopping live-information dialog against the service's stand-in on
// 127.0.0.1 under Xvfb: the form's limits and the rule that enables OK, a
// scheduled broadcast whose new stand-by image fails to upload keeps the
// image the service knows, a creation the service refuses shows its code and
// message with the dialog open, and a network failure says so.
#include "platform-test-support.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDialogButtonBox.h>
#include <VEXEdits.h>
#include <VEXErrorHandler.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXOrbinVudizaraRAZEProductDialogView.h>
#include <VEXOrbinVudizaraRAZEProductItemView.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductItemView.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>
#include <VEXSelectImageButton.h>
#include <VEXSyncServerManager.h>
#include <VEXVudizaraHostChannel.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-net-url-values.h>
#include <vex-network-info.h>
#include <vex-product-stand-in.h>
#include <vex-raze-info.h>
#include <vex-studio-screenshot.h>
#include <vex-vudizara-stand-in.h>
#include <vex_channel_const.h>
#include <vudizara/VEXRazeInfoOrbinVudizaraRAZE.h>
#include <vudizara/VEXRazeInfoOrbinVudizaraRAZEProductList.h>

#include <liblog.h>
#include <rir/config-file.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace channel_data;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::VudizaraStandIn;

namespace {

const QString kUuid = QStringLiteral("vudizara-dialog");

class Alerts
{
public:
    Alerts()
    {
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            texts << box->messageLabel()->text();
            QTimer::singleShot(50, box, [box] {
                if (QAbstractButton *ok = box->buttonBox()->button(QDialogButtonBox::Ok))
                    ok->click();
                else
                    box->reject();
            });
        });
    }
    ~Alerts() { VEXAlertView::setRunHook({}); }
    QStringList texts;
};

class VudizaraDialog : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "vudizara-dialog");
        vex::http::Initializer::startup();
        qRegisterMetaType<VEXErrorHandler::RetData>();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        ASSERT_TRUE(vex::network_state_start());
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
    }
    static void TearDownTestSuite()
    {
        vex::network_state_stop();
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        services.server().requireSignature(VudizaraStandIn::signingKey(), 401, VudizaraStandIn::servicePrefix());
        // Terms and notes already confirmed for the policy's addresses; a portrait output the service takes.
        VEXPlatformOrbinVudizaraRAZE::clearShoppingConfig();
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
        store->setChannelData(kUuid, record);
        api->onAddChannel(kUuid);
        api->onActive(kUuid);
        platform = qobject_cast<VEXPlatformOrbinVudizaraRAZE *>(api->getPlatformById(kUuid, record));
        ASSERT_NE(platform, nullptr);
        VEXPlatformOrbinVudizaraRAZE::UserInfo user;
        user.nickname = shopping.nickname();
        user.broadcasterId = shopping.broadcasterId();
        user.serviceId = QStringLiteral("SELECTIVE");
        platform->setUserInfo(user);
        standBy = folder.filePath(QStringLiteral("standby.png"));
        QImage picture(360, 640, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(standBy));
    }

    void TearDown() override
    {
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
        vex::test::answerNextModal<VEXRazeInfoOrbinVudizaraRAZE>([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
            step(dialog);
            stepped = true;
            if (dialog->isVisible())
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        const int result = vex_exec_raze_Info_orbin_vudizara_raze(platform, nullptr);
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
        EXPECT_FALSE(dialog->titleEdit()->text().isEmpty()) << "a default title from the nickname";
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        EXPECT_FALSE(dialog->dateRow()->isVisible()) << "a new broadcast has no date row";
        EXPECT_FALSE(dialog->linkButton()->isVisible());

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
            alerts.texts.clear();
            c.edit->setText(c.typed);
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.edit->text().toUcs4().size() <= c.kept; }, 3000));
            EXPECT_EQ(c.edit->text().toUcs4().size(), c.kept) << c.typed.toStdString();
            EXPECT_EQ(alerts.texts.size(), c.typed.toUcs4().size() > c.kept ? 1 : 0) << c.typed.toStdString();
        }
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "no image and no product yet";
        dialog->thumbnailButton()->setImagePath(standBy);
        dialog->titleEdit()->setText(QStringLiteral("Hat sale"));
        QTest::qWait(100);
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "no main product yet";
        VEXOrbinVudizaraLIVEAPI::ProductInfo product;
        product.productNo = 1001;
        dialog->productList()->setAllProducts({product}, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 10000));
        EXPECT_EQ(dialog->productList()->rows().size(), 1);
        dialog->summaryEdit()->setText(QStringLiteral("  "));
        QTest::qWait(100);
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << "a blank summary";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-new"));
    });
}

TEST_F(VudizaraDialog, AScheduleWhoseNewStandByImageFailsToUploadKeepsTheImageTheServiceKnows)
{
    const QDateTime start = QDateTime::currentDateTime().addDays(2);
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
    bool listed = false;
    platform->getScheduleList([&](VEXAPIOrbinVudizaraType type, const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &,
                                  int, int, const QByteArray &) { listed = type == VEXAPIOrbinVudizaraSuccess; },
                              1, 1, QStringLiteral("LIVEINFO_GET_SCHEDULE_LIST"), platform,
                              [](const QObject *receiver) { return receiver != nullptr; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, 10000));

    Alerts alerts;
    shopping.failNext("GET", "/fotix/session-key", Reply::json(R"({"errorCode":"UP1","errorMessage":"no key"})", 500));
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        dialog->scheduleItemClick(QStringLiteral("88"));
        EXPECT_TRUE(dialog->dateRow()->isVisible()) << "a schedule shows its start";
        EXPECT_FALSE(dialog->titleEdit()->isEnabled());
        dialog->thumbnailButton()->setImagePath(standBy);
        QTest::qWait(100);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 10000)) << "the failed upload is told";
        QTest::qWait(200);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-upload-failed"));
    });
    EXPECT_EQ(platform->getPrepareRazeInfo().standByImage, known) << "the schedule's image address is kept";
    EXPECT_EQ(platform->getPrepareRazeInfo().scheduleId, QStringLiteral("88"));
}

TEST_F(VudizaraDialog, ACreationTheServiceRefusesShowsItsCodeAndMessageAndTheDialogStaysOpen)
{
    Alerts alerts;
    api->setRazeStatus(1);
    int consents = 0;
    vex::test::answerNextModal<VEXVudizaraHostChannel>(
        [](VEXVudizaraHostChannel *consent) { QTest::mouseClick(consent->agreeButton(), Qt::LeftButton); }, &consents);
    shopping.failNext("POST", "/v1/vexil/broadcast/create-with-onair",
                      Reply::json(R"({"errorCode":"X1","errorMessage":"bad"})", 400));
    const int result = open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        fillNewForm(dialog);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 15000));
        QTest::qWait(200);
        EXPECT_TRUE(alerts.texts.join(' ').contains(QStringLiteral("X1")) ||
                    alerts.texts.join(' ').contains(QStringLiteral("bad")))
            << alerts.texts.join('|').toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->titleEdit()->text(), QStringLiteral("Hat sale")) << "the form is kept";
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(consents, 1);
    EXPECT_FALSE(platform->isLivingCreated());
}

TEST_F(VudizaraDialog, ANetworkFailureAtOkSaysSoAndKeepsTheForm)
{
    Alerts alerts;
    api->setRazeStatus(1);
    vex::test::answerNextModal<VEXVudizaraHostChannel>(
        [](VEXVudizaraHostChannel *consent) { QTest::mouseClick(consent->agreeButton(), Qt::LeftButton); });
    Reply dropped = Reply::withStatus(200);
    dropped.stall = Reply::Stall::CloseWithoutAnswer;
    for (int i = 0; i < 4; ++i)
        shopping.failNext("GET", "/fotix/session-key", dropped);
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        fillNewForm(dialog);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 20000)) << "a network failure is told";
        QTest::qWait(200);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->summaryEdit()->text(), QStringLiteral("Hats"));
    });
    EXPECT_TRUE(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/create-with-onair")).isEmpty());
}

namespace {

QJsonObject schedule(int id, const QString &title, qint64 startsInSeconds)
{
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
    VEXScheduleCombox *box = dialog->scheduleBox();
    QTest::mouseClick(box, Qt::LeftButton);
    int row = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!box->listWidget() || !box->menu() || !box->menu()->isVisible())
                return false;
            for (int i = 0; i < int(dialog->entries().size()); ++i)
                if (dialog->entries().at(size_t(i)).title == title)
                    row = i;
            return row >= 0;
        },
        10000))
        << title.toStdString();
    QListWidget *list = box->listWidget();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

TEST_F(VudizaraDialog, TheDropDownListsTheSchedulesStillToComeFirstAndNewBringsTheTypedFormBack)
{
    const qint64 day = 24 * 3600;
    shopping.setScheduleList({schedule(1, "Old", -20 * day), schedule(2, "Later", 5 * day),
                              schedule(3, "Recent past", -3 * day), schedule(4, "Soon", 2 * day)});
    open([&](VEXRazeInfoOrbinVudizaraRAZE *dialog) {
        dialog->titleEdit()->setText(QStringLiteral("Typed title"));
        QTest::qWait(100);
        choose(dialog, QStringLiteral("Later"));
        QStringList titles;
        for (const VEXScheComboxItemData &entry : dialog->entries())
            titles << entry.title;
        EXPECT_EQ(titles, (QStringList{"Soon", "Later", "Recent past"})) << "future first, none older than 14 days";
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-dialog-schedules"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->text() == QLatin1String("Later"); }, 5000));
        EXPECT_FALSE(dialog->titleEdit()->isEnabled()) << "a schedule's title is the service's";
        EXPECT_FALSE(dialog->summaryEdit()->isEnabled());
        EXPECT_TRUE(dialog->dateRow()->isVisible());
        EXPECT_TRUE(dialog->linkButton()->isVisible());
        EXPECT_EQ(dialog->prepareInfo().broadcastEndUrl, QStringLiteral("https://shopping.example.test/lives/2"));
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-schedule"));

        choose(dialog, vex_translate_qstr("New").isEmpty() ? QStringLiteral("New") : vex_translate_qstr("New"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->titleEdit()->isEnabled(); }, 5000));
        EXPECT_EQ(dialog->titleEdit()->text(), QStringLiteral("Typed title")) << "the New form as it was typed";
        EXPECT_FALSE(dialog->dateRow()->isVisible());
        EXPECT_FALSE(dialog->linkButton()->isVisible());
    });
}

TEST_F(VudizaraDialog, ProductsChosenInThePickerJoinTheListWithTheLastChosenFixedAndTheirCount)
{
    Alerts alerts;
    int pickers = 0;
    vex::test::answerNextModal<VEXOrbinVudizaraRAZEProductDialogView>(
        [](VEXOrbinVudizaraRAZEProductDialogView *picker) {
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
        EXPECT_EQ(products->currentPage(), QStringLiteral("noProduct"));
        QTest::mouseClick(products->addButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return products->rows().size() == 2; }, 10000));
        EXPECT_EQ(products->tabButton(VEXProductMain)->countText(), QStringLiteral("2/100"));
        const QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> chosen = products->getProduct(VEXProductMain);
        ASSERT_EQ(chosen.size(), 2);
        EXPECT_EQ(chosen.first().productNo, 1001)
            << "the last of the picker's list (it lists new products first) is fixed";
        EXPECT_TRUE(chosen.first().represent);
        EXPECT_FALSE(chosen.last().represent);
        EXPECT_EQ(chosen.first().attachmentType, QStringLiteral("MAIN"));
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-products"));
    });
    EXPECT_EQ(pickers, 1);
    EXPECT_TRUE(VEXOrbinVudizaraRAZEDataManager::instance()->hasRecentProductNos());
}

TEST_F(VudizaraDialog, ALongProductListShowsTwentyRowsFetchesTheRestAtItsEndAndAQuickFailureKeepsItsOverlay)
{
    QList<VEXOrbinVudizaraLIVEAPI::ProductInfo> products;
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
        QTest::qWait(200);
        EXPECT_EQ(list->rows().size(), 20) << "one page of 20";
        QScrollBar *bar = dialog->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 25; }, 10000)) << "the next page at the end";
        vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-dialog-long-list"));

        // A fetch failing at once keeps its overlay a moment, then the failure page offers Retry.
        shopping.failNext("GET", "/v1/vexil/vudizara-product/extras", Reply::json(R"({"errorCode":"E"})", 500));
        QTest::mouseClick(list->tabButton(VEXProductSub), Qt::LeftButton);
        QTest::mouseClick(list->tabButton(VEXProductMain), Qt::LeftButton);
        QTest::qWait(150);
        EXPECT_NE(list->currentPage(), QStringLiteral("noNet")) << "not before the overlay's 300 ms";
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("noNet"); }, 5000));
        EXPECT_TRUE(list->retryButton()->isVisible());
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentPage() == QLatin1String("products"); }, 10000));
        EXPECT_EQ(list->rows().size(), 20);
    });
}
