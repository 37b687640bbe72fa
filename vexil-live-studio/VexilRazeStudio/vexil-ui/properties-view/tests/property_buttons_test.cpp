// The buttons of the property rows on their own: the colour swatch and tab
// picture button, the virtual-background state button and the tab button with
// a "new" badge, driven through real clicks and read back from their pixels.
#include "VEXPropertyButtons.h"

#include <vex-studio-screenshot.h>

#include <RIRApp.h>
#include <rir/config-file.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Renders the widget with its children into an image, so the reading does not depend on what
// covers the window on the screen. The point is in the widget's own coordinates.
QColor pixelAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

TEST(PropertyButtons, TabStyleButtonCarriesOnlyItsPictureRule)
{
    QButtonGroup group;
    // The id 2 has to turn up in three places: the selector of the style rule, the id property and
    // the button group. The rule matches on the object name and the two properties, so the checks
    // below also show that it applies to this button.
    BorderImageButton button(&group, VEX_IMAGE_STYLE_TYPE_3, ":/images/tab-2.png", 2, true, true);
    EXPECT_EQ(button.styleSheet(),
              "VEXPropertiesView #imageGroupBtn[type=\"3\"][id=\"2\"] {image:url(:/images/tab-2.png);}");
    EXPECT_EQ(button.objectName(), "imageGroupBtn");
    EXPECT_EQ(button.property("type").toInt(), 3);
    EXPECT_EQ(button.property("id").toInt(), 2);
    EXPECT_TRUE(button.property("checked").toBool());
    // Only a swatch carries the color property, as the next test shows; a picture button must not
    // have one.
    EXPECT_FALSE(button.property("color").isValid());
    EXPECT_EQ(group.button(2), &button);
    ASSERT_TRUE(button.findChild<QLabel *>("boderLabel"));
}

TEST(PropertyButtons, ColourSwatchDrawsItsColoursOpaqueAndDimsWhenDisabled)
{
    struct Case
    {
        const char *name;
        QString text;
        QColor centre;
    };
    // The text is a decimal number with red in its lowest byte: 255 is 0x0000FF and gives red,
    // 16711680 is 0xFF0000 and gives blue. Bits above the lower 24 are dropped, so 0x800000FF is
    // the same red and still opaque. Text that is no number counts as 0, which is black.
    const Case cases[] = {
        {"red", "255", QColor(255, 0, 0)},
        {"blue", "16711680", QColor(0, 0, 255)},
        {"high bits ignored", QString::number(0x800000FFu), QColor(255, 0, 0)},
        {"not a number is black", "teal", QColor(0, 0, 0)},
    };
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    QButtonGroup group;
    QList<BorderImageButton *> buttons;
    int id = 0;
    for (const Case &c : cases) {
        auto *button = new BorderImageButton(&group, VEX_IMAGE_STYLE_TYPE_3, c.text, id++, false, false);
        // A fixed size of 40 by 40 puts (20, 20) in the middle of the swatch, away from its
        // border.
        button->setFixedSize(40, 40);
        row->addWidget(button);
        buttons << button;
    }
    // Two colours with a slash between them make a gradient.
    auto *gradient = new BorderImageButton(&group, VEX_IMAGE_STYLE_TYPE_3, "255/16711680", id++, false, false);
    gradient->setFixedSize(40, 40);
    row->addWidget(gradient);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    vex::test::saveScreenshot(&window, "property_buttons_swatches");

    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(buttons[i]->property("color").toString(), cases[i].text);
        EXPECT_EQ(buttons[i]->property("type").toInt(), 3);
        const QColor centre = pixelAt(buttons[i], QPoint(20, 20));
        EXPECT_EQ(centre.rgb(), cases[i].centre.rgb()) << centre.name().toStdString();
        EXPECT_EQ(centre.alpha(), 255);
    }

    // Red at the top-left end of the diagonal, blue at the bottom-right.
    const QColor topLeft = pixelAt(gradient, QPoint(11, 11));
    const QColor bottomRight = pixelAt(gradient, QPoint(28, 28));
    EXPECT_GT(topLeft.red(), topLeft.blue()) << topLeft.name().toStdString();
    EXPECT_GT(bottomRight.blue(), bottomRight.red()) << bottomRight.name().toStdString();

    // Disabled: the same swatch under a translucent dark veil.
    buttons[0]->setEnabled(false);
    // A range instead of one value: the red of 255 must drop clearly, yet stay red. The low green
    // shows that the veil is dark, since a light one would raise it.
    const QColor veiled = pixelAt(buttons[0], QPoint(20, 20));
    EXPECT_LT(veiled.red(), 230);
    EXPECT_GT(veiled.red(), 150);
    EXPECT_LT(veiled.green(), 40);
    vex::test::saveScreenshot(&window, "property_buttons_swatch_disabled");
}

