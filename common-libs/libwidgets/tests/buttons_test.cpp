// Icon, switch, menu push and push-button variants.
#include "VEXIconButton.h"
#include "VEXMenuPushButton.h"
#include "VEXPushButtons.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString k_images = QStringLiteral(":/libwidget/resource/images/");

// Delivers one made-up event directly to the widget, so a test needs no real pointer. Entering
// needs its own event class with positions, leaving needs none, and everything else goes out as a
// left-button mouse event.
void send(QWidget *widget, QEvent::Type type, const QPoint &pos = QPoint(5, 5))
{
    if (type == QEvent::Enter) {
        QEnterEvent enter(pos, widget->mapToGlobal(pos), widget->mapToGlobal(pos));
        QApplication::sendEvent(widget, &enter);
        return;
    }
    if (type == QEvent::Leave) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
        return;
    }
    // The last button argument is the set still held after the event: none for a release, the left
    // one otherwise, so a move counts as dragging.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(IconButton, MouseChoosesThePictureWithinTheSet)
{
    VEXIconButton button;
    button.resize(30, 30);
    button.show();
    EXPECT_EQ(button.iconIndex(), VEXUiApp::UncheckedNormal);
    // The steps act on one button in order and build on each other. The button is 30 by 30, so
    // (50, 50) is outside: dragging there drops pressed to hover, and releasing there gives
    // normal.
    const struct
    {
        QEvent::Type type;
        QPoint pos;
        int expected;
    } steps[] = {
        {QEvent::Enter, {5, 5}, VEXUiApp::UncheckedHover},
        {QEvent::MouseButtonPress, {5, 5}, VEXUiApp::UncheckedPressed},
        {QEvent::MouseMove, {50, 50}, VEXUiApp::UncheckedHover},
        {QEvent::MouseButtonRelease, {50, 50}, VEXUiApp::UncheckedNormal},
        {QEvent::Enter, {5, 5}, VEXUiApp::UncheckedHover},
        {QEvent::Leave, {}, VEXUiApp::UncheckedNormal},
    };
    for (const auto &step : steps) {
        send(&button, step.type, step.pos);
        EXPECT_EQ(button.iconIndex(), step.expected) << step.type;
    }

    // showMode switches the set, straight to its hover picture while hovered.
    send(&button, QEvent::Enter);
    button.setProperty("showMode", true);
    EXPECT_EQ(button.iconIndex(), VEXUiApp::CheckedHover);

    // Once disabled, neither leaving nor pressing may move the index, so it keeps the hover value
    // it had.
    button.setEnabled(false);
    send(&button, QEvent::Leave);
    send(&button, QEvent::MouseButtonPress);
    EXPECT_EQ(button.iconIndex(), VEXUiApp::CheckedHover);
}

TEST(IconButton, PaintsOnlyItsPicture)
{
    VEXIconButton empty;
    empty.resize(30, 30);
    // The grab of a button without a picture is the reference for "nothing drawn".
    const QImage nothing = empty.grab().toImage();
    empty.setAttribute(Qt::WA_TranslucentBackground);
    VEXIconButton withPicture;
    withPicture.resize(30, 30);
    withPicture.setIconOffNormal(k_images + QStringLiteral("icon-more-default.svg"));
    EXPECT_EQ(withPicture.iconOffNormal(), k_images + QStringLiteral("icon-more-default.svg"));
    EXPECT_NE(withPicture.grab().toImage(), nothing);
    // Disabled: the disabled picture of the set, here missing, so nothing is drawn.
    withPicture.setEnabled(false);
    EXPECT_EQ(withPicture.grab().toImage(), nothing);
}

TEST(SwitchButton, ClicksToggleAndRepeatedValuesAreSilent)
{
    VEXSwitchButton button;
    button.resize(40, 24);
    button.show();
    QSignalSpy states(&button, &VEXSwitchButton::stateChanged);
    QSignalSpy clicks(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.property("showMode"), QVariant(true));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button.isChecked());
    ASSERT_EQ(states.size(), 2);
    // The signal carries Qt's check states as numbers, 2 for checked and 0 for unchecked.
    EXPECT_EQ(states.at(0).at(0).toInt(), 2);
    EXPECT_EQ(states.at(1).at(0).toInt(), 0);
    EXPECT_EQ(clicks.size(), 2);

    // The button is already off, so setting the same value must not signal a third change.
    button.setChecked(false);
    EXPECT_EQ(states.size(), 2);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button.isChecked());
}

