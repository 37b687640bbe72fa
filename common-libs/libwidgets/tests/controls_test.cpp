// Check boxes, radio buttons and their groups, and the dialog button box.
#include "VEXCheckBox.h"
#include "VEXDialogButtonBox.h"
#include "VEXDialogView.h"
#include "VEXRadioButton.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Records the signals of a check box in order.
QStringList *recordCheckBox(VEXCheckBox *box, QStringList *log)
{
    QObject::connect(box, &VEXCheckBox::pressed, box, [log]() { *log << "pressed"; });
    QObject::connect(box, &VEXCheckBox::toggled, box, [log](bool on) { *log << QString("toggled:%1").arg(on); });
    QObject::connect(box, &VEXCheckBox::stateChanged, box, [log](int s) { *log << QString("state:%1").arg(s); });
    QObject::connect(box, &VEXCheckBox::released, box, [log]() { *log << "released"; });
    QObject::connect(box, &VEXCheckBox::clicked, box, [log](bool on) { *log << QString("clicked:%1").arg(on); });
    return log;
}

} // namespace

TEST(CheckBox, ClickInsideTogglesAndEmitsInOrderReleaseOutsideOnlyPresses)
{
    VEXCheckBox box("Record");
    box.resize(120, 20);
    box.show();
    QStringList log;
    recordCheckBox(&box, &log);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(log, (QStringList{"pressed", "toggled:1", "state:2", "released", "clicked:1"}));
    EXPECT_TRUE(box.isChecked());

    log.clear();
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(log, QStringList{"pressed"});
    EXPECT_TRUE(box.isChecked());
}

TEST(CheckBox, StateChangesEmitOnlyOnChangeButToggleAlwaysFlips)
{
    VEXCheckBox box;
    QStringList log;
    recordCheckBox(&box, &log);
    box.setChecked(true);
    box.setChecked(true);
    EXPECT_EQ(log, (QStringList{"toggled:1", "state:2"}));
    log.clear();
    box.toggle();
    box.toggle();
    EXPECT_EQ(log, (QStringList{"toggled:0", "state:0", "toggled:1", "state:2"}));
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    log.clear();
    box.click();
    EXPECT_EQ(log, (QStringList{"released", "clicked:0"}));
    EXPECT_FALSE(box.isChecked());
}

TEST(CheckBox, DisabledBoxIgnoresTheMouse)
{
    VEXCheckBox box("Off");
    box.resize(120, 20);
    box.show();
    box.setEnabled(false);
    QStringList log;
    recordCheckBox(&box, &log);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(box.isChecked());
    // Without an application object there is no picture to draw.
    EXPECT_TRUE(box.getIcon().isNull());
}