TEST(PropertyButtons, StateButtonClicksOnlyOnAReleaseInsideAndTracksHover)
{
    QWidget window;
    window.resize(300, 120);
    int callbacks = 0;
    auto *button = new CameraVirtualBackgroundStateButton("Background", &window, [&] { ++callbacks; });
    button->setGeometry(10, 10, 160, 32);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->objectName(), "cameraVirtualBackgroundButton");
    ASSERT_TRUE(button->layout());
    EXPECT_EQ(button->layout()->spacing(), 2);
    EXPECT_EQ(button->layout()->itemAt(0)->widget()->objectName(), "icon");
    EXPECT_EQ(button->findChild<QLabel *>("text")->text(), "Background");

    QSignalSpy clicks(button, &CameraVirtualBackgroundStateButton::clicked);
    // The button is 160 wide, so x = 200 lies outside it. That release must end the pressed state
    // without a click.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 16));
    EXPECT_TRUE(button->property("pressed").toBool());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 16));
    EXPECT_FALSE(button->property("pressed").toBool());
    EXPECT_EQ(clicks.count(), 0);
    // One signal and one callback after the second try show that the abandoned press left nothing
    // behind.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 16));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(callbacks, 1);

    // The events are sent straight to the button, so the result does not hang on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), button->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->property("hovered").toBool());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->property("hovered").toBool());
}

// Gives each test a global config in a temporary folder of its own, so that a stored badge state
// cannot leak from one test into the next.
class NewFlagButtons : public ::testing::Test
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
        // Taken out of global use before it is closed, so that nothing can reach a closed config
        // through it.
        SetGlobalConfig(nullptr);
        config_close(global);
    }
    // Opens the file anew, so it is true only when the click's value was written to disk and not
    // just set in memory. A file that cannot be opened counts as not stored.
    bool badgeStored() const
    {
        config_t *saved = nullptr;
        if (config_open(&saved, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_EXISTING) !=
            CONFIG_SUCCESS)
            return false;
        const bool stored = config_has_user_value(saved, "ChatWidgetConfig", "ChatWidgetNewBadge") &&
                            config_get_bool(saved, "ChatWidgetConfig", "ChatWidgetNewBadge");
        config_close(saved);
        return stored;
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
};

TEST_F(NewFlagButtons, BadgeSitsAtTheRightEdgeAndAClickStoresThatItWasSeen)
{
    QWidget window;
    window.resize(200, 60);
    auto *button = new NewFlagButton(true, &window);
    button->setText("Template");
    ASSERT_TRUE(button->badge());
    EXPECT_EQ(button->objectName(), "newFlagButton");
    EXPECT_EQ(button->badge()->objectName(), "newLabel");
    button->setGeometry(0, 0, 120, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The badge is 34 by 16: 120 - 34 = 86 puts it at the right edge, and (30 - 16) / 2 = 7
    // centres it vertically.
    EXPECT_EQ(button->badge()->geometry(), QRect(86, 7, 34, 16));
    EXPECT_TRUE(button->badge()->isVisible());

    QFont bold = button->font();
    bold.setWeight(QFont::Bold);
    const QSize text = QFontMetrics(bold).size(Qt::TextSingleLine, "Template");
    // The button measures its text in bold and adds the 34 of the badge to the width; the height
    // is that of the text alone.
    EXPECT_EQ(button->minimumSizeHint(), QSize(text.width() + 34, text.height()));
    EXPECT_EQ(button->sizeHint(), button->minimumSizeHint());
    vex::test::saveScreenshot(&window, "property_buttons_new_badge");

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_FALSE(button->badge()->isVisible());
    EXPECT_TRUE(badgeStored());
}

TEST_F(NewFlagButtons, WithoutABadgeTheButtonIsItsTextAndAClickStoresNothing)
{
    QWidget window;
    auto *button = new NewFlagButton(false, &window);
    button->setText("Template");
    EXPECT_FALSE(button->badge());
    EXPECT_TRUE(button->objectName().isEmpty());
    QFont bold = button->font();
    bold.setWeight(QFont::Bold);
    EXPECT_EQ(button->minimumSizeHint(), QFontMetrics(bold).size(Qt::TextSingleLine, "Template"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(badgeStored());
    // The config in memory is checked as well, since a value that was set but not yet saved would
    // be missed by reading the file.
    EXPECT_FALSE(config_has_user_value(global, "ChatWidgetConfig", "ChatWidgetNewBadge"));
}

} // namespace
