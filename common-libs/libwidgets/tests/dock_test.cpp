// The dock: its title bar, the floating rule, the full-screen guard, closing and the logs.
#include "VEXDock.h"
#include "VEXIconButton.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <vex-async.h>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The label is cut to fit the title bar, except that it never gets narrower than 30 pixels.
TEST(DockTitle, LongTitleIsElidedButTheLabelKeepsThirtyPixels)
{
    VEXDock dock;
    // A thousand letters can't fit into a dock 400 pixels wide, so the text must end in an
    // ellipsis whatever font is in use.
    dock.setWindowTitle(QString(1000, QLatin1Char('T')));
    dock.resize(400, 300);
    dock.show();
    VEXDockTitle *title = dock.titleWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->width() > 0; }, 5000));
    title->updateTitle();
    QLabel *label = title->getTitleLabel();
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_LE(label->width(), title->width());

    // At 10 pixels the lower limit wins over the available room, so the label is wider than its
    // own title bar.
    title->resize(10, title->height());
    title->updateTitle();
    EXPECT_EQ(label->width(), 30);

    // A short title takes just its own width (plus two pixels).
    title->resize(400, title->height());
    title->updateTitle(QStringLiteral("Mixer"));
    EXPECT_EQ(label->text(), QStringLiteral("Mixer"));
    // The lower limit also holds for short titles: a word 20 pixels wide would give 22 and be
    // raised to 30, while one 50 wide gives 52.
    EXPECT_EQ(label->width(), std::max(label->fontMetrics().horizontalAdvance(QStringLiteral("Mixer")) + 2, 30));
}

// The caption height is the thickness of the bar and 20 its smallest length. A vertical title bar
// swaps the two, so 20 by 40 becomes 40 by 20.
TEST(DockTitle, SizeHintsFollowTheCaptionHeight)
{
    VEXDock dock;
    VEXDockTitle *title = dock.titleWidget();
    title->setCaptionHeight(40);
    EXPECT_EQ(title->sizeHint(), QSize(20, 40));
    EXPECT_EQ(title->minimumSizeHint(), QSize(20, 40));
    dock.setFeatures(dock.features() | QDockWidget::DockWidgetVerticalTitleBar);
    EXPECT_EQ(title->minimumSizeHint(), QSize(40, 20));
}

namespace {

// Counts the close events a dock receives.
class CountingDock : public VEXDock
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        // The event is passed on, so the dock behaves as usual and is only being counted.
        VEXDock::closeEvent(event);
    }
};

} // namespace

TEST(DockTitle, CloseButtonShowsOnlyWhenAllowedAndHidesTheDock)
{
    CountingDock dock;
    dock.show();
    VEXDockTitle *title = dock.titleWidget();
    // Asking for visibility has no effect until the title has been told that it may have a close
    // button.
    title->setCloseButtonVisible(true);
    EXPECT_FALSE(title->getCloseButton()->isVisible());
    title->setHasCloseButton(true);
    title->setCloseButtonVisible(true);
    EXPECT_TRUE(title->getCloseButton()->isVisible());

    QTest::mouseClick(title->getCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dock.isVisible());
    // The dock also records that it was hidden in this property, in addition to its real
    // visibility.
    EXPECT_EQ(dock.property("vis"), QVariant(false));
    EXPECT_EQ(dock.closes, 0) << "the button hides the dock without closing it";
}

