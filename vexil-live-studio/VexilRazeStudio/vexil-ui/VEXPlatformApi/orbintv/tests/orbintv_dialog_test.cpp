// The Orbin TV live-information dialog outside a go-live, against the
// service's stand-in: the title limit with its one warning, the drop-down's
// hint when the channel has no scheduled live, a switch to a scheduled live and
// back that keeps the new live's edits, and OK without a change.
#include "../../tests/golive-test-support.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformOrbinTV.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>
#include <VEXSelectImageButton.h>
#include <channel-data.h>
#include <orbintv/VEXRazeInfoOrbinTV.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <vex-orbintv-stand-in.h>
#include <vex-stand-in-server.h>
#include <vex-studio-screenshot.h>

#include <liblog.h>
#include <rir/rir.h>
#include <vex-http-client.h>

#include <optional>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace channel_data;
using vex::test::OrbinTvStandIn;

namespace {

const QString kChannel = QStringLiteral("orbintv-dialog");

class OrbinTvDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        vex::http::Initializer::cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        orbin = std::make_unique<OrbinTvStandIn>(server);
        const QString base = server.baseUrl();
        deployment = std::make_unique<vex::test::TestDeployment>(
            std::initializer_list<std::pair<const char *, QString>>{{"hosts.orbinAccount", base},
                                                                    {"hosts.orbinAccountStatic", base},
                                                                    {"hosts.orbinTvApi", base},
                                                                    {"hosts.gateway", base}});
        VEXAlertView::setRunHook([this](VEXAlertView *view) {
            alerts << view->messageLabel()->text();
            QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
        });
        platform.reset(static_cast<VEXPlatformOrbinTV *>(vex_create_platform(VEXServiceType::OrbinTV)));
        const QVariantMap record{{g_channelUUID, kChannel},
                                 {g_data_type, 1},
                                 {g_channelName, QStringLiteral("ORBIN TV")},
                                 {g_fixPlatformName, QStringLiteral("ORBIN TV")},
                                 {g_subChannelId, OrbinTvStandIn::firstChannelId()},
                                 {g_nickName, OrbinTvStandIn::firstChannelName()},
                                 {g_channelCookie, OrbinTvStandIn::cookie()},
                                 {g_channelStatus, int(Valid)}};
        store->setChannelData(kChannel, record);
        platform->setInitData(record);
        dialog = std::make_unique<VEXRazeInfoOrbinTV>(platform.get(), record);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void TearDown() override
    {
        dialog.reset();
        VEXAlertView::setRunHook({});
        platform.reset();
        store->clearAll();
        deployment.reset();
        orbin.reset();
        server.stop();
    }

    // Presses the drop-down and waits for the entries of the schedule request.
    void openScheduleList()
    {
        QTest::mouseClick(dialog->scheduleBox(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return !dialog->entries().empty() && dialog->entries().front().type != VEXScheItemLoading &&
                       dialog->scheduleBox()->menu() && dialog->scheduleBox()->menu()->isVisible();
            },
            10000));
    }

    void clickEntry(int row)
    {
        QListWidget *list = dialog->scheduleBox()->listWidget();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::StandInServer server;
    std::unique_ptr<OrbinTvStandIn> orbin;
    std::unique_ptr<vex::test::TestDeployment> deployment;
    std::unique_ptr<VEXPlatformOrbinTV> platform;
    std::unique_ptr<VEXRazeInfoOrbinTV> dialog;
    QStringList alerts;
};

} // namespace

TEST_F(OrbinTvDialog, ItOpensAtItsOwnSizeWithALongStoredTitleUncutAndUnwarned)
{
    dialog.reset();
    const QString stored(90, QLatin1Char('t'));
    platform->getRazeInfo()->title = stored;
    dialog = std::make_unique<VEXRazeInfoOrbinTV>(platform.get(), store->getChannelInfo(kChannel));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::qWait(500);
    vex::test::saveScreenScreenshot(QStringLiteral("orbintv-dialog-opened"));
    EXPECT_EQ(dialog->size(), QSize(618, 518));
    EXPECT_EQ(platform->data().alertParent.data(), dialog.get());
    EXPECT_EQ(dialog->titleEdit()->text(), stored);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
}