TEST(CheckBox, TextSitsRightOfTheIndicatorAndSpacingMovesIt)
{
    VEXCheckBox box("Text");
    EXPECT_EQ(box.textLabel()->objectName(), "vexCheckBox_text");
    EXPECT_TRUE(box.textLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(box.layout()->contentsMargins().left(), 25);
    box.setSpac(4);
    EXPECT_EQ(box.layout()->contentsMargins().left(), 19);
    EXPECT_EQ(box.iconSize(), QSize(15, 15));
}

// The text keeps its room on the indicator's side whichever way the layout runs, also when the
// direction turns back (it used to stay on the right) and when the spacing changes while it runs
// right to left.
TEST(IndicatorButton, TextRoomFollowsTheLayoutDirection)
{
    struct Case
    {
        const char *name;
        std::function<VEXIndicatorButton *()> make;
        int room;
        QSize indicator;
    };
    const std::vector<Case> cases = {
        {"check box", [] { return new VEXCheckBox("Text"); }, 25, QSize(15, 15)},
        {"radio button", [] { return new VEXRadioButton("Text"); }, 24, QSize(18, 18)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<VEXIndicatorButton> button(c.make());
        EXPECT_EQ(button->iconSize(), c.indicator);
        EXPECT_EQ(button->layout()->contentsMargins(), QMargins(c.room, 0, 0, 0));
        button->setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ(button->layout()->contentsMargins(), QMargins(0, 0, c.room, 0));
        button->setLayoutDirection(Qt::LeftToRight);
        EXPECT_EQ(button->layout()->contentsMargins(), QMargins(c.room, 0, 0, 0));
    }
    VEXCheckBox box("Text");
    box.setLayoutDirection(Qt::RightToLeft);
    box.setSpac(4);
    EXPECT_EQ(box.layout()->contentsMargins(), QMargins(0, 0, 19, 0));
}

TEST(CheckBox, ElidedBoxShowsAtMostItsWidthLessTheIndicator)
{
    const QString text = "A setting whose description is much longer than the room";
    QWidget host;
    auto *boxPtr = new VEXElideCheckBox(text, &host);
    VEXElideCheckBox &box = *boxPtr;
    host.show();
    box.resize(125, 20);
    const QString shown = box.textLabel()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LE(box.fontMetrics().horizontalAdvance(shown), 100);
    EXPECT_EQ(box.text(), text);
    EXPECT_EQ(box.sizeHint().width(), 0);
}

TEST(RadioButton, SiblingsShareOneGroupWithIdsAndStayExclusiveSilently)
{
    QWidget parent;
    auto *a = new VEXRadioButton("A", &parent);
    auto *b = new VEXRadioButton("B", &parent);
    auto *c = new VEXRadioButton("C", &parent);
    ASSERT_NE(a->group(), nullptr);
    EXPECT_EQ(a->group(), b->group());
    EXPECT_EQ(b->group(), c->group());
    EXPECT_EQ(a->id(), 1);
    EXPECT_EQ(b->id(), 2);
    EXPECT_EQ(c->id(), 3);

    VEXRadioButtonGroup *group = a->group();
    EXPECT_EQ(group->checkedId(), -1);
    EXPECT_EQ(group->button(7), nullptr);
    a->setChecked(true);
    QSignalSpy aToggled(a, &VEXRadioButton::toggled);
    QSignalSpy groupToggled(group, &VEXRadioButtonGroup::idToggled);
    c->setChecked(true);
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(aToggled.count(), 0);
    ASSERT_EQ(groupToggled.count(), 1);
    EXPECT_EQ(groupToggled.first().at(0).toInt(), 3);
    EXPECT_EQ(group->checkedButton(), c);
}

TEST(RadioButton, ClickingACheckedButtonKeepsItCheckedAndStillReportsTheClick)
{
    QWidget parent;
    auto *a = new VEXRadioButton("A", &parent);
    a->resize(80, 20);
    parent.show();
    a->setChecked(true);
    QSignalSpy clicked(a, &VEXRadioButton::clicked);
    QSignalSpy groupClicked(a->group(), &VEXRadioButtonGroup::buttonClicked);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(a->isChecked());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(clicked.first().at(0).toBool());
    EXPECT_EQ(groupClicked.count(), 1);

    QSignalSpy pressed(a, &VEXRadioButton::pressed);
    QSignalSpy released(a, &VEXRadioButton::released);
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 0);
}

TEST(RadioButton, ToggleOnlyChecksAndClickChangesNothing)
{
    VEXRadioButton button;
    QSignalSpy toggled(&button, &VEXRadioButton::toggled);
    button.click();
    EXPECT_FALSE(button.isChecked());
    button.toggle();
    button.toggle();
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(toggled.count(), 1);
}

TEST(RadioButton, ParentlessButtonHasNoGroupAndMovingChangesGroups)
{
    VEXRadioButton lone;
    EXPECT_EQ(lone.group(), nullptr);

    QWidget first;
    QWidget second;
    auto *moving = new VEXRadioButton("moving", &first);
    QPointer<VEXRadioButtonGroup> oldGroup = moving->group();
    auto *resident = new VEXRadioButton("resident", &second);
    moving->setParent(&second);
    EXPECT_EQ(moving->group(), resident->group());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldGroup.isNull());
    EXPECT_EQ(resident->group()->buttons().size(), 2);

    lone.setParent(&first);
    ASSERT_NE(lone.group(), nullptr);
    EXPECT_EQ(lone.group()->buttons(), QList<VEXRadioButton *>{&lone});
    lone.setParent(nullptr);
}

