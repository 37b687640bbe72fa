// The launch wizard of the product main window: made by the window's set-up,
// it holds the start-up alerts until it is on screen and takes them as their
// parent; the tray's entry brings it back.
#include "product-window-fixture.h"

#include <VEXLaunchWizardView.h>

#include <vex-frontend-api.h>
#include <vex-ui-modal.h>

#include <QDate>

namespace {

class WizardInProduct : public vex::test::ProductWindowFixture
{
};

TEST_F(WizardInProduct, StartUpAlertsWaitForTheWizardAndTheTrayBringsItBack)
{
    auto *wizard = qobject_cast<VEXLaunchWizardView *>(vex_get_banner_widget());
    ASSERT_NE(wizard, nullptr) << "the main window's set-up makes the wizard";
    EXPECT_EQ(wizard, VEXLaunchWizardView::instance());
    EXPECT_EQ(wizard->parentWidget(), nullptr);
    EXPECT_FALSE(wizard->isVisible());

    // A start on which the user has not hidden it today.
    config_set_string(global, "LauncherConfig", "LastHideDate", "");
    ASSERT_TRUE(wizard->isNeedShow());
    QList<QWidget *> parents;
    basic->setAlertParentWithBanner([&parents](QWidget *parent) { parents.append(parent); });
    QTest::qWait(500);
    EXPECT_TRUE(parents.isEmpty()) << "the alert waits for the wizard";

    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !parents.isEmpty(); }, 5000));
    EXPECT_EQ(parents, QList<QWidget *>{wizard});
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_FALSE(wizard->isNeedShow());
    const QPointer<QWidget> mainView = vex_get_main_view();
    if (mainView) {
        const QPoint offset = wizard->geometry().center() - mainView->geometry().center();
        EXPECT_LE(offset.manhattanLength(), 40) << "centred over the main frame";
    }
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_wizard_over_main_window"));

    // Once it has been shown, alerts go to the main frame again.
    basic->setAlertParentWithBanner([&parents](QWidget *parent) { parents.append(parent); });
    EXPECT_EQ(parents.size(), 2);
    EXPECT_NE(parents.last(), wizard);

    // Put away, the tray entry shows it at once.
    wizard->hideView();
    ASSERT_FALSE(wizard->isVisible());
    basic->wakeLaunchWizard();
    EXPECT_TRUE(wizard->isVisible());
    wizard->hideView();
    delete wizard;
}

} // namespace
