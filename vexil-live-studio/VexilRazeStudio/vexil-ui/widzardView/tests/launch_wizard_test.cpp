// The launch wizard's decision whether to show at this start, from the day the
// user last hid it and whether it was shown in this run, and its delayed first show.
#include <VEXLaunchWizardView.h>
#include <widzard-constants.h>

#include <RIRApp.h>
#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

namespace {

class LaunchWizard : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
    }
    void TearDown() override
    {
        SetGlobalConfig(nullptr);
        config_close(global);
    }
    void setLastHideDate(const QString &date)
    {
        config_set_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey,
                          date.toUtf8().constData());
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
};

TEST_F(LaunchWizard, ItIsDueUnlessHiddenTodayOrShownInThisRun)
{
    VEXLaunchWizardView wizard;
    EXPECT_EQ(VEXLaunchWizardView::instance(), &wizard) << "one wizard per process";
    const QDate today = QDate::currentDate();
    const struct
    {
        QString lastHideDate;
        bool due;
    } cases[] = {
        {QString(), true},
        {today.addDays(-1).toString("yyyy-MM-dd"), true},
        {today.addDays(1).toString("yyyy-MM-dd"), true},
        {today.toString("dd.MM.yyyy"), true},
        {today.toString("yyyy-MM-dd"), false},
    };
    for (const auto &c : cases) {
        setLastHideDate(c.lastHideDate);
        EXPECT_EQ(wizard.isNeedShow(), c.due) << c.lastHideDate.toStdString();
    }

    setLastHideDate(QString());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    vex::test::saveScreenshot(&wizard, QStringLiteral("vexui-widzard_launch_wizard"));
    wizard.hide();
    EXPECT_FALSE(wizard.isNeedShow()) << "shown once in this run";
}

TEST_F(LaunchWizard, TheFirstShowWaitsASecond)
{
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(VEXLaunchWizardView::instance(), wizard);
    wizard->firstShow(nullptr);
    QTest::qWait(300);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
    EXPECT_TRUE(wizard->shownInThisRun());
    delete wizard;
}

} // namespace
