// The launch wizard of the bundle's program started for real against the
// stand-in services: a second after the main window it shows, with the banners
// of the stand-in's document saved in the per-user cache; hidden for the day,
// its page (and with it the browser engine) waits for a show.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>
#include <vex-wizard-stand-in.h>

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

using vex::test::ProductStandIn;
using vex::test::StudioRun;
using vex::test::WizardStandIn;

TEST(WizardStart, TheProgramsStartShowsTheWizardWithTheStandInsBanners)
{
    ProductStandIn services;
    WizardStandIn &banners = services.wizard();
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    banners.offerBanners(QStringLiteral("US"), {{QStringLiteral("spring.svg"), QStringLiteral("https://example.com/s")},
                                                {QStringLiteral("summer.svg"), QString()}});
    StudioRun::enableLocalLog();

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("main window shown"), 120000)) << run.log().toStdString();
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launch show"), 60000)) << run.log().toStdString();
    EXPECT_TRUE(run.waitForLog(QStringLiteral("profile opened in"), 30000)) << "the wizard's page opens the engine";
    ASSERT_TRUE(run.waitForLog(QStringLiteral(" request new banner json OK"), 30000));
    EXPECT_EQ(banners.bannerRequests().first().path, WizardStandIn::bannerPath());
    // The program's per-user data folder, below this test's home.
    auto saved = [] {
        QStringList names;
        QDirIterator files(QDir::homePath(), {QStringLiteral("*.svg")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            if (file.path().endsWith(QLatin1String("/Cache/Banner")))
                names.append(file.fileName());
        }
        names.sort();
        return names;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved().size() == 2; }, 30000)) << run.log().toStdString();
    EXPECT_EQ(saved(), (QStringList{QStringLiteral("1_spring.svg"), QStringLiteral("2_summer.svg")}));
    EXPECT_FALSE(run.log().contains(QStringLiteral("downlaod banner failed")));

    run.interrupt();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
}

// The user ticked "don't show today" earlier today: the start shows the main window alone and
// opens no browser profile, the engine whose memory a studio without pages does not need.
TEST(WizardStart, HiddenForTheDayTheStartOpensNoBrowserEngine)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    QFile global(configHome + QStringLiteral("/VexilRazeStudio/global.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(global).absolutePath()));
    ASSERT_TRUE(global.open(QIODevice::Append));
    global.write("\n[LauncherConfig]\nLastHideDate=" +
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "\n");
    global.close();

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("main window shown"), 120000)) << run.log().toStdString();
    ASSERT_TRUE(run.waitForLog(QStringLiteral("get dont show config is true"), 30000)) << run.log().toStdString();
    // Past the wizard's delayed show of a second.
    QTest::qWait(3000);
    EXPECT_FALSE(run.log().contains(QStringLiteral("launch show")));
    EXPECT_FALSE(run.log().contains(QStringLiteral("profile opened in"))) << run.log().toStdString();

    run.interrupt();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
}