TEST(MenuPushButton, ContentWidthAndTheNarrowForm)
{
    VEXMenuPushButton button;
    button.SetText(QStringLiteral("Scenes"));
    button.resize(300, 30);
    button.show();
    // Renders the button at once, so the positions are read after a paint at the new size.
    button.grab();
    const int textWidth = button.fontMetrics().horizontalAdvance(QStringLiteral("Scenes"));
    const int arrowWidth = button.GetPopupButton()->width();
    // From the left: a margin of 6, the text, a gap of 6, the arrow, another 6, less 1. PopupX is
    // the same sum stopped before the arrow.
    EXPECT_EQ(button.ContentWidth(), 6 + textWidth + 6 + arrowWidth + 6 - 1);
    EXPECT_EQ(button.PopupX(), 6 + textWidth + 6 - 1);
    // The arrow follows after the event loop's next turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.GetPopupButton()->x() == button.PopupX(); }, 5000));

    const int dots = button.fontMetrics().horizontalAdvance(QStringLiteral("..."));
    // Leaves room for the dots but not for "Scenes". If the dots measured 9, the width would be 33
    // and the arrow would sit at (33 - 12) / 2 = 10, which is above the minimum of 6; the content
    // then fills the whole width.
    button.resize(6 + 6 + dots + 12, 30);
    button.grab();
    EXPECT_EQ(button.PopupX(), std::max((button.width() - 12) / 2, 6));
    EXPECT_EQ(button.ContentWidth(), button.width());
}

TEST(MenuPushButton, ClicksRightOfTheArrowPassAndMenuStatusFollows)
{
    VEXMenuPushButton button;
    button.SetText(QStringLiteral("Mixer"));
    button.resize(300, 30);
    button.show();
    button.grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.GetPopupButton()->x() == button.PopupX(); }, 5000));
    QSignalSpy popup(&button, &VEXMenuPushButton::PopupClicked);
    // Ten pixels past the arrow and its spacing, yet still on the button. A press there must stay
    // unaccepted, so that Qt can offer it to the parent widget.
    const int outside = button.GetPopupButton()->geometry().right() + button.RightSpacing() + 10;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(outside, 15), button.mapToGlobal(QPointF(outside, 15)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(popup.size(), 0);

    // Both signals write to one list because their order matters: the menu's size has to be
    // settled before it is shown.
    QList<QString> order;
    QObject::connect(&button, &VEXMenuPushButton::ResizeMenu, [&] { order.append("resize"); });
    QObject::connect(&button, &VEXMenuPushButton::ShowMenu, [&] { order.append("show"); });
    button.GetPopupMenu()->addAction(QStringLiteral("One"));
    // popup() returns at once, unlike exec(), so the status can be checked while the menu is open.
    button.GetPopupMenu()->popup(QPoint(0, 0));
    EXPECT_EQ(order, QList<QString>({"resize", "show"}));
    EXPECT_EQ(button.GetPopupButton()->property("menuStatus"), QVariant(QStringLiteral("on")));
    button.GetPopupMenu()->hide();
    EXPECT_EQ(button.GetPopupButton()->property("menuStatus"), QVariant(QStringLiteral("off")));
}

TEST(Menu, AnnouncesAddedAndRemovedActions)
{
    VEXMenu menu;
    QSignalSpy added(&menu, &VEXMenu::actionAdded);
    QSignalSpy removed(&menu, &VEXMenu::actionRemoved);
    QAction *first = menu.addAction(QStringLiteral("First"));
    QAction second(QStringLiteral("Second"));
    // Inserting reports the new action together with the one it was placed before; with the
    // earlier addAction() that makes two signals.
    menu.insertAction(first, &second);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(1).at(0).value<QAction *>(), &second);
    EXPECT_EQ(added.at(1).at(1).value<QAction *>(), first);
    menu.removeAction(&second);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<QAction *>(), &second);
}

