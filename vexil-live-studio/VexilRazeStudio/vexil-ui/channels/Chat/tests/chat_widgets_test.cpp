// The chat window's small widgets: the font-zoom pop-up (its ends, its steps
// and the presses that close it) and the add-chat-source button (a click is a
// press and a release inside it), and the looks their style sheets give each
// state on the screen.
#include <ChatSourceButton.h>
#include <VEXChatFontZoomFrame.h>
#include <VEXChatHelper.h>

#include <RIRApp.h>

#include <rir-frontend-api.h>
#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Number of events dispatched since SetUp. These tests check how often the pages are told, not
// what they are told.
int g_sent = 0;

void countEvent(const char *, const char *)
{
    ++g_sent;
}

// Saves the whole screen as a PNG for inspection and returns it for the colour checks. The grab
// covers the screen rather than a widget, so it shows what is really composed there, pop-ups
// included.
QImage screenPicture(const char *name)
{
    // Gives a hover, press or disable repaint time to reach the screen before the grab.
    QTest::qWait(150);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + QLatin1String(name) + QStringLiteral(".png"));
    return screen.toImage();
}

// The widget's rectangle in global coordinates, used directly as pixel positions in the grabbed
// picture. That fits a primary screen at (0, 0) without scaling.
QRect onScreen(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// Ten levels per channel absorb small rendering differences yet keep the states apart. The source
// button's hover and pressed colours differ by 5 in red and 1 in green, but by 69 in blue (0x7a
// against 0x35).
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 10 && qAbs(a.green() - b.green()) <= 10 && qAbs(a.blue() - b.blue()) <= 10;
}

// Whether some pixel of the area on the screen has the colour.
bool shows(const QImage &screen, const QRect &area, const QColor &colour)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence "<=" in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(screen.pixelColor(x, y), colour))
                return true;
    return false;
}

// The value is the largest of the three colour channels, so a strongly coloured pixel counts as
// bright, not just a white one.
int brightest(const QImage &screen, const QRect &area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = qMax(most, screen.pixelColor(x, y).value());
    return most;
}

// Supplies the surroundings the pop-up needs: a font button at the top and, below it without
// overlap, the area of the pages. Both belong to the window, and the config and event callback are
// replaced for the time of a test.
class ChatWidgets : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        g_sent = 0;
        vex_frontend_set_dispatch_js_event_cb(&countEvent);
        window.resize(400, 300);
        button = new QPushButton(&window);
        button->setGeometry(300, 10, 30, 34);
        pages = new QWidget(&window);
        pages->setGeometry(0, 60, 400, 240);
        window.show();
    }
    void TearDown() override
    {
        vex_frontend_set_dispatch_js_event_cb(nullptr);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // The pop-up deletes itself when closed, so tests hold it in a QPointer, which then turns
    // null. Changing the window flags hides a widget, so show() comes last.
    VEXChatFontZoomFrame *openPopup()
    {
        auto *popup = new VEXChatFontZoomFrame(button, pages);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setWindowFlags(Qt::Popup | Qt::NoDropShadowWindowHint);
        popup->show();
        return popup;
    }

    static void press(QObject *target, const QPointF &local, const QPointF &global)
    {
        QMouseEvent event(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    QWidget window;
    QPushButton *button = nullptr;
    QWidget *pages = nullptr;
};

} // namespace

TEST_F(ChatWidgets, ThePopupStepsTheStoredScaleAndStopsAtBothEnds)
{
    // Stored before the pop-up opens, because the label's first text comes from the config.
    config_set_int(global, "VEXChatFontZoom", "scale", 85);
    QPointer<VEXChatFontZoomFrame> popup = openPopup();
    auto *minus = popup->findChild<QPushButton *>("pushButton_minus");
    auto *plus = popup->findChild<QPushButton *>("pushButton_plus");
    auto *label = popup->findChild<QLabel *>("sizeLabel");
    ASSERT_TRUE(minus && plus && label);
    EXPECT_EQ(label->text(), QStringLiteral("85%"));
    // Placed with its right edge 2 px left of the button's, 6 px below it.
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    // The 174 is the pop-up's width plus the 2 px gap, so a change of its width has to be followed
    // here.
    EXPECT_EQ(popup->pos(), QPoint(corner.x() - 174, corner.y() + 6));

    minus->click();
    EXPECT_EQ(label->text(), QStringLiteral("75%"));
    EXPECT_FALSE(minus->isEnabled()) << "the smallest step";
    EXPECT_TRUE(plus->isEnabled());
    // A disabled button ignores click(), so it is enabled by force to reach the handler's own
    // lower limit.
    minus->setEnabled(true);
    minus->click();
    EXPECT_EQ(label->text(), QStringLiteral("75%")) << "no step below the smallest";
    EXPECT_EQ(VEXChatHelper::getFontScaleSize(), 75);
    // One event for 85 to 75 and one for the refused step, which sends 75 again.
    EXPECT_EQ(g_sent, 2) << "each step is sent, the refused one too";
    ASSERT_FALSE(popup.isNull()) << "steps leave the pop-up open";

    // The config changes behind the open pop-up, whose label still says 75. The step to 500 shows
    // that a click counts from the stored scale and not from the text.
    config_set_int(global, "VEXChatFontZoom", "scale", 400);
    plus->click();
    EXPECT_EQ(label->text(), QStringLiteral("500%"));
    EXPECT_FALSE(plus->isEnabled()) << "the largest step";
    popup->close();
}

TEST_F(ChatWidgets, APressOnTheFontButtonOrThePagesClosesThePopupAndGoesNoFurther)
{
    for (QWidget *target : {static_cast<QWidget *>(button), pages}) {
        // The pop-up of the previous round was deleted by its close, so each target gets a new
        // one.
        QPointer<VEXChatFontZoomFrame> popup = openPopup();
        // The last pixel that still belongs to the target, as its coordinates run from 0 to width
        // - 1 and height - 1.
        const QPoint global = target->mapToGlobal(QPoint(target->width() - 1, target->height() - 1));
        // An open Qt popup receives presses made elsewhere in the application. The event therefore
        // goes to the pop-up, and only its global position lies over the target.
        QMouseEvent event(QEvent::MouseButtonPress, popup->mapFromGlobal(global), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(isClickInWidget(&event, target)) << "the bottom-right corner is inside";
        QCoreApplication::sendEvent(popup, &event);
        // An accepted press is not passed on, so the press that closes the pop-up does not also
        // act on what lies under it.
        EXPECT_TRUE(event.isAccepted());
        // Deleting the pop-up at once would destroy it inside its own event handling, so it has to
        // be alive here and vanish when the event loop runs.
        EXPECT_FALSE(popup.isNull()) << "the close is queued";
        EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 2000));
    }
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(-50, -50), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    // A point outside gives false, and so does a null event or a null widget.
    EXPECT_FALSE(isClickInWidget(&outside, button));
    EXPECT_FALSE(isClickInWidget(nullptr, button));
    EXPECT_FALSE(isClickInWidget(&outside, nullptr));
}

