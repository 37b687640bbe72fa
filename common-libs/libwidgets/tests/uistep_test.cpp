// UI-step recording: clicks and described signals reach the log without any logger call.
#include "VEXCheckBox.h"
#include "VEXDialogButtonBox.h"
#include "VEXDialogView.h"
#include "VEXRadioButton.h"
#include "vex-ui-step.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <vex-async.h>

namespace {

// Each test gets a log sink of its own, created before the body and destroyed after it, so that
// steps of one test are not counted in another.
class UiStep : public ::testing::Test
{
protected:
    void SetUp() override { m_sink = std::make_unique<vextest::LogSink>(); }
    void TearDown() override { m_sink.reset(); }

    // Joins module and message with a bar, so one comparison covers both along with the number and
    // order of steps.
    static QStringList steps()
    {
        QStringList result;
        for (const auto &line : vextest::LogSink::uiSteps())
            result << line.module + "|" + line.message;
        return result;
    }

private:
    std::unique_ptr<vextest::LogSink> m_sink;
};

} // namespace

// The path starts at the top-level view and ends at the button. The dialog has a parent, but
// "outside" must not appear because the path stops at the dialog.
TEST_F(UiStep, PushButtonLogsItsControlPathUpToTheTopLevelView)
{
    QWidget outside;
    outside.setObjectName("outside");
    auto *dialog = new VEXDialogView(&outside);
    dialog->setObjectName("SettingsView");
    auto *panel = new QWidget(dialog->content());
    panel->setObjectName("panel");
    auto *button = new QPushButton("Apply", panel);
    button->setObjectName("applyButton");
    // Drops whatever was logged while the widgets were built, leaving only the click.
    vextest::LogSink::clear();
    button->click();
    // The empty brackets belong to the frame between dialog and panel, which has no object name.
    EXPECT_EQ(steps(), QStringList{"libwidget|UI: [UI STEP] VEXDialogView[SettingsView]->QFrame[]->QWidget[panel]->"
                                   "QPushButton[applyButton] Click"});
    delete dialog;
}

// The middle widget's "audio" wins over "settings" further up, even though the two are set through
// different properties.
TEST_F(UiStep, ModuleComesFromTheNearestAncestorThatNamesOne)
{
    QWidget top;
    top.setProperty("log.moduleName", "settings");
    auto *middle = new QWidget(&top);
    middle->setProperty("ui-step.moduleName", "audio");
    auto *button = new QPushButton(middle);
    // A full name replaces the whole control path, and the texts of the next two properties do not
    // appear in the step either.
    button->setProperty("ui-step.controlFullname", "the mute button");
    button->setProperty("ui-step.controls", "never");
    button->setProperty("ui-step.additional", "shown");
    button->click();
    EXPECT_EQ(steps(), QStringList{"audio|UI: [UI STEP] the mute button Click"});
}

// The state is read after the click has taken effect, so the first click on an unchecked box logs
// <checked>. Only the end of each message is compared.
TEST_F(UiStep, CheckBoxCarriesItsStateAfterTheClick)
{
    QCheckBox box("Remember");
    box.setObjectName("remember");
    box.click();
    box.click();
    const QStringList logged = steps();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged.at(0).endsWith("QCheckBox[remember] Click <checked>"));
    EXPECT_TRUE(logged.at(1).endsWith("QCheckBox[remember] Click <unchecked>"));
}

TEST_F(UiStep, SignalNameMovesTheStepToAnotherSignal)
{
    QPushButton button;
    button.setObjectName("b");
    // The mouse click below emits both pressed and clicked, yet one step is expected: the named
    // signal replaces the default one.
    button.setProperty("ui-step.signalName", QByteArray("pressed"));
    button.setProperty("ui-step.action", "Press");
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(steps(), QStringList{"libwidget|UI: [UI STEP] QPushButton[b] Press"});
}

TEST_F(UiStep, DescribedControlLogsEveryEmissionWithItsTextsAndData)
{
    QSlider slider;
    slider.setObjectName("volume");
    // The function is called at each emission and so reports the value of that moment, 4 and then
    // 9. It refers to the slider, which must still exist whenever the signal fires.
    vex_control_uistep_custom(&slider, "valueChanged", "mixer", "", "level", "db", "Move",
                              [&slider]() -> QVariant { return slider.value(); });
    slider.setValue(4);
    slider.setValue(9);
    EXPECT_EQ(steps(), (QStringList{"mixer|UI: [UI STEP] QSlider[volume] level db Move <4>",
                                    "mixer|UI: [UI STEP] QSlider[volume] level db Move <9>"}));
}

// Descriptions that do not fit are passed over silently: a number where a flag is expected, and an
// object that is not a widget.
TEST_F(UiStep, WrongTypesAndNonWidgetsAreIgnored)
{
    QWidget widget;
    widget.setProperty("ui-step.customButton", 1);
    widget.setObjectName("w");
    // The signal is emitted directly as well as through a title change, and neither may lead to a
    // step.
    QMetaObject::invokeMethod(&widget, "windowTitleChanged", Q_ARG(QString, "x"));
    widget.setWindowTitle("changed");

    QObject plain;
    vex_button_uistep_custom(&plain, "objectNameChanged");
    plain.setObjectName("renamed");
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(UiStep, CustomButtonPropertyMakesAWidgetLogItsClickedSignal)
{
    VEXCheckBox box("Loop");
    box.setObjectName("loop");
    box.click();
    QTest::mouseClick(&box, Qt::LeftButton);
    const QStringList logged = steps();
    ASSERT_EQ(logged.size(), 2);
    // The first click logs <unchecked>, so this box starts out checked, unlike the QCheckBox
    // above.
    EXPECT_TRUE(logged.at(0).endsWith("VEXCheckBox[loop] Click <unchecked>"));
    EXPECT_TRUE(logged.at(1).endsWith("VEXCheckBox[loop] Click <checked>"));
}

TEST_F(UiStep, ButtonBoxButtonsCarryTheirKeyAndTheExtraLog)
{
    VEXDialogView dialog;
    dialog.setObjectName("AskView");
    auto *box = new VEXDialogButtonBox(dialog.content());
    box->setObjectName("buttonBox");
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Set after the buttons exist and still part of the step, so the text is not fixed when the
    // buttons are created. The tab in it is kept as it is.
    box->setExtraLog("\t(content: Delete?)");
    box->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(steps(),
              QStringList{"libwidget|UI: [UI STEP] VEXDialogView[AskView]->QFrame[]->"
                          "VEXDialogButtonBox[buttonBox]->QPushButton[cancel] Cancel \t(content: Delete?) Click"});
}

TEST_F(UiStep, NothingIsLoggedOnceTheApplicationIsExiting)
{
    QPushButton button;
    vex_set_app_exiting(true);
    button.click();
    // The flag holds for the whole process and must be cleared again, or the click below and the
    // later tests would log nothing.
    vex_set_app_exiting(false);
    EXPECT_TRUE(steps().isEmpty());
    button.click();
    EXPECT_EQ(steps().size(), 1);
}

TEST_F(UiStep, ClosingWithoutAButtonIsAStepOfItsOwn)
{
    VEXDialogView dialog;
    dialog.show();
    dialog.closeNoButton();
    EXPECT_FALSE(dialog.isVisible());
    // The module here is the class name and not "libwidget", and the message ends with a space
    // that the comparison includes.
    EXPECT_EQ(steps(), QStringList{"VEXDialogView|UI: [UI STEP] auto close dialog without button clicked "});
}
