// The product main window's state beside its frame, driven through the real
// window under the frame: the status panel opened by the status bar's
// statistics button follows the frame when it moves or resizes and goes with
// it while it is hidden; always on top is applied again only while checked;
// floating docks come back as they were; the mixer areas' margins follow
// their scroll bars; alerts asked for while the launch wizard is to be shown
// wait for it and take it as their parent, and go over it while it is on screen.
#include "product-window-fixture.h"

#include <ChannelErrorAlerts.h>
#include <VEXBasicStatusBar.h>
#include <VEXBasicStatusPanel.h>
#include <VEXDock.h>
#include <VEXLaunchWizardView.h>
#include <widzard-constants.h>
#include <platform.h>

#include <QComboBox>
#include <QDate>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <memory>
#include <thread>

namespace {
using vex::test::ProductWindowFixture;

void runQueuedWork()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class ProductWindowState : public ProductWindowFixture
{
protected:
    // Where the panel sits: 5 px right of the frame's left edge, 5 px above its bottom area.
    QPoint panelPlace(const QWidget *panel) const
    {
        const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
        return {origin.x() + 5, origin.y() + frame->height() - panel->height() - frame->getBottomAreaHeight() - 5};
    }

    bool panelInPlace(const QWidget *panel) const { return panel->isVisible() && panel->pos() == panelPlace(panel); }
};

TEST_F(ProductWindowState, TheStatisticsButtonsPanelFollowsTheFrameAndGoesWithItWhileHidden)
{
    frame->attachStatusBar(basic);
    auto *bar = qobject_cast<VEXBasicStatusBar *>(frame->statusBar());
    ASSERT_NE(bar, nullptr);
    QWidget *button = bar->statsButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 10000));
    QAction *stats = basic->Ui()->stats;

    // The button opens the one panel the bar feeds.
    QTest::mouseClick(button, Qt::LeftButton);
    VEXBasicStatusPanel *panel = basic->statusPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, frame->statusPanel());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(panelInPlace(panel));
    EXPECT_TRUE(stats->isChecked());
    EXPECT_TRUE(bar->isStatsOpen());
    screenshot("window_state_panel_open");

    // It follows the frame's moves and resizes.
    struct Change
    {
        const char *what;
        QPoint pos;
        QSize size;
    };
    for (const Change &c : {Change{"moved", {120, 80}, {1280, 900}}, Change{"resized", {120, 80}, {1100, 760}},
                            Change{"both", {30, 20}, {1240, 860}}}) {
        SCOPED_TRACE(c.what);
        frame->move(c.pos);
        frame->resize(c.size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->size() == c.size && panelInPlace(panel); }, 10000))
            << panel->pos().x() << "," << panel->pos().y() << " expected " << panelPlace(panel).x() << ","
            << panelPlace(panel).y();
    }

    // Hidden with the frame, back with it; a panel closed before stays closed.
    struct Round
    {
        bool openBefore;
    };
    for (const Round &r : {Round{true}, Round{false}}) {
        SCOPED_TRACE(r.openBefore);
        if (!r.openBefore) {
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_FALSE(panel->isVisible());
            EXPECT_FALSE(stats->isChecked());
            EXPECT_FALSE(bar->isStatsOpen());
        }
        frame->hide();
        runQueuedWork();
        EXPECT_FALSE(panel->isVisible());
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        if (r.openBefore) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return panelInPlace(panel); }, 10000));
            EXPECT_TRUE(stats->isChecked());
        } else {
            runQueuedWork();
            EXPECT_FALSE(panel->isVisible());
        }
    }
}

TEST_F(ProductWindowState, AlwaysOnTopIsAppliedAgainOnlyWhileItsActionIsChecked)
{
    QAction *action = basic->Ui()->actionAlwaysOnTop;
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        SetAlwaysOnTop(frame, false);
        action->setChecked(checked);
        basic->updateMainViewAlwayTop();
        EXPECT_FALSE(IsAlwaysOnTop(frame)) << "applied in a queued step";
        runQueuedWork();
        EXPECT_EQ(IsAlwaysOnTop(frame), checked);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    SetAlwaysOnTop(frame, false);
    action->setChecked(false);
}

TEST_F(ProductWindowState, AFloatingDockComesBackOnlyWhenItWasShown)
{
    VEXDock *dock = basic->Ui()->scenesDock;
    dock->setFloating(true);
    dock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    struct Case
    {
        bool wasShown;
        bool show;
        bool shownAfter;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.wasShown << c.show);
        dock->hide();
        dock->setProperty("vis", c.wasShown);
        basic->setDockDisplayAsynchronously(dock, c.show);
        EXPECT_FALSE(dock->isVisible()) << "shown only by a queued step";
        runQueuedWork();
        if (c.shownAfter) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
        }
        EXPECT_EQ(dock->isVisible(), c.shownAfter);
    }
    // A shown dock asked to hide goes at once.
    dock->show();
    dock->setProperty("vis", false);
    basic->setDockDisplayAsynchronously(dock, true);
    EXPECT_FALSE(dock->isVisible());
    dock->setFloating(false);
}

