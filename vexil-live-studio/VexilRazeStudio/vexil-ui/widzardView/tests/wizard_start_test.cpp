// The launch wizard of the bundle's program started for real against the
// stand-in services: a second after the main window it shows, with the banners
// of the stand-in's document saved in the per-user cache.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>
#include <vex-wizard-stand-in.h>

#include <gtest/gtest.h>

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
