// The docks' close handling as a user meets it: the title bar's close button
// only hides a dock; a dock closed otherwise (its window's close) hides and warns
// once that it can come back, the "do not show again" box silences later closes, nothing warns while the main window
// closes, and at exit the close is accepted and handed to the dock's content. A plug-in's plain dock accepts every
// close. Showing a dock marks it "vis".
#include "vex-test-x11.h"

#include <BrowserDock.h>
#include <RIRApp.h>
#include <RIRDock.h>
#include <RIRDockOri.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <dock-close.h>
#include <vex-async.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A content widget that counts the user-close events it receives.
class Content : public QWidget
{
public:
    int userCloses = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == kDockUserCloseEvent)
            ++userCloses;
        return QWidget::event(event);
    }
};

void screenshot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

// The whole screen, as the user sees it.
void screenScreenshot(const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

class DockClose : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = folder.filePath("global.ini");
        ASSERT_EQ(config_open(&global, path.toUtf8().constData(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
        SetGlobalConfig(global);
        window = std::make_unique<QMainWindow>();
        window->resize(900, 600);
        window->setCentralWidget(new QWidget);
        dock = new RIRDock(QStringLiteral("Scenes"), window.get());
        dock->setObjectName(QStringLiteral("scenesDock"));
        content = new Content;
        dock->setWidget(content);
        window->addDockWidget(Qt::LeftDockWidgetArea, dock);
        // The title bar's close button, as the product frame gives its docks.
        dock->titleWidget()->setHasCloseButton(true);
        dock->titleWidget()->setCloseButtonVisible(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        vex_set_main_view(window.get());
        vex_set_main_window_closing(false);
        vex_set_app_exiting(false);
        // Answers every warning as a user would: with the check box ticked or not.
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            auto *alert = qobject_cast<VEXAlertView *>(QApplication::activeModalWidget());
            if (!alert || !alert->isVisible())
                return;
            ++warnings;
            hiddenAtWarning = !dock->isVisible();
            if (tick)
                alert->checkBox()->setChecked(true);
            screenshot(alert, "dock_close_warning");
            alert->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        answerer.start(20);
    }

    void TearDown() override
    {
        // Warnings still queued run now, while this test's answerer and state hold.
        QTest::qWait(100);
        answerer.stop();
        vex_set_app_exiting(false);
        vex_set_main_window_closing(false);
        vex_set_main_view(nullptr);
        window.reset();
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // Closes the dock as its window's close does and lets queued work run;
    // returns the number of warnings that came.
    int closeByUser(bool tickBox)
    {
        tick = tickBox;
        const int before = warnings;
        dock->close();
        (void)QTest::qWaitFor([&] { return warnings > before; }, 1500);
        return warnings - before;
    }

    // Whether the key is stored in the file on disk (not just in memory).
    bool warnedOnDisk() const
    {
        config_t *reread = nullptr;
        if (config_open(&reread, path.toUtf8().constData(), CONFIG_OPEN_EXISTING) != CONFIG_SUCCESS)
            return false;
        const bool warned = config_get_bool(reread, "General", "WarnedAboutClosingDocks");
        config_close(reread);
        return warned;
    }

    QTemporaryDir folder;
    QString path;
    config_t *global = nullptr;
    std::unique_ptr<QMainWindow> window;
    RIRDock *dock = nullptr;
    Content *content = nullptr;
    QTimer answerer;
    int warnings = 0;
    bool tick = false;
    bool hiddenAtWarning = false;
};

} // namespace

TEST_F(DockClose, TheTitleBarCloseButtonOnlyHidesTheDock)
{
    screenScreenshot("dock_close_button_before");
    QTest::mouseClick(dock->titleWidget()->getCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(dock->property("vis"), QVariant(false));
    QTest::qWait(500);
    EXPECT_EQ(warnings, 0) << "the button hides the dock without a close, so nothing warns";
    EXPECT_EQ(content->userCloses, 0);
    screenScreenshot("dock_close_button_after");

    // Shown again, the dock is back with its content.
    dock->show();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(dock->property("vis").toBool());
}

TEST_F(DockClose, AClosedDockHidesAndWarnsUntilTheUserAsksForSilence)
{
    screenshot(window.get(), "dock_close_before");
    // The warning comes after the close has finished: the dock is already hidden then.
    dock->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return warnings == 1; }, 10000));
    EXPECT_TRUE(hiddenAtWarning);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(content->userCloses, 0) << "a dock the user closes stays alive and keeps its content";
    EXPECT_FALSE(config_get_bool(global, "General", "WarnedAboutClosingDocks"));

    // Shown again from the menu; closed again: the warning comes again, now ticked.
    dock->setProperty("vis", false);
    dock->show();
    EXPECT_TRUE(dock->property("vis").toBool());
    EXPECT_EQ(closeByUser(true), 1);
    EXPECT_TRUE(config_get_bool(global, "General", "WarnedAboutClosingDocks"));
    EXPECT_TRUE(warnedOnDisk()) << "the answer is saved at once";

    // Silence from then on.
    dock->show();
    EXPECT_EQ(closeByUser(false), 0);
    EXPECT_FALSE(dock->isVisible());
}

TEST_F(DockClose, TwoClosesBeforeTheFirstAnswerGiveTwoWarnings)
{
    auto *second = new RIRDock(QStringLiteral("Sources"), window.get());
    second->setObjectName(QStringLiteral("sourcesDock"));
    window->addDockWidget(Qt::LeftDockWidgetArea, second);
    second->show();
    // Both closes happen before either warning runs; each shows in turn.
    dock->close();
    second->close();
    EXPECT_EQ(warnings, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return warnings == 2; }, 15000));
    QTest::qWait(300);
    EXPECT_EQ(warnings, 2);
}

