// The launch wizard of the product main window: made by the window's set-up,
// it holds the start-up alerts until it is on screen and takes them as their
// parent; the tray's entry brings it back.
#include "product-window-fixture.h"

#include <VEXLaunchWizardView.h>

#include <vex-frontend-api.h>
#include <vex-ui-modal.h>

#include <QDate>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>

namespace {

class WizardInProduct : public vex::test::ProductWindowFixture
{
};

// The X server's stacking order of the root's children as xwininfo lists them, top first.
QList<quint64> stackingOrder()
{
    QProcess query;
    query.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!query.waitForFinished(10000))
        return {};
    QList<quint64> windows;
    static const QRegularExpression line(QStringLiteral(R"(^\s+(0x[0-9a-f]+) )"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromLatin1(query.readAllStandardOutput())); it.hasNext();)
        windows.append(it.next().captured(1).toULongLong(nullptr, 16));
    return windows;
}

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

    // While it stays on screen, later alerts open over it at once.
    basic->setAlertParentWithBanner([&parents](QWidget *parent) { parents.append(parent); });
    ASSERT_EQ(parents.size(), 2);
    EXPECT_EQ(parents.last(), wizard);

    // Put away, alerts go to the main frame again, and the tray entry shows it at once.
    wizard->hideView();
    ASSERT_FALSE(wizard->isVisible());
    basic->setAlertParentWithBanner([&parents](QWidget *parent) { parents.append(parent); });
    ASSERT_EQ(parents.size(), 3);
    EXPECT_NE(parents.last(), wizard);
    basic->wakeLaunchWizard();
    EXPECT_TRUE(wizard->isVisible());
    wizard->hideView();
    delete wizard;
}

// A box the user must read, opened at start before the wizard (the damaged-settings box):
// the wizard that shows later stacks above it on a bare X server unless the box comes back.
TEST_F(WizardInProduct, AStartUpBoxOpenedBeforeTheWizardComesToTheFrontAboveIt)
{
    auto *wizard = qobject_cast<VEXLaunchWizardView *>(vex_get_banner_widget());
    ASSERT_NE(wizard, nullptr);
    config_set_string(global, "LauncherConfig", "LastHideDate", "");
    ASSERT_TRUE(wizard->isNeedShow());
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Damaged settings"),
                                QStringLiteral("The settings file could not be read; it is kept aside."),
                                QMessageBox::Ok, basic);
    box->setObjectName(QStringLiteral("damagedSettingsMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    const QPointer<QMessageBox> guarded(box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));

    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->isVisible(); }, 10000));
    const quint64 boxWindow = box->winId();
    const quint64 wizardWindow = wizard->winId();
    QList<quint64> order;
    const bool inFront = QTest::qWaitFor(
        [&] {
            order = stackingOrder();
            return order.contains(boxWindow) && order.indexOf(boxWindow) < order.indexOf(wizardWindow);
        },
        5000);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_start_up_box_over_wizard"));
    EXPECT_TRUE(inFront) << "box at " << order.indexOf(boxWindow) << ", wizard at " << order.indexOf(wizardWindow)
                         << " of " << order.size() << " windows, top first";
    if (guarded)
        guarded->close();
    wizard->hideView();
    delete wizard;
}

} // namespace