TEST_F(ProductWindowState, TheMixerAreasMarginsFollowTheirScrollBars)
{
    Ui_RIRBasic *form = basic->Ui();
    struct Case
    {
        const char *area;
        QScrollArea *scroll;
        QScrollBar *bar;
        int stackIndex;
        QMargins withBar;
        QMargins withoutBar;
    } cases[] = {
        {"horizontal mixer", form->hMixerScrollArea, form->hMixerScrollArea->verticalScrollBar(), 0,
         QMargins(3, 1, 0, 1), QMargins(3, 1, 9, 1)},
        {"vertical mixer", form->vMixerScrollArea, form->vMixerScrollArea->horizontalScrollBar(), 1,
         QMargins(14, 0, 20, 10), QMargins(14, 0, 20, 20)},
    };
    auto *stack = basic->findChild<QStackedWidget *>(QStringLiteral("stackedMixerArea"));
    ASSERT_NE(stack, nullptr);
    // The mixer dock as the Docks menu shows it.
    form->mixerDock->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.area);
        stack->setCurrentIndex(c.stackIndex);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.scroll->isVisible(); }, 5000));
        QWidget *content = c.scroll->widget();
        ASSERT_NE(content, nullptr);
        ASSERT_NE(content->layout(), nullptr);
        // Rows enough to scroll, as a long list of audio sources gives; then a short list again.
        const QSize many(c.stackIndex == 0 ? 0 : c.scroll->width() * 3, c.stackIndex == 0 ? c.scroll->height() * 3 : 0);
        content->setMinimumSize(many);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.bar->isVisibleTo(c.scroll) && content->layout()->contentsMargins() == c.withBar; }, 10000))
            << "bar shown " << c.bar->isVisibleTo(c.scroll) << ", range " << c.bar->minimum() << ".."
            << c.bar->maximum() << ", area shown " << c.scroll->isVisible() << ", right margin "
            << content->layout()->contentsMargins().right() << ", bottom "
            << content->layout()->contentsMargins().bottom();
        screenshot(c.stackIndex == 0 ? "window_state_mixer_scrolling" : "window_state_vertical_mixer_scrolling");
        content->setMinimumSize(0, 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !c.bar->isVisibleTo(c.scroll) && content->layout()->contentsMargins() == c.withoutBar; },
            10000));
    }
    stack->setCurrentIndex(0);
}

TEST_F(ProductWindowState, TheVerticalPreviewsScrollBarsShowOnlyAtAFixedScaleWithZoomingOn)
{
    // Zooming on when the vertical preview is made.
    config_set_bool(global, "BasicWindow", "PreviewZoomEnabled", true);
    basic->UpdatePreviewZoomEnabled();
    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    QWidget *container = basic->verticalPreviewContainer();
    ASSERT_NE(container, nullptr);
    auto *xBar = container->findChild<QScrollBar *>(QStringLiteral("previewXScrollBarV"));
    auto *yBar = container->findChild<QScrollBar *>(QStringLiteral("previewYScrollBarV"));
    auto *scaling = container->findChild<QComboBox *>(QStringLiteral("previewScalingModeV"));
    ASSERT_NE(xBar, nullptr);
    ASSERT_NE(yBar, nullptr);
    ASSERT_NE(scaling, nullptr);
    // The scaling box's entries: 0 fits the canvas to the window, 1 shows it at a fixed scale.
    struct Case
    {
        bool zooming;
        int scale;
        bool barsShown;
    } cases[] = {{true, 1, true}, {true, 0, false}, {true, 1, true}, {false, 0, false}, {false, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "zooming " << c.zooming << ", scale " << c.scale);
        config_set_bool(global, "BasicWindow", "PreviewZoomEnabled", c.zooming);
        basic->UpdatePreviewZoomEnabled();
        // A change from the other entry, as the user picks it.
        scaling->setCurrentIndex(1 - c.scale);
        scaling->setCurrentIndex(c.scale);
        EXPECT_EQ(xBar->isVisibleTo(container), c.barsShown);
        EXPECT_EQ(yBar->isVisibleTo(container), c.barsShown);
    }
    screenshot("window_state_vertical_preview_fixed_scale");
    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
}