TEST(RadioButton, BecomingAWindowOfItsOwnKeepsTheGroupAndItsConnections)
{
    QWidget parent;
    auto *button = new VEXRadioButton("only", &parent);
    QPointer<VEXRadioButtonGroup> group = button->group();
    ASSERT_FALSE(group.isNull());
    QSignalSpy idClicked(group.data(), &VEXRadioButtonGroup::idClicked);

    // Before it is first shown, a change of window type re-parents to the same parent.
    button->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    button->resize(80, 20);
    button->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_FALSE(group.isNull());
    EXPECT_EQ(button->group(), group.data());
    EXPECT_EQ(button->id(), 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(idClicked.count(), 1);
}

TEST(RadioButton, DestroyedButtonDropsOutOfItsGroup)
{
    QWidget parent;
    auto *a = new VEXRadioButton("A", &parent);
    auto *b = new VEXRadioButton("B", &parent);
    VEXRadioButtonGroup *group = a->group();
    delete b;
    EXPECT_EQ(group->buttons(), QList<VEXRadioButton *>{a});
    EXPECT_EQ(group->id(b), -1);
}

TEST(RadioButton, MovingTheButtonFromAClickHandlerKeepsTheGroupUntilItsSignalsAreDone)
{
    QWidget first;
    QWidget second;
    first.resize(100, 40);
    auto *button = new VEXRadioButton("A", &first);
    button->resize(80, 20);
    first.show();
    QPointer<VEXRadioButtonGroup> group = button->group();
    ASSERT_FALSE(group.isNull());
    QObject::connect(group, &VEXRadioButtonGroup::buttonClicked, &second,
                     [&second](VEXRadioButton *clicked) { clicked->setParent(&second); });
    QSignalSpy idClicked(group.data(), &VEXRadioButtonGroup::idClicked);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 10));

    // The emptied group still finished its click signals, and goes once the event loop turns.
    EXPECT_EQ(idClicked.count(), 1);
    EXPECT_EQ(button->parentWidget(), &second);
    ASSERT_NE(button->group(), nullptr);
    EXPECT_NE(button->group(), group.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(group.isNull());
}

TEST(RadioButton, ASiblingWithoutAGroupIsPassedOver)
{
    QWidget parent;
    auto *orphan = new VEXRadioButton("orphan", &parent);
    delete orphan->group();
    ASSERT_EQ(orphan->group(), nullptr);

    auto *fresh = new VEXRadioButton("fresh", &parent);
    ASSERT_NE(fresh->group(), nullptr);
    EXPECT_EQ(fresh->group()->buttons(), QList<VEXRadioButton *>{fresh});
    fresh->setChecked(true);
    EXPECT_EQ(fresh->group()->checkedButton(), fresh);
}

TEST(ButtonBox, StandardButtonsAreNamedStyledAndTenPixelsApart)
{
    VEXDialogView dialog;
    auto *layout = new QVBoxLayout(dialog.content());
    auto *box = new VEXDialogButtonBox;
    layout->addWidget(box);
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *ok = box->button(QDialogButtonBox::Ok);
    QPushButton *cancel = box->button(QDialogButtonBox::Cancel);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->objectName(), "ok");
    EXPECT_EQ(cancel->objectName(), "cancel");
    EXPECT_EQ(ok->property("useFor").toString(), "Ok");
    EXPECT_EQ(cancel->property("ui-step.controls").toString(), "Cancel");
    EXPECT_EQ(box->buttonLayout()->spacing(), 10);
    dialog.show();
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

TEST(ButtonBox, AnotherDefaultButtonOfTheDialogIsKept)
{
    VEXDialogView dialog;
    auto *layout = new QVBoxLayout(dialog.content());
    auto *own = new QPushButton("Own");
    own->setDefault(true);
    layout->addWidget(own);
    auto *box = new VEXDialogButtonBox;
    layout->addWidget(box);
    box->setStandardButtons(QDialogButtonBox::Ok);
    dialog.show();
    EXPECT_TRUE(own->isDefault());
    EXPECT_FALSE(box->button(QDialogButtonBox::Ok)->isDefault());
}

TEST(ButtonBox, ReplacingDeletesTheOldButtonsAndCreatingAdds)
{
    VEXDialogButtonBox box;
    box.setStandardButtons(QDialogButtonBox::Ok);
    QPointer<QPushButton> ok = box.button(QDialogButtonBox::Ok);
    box.setStandardButtons(QDialogButtonBox::Yes);
    EXPECT_TRUE(ok.isNull());
    box.createStandardButtons(QDialogButtonBox::No);
    EXPECT_EQ(box.standardButtons(), QDialogButtonBox::Yes | QDialogButtonBox::No);
    QPushButton foreign;
    EXPECT_EQ(box.standardButton(&foreign), QDialogButtonBox::NoButton);
    EXPECT_EQ(box.buttonRole(&foreign), QDialogButtonBox::InvalidRole);
    box.setOrientation(Qt::Vertical);
    EXPECT_EQ(box.buttonLayout()->direction(), QBoxLayout::LeftToRight);
}

