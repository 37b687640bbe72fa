// The launch wizard of the product main window shows the next scheduled
// broadcast of a signed-in YouTube channel: the channel store's refresh asks
// the platforms, the YouTube platform lists its upcoming broadcasts from the
// loopback stand-in and the soonest one with a bound stream reaches the row.
#include "product-window-fixture.h"
#include "youtube-test-support.h"

#include <VEXLaunchWizardView.h>
#include <VEXPlatformApi.h>
#include <VEXWizardInfoView.h>

#include <vex-frontend-texts-translator.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-youtube-stand-in.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

namespace {

const QString kUuid = QStringLiteral("youtube-schedule");

// The product stand-in's deployment with the Google hosts on the YouTube stand-in.
class GoogleHostsOn
{
public:
    explicit GoogleHostsOn(const QString &url)
    {
        previous = qgetenv("VEXIL_DEPLOYMENT_FILE");
        QJsonObject settings = vex_deployment_settings();
        QJsonObject hosts = settings.value(QStringLiteral("hosts")).toObject();
        for (const char *key : {"googleApi", "googleOauth", "googleAccounts"})
            hosts.insert(QLatin1String(key), url);
        settings.insert(QStringLiteral("hosts"), hosts);
        QFile file(folder.filePath(QStringLiteral("deployment.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(settings).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", file.fileName().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
    }
    ~GoogleHostsOn()
    {
        qputenv("VEXIL_DEPLOYMENT_FILE", previous);
        vex_deployment_reload();
        vex_net_values_reload();
    }

private:
    QTemporaryDir folder;
    QByteArray previous;
};

class WizardSchedule : public vex::test::ProductWindowFixture
{
protected:
    static VEXWizardInfoView *scheduleRow(VEXLaunchWizardView *wizard)
    {
        for (VEXWizardInfoView *row : wizard->findChildren<VEXWizardInfoView *>())
            if (row->viewType() == VEXWizardInfoView::Calendar)
                return row;
        return nullptr;
    }
};

TEST_F(WizardSchedule, AtStartTheWizardShowsTheYoutubeChannelsNextBroadcast)
{
    vex::test::YoutubeStandIn youtube;
    QString error;
    ASSERT_TRUE(youtube.start(&error)) << error.toStdString();
    youtube.acceptTokens(QStringLiteral("yt-access"), QStringLiteral("1//yt-refresh"));
    // The later one, one without a stream and a default broadcast are not the next.
    youtube.addUpcoming(QStringLiteral("bc-late"), QStringLiteral("Weekly review"), QStringLiteral("st-1"), 3 * 86400);
    youtube.addUpcoming(QStringLiteral("bc-next"), QStringLiteral("Morning show"), QStringLiteral("st-2"), 2 * 86400);
    youtube.addUpcoming(QStringLiteral("bc-unbound"), QStringLiteral("Unbound"), QString(), 3600);
    youtube.addUpcoming(QStringLiteral("bc-default"), QStringLiteral("Default"), QStringLiteral("st-3"), 1800,
                        QStringLiteral("public"), true);
    GoogleHostsOn hosts(youtube.baseUrl());

    auto *wizard = qobject_cast<VEXLaunchWizardView *>(vex_get_banner_widget());
    ASSERT_NE(wizard, nullptr);
    config_set_string(global, "LauncherConfig", "LastHideDate", "");
    ASSERT_TRUE(wizard->isNeedShow());
    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->isVisible(); }, 5000));
    // Asked for 650 x 660; the fixed width of 648 holds.
    EXPECT_EQ(wizard->size(), QSize(648, 660)) << "the window without a crash notice";
    const QRect over = wizard->frameGeometry();
    EXPECT_TRUE(frame->frameGeometry().contains(over.center())) << "over the main window";
    VEXWizardInfoView *row = scheduleRow(wizard);
    ASSERT_NE(row, nullptr);

    // The start-up refresh leaves the signed-in channel in the store and with the
    // manager, and ends by refreshing the schedules.
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->setChannelData(
        kUuid, vex::test::youtubeChannel(kUuid, QStringLiteral("yt-access"), QStringLiteral("1//yt-refresh")));
    VEXPlatformApi::instance()->onAddChannel(kUuid);
    ASSERT_NE(VEXPlatformApi::instance()->getExistedPlatformById(kUuid), nullptr);
    // The platform shows under the program's own name for it, as the locale has it.
    vex_set_translate_cb([](const char *key) -> const char * {
        return QByteArray(key) == QByteArrayLiteral("Channels.youtube") ? "YouTube" : key;
    });
    const auto untranslate = qScopeGuard([] { vex_set_translate_cb(nullptr); });
    const vex::test::FrontendTextsTranslator texts;
    store->startUpdateScheduleList();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->infoText() == QLatin1String("Morning show"); }, 20000))
        << row->infoText().toStdString() << " / " << youtube.calls().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(youtube.requestsTo("GET", "/razeBroadcasts").isEmpty());
    const QString when =
        QLocale::c().toString(QDateTime::currentDateTime().addSecs(2 * 86400), QStringLiteral("MMM dd, yyyy"));
    EXPECT_TRUE(row->findChild<QLabel *>(QStringLiteral("timeLabel"))->text().contains(when))
        << row->findChild<QLabel *>(QStringLiteral("timeLabel"))->text().toStdString();
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("tipLabel"))->text(), QStringLiteral("YouTube"));
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_schedule_from_youtube"));

    // YouTube out of reach: the row says the schedule could not be read.
    youtube.stop();
    store->startUpdateScheduleList();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->infoText() == QTStr("WizardView.ScheduleError"); }, 20000))
        << row->infoText().toStdString();
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_schedule_error_from_youtube"));

    wizard->hideView();
    delete wizard;
}

} // namespace