TEST_F(ProductWindowState, AlertsWaitForTheLaunchWizardAndTakeItAsTheirParent)
{
    // The main view counts as shown once the first show's notice step has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 10000));
    // The window's own wizard, at a start on which the user has not hidden it.
    config_set_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey, "");
    std::unique_ptr<VEXLaunchWizardView> wizard(VEXLaunchWizardView::instance());
    ASSERT_TRUE(wizard->isNeedShow());
    EXPECT_EQ(VEXBasic::pendingBanner(), wizard.get());
    QList<QWidget *> parents;
    auto record = [&parents](QWidget *parent) { parents.append(parent); };

    basic->setAlertParentWithBanner(record);
    runQueuedWork();
    EXPECT_TRUE(parents.isEmpty()) << "nothing before the wizard is on screen";
    wizard->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return parents.size() == 1; }, 10000));
    EXPECT_EQ(parents.first(), wizard.get());
    // Shown again: the request was answered once.
    wizard->hide();
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    runQueuedWork();
    EXPECT_EQ(parents.size(), 1);
    // Once shown in this run the wizard is no longer due: the frame at once.
    wizard->hide();
    EXPECT_EQ(VEXBasic::pendingBanner(), nullptr);
    basic->setAlertParentWithBanner(record);
    ASSERT_EQ(parents.size(), 2);
    EXPECT_EQ(parents.last(), frame);

    // Asked from another thread: answered on the main thread once a wizard not
    // shown yet shows.
    wizard.reset();
    wizard.reset(VEXLaunchWizardView::instance());
    std::thread other([&] { basic->setAlertParentWithBanner(record); });
    other.join();
    runQueuedWork();
    EXPECT_EQ(parents.size(), 2);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return parents.size() == 3; }, 10000));
    EXPECT_EQ(parents.last(), wizard.get());

    // A wizard the user hid today, or none: the frame at once.
    wizard.reset();
    wizard.reset(VEXLaunchWizardView::instance());
    config_set_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey,
                      QDate::currentDate().toString(vex::widzard::kLastHideDateFormat).toUtf8().constData());
    EXPECT_EQ(VEXBasic::pendingBanner(), nullptr);
    basic->setAlertParentWithBanner(record);
    ASSERT_EQ(parents.size(), 4);
    EXPECT_EQ(parents.last(), frame);
    wizard.reset();
    config_set_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey, "");
    EXPECT_EQ(VEXBasic::pendingBanner(), nullptr);
    basic->setAlertParentWithBanner(record);
    ASSERT_EQ(parents.size(), 5);
    EXPECT_EQ(parents.last(), frame);
}

TEST_F(ProductWindowState, TheNetworkNoticeGoesOverALaunchWizardAlreadyOnScreen)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 10000));
    config_set_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey, "");
    std::unique_ptr<VEXLaunchWizardView> wizard(VEXLaunchWizardView::instance());
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    runQueuedWork();
    // On screen, the wizard is no longer due, yet it covers the frame.
    EXPECT_EQ(VEXBasic::pendingBanner(), nullptr);

    // The notice of the start's unreachable services, as the channel refresh shows it.
    QWidget *parent = nullptr;
    QString title;
    bool exposed = false;
    bool onTop = false;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        parent = box->parentWidget();
        title = box->windowTitle();
        QTimer::singleShot(0, box, [&, box] {
            exposed = QTest::qWaitForWindowExposed(box);
            const QPoint centre = box->mapToGlobal(box->rect().center());
            QWidget *at = QApplication::widgetAt(centre);
            onTop = at && at->window() == box;
            screenshot("window_state_network_notice_over_wizard");
            box->accept();
        });
    });
    VEXErrorHandler::RetData error =
        VEXErrorHandler::getAlertStringByVexilCode(VEXErrorHandler::COMMON_NETWORK_ERROR, QString(), QString(), {});
    showAlertOnlyOnce(error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent != nullptr; }, 10000));
    EXPECT_EQ(parent, wizard.get());
    EXPECT_EQ(title, QTStr("Alert.Title"));
    EXPECT_TRUE(exposed);
    EXPECT_TRUE(onTop) << "the notice shows over the wizard";
    VEXAlertView::setRunHook({});

    // Once the wizard has gone the frame takes the alerts again.
    wizard->hide();
    QList<QWidget *> parents;
    basic->setAlertParentWithBanner([&parents](QWidget *p) { parents.append(p); });
    ASSERT_EQ(parents.size(), 1);
    EXPECT_EQ(parents.first(), frame);
    wizard.reset();
    config_set_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey,
                      QDate::currentDate().toString(vex::widzard::kLastHideDateFormat).toUtf8().constData());
}

} // namespace