TEST_F(ChatWidgets, TheSourceButtonCallsBackOnAReleaseInsideOnly)
{
    int clicks = 0;
    auto *source = new ChatSourceButton(QStringLiteral("Add chat"), &window, [&] { ++clicks; });
    source->setGeometry(20, 100, 160, 27);
    source->show();
    QLabel *text = source->textLabel();
    EXPECT_EQ(text->text(), QStringLiteral("Add chat"));
    EXPECT_EQ(source->objectName(), QStringLiteral("chatSourceButton"));

    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
    // The pressed look hangs on this property, so it has to be cleared on every release, even one
    // that does not count as a click.
    EXPECT_TRUE(source->property("pressed").toBool());
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(source->property("pressed").toBool());

    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
    // The button is 160 px wide, so x = 300 lies well outside it.
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(clicks, 1) << "released outside";
    EXPECT_FALSE(source->property("pressed").toBool());

    // On a scaled screen a point half a pixel left of or above the button is outside it.
    for (const QPointF local : {QPointF(-0.5, 10), QPointF(10, -0.5)}) {
        QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand because QTest's mouse functions take whole-pixel points.
        QMouseEvent release(QEvent::MouseButtonRelease, local, source->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(source, &release);
        EXPECT_EQ(clicks, 1) << "released at " << local.x() << ", " << local.y();
        QMouseEvent move(QEvent::MouseMove, local, source->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(source, &move);
        EXPECT_FALSE(source->property("hovered").toBool()) << "moved to " << local.x() << ", " << local.y();
    }
}

TEST_F(ChatWidgets, TheStepButtonsShowTheirImageForEachState)
{
    const QColor white(0xff, 0xff, 0xff), over(0xef, 0xfc, 0x35), click(0xcb, 0xd6, 0x2c), off(0x55, 0x55, 0x55);
    // At 100 neither end of the steps is reached, so both buttons start enabled.
    config_set_int(global, "VEXChatFontZoom", "scale", 100);
    QPointer<VEXChatFontZoomFrame> popup = openPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    for (const char *name : {"pushButton_minus", "pushButton_plus"}) {
        SCOPED_TRACE(name);
        auto *step = popup->findChild<QPushButton *>(name);
        ASSERT_NE(step, nullptr);
        const QRect area = onScreen(step);
        const QString shot = QLatin1String("chat-font-") + QLatin1String(name);

        // Parks the cursor away from the pop-up, since a hover left over from the previous round
        // would spoil the normal picture.
        QCursor::setPos(onScreen(popup).bottomRight() + QPoint(40, 40));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !step->underMouse(); }, 1000));
        QImage screen = screenPicture(qPrintable(shot + QStringLiteral("-normal")));
        EXPECT_TRUE(shows(screen, area, white));

        QCursor::setPos(step->mapToGlobal(QPoint(6, 6)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return step->underMouse(); }, 2000));
        screen = screenPicture(qPrintable(shot + QStringLiteral("-over")));
        EXPECT_TRUE(shows(screen, area, over)) << "the hover image";
        // No white may remain, which shows that the hover image replaces the normal one instead of
        // being drawn over it.
        EXPECT_FALSE(shows(screen, area, white));

        QTest::mousePress(step, Qt::LeftButton, {}, QPoint(6, 6));
        screen = screenPicture(qPrintable(shot + QStringLiteral("-click")));
        EXPECT_TRUE(shows(screen, area, click)) << "the pressed image";
        EXPECT_FALSE(shows(screen, area, over));
        // A release would complete a click and step the scale. Clearing the down state takes back
        // only the look.
        step->setDown(false);

        step->setEnabled(false);
        screen = screenPicture(qPrintable(shot + QStringLiteral("-disable")));
        EXPECT_TRUE(shows(screen, area, off)) << "the disabled image";
        EXPECT_FALSE(shows(screen, area, white) || shows(screen, area, over));
        step->setEnabled(true);
    }
    popup->close();
}