// Buttons are built from actions and copy their object name, tooltip and useFor value, so sheets
// and lookups can address the button as they would the action. A click on the button triggers the
// action.
TEST(DockTitle, ActionButtonsAndTheAdvancedMenu)
{
    VEXDock dock;
    VEXDockTitle *title = dock.titleWidget();
    QAction action(QStringLiteral("Refresh"));
    action.setObjectName(QStringLiteral("refreshAction"));
    action.setToolTip(QStringLiteral("Refresh the list"));
    action.setProperty("useFor", QStringLiteral("refresh"));
    QSignalSpy triggered(&action, &QAction::triggered);
    title->setButtonActions({&action});
    // The next line takes the first button, which is not allowed on an empty list, so a wrong
    // count ends the test here.
    ASSERT_EQ(title->getButtons().size(), 1);
    QToolButton *button = title->getButtons().first();
    EXPECT_EQ(button->objectName(), QStringLiteral("refreshAction"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Refresh the list"));
    EXPECT_EQ(button->property("useFor"), QVariant(QStringLiteral("refresh")));
    button->click();
    EXPECT_EQ(triggered.size(), 1);

    EXPECT_TRUE(title->GetAdvButtonActions().isEmpty());
    QMenu sub(QStringLiteral("More"));
    title->addAdvButtonMenu(&sub); // no menu yet: nothing happens
    EXPECT_TRUE(title->GetAdvButtonActions().isEmpty());

    auto *first = new QAction(QStringLiteral("One"), &dock);
    first->setObjectName(QStringLiteral("one"));
    auto *second = new QAction(QStringLiteral("Two"), &dock);
    second->setObjectName(QStringLiteral("two"));
    // Unlike adding a submenu, setting actions creates the menu when there is none, and it makes
    // the button appear.
    title->setAdvButtonActions({first, second});
    EXPECT_FALSE(title->getAdvButton()->isHidden());
    EXPECT_EQ(title->GetAdvButtonActions().size(), 2);
    title->setAdvButtonActionsEnabledByObjName(QStringLiteral("two"), false);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    // Object names are compared with case, so "TWO" matches nothing and the second action stays
    // disabled.
    title->setAdvButtonActionsEnabledByObjName(QStringLiteral("TWO"), true);
    EXPECT_FALSE(second->isEnabled());

    // Installing the installed menu again keeps it alive.
    auto *menu = new QMenu;
    menu->addAction(QStringLiteral("Three"));
    // The guarded pointer shows whether the second call deleted the menu while replacing it with
    // itself.
    QPointer<QMenu> guard(menu);
    title->setAdvButtonMenu(menu);
    title->setAdvButtonMenu(menu);
    ASSERT_TRUE(guard);
    // The new menu replaces the earlier one, so its single action is counted and not added to the
    // previous two.
    EXPECT_EQ(title->GetAdvButtonActions().size(), 1);
    EXPECT_EQ(title->getAdvButton()->property("useFor"), QVariant(QStringLiteral("dockTitle")));
}

TEST(Dock, DoubleClickOnTheTitleIsSignalled)
{
    VEXDock dock;
    dock.show();
    QSignalSpy doubleClicked(&dock, &VEXDock::doubleClicked);
    // The click goes to the label and the signal comes from the dock, so the title must not
    // swallow double clicks on its text.
    QTest::mouseDClick(dock.titleWidget()->getTitleLabel(), Qt::LeftButton);
    EXPECT_EQ(doubleClicked.size(), 1);
}

TEST(Dock, SetWidgetKeepsTheContentFrameAndTakesTheTitle)
{
    VEXDock dock;
    auto *client = new QWidget;
    client->setWindowTitle(QStringLiteral("Scenes"));
    dock.setWidget(client);
    EXPECT_EQ(dock.widget(), client);
    // The qualified call goes past VEXDock's own widget() and shows what Qt really holds: the
    // content frame, with the client widget inside it.
    EXPECT_EQ(dock.QDockWidget::widget(), dock.getContent());
    EXPECT_EQ(client->parentWidget(), dock.getContent());
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Scenes"));
    EXPECT_EQ(dock.getContent()->objectName(), QStringLiteral("content"));
}

TEST(Dock, FloatingRecordsTheGeometryAndDockingEndsTheMove)
{
    QMainWindow window;
    auto *dock = new VEXDock(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    // Moving and floating are separate states; being moved while still docked doesn't count as
    // both.
    dock->setMoving(true);
    EXPECT_TRUE(dock->isMoving());
    EXPECT_FALSE(dock->isMovingAndFloating());

    dock->setFloating(true);
    EXPECT_TRUE(dock->isMovingAndFloating());
    // The geometry is recorded through the event loop and not inside setFloating(), so it may
    // still be null right after the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dock->getLastFloatingGeometry().isNull(); }, 5000));
    EXPECT_EQ(dock->getLastFloatingGeometry(), dock->geometry());

    // Docking ends the move by itself; nobody has to call setMoving(false).
    dock->setFloating(false);
    EXPECT_FALSE(dock->isMoving());
}

TEST(Dock, SwitchingFlagClearsItselfAfterAProgrammaticFloatOrDock)
{
    QMainWindow window;
    auto *dock = new VEXDock(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    EXPECT_FALSE(dock->switching);
    for (bool floating : {true, false}) {
        // The caller raises the flag before it changes the floating state. The dock clears it
        // later from the event loop, so code that runs during the switch still sees it set.
        dock->switching = true;
        dock->setFloating(floating);
        EXPECT_TRUE(dock->switching) << "still set right after the switch";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dock->switching; }, 5000)) << floating;
    }
    // The release state only clears: the delayed release never raises it.
    dock->delayReleaseState();
    EXPECT_FALSE(dock->isReleasePending());
    // A check right after the call would miss a timer that raises the state later, so the test
    // waits and looks again.
    QTest::qWait(600);
    EXPECT_FALSE(dock->isReleasePending());
}

TEST(Dock, MovingHighlightEndsOnceTheButtonIsUp)
{
    VEXDock dock;
    dock.show();
    // Earlier synthetic clicks may leave the application's button state down.
    QTest::mouseRelease(dock.titleWidget(), Qt::LeftButton);
    dock.setMoving(true);
    // No button is held in this test, so the next poll clears the state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dock.isMoving(); }, 5000));
}

TEST(Dock, ClosingWhileRunningOnlyHides)
{
    VEXDock dock;
    dock.show();
    // The test only applies while the application isn't shutting down, so that condition is
    // checked first.
    ASSERT_FALSE(vex_get_app_exiting());
    // Closing hides the dock and leaves the object usable, which is why it can be shown again
    // below.
    dock.close();
    EXPECT_FALSE(dock.isVisible());
    dock.show();
    EXPECT_TRUE(dock.isVisible());
}

// A floating native dock that gets exactly the screen's size is brought back: to a default size
// and a centred position the first time, and to its previous size later on.
TEST(Dock, FullScreenGuardOnNativeFloatingDocks)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize full = screen->size();
    const QRect available = screen->availableGeometry();
    // The size used for the first correction depends on the object name: the chat dock becomes 810
    // high, the other one 300.
    const struct
    {
        const char *name;
        QSize expected;
    } cases[] = {{"sceneDock", QSize(300, 300)}, {"chatDock", QSize(300, 810)}};
    for (const auto &c : cases) {
        // A new sink for each row starts the line counts at zero.
        vextest::LogSink sink;
        VEXDock dock;
        dock.setObjectName(QString::fromLatin1(c.name));
        dock.setAttribute(Qt::WA_NativeWindow);
        dock.setFloating(true);
        // The size is set before the dock is shown, so its first resize event has no valid old
        // size. That is the -1x-1 expected in the log.
        dock.resize(full);
        dock.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock.size() == c.expected; }, 5000))
            << c.name << " " << dock.width() << "x" << dock.height();
        // The position is half of the free room in each direction: with 1920 by 1080 available, a
        // 300 by 300 dock goes to 810, 390.
        EXPECT_EQ(dock.pos(),
                  QPoint((available.width() - c.expected.width()) / 2, (available.height() - c.expected.height()) / 2));
        const auto lines = sink.find(QStringLiteral("VEXDock"), QStringLiteral("fullScreen adjust ") + c.name);
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines.first().message.contains(
            QStringLiteral("QResizeEvent(QSize(-1x-1) -> QSize(%1x%2))").arg(full.width()).arg(full.height())));

        // Blown up to the screen's size later: undone to the size it had.
        const QSize before = dock.size();
        dock.resize(full);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock.size() == before; }, 5000)) << c.name;
        // The search text leaves out the dock's name, and the total of two means that each of the
        // two corrections was logged once.
        EXPECT_EQ(sink.find(QStringLiteral("VEXDock"), QStringLiteral("fullScreen adjust")).size(), 2);

        // Any other size is left alone.
        dock.resize(500, 420);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock.size() == QSize(500, 420); }, 5000)) << c.name;
    }
}

// The function decides by object name whether to write anything, so it can be called on any dock
// without filling the log.
TEST(Dock, ChatGeometryLogOnlyForTheChatDock)
{
    vextest::LogSink sink;
    VEXDock other;
    other.setObjectName(QStringLiteral("scenesDock"));
    other.printChatGeometryLog(QStringLiteral("probe"));
    EXPECT_TRUE(sink.find(QStringLiteral("VEXDock"), QStringLiteral("probe")).isEmpty());

    VEXDock chat;
    chat.setObjectName(QStringLiteral("chatDock"));
    chat.setGeometry(10, 20, 300, 400);
    chat.printChatGeometryLog(QStringLiteral("probe"));
    // The fields are separated by tabs, and isShown is 0 because the dock was never shown.
    const auto lines = sink.find(QStringLiteral("VEXDock"), QStringLiteral("probe chatDock\tisShown:0\tisFloating:"));
    ASSERT_EQ(lines.size(), 1);
    // The geometry is written in Qt's debug format, position first and then size, followed by the
    // rectangles of the screens.
    EXPECT_TRUE(lines.first().message.contains(QStringLiteral("geometry:QRect(10,20 300x400)\tscreens:QRect(")));
}
