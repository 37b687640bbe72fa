// The launch wizard of a Korean user interface: the banners of the US when the
// document has none for Korea, and the schedule's time in the Korean form.
#include <VEXLaunchWizardView.h>
#include <VEXWizardInfoView.h>

#include <RIRApp.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-path.h>
#include <vex-product-stand-in.h>
#include <vex-wizard-stand-in.h>
#include <vex_channel_const.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only US banners are offered while the interface is Korean, so a loaded carousel can come only
// from the fallback. The wizard is never shown here; making the instance is enough to start the
// banner download.
TEST(LaunchWizardKorean, TheUsBannersStandInForKoreaAndTheTimeTakesTheKoreanForm)
{
    // The interface locale is read once per process: set before anything asks for
    // it, from a locale table of a bundle of the test's own.
    QTemporaryDir bundle;
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    const QString table = vex_locale_table_path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(table).path()));
    QFile tableFile(table);
    ASSERT_TRUE(tableFile.open(QIODevice::WriteOnly));
    tableFile.write("[en-US]\nLID=1033\nName=English\n\n[ko-KR]\nLID=1042\nName=Korean\n");
    tableFile.close();
    vex_vexil_set_locale("ko-KR");
    // Stops here if the table was not picked up, since the checks below mean nothing in another
    // locale.
    ASSERT_EQ(vex_vexil_get_locale(), QStringLiteral("ko-KR")) << table.toStdString();
    vex::http::Initializer::startup();
    vex::test::ProductStandIn services;
    vex::test::WizardStandIn &banners = services.wizard();
    ASSERT_TRUE(services.start());
    // The address file of the local services has to be in force before the wizard is made and asks
    // for its banners.
    qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
    vex_deployment_reload();
    QTemporaryDir folder;
    config_t *global = nullptr;
    ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
              CONFIG_SUCCESS);
    SetGlobalConfig(global);
    banners.offerBanners(QStringLiteral("US"),
                         {{QStringLiteral("first.svg"), QString()}, {QStringLiteral("second.svg"), QString()}});

    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    // The wait runs the event loop, which the download needs to make progress.
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->allBannersLoaded(); }, 15000));
    const QString cache = vex_get_app_user_data_dir_path_pn(QStringLiteral("Cache/Banner"), false);
    QStringList saved = wizard->bannerPaths().values();
    // The map is ordered by image address, so sorting the pictures frees the comparison from the
    // addresses. The expected names carry the banner's place in the offered list: the second one,
    // second.svg, is saved as 2_second.svg.
    saved.sort();
    EXPECT_EQ(saved, (QStringList{cache + "/1_first.svg", cache + "/2_second.svg"}));

    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    wizard->onVexilMessageCome(
        {{QStringLiteral("type"), 1},
         {QStringLiteral("msg"), QVariantMap{{channel_data::g_timeStamp, tomorrow.toSecsSinceEpoch()},
                                             {channel_data::g_nickName, QStringLiteral("방송")}}}});
    VEXWizardInfoView *row = nullptr;
    for (VEXWizardInfoView *view : wizard->findChildren<VEXWizardInfoView *>())
        if (view->viewType() == VEXWizardInfoView::Calendar)
            row = view;
    ASSERT_NE(row, nullptr);
    // Built from an explicit Korean locale, not the default one: 15:07 on 5 March 2030 reads
    // "2030. 03. 05. 오후 3:07". The row may hold more text around it, hence the search with
    // contains.
    const QString korean = QLocale(QStringLiteral("ko-KR")).toString(tomorrow, QStringLiteral("yyyy. MM. dd. AP h:mm"));
    EXPECT_TRUE(row->timeText().contains(korean)) << row->timeText().toStdString();
    // Proves that the locale data has the Korean words for morning and afternoon; otherwise both
    // sides could agree on the same wrong form.
    EXPECT_TRUE(korean.contains(QStringLiteral("오전")) || korean.contains(QStringLiteral("오후")));

    // The wizard goes first, while the configuration is still set and open, and the HTTP layer is
    // shut down after it.
    delete wizard;
    SetGlobalConfig(nullptr);
    config_close(global);
    vex::http::Initializer::cleanup();
}

} // namespace