TEST_F(OrbinTvDialog, TheFormWearsItsOwnStyleSheetOnAScheduledLive)
{
    orbin->setLives({QJsonObject{{"oliveId", 41},
                                 {"title", "Booked for Sunday"},
                                 {"startDate", double((QDateTime::currentSecsSinceEpoch() + 3600) * 1000)}}});
    openScheduleList();
    clickEntry(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->selectedOliveId() == 41; }, 3000));
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("orbintv-dialog-style"));

    EXPECT_TRUE(dialog->styleSheet().contains(QStringLiteral("VEXRazeInfoOrbinTV #otvGuidelabel")));
    // The guide under the fixed thumbnail is a small plain line; the field
    // labels stay bold and the fields are a full row high.
    QLabel *guide = dialog->guideLabel();
    EXPECT_FALSE(guide->text().isEmpty());
    EXPECT_EQ(guide->font().pixelSize(), 12);
    EXPECT_FALSE(guide->font().bold());
    for (const char *name : {"scheduleLabel", "razeTitleLabel"}) {
        auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->font().bold()) << name;
        EXPECT_EQ(label->width(), 96) << name;
    }
    EXPECT_GE(dialog->titleEdit()->height(), 40);
    EXPECT_FALSE(dialog->titleEdit()->isEnabled());
}

TEST_F(OrbinTvDialog, ALongTitleIsCutToItsLimitWithOneWarning)
{
    QLineEdit *title = dialog->titleEdit();
    EXPECT_TRUE(title->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton *>("rehearsalButton")->isVisible()) << "outside a go-live";
    title->clear();
    QApplication::clipboard()->setText(QString(80, QLatin1Char('x')));
    title->setFocus();
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 3000));
    QTest::qWait(200);
    EXPECT_EQ(title->text(), QString(75, QLatin1Char('x')));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("75")) || alerts.first().contains("Length"))
        << alerts.first().toStdString();
    vex::test::saveScreenshot(dialog.get(), QStringLiteral("orbintv-dialog-title-cut"));
}

TEST_F(OrbinTvDialog, WithoutScheduledLivesTheListShowsOnlyItsHint)
{
    openScheduleList();
    ASSERT_EQ(dialog->entries().size(), 1u);
    EXPECT_EQ(dialog->entries().front().type, int(VEXScheItemEmptyHint));
    vex::test::saveScreenScreenshot(QStringLiteral("orbintv-dialog-no-schedule"));
    // The hint cannot be chosen.
    clickEntry(0);
    QTest::qWait(200);
    EXPECT_EQ(dialog->selectedOliveId(), -1);
    EXPECT_TRUE(dialog->titleEdit()->isEnabled());
    const auto lists = orbin->requests("GET", "/vexil_pc/orblive/channels/otv-ch-1/lives");
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(lists.first().queryValue("fromDate").endsWith("+09:00"));
}