TEST_F(ChatWidgets, TheSourceButtonsIconAndTextFollowItsState)
{
    // On the chat window's dark background.
    auto *host = new QWidget(&window);
    // Covers the same area as the pages widget and is created after it, so it is stacked on top
    // and its background is what the picture shows.
    host->setGeometry(0, 60, 400, 240);
    QPalette dark = host->palette();
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1f));
    host->setPalette(dark);
    // Without this a plain child widget does not paint its palette's window colour.
    host->setAutoFillBackground(true);
    host->show();
    auto *source = new ChatSourceButton(QStringLiteral("Add chat"), host, [] {});
    source->setGeometry(20, 40, 160, 27);
    source->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLabel *icon = source->findChild<QLabel *>("chatSourceButtonIcon");
    ASSERT_NE(icon, nullptr);
    // Measured after the window is exposed, when its place on the screen is settled.
    const QRect iconArea = onScreen(icon);
    const QRect textArea = onScreen(source->textLabel());
    const QColor white(0xff, 0xff, 0xff), over(0xf4, 0xfd, 0x7a), click(0xef, 0xfc, 0x35);

    QCursor::setPos(onScreen(&window).bottomRight() + QPoint(40, 40));
    QImage screen = screenPicture("chat-source-button-normal");
    EXPECT_TRUE(shows(screen, iconArea, white));

    QCursor::setPos(source->mapToGlobal(QPoint(80, 13)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->property("hovered").toBool(); }, 2000));
    screen = screenPicture("chat-source-button-over");
    EXPECT_TRUE(shows(screen, iconArea, over)) << "the hovered icon";
    EXPECT_FALSE(shows(screen, iconArea, white));

    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(80, 13));
    screen = screenPicture("chat-source-button-click");
    EXPECT_TRUE(shows(screen, iconArea, click)) << "the pressed icon";
    EXPECT_FALSE(shows(screen, iconArea, over));
    // Ends the press first, so the disabled picture is not mixed with the pressed state.
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(80, 13));

    source->setEnabled(false);
    QCursor::setPos(onScreen(&window).bottomRight() + QPoint(40, 40));
    screen = screenPicture("chat-source-button-disable");
    EXPECT_TRUE(shows(screen, iconArea, QColor(0x55, 0x55, 0x55))) << "the disabled icon";
    // The disabled grey is 0x55, and 0x60 leaves a small margin above it.
    EXPECT_LE(brightest(screen, iconArea), 0x60);
    EXPECT_LE(brightest(screen, textArea), 0x60) << "the disabled text colour";
    // The background reaches 0x1f at most, so at least 0x40 proves that text is drawn and has not
    // merely gone dark.
    EXPECT_GE(brightest(screen, textArea), 0x40) << "the text still shows";
}
