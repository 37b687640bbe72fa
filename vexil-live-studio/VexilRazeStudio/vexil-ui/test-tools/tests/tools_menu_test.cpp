// The developer tools in the product main window's Tools menu: none without
// the hand-set user setting, four in order with it; each entry opens one
// window, which its close button only hides.
#include "product-window-fixture.h"

#include <VEXErrorCodeTransformTool.h>
#include <VEXNetworkHookTool.h>
#include <VEXNetworkMonitorTool.h>
#include <VEXPerformanceTool.h>
#include <test-tools-constants.h>
#include <vex-test-tools.h>

#include <vex-app-info.h>
#include <vex-ui-modal.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>

namespace {

class ToolsMenu : public vex::test::ProductWindowFixture
{
protected:
    QStringList entries() const
    {
        QStringList texts;
        for (QAction *action : basic->Ui()->menuTools->actions())
            texts << action->text();
        return texts;
    }
    QAction *entry(const char *text) const
    {
        for (QAction *action : basic->Ui()->menuTools->actions())
            if (action->text() == QLatin1String(text))
                return action;
        return nullptr;
    }
    // Pops the Tools menu up over the window and clicks the entry, as a user does.
    void choose(const char *text)
    {
        QMenu *menu = basic->Ui()->menuTools;
        QAction *action = entry(text);
        ASSERT_NE(action, nullptr) << text;
        menu->popup(frame->mapToGlobal(QPoint(60, 60)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 10000));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 10000));
    }
    template <typename Tool> int windowsOf() const
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<Tool *>(widget) ? 1 : 0;
        return count;
    }
};

TEST_F(ToolsMenu, TheSwitchAddsTheFourToolsInOrderAndEachOpensOneWindow)
{
    const QStringList before = entries();
    vex_init_test_tools();
    EXPECT_EQ(entries(), before) << "no developer entries without the setting";
    vex_vexil_set_qsetting_value(QString::fromLatin1(vex::testtools::kSwitchKey), QStringLiteral("false"));
    vex_init_test_tools();
    EXPECT_EQ(entries(), before);

    vex_vexil_set_qsetting_value(QString::fromLatin1(vex::testtools::kSwitchKey), QStringLiteral("true"));
    vex_init_test_tools();
    const QStringList added = entries().mid(before.size());
    EXPECT_EQ(added, (QStringList{"Network Hook Tool", "Network Monitor Tool", "Error Code Transform Tool",
                                  "Performance Tool"}));

    // Choosing an entry twice keeps one window; it only shows it again.
    ASSERT_NO_FATAL_FAILURE(choose(vex::testtools::kNetworkHookMenu));
    const QPointer<VEXNetworkHookTool> hook = VEXNetworkHookTool::instance();
    ASSERT_TRUE(hook);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hook));
    ASSERT_NO_FATAL_FAILURE(choose(vex::testtools::kNetworkHookMenu));
    EXPECT_EQ(VEXNetworkHookTool::instance(), hook);
    EXPECT_EQ(windowsOf<VEXNetworkHookTool>(), 1);
    EXPECT_EQ(hook->parent(), nullptr) << "a window of its own, not tied to the main view";
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-test-tools_tools_menu_hook"));

    // The title-bar close button hides the window; the entry shows it with its contents.
    auto *path = hook->findChild<QLineEdit *>(QStringLiteral("path"));
    ASSERT_NE(path, nullptr);
    QTest::keyClicks(path, "account/info");
    hook->windowHandle()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hook->isVisible(); }, 5000));
    ASSERT_TRUE(hook) << "hidden, not destroyed";
    ASSERT_NO_FATAL_FAILURE(choose(vex::testtools::kNetworkHookMenu));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hook->isVisible(); }, 5000));
    EXPECT_EQ(path->text(), "account/info");

    ASSERT_NO_FATAL_FAILURE(choose(vex::testtools::kNetworkMonitorMenu));
    ASSERT_NO_FATAL_FAILURE(choose(vex::testtools::kPerformanceMenu));
    ASSERT_NO_FATAL_FAILURE(choose(vex::testtools::kErrorCodeMenu));
    const QPointer<VEXNetworkMonitorTool> monitor = VEXNetworkMonitorTool::instance();
    const QPointer<VEXPerformanceTool> performance = VEXPerformanceTool::instance();
    const QPointer<VEXErrorCodeTransformTool> errorCode = VEXErrorCodeTransformTool::instance();
    ASSERT_TRUE(monitor && performance && errorCode);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return monitor->isVisible() && performance->isVisible() && errorCode->isVisible(); }, 5000));
    EXPECT_EQ(monitor->parent(), nullptr);
    EXPECT_EQ(performance->parent(), nullptr);
    EXPECT_EQ(errorCode->parentWidget(), vex_get_main_view().data()) << "the transform window belongs to the main view";
    EXPECT_TRUE(errorCode->isWindow());
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-test-tools_tools_menu_all"));

    // Closing the main view takes the transform window with it; the others stay.
    for (QWidget *tool : std::initializer_list<QWidget *>{hook, monitor, performance})
        tool->hide();
    delete frame;
    frame = nullptr;
    basic = nullptr;
    EXPECT_FALSE(errorCode);
    EXPECT_FALSE(VEXErrorCodeTransformTool::instance()) << "never created a second time";
    EXPECT_TRUE(hook && monitor && performance);
}

} // namespace