TEST_F(OrbinTvDialog, AScheduledLiveAndBackKeepTheNewLivesEditsAndAnUnchangedOkSendsNothing)
{
    orbin->setLives({QJsonObject{{"oliveId", 31},
                                 {"title", "Booked for Friday"},
                                 {"startDate", double((QDateTime::currentSecsSinceEpoch() + 7200) * 1000)}}});
    QLineEdit *title = dialog->titleEdit();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("My new live"));
    QTest::qWait(100);

    openScheduleList();
    ASSERT_EQ(dialog->entries().size(), 1u);
    EXPECT_EQ(dialog->entries().front().title, QStringLiteral("Booked for Friday"));
    clickEntry(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->selectedOliveId() == 31; }, 3000));
    EXPECT_FALSE(title->isEnabled());
    EXPECT_EQ(title->text(), QStringLiteral("Booked for Friday"));
    EXPECT_FALSE(dialog->guideLabel()->text().isEmpty());
    vex::test::saveScreenshot(dialog.get(), QStringLiteral("orbintv-dialog-scheduled"));

    // Back to the new live: "New" comes first and the edits return.
    openScheduleList();
    ASSERT_GE(dialog->entries().size(), 1u);
    EXPECT_EQ(dialog->entries().front().id, QStringLiteral("-1"));
    clickEntry(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->selectedOliveId() == -1; }, 3000));
    EXPECT_TRUE(title->isEnabled());
    EXPECT_EQ(title->text(), QStringLiteral("My new live"));
    EXPECT_TRUE(dialog->guideLabel()->text().isEmpty());

    // Nothing differs from the platform's live information: OK closes without a request.
    title->setText(platform->getRazeInfo()->title);
    QTest::qWait(100);
    server.clearRequests();
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    EXPECT_EQ(rejected.size(), 1);
    QTest::qWait(200);
    EXPECT_EQ(server.requestCount(), 0);
}

// Opened on a scheduled live the service no longer lists, the dialog shows one
// error alert and falls back to the new live with its default title.
TEST_F(OrbinTvDialog, OpenedOnAScheduledLiveTheServiceNoLongerListsItFallsBackToTheNewLive)
{
    dialog.reset();
    const VEXPlatformOrbinTV::RazeInfo gone(QJsonObject{{"oliveId", 41}, {"title", "Cancelled show"}});
    bool stored = false;
    platform->updateRazeInfo(
        {gone}, 41, false, gone.title, QString(), [&stored](bool ok, int) { stored = ok; }, QString());
    ASSERT_TRUE(stored);
    ASSERT_TRUE(platform->getRazeInfo()->isScheRaze);
    vex::test::RecordingFrontendTable frontend;
    std::optional<bool> loadingUnderAlert;
    frontend.onAlert = [&] {
        if (dialog)
            loadingUnderAlert = dialog->isLoading();
    };
    dialog = std::make_unique<VEXRazeInfoOrbinTV>(platform.get(), store->getChannelInfo(kChannel));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frontend.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(frontend.alerts, QStringList{QStringLiteral("broadcast.invalid.schedule")}) << "an error alert";
    EXPECT_EQ(loadingUnderAlert, std::optional<bool>(true)) << "the alert shows over the loading overlay";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
    EXPECT_EQ(dialog->selectedOliveId(), -1);
    EXPECT_TRUE(dialog->titleEdit()->isEnabled());
    EXPECT_EQ(dialog->titleEdit()->text(), platform->getImmediateRazeInfo()->title);
    EXPECT_TRUE(dialog->guideLabel()->text().isEmpty());
    EXPECT_FALSE(dialog->isLoading());
    dialog.reset();
}

// A scheduled live chosen in the drop-down that the service no longer lists
// when OK is pressed: one error alert, and the dialog stays open with the same
// choice and without its loading.
TEST_F(OrbinTvDialog, AChosenScheduleTheServiceDroppedKeepsTheDialogOpenWithItsChoice)
{
    orbin->setLives({QJsonObject{{"oliveId", 52},
                                 {"title", "Dropped later"},
                                 {"startDate", double((QDateTime::currentSecsSinceEpoch() + 3600) * 1000)}}});
    openScheduleList();
    ASSERT_EQ(dialog->entries().size(), 1u);
    clickEntry(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->selectedOliveId() == 52; }, 3000));
    orbin->setLives({});
    vex::test::RecordingFrontendTable frontend;
    QSignalSpy closed(dialog.get(), &QDialog::finished);
    QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frontend.alerts.isEmpty() && !dialog->isLoading(); }, 10000));
    EXPECT_EQ(frontend.alerts, QStringList{QStringLiteral("broadcast.invalid.schedule")});
    EXPECT_TRUE(closed.isEmpty()) << "the dialog stays open";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->selectedOliveId(), 52);
    EXPECT_TRUE(orbin->requests("POST").isEmpty()) << "nothing is started or changed";
    dialog.reset();
}