TEST(DelayResponseButton, BurstsGiveOneClickAndPausesGiveMore)
{
    const struct
    {
        int gapMs;
        int presses;
        int expected;
    } cases[] = {{50, 3, 1}, {400, 2, 2}};
    for (const auto &c : cases) {
        VEXDelayResponseButton button;
        QSignalSpy clicked(&button, &VEXDelayResponseButton::buttonClicked);
        for (int i = 0; i < c.presses; ++i) {
            if (i > 0)
                QTest::qWait(c.gapMs);
            emit button.pressed();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.size() >= c.expected; }, 5000)) << c.gapMs;
        // The wait above ends as soon as enough clicks have come. This extra time lets a surplus
        // one arrive before the exact count is checked.
        QTest::qWait(400);
        EXPECT_EQ(clicked.size(), c.expected) << c.gapMs;
    }

    VEXDelayResponseButton immediate;
    immediate.setDelayRespInterval(0);
    QSignalSpy clicked(&immediate, &VEXDelayResponseButton::buttonClicked);
    emit immediate.pressed();
    // Even with an interval of zero the click comes through the event loop, not from inside the
    // press.
    EXPECT_EQ(clicked.size(), 0);
    ASSERT_TRUE(clicked.wait(5000));
}

TEST(ImageTextButton, StatusFollowsTheMouseExceptWhenDisabled)
{
    VEXImageTextButton button;
    button.resize(100, 30);
    button.show();
    EXPECT_EQ(button.property("status"), QVariant(QStringLiteral("normal")));
    send(&button, QEvent::Enter);
    EXPECT_EQ(button.property("status"), QVariant(QStringLiteral("hover")));
    EXPECT_EQ(button.getTextLabel()->property("status"), QVariant(QStringLiteral("hover")));
    send(&button, QEvent::MouseButtonPress);
    EXPECT_EQ(button.property("status"), QVariant(QStringLiteral("clicked")));
    // After a release the status is normal, not hover, although no leave event was sent.
    send(&button, QEvent::MouseButtonRelease);
    EXPECT_EQ(button.property("status"), QVariant(QStringLiteral("normal")));

    button.setFileButtonEnabled(false);
    EXPECT_EQ(button.property("status"), QVariant(QStringLiteral("disable")));
    // Enter and leave must not overwrite "disable", or the button would look usable while it is
    // off.
    send(&button, QEvent::Enter);
    send(&button, QEvent::Leave);
    EXPECT_EQ(button.property("status"), QVariant(QStringLiteral("disable")));
}

TEST(ImageTextButton, TextOnTheLeftIsElidedToTheWidthLessTwentyTwo)
{
    VEXImageTextButton button;
    button.resize(100, 30);
    const QString text = QStringLiteral("Start recording to the local disk now");
    button.setLabelText(text, true, false);
    QLabel *left = button.findChild<QLabel *>(QStringLiteral("labelLeft"));
    ASSERT_EQ(button.getTextLabel(), left);
    // The button is 100 wide, so 100 - 22 leaves 78 pixels for the text.
    EXPECT_EQ(left->text(), left->fontMetrics().elidedText(text, Qt::ElideRight, 78));
}

TEST(PushButton, ElidesWhenNarrowAndRestoresWhenWide)
{
    VEXPushButton button;
    const QString text = QStringLiteral("Settings");
    // Measuring in the button's own font makes the sizes below fit or fail whatever font is in
    // use.
    const int width = button.fontMetrics().horizontalAdvance(text);
    button.resize(width + 10, 30);
    button.show();
    button.setText(text);
    EXPECT_EQ(button.text(), text);
    button.resize(width / 2, 30);
    EXPECT_NE(button.text(), text);
    EXPECT_TRUE(button.text().endsWith(QChar(0x2026)));
    button.resize(width + 10, 30);
    // text() gives the shortened form while the button is narrow, so the full text has to be kept
    // apart to come back here.
    EXPECT_EQ(button.text(), text);
}