TEST_F(DockClose, NoWarningWhileTheMainWindowClosesOrWithoutIt)
{
    struct Case
    {
        const char *name;
        bool closing;
        bool mainView;
    };
    const Case cases[] = {{"main window closing", true, true}, {"no main window", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vex_set_main_window_closing(c.closing);
        vex_set_main_view(c.mainView ? window.get() : nullptr);
        dock->show();
        EXPECT_EQ(closeByUser(false), 0);
        EXPECT_FALSE(dock->isVisible());
        EXPECT_EQ(content->userCloses, 0);
    }
}

TEST_F(DockClose, AtExitTheCloseIsAcceptedAndHandedToTheContentWithoutWarning)
{
    // The exit begins after the close queued its warning: the warning stays away.
    dock->close();
    vex_set_app_exiting(true);
    QTest::qWait(500);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(content->userCloses, 0);

    dock->show();
    EXPECT_TRUE(dock->close());
    EXPECT_EQ(content->userCloses, 1) << "the content hears of the accepted close";
    QTest::qWait(500);
    EXPECT_EQ(warnings, 0);
    EXPECT_FALSE(config_get_bool(global, "General", "WarnedAboutClosingDocks"));

    // A dock without content closes all the same.
    auto *empty = new RIRDock(window.get());
    empty->setObjectName(QStringLiteral("emptyDock"));
    window->addDockWidget(Qt::RightDockWidgetArea, empty);
    empty->show();
    EXPECT_TRUE(empty->close());
}

TEST_F(DockClose, APluginDockAcceptsEveryCloseAndWarnsOnce)
{
    auto *plugin = new RIRDockOri(window.get());
    plugin->setObjectName(QStringLiteral("pluginDock"));
    auto *pluginContent = new Content;
    plugin->setWidget(pluginContent);
    window->addDockWidget(Qt::RightDockWidgetArea, plugin);
    plugin->setProperty("vis", false);
    plugin->show();
    EXPECT_TRUE(plugin->property("vis").toBool());

    tick = true;
    EXPECT_TRUE(plugin->close());
    EXPECT_EQ(pluginContent->userCloses, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return warnings == 1; }, 10000));
    EXPECT_TRUE(config_get_bool(global, "General", "WarnedAboutClosingDocks"));

    plugin->show();
    EXPECT_TRUE(plugin->close());
    EXPECT_EQ(pluginContent->userCloses, 2);
    QTest::qWait(300);
    EXPECT_EQ(warnings, 1) << "silent once the box was ticked";
}

TEST_F(DockClose, ABrowserDockShowsItsStoredTitleAgain)
{
    auto *browser = new BrowserDock(QStringLiteral("Panel"));
    browser->setObjectName(QStringLiteral("browserDock"));
    window->addDockWidget(Qt::RightDockWidgetArea, browser);
    browser->setParent(window.get());
    browser->show();
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Panel"));
    EXPECT_TRUE(browser->property("vis").toBool());
    browser->hide();
    browser->setWindowTitle(QStringLiteral("Changed"));
    browser->setStoredTitle(QStringLiteral("Renamed"));
    browser->show();
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Renamed"));
    // Without the browser module there is nothing to shut down; closing at exit is safe.
    vex_set_app_exiting(true);
    EXPECT_TRUE(browser->close());
}

TEST_F(DockClose, ABrowserDockWearsItsSheetAndItsPageReachesTheEdges)
{
    auto *browser = new BrowserDock(QStringLiteral("Panel"));
    browser->setObjectName(QStringLiteral("browserDock"));
    window->addDockWidget(Qt::RightDockWidgetArea, browser);
    auto *page = new QWidget;
    page->setAttribute(Qt::WA_StyledBackground, true);
    page->setStyleSheet(QStringLiteral("background-color: #204060;"));
    browser->setWidget(page);
    browser->show();
    window->resizeDocks({browser}, {300}, Qt::Horizontal);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(100);
    EXPECT_TRUE(browser->styleSheet().contains(QLatin1String("BrowserDock QFrame#content")));
    auto *frame = browser->findChild<QFrame *>(QStringLiteral("content"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameWidth(), 0);
    EXPECT_EQ(page->geometry(), frame->rect()) << "no border between the dock and its page";
    screenScreenshot("dock_close_browser_dock_page");
}