TEST(ButtonBox, RolesDecideTheSignalsAfterClicked)
{
    struct Case
    {
        QDialogButtonBox::StandardButton button;
        QString signal;
    };
    const Case cases[] = {{QDialogButtonBox::Yes, "accepted"},
                          {QDialogButtonBox::Ok, "accepted"},
                          {QDialogButtonBox::No, "rejected"},
                          {QDialogButtonBox::Close, "rejected"},
                          {QDialogButtonBox::Help, "helpRequested"},
                          {QDialogButtonBox::Apply, ""},
                          {QDialogButtonBox::Reset, ""},
                          {QDialogButtonBox::Discard, ""}};
    for (const Case &c : cases) {
        VEXDialogButtonBox box;
        box.setStandardButtons(c.button);
        QStringList log;
        QObject::connect(&box, &VEXDialogButtonBox::clicked, &box, [&log]() { log << "clicked"; });
        QObject::connect(&box, &VEXDialogButtonBox::accepted, &box, [&log]() { log << "accepted"; });
        QObject::connect(&box, &VEXDialogButtonBox::rejected, &box, [&log]() { log << "rejected"; });
        QObject::connect(&box, &VEXDialogButtonBox::helpRequested, &box, [&log]() { log << "helpRequested"; });
        box.button(c.button)->click();
        QStringList expected{"clicked"};
        if (!c.signal.isEmpty())
            expected << c.signal;
        EXPECT_EQ(log, expected) << VEXDialogButtonBox::getText(c.button).toStdString();
    }
}

TEST(ButtonBox, AutoCloseConnectsToTheEnclosingDialogView)
{
    for (auto [which, expected] : {std::pair{QDialogButtonBox::Ok, int(QDialog::Accepted)},
                                   std::pair{QDialogButtonBox::Cancel, int(QDialog::Rejected)}}) {
        VEXDialogView dialog;
        auto *box = new VEXDialogButtonBox(dialog.content());
        box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        box->setProperty("autoClose", true);
        dialog.show();
        QSignalSpy finished(&dialog, &QDialog::finished);
        box->button(which)->click();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.first().first().toInt(), expected);
        EXPECT_FALSE(dialog.isVisible());
    }

    QWidget plain;
    auto *box = new VEXDialogButtonBox(&plain);
    box->setStandardButtons(QDialogButtonBox::Ok);
    box->setProperty("autoClose", true);
    QSignalSpy accepted(box, &VEXDialogButtonBox::accepted);
    box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(accepted.count(), 1);
}

TEST(ButtonBox, CentringAddsATrailingStretchAndTurningItOffRemovesIt)
{
    VEXDialogButtonBox box;
    box.setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box.setCenterButtons(true);
    QHBoxLayout *layout = box.buttonLayout();
    EXPECT_EQ(layout->alignment(), Qt::AlignCenter);
    EXPECT_NE(layout->itemAt(layout->count() - 1)->spacerItem(), nullptr);
    const int centred = layout->count();
    box.setCenterButtons(false);
    EXPECT_EQ(box.buttonLayout()->count(), centred - 1);
    EXPECT_NE(box.buttonLayout()->alignment(), Qt::AlignCenter);
}

TEST(ButtonBox, PlainQtBoxGetsTheSameNamesAndAtLeastTenPixels)
{
    for (auto [spacing, expected] : {std::pair{6, 10}, std::pair{12, 12}}) {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::RestoreDefaults);
        qobject_cast<QBoxLayout *>(box.layout())->setSpacing(spacing);
        QStringList seen;
        VEXDialogButtonBox::updateStandardButtonsStyle(
            &box, [&seen](QPushButton *, QDialogButtonBox::StandardButton b, QDialogButtonBox::ButtonRole) {
                seen << VEXDialogButtonBox::getText(b);
            });
        EXPECT_EQ(seen, (QStringList{"Ok", "RestoreDefaults"}));
        EXPECT_EQ(box.button(QDialogButtonBox::RestoreDefaults)->objectName(), "restoredefaults");
        EXPECT_EQ(box.button(QDialogButtonBox::Ok)->property("useFor").toString(), "Ok");
        EXPECT_EQ(qobject_cast<QBoxLayout *>(box.layout())->spacing(), expected);
    }
}

TEST(ButtonBox, ExtraLogReachesTheButtonsPresentWhenSet)
{
    VEXDialogButtonBox box;
    box.setStandardButtons(QDialogButtonBox::Ok);
    box.setExtraLog("\t(content: x)");
    box.createStandardButtons(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->property("ui-step.additional").toString(), "\t(content: x)");
    EXPECT_FALSE(box.button(QDialogButtonBox::Cancel)->property("ui-step.additional").isValid());
    EXPECT_EQ(box.extraLog(), "\t(content: x)");
}
