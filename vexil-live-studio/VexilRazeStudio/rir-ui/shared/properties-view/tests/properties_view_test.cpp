// The properties form over hand-made property sets: bindings, bursts of edits,
// rebuilds, spacing, pickers and the handlers that must survive their callbacks.
#include "frame-rate-widget.hpp"
#include "properties-view.hpp"
#include "view-test-support.h"

#include <VEXCheckBox.h>
#include <VEXColorDialogView.h>
#include <VEXEdits.h>
#include <VEXFontDialogView.h>

#include <rir/rir-core.h>

#include <QComboBox>
#include <QGroupBox>
#include <SpinBoxIgnoreScroll.h>
#include <VEXComboBox.h>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXRadioButton.h>
#include <vex-ui-css.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

using namespace viewtest;

namespace {

// Starts the core once for the whole suite and shuts it down after the last test. The property
// sets and settings objects used below come from that core, so a test that makes them belongs on
// this fixture.
class PropertiesViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }
};

// A view over a property set built by make, editing a plain object (raw-pointer form).
struct Harness
{
    // Only the address of this number matters: it is the raw object pointer handed to the view.
    // The harness callbacks ignore the pointer they get back.
    int object = 0;
    // Shared with the view, so a test reads here what an edit stored. A value written between
    // construction and ready() still reaches the form, which the frame rate tests rely on.
    RIRData settings;
    std::function<void(rir_properties_t *)> make;
    // Counts calls of the first update callback, which comes once after a burst of edits has gone
    // quiet. visualUpdates counts the second callback, which comes for each single edit, and
    // changed counts the Changed signal.
    int updates = 0;
    int visualUpdates = 0;
    int changed = 0;
    // A text copy of the settings as they were before the burst. It is taken inside the callback,
    // so a test can still parse it after the callback has returned. It is empty when no old
    // settings were passed.
    std::string oldJson;
    // Must stay the last member. Members are destroyed in reverse order, and a view that goes
    // while a burst is pending still delivers its update, which writes to the counters and to
    // oldJson above.
    std::unique_ptr<RIRPropertiesView> view;

    // The builder runs again for each rebuild of the form, so it must give a full new property set
    // whenever it is called and must not depend on being called once.
    explicit Harness(std::function<void(rir_properties_t *)> builder, const char *json = "{}")
        : settings(RIRDataAutoRelease(rir_data_create_from_json(json))), make(std::move(builder))
    {
        // These callbacks capture this, so a harness has to stay at its address while the view
        // lives. Tests keep it as a local or behind a unique_ptr and don't copy or move it.
        view = std::make_unique<RIRPropertiesView>(
            settings, static_cast<void *>(&object),
            [this](void *) {
                rir_properties_t *props = rir_properties_create();
                make(props);
                return props;
            },
            [this](void *, rir_data_t *old, rir_data_t *) {
                ++updates;
                const char *json = old ? rir_data_get_json(old) : nullptr;
                oldJson = json ? json : "";
            },
            [this](void *, rir_data_t *) { ++visualUpdates; }, 0, true);
        QObject::connect(view.get(), &RIRPropertiesView::Changed, [this] { ++changed; });
        view->resize(600, 500);
        view->show();
    }
    // Assert this before looking up a binding: the form is not there yet when the constructor
    // returns.
    bool ready() { return waitForForm(view.get()); }
    // Gives null both for a name without a binding and for a bound widget of another type. The
    // lookup is fresh on each call, so after a rebuild it finds the new row's widget, while a
    // pointer taken earlier belongs to the old form.
    template <typename T> T *widgetOf(const char *name)
    {
        WidgetInfo *info = view->findBinding(name);
        return info ? qobject_cast<T *>(info->boundWidget()) : nullptr;
    }
};

// Three steps up from 5 store 6, 7 and 8 at once. The visual update follows each step, but the
// update callback waits for the burst to end and then gets the settings from before the first
// step.
TEST_F(PropertiesViewTest, BurstOfEditsGivesOneUpdateWithTheSettingsBeforeTheBurst)
{
    Harness h([](rir_properties_t *p) { rir_properties_add_int(p, "count", "Count", 0, 100, 1); }, R"({"count": 5})");
    ASSERT_TRUE(h.ready());
    auto *spin = h.widgetOf<QSpinBox>("count");
    ASSERT_TRUE(spin);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(spin, Qt::Key_Up);
        // The pause lets the event loop run between keys, so the edits are truly separate. It has
        // to stay shorter than the quiet time that ends a burst, or the keys would give several
        // updates.
        QTest::qWait(100);
    }
    EXPECT_EQ(rir_data_get_int(h.settings, "count"), 8);
    EXPECT_EQ(h.changed, 3);
    // The visual updates arrive through the event loop, so they are waited for. The zero checked
    // next shows that the slower update is still pending when all three have come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.visualUpdates == 3; }, 2000));
    EXPECT_EQ(h.updates, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.updates == 1; }, 3000));
    // Waits on after the first update, so that a second one from the same burst would be caught.
    QTest::qWait(700);
    EXPECT_EQ(h.updates, 1);
    RIRDataAutoRelease old = rir_data_create_from_json(h.oldJson.c_str());
    // The old value is 5 and not 7: the snapshot is taken at the start of the burst and is not
    // replaced by later edits in it.
    EXPECT_EQ(rir_data_get_int(old, "count"), 5);
}

// A rebuild replaces the rows, so an update still waiting on one of them has to go out first or it
// would be lost.
TEST_F(PropertiesViewTest, RebuildDuringABurstDeliversThePendingUpdateAtOnce)
{
    Harness h([](rir_properties_t *p) { rir_properties_add_text(p, "name", "Name", RIR_TEXT_DEFAULT); });
    ASSERT_TRUE(h.ready());
    auto *edit = h.widgetOf<QLineEdit>("name");
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, "abc");
    EXPECT_STREQ(rir_data_get_string(h.settings, "name"), "abc");
    // Shows that the update is still waiting. Without this check, the count of 1 below could come
    // from the timer and not from the rebuild.
    EXPECT_EQ(h.updates, 0);
    // No event loop runs between this call and the next check, so the update must be delivered
    // inside the call itself.
    h.view->RefreshProperties();
    EXPECT_EQ(h.updates, 1);
}

// With the defer flag the edit is still written to the settings and announced by Changed, but
// neither update callback runs. The owner of the view has to apply the settings by itself.
TEST_F(PropertiesViewTest, DeferredPropertySetsSendNoUpdateWhileEditing)
{
    Harness h([](rir_properties_t *p) {
        rir_properties_set_flags(p, RIR_PROPERTIES_DEFER_UPDATE);
        rir_properties_add_bool(p, "on", "On");
    });
    ASSERT_TRUE(h.ready());
    EXPECT_TRUE(h.view->deferredUpdates());
    auto *box = h.widgetOf<VEXCheckBox>("on");
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(rir_data_get_bool(h.settings, "on"));
    // Gives late callbacks time to come. Without the wait the zeros below would hold for an
    // ordinary property set as well.
    QTest::qWait(800);
    EXPECT_EQ(h.updates, 0);
    EXPECT_EQ(h.visualUpdates, 0);
    EXPECT_EQ(h.changed, 1);
}

// Two neighbours of the same kind are 10 apart, while a check box next to a text row is 15 apart,
// whichever comes first.
TEST_F(PropertiesViewTest, GapsBetweenRowsFollowTheKindsAroundThem)
{
    struct Case
    {
        const char *name;
        std::function<void(rir_properties_t *)> make;
        // The expected spacer heights from top to bottom. There is one fewer than the visible
        // rows, so three visible rows give two gaps.
        std::vector<int> gaps;
    };
    const std::vector<Case> cases = {
        {"check box after check box",
         [](rir_properties_t *p) {
             rir_properties_add_bool(p, "a", "A");
             rir_properties_add_bool(p, "b", "B");
         },
         {10}},
        {"text after check box, check box after text",
         [](rir_properties_t *p) {
             rir_properties_add_bool(p, "a", "A");
             rir_properties_add_text(p, "t", "T", RIR_TEXT_DEFAULT);
             rir_properties_add_bool(p, "b", "B");
         },
         {15, 15}},
        {"two texts, an invisible one between",
         [](rir_properties_t *p) {
             rir_properties_add_text(p, "t1", "T1", RIR_TEXT_DEFAULT);
             // The hidden check box must count for nothing. If it took part, the texts around it
             // would get the 15 of a change of kind, or a second spacer, and not the single 10.
             rir_property_set_visible(rir_properties_add_bool(p, "hidden", "Hidden"), false);
             rir_properties_add_text(p, "t2", "T2", RIR_TEXT_DEFAULT);
         },
         {10}},
    };
    for (const Case &c : cases) {
        Harness h(c.make);
        ASSERT_TRUE(h.ready()) << c.name;
        EXPECT_EQ(spacerHeights(h.view.get()), c.gaps) << c.name;
    }
}

// A number row with a slider: the slider and the spin box follow each other, and what the user
// moves is what the settings hold.
TEST_F(PropertiesViewTest, NumberSlidersFollowTheirSpinBoxAndStoreWhatTheUserMoves)
{
    {
        // The step of 5 separates the two controls: it becomes the slider's page step and the spin
        // box's own step, while the slider's arrow keys still move by 1.
        Harness h([](rir_properties_t *p) { rir_properties_add_int_slider(p, "level", "Level", 0, 100, 5); },
                  R"({"level": 35})");
        ASSERT_TRUE(h.ready());
        auto *spin = h.widgetOf<QSpinBox>("level");
        auto *slider = h.view->contentWidget()->findChild<QSlider *>();
        ASSERT_TRUE(spin && slider);
        EXPECT_EQ(slider->pageStep(), 5);
        EXPECT_EQ(slider->singleStep(), 1);
        EXPECT_EQ(slider->value(), 35);
        // Traced from 35: two arrow keys give 37, page up adds 5 for 42, and one step down in the
        // spin box takes 5 off again for 37. The value 37 is no multiple of 5, so values between
        // steps are kept and not snapped.
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        EXPECT_EQ(spin->value(), 37);
        EXPECT_EQ(rir_data_get_int(h.settings, "level"), 37);
        QTest::keyClick(slider, Qt::Key_PageUp);
        EXPECT_EQ(spin->value(), 42);
        // The spin box steps by the property's step; the slider follows it.
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Down);
        EXPECT_EQ(spin->value(), 37);
        EXPECT_EQ(slider->value(), 37);
        EXPECT_EQ(rir_data_get_int(h.settings, "level"), 37);
    }

    struct Case
    {
        const char *name;
        // The slider holds whole positions, so a value becomes the number of steps from the
        // minimum. With step 0.1, a stored 0.25 is 2.5 steps and lands on 3, and one move right
        // gives 4 steps, or 0.4.
        double min, max, step, stored;
        bool enabled;
        int position;     // where the stored value puts the slider
        // Only whole steps that fit the range count: 0.5 divided by 0.3 is about 1.67, so the last
        // position is 1. The slider then reaches 0.3 at most, although the spin box goes up to
        // 0.5.
        int sliderMax;    // the last slider position
        // In the tiny case one move is 0.0000000001, which is below the eighth decimal. The spin
        // box therefore still reads 0.0 after the slider has moved.
        double afterStep; // the value after one step of the slider to the right
        int decimals;     // 0: the spin box's own default
    };
    const Case cases[] = {
        {"tenths, a value between two positions rounds away from zero", 0.0, 1.0, 0.1, 0.25, true, 3, 10, 0.4, 0},
        {"a step that does not divide the range", 0.0, 0.5, 0.3, 0.0, true, 0, 1, 0.3, 0},
        {"thousandths", 0.0, 1.0, 0.001, 0.5, true, 500, 1000, 0.501, 3},
        {"a tiny step shows eight decimals at most", 0.0, 0.00000001, 0.0000000001, 0.0, true, 0, 100, 0.0, 8},
        {"a disabled row still moves its spin box from the slider", 0.0, 1.0, 0.1, 0.5, false, 5, 10, 0.6, 0},
    };
    // Read from a fresh spin box and not written as a number, so the rows that expect the default
    // keep working if that default changes.
    const int ownDecimals = VEXDoubleSpinBox().decimals();
    for (const Case &c : cases) {
        // std::to_string writes six decimals. That is enough for the stored values in the table,
        // but a finer one would be cut before it reached the form.
        const std::string json = "{\"gain\": " + std::to_string(c.stored) + "}";
        Harness h(
            [&c](rir_properties_t *p) {
                rir_property_t *row = rir_properties_add_float_slider(p, "gain", "Gain", c.min, c.max, c.step);
                rir_property_set_enabled(row, c.enabled);
            },
            json.c_str());
        ASSERT_TRUE(h.ready()) << c.name;
        auto *spin = h.widgetOf<QDoubleSpinBox>("gain");
        auto *slider = h.view->contentWidget()->findChild<QSlider *>();
        ASSERT_TRUE(spin && slider) << c.name;
        EXPECT_EQ(spin->isEnabled(), c.enabled) << c.name;
        // Holds for the disabled row as well: disabling the property turns off the spin box only.
        // The key press below needs the slider to accept input in every case.
        EXPECT_TRUE(slider->isEnabled()) << c.name;
        EXPECT_EQ(slider->minimum(), 0) << c.name;
        EXPECT_EQ(slider->maximum(), c.sliderMax) << c.name;
        EXPECT_EQ(slider->value(), c.position) << c.name;
        // A spin box rounds its limits to its decimals. With two decimals the maximum of
        // 0.00000001 would become 0, so this check fails for the tiny case unless the eight
        // decimals are in force.
        EXPECT_NEAR(spin->maximum(), c.max, 1e-12) << c.name;
        EXPECT_EQ(spin->decimals(), c.decimals ? c.decimals : ownDecimals) << c.name;
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        // The tolerance is a hundredth of the step, so it stays far smaller than one slider
        // position for coarse and fine steps alike.
        EXPECT_NEAR(spin->value(), c.afterStep, c.step / 100) << c.name;
        // For the disabled row only the movement of the spin box is checked. What the settings
        // hold after it is left open here.
        if (c.enabled) {
            EXPECT_NEAR(rir_data_get_double(h.settings, "gain"), spin->value(), 1e-12) << c.name;
        }
    }
}

// The help text goes on the edit or check box itself as a tooltip, and also adds a container with
// the icon around it.
TEST_F(PropertiesViewTest, LongDescriptionAddsAHelpIconAndTooltips)
{
    Harness h([](rir_properties_t *p) {
        rir_property_set_long_description(rir_properties_add_text(p, "t", "Title", RIR_TEXT_DEFAULT), "More help");
        rir_property_set_long_description(rir_properties_add_bool(p, "b", "Box"), "Box help");
    });
    ASSERT_TRUE(h.ready());
    EXPECT_EQ(h.widgetOf<QLineEdit>("t")->toolTip(), "More help");
    const auto helpers = h.view->contentWidget()->findChildren<QWidget *>("formLeftWidget");
    // One container per described row. The check box row gets one too, though it is built
    // differently from a text row.
    EXPECT_EQ(helpers.size(), 2);
    EXPECT_EQ(h.widgetOf<VEXCheckBox>("b")->toolTip(), "Box help");
}

// The text is cut after the edit has accepted it: typing f makes "abcdef", which is set back to
// "abcde". The settings get the cut text, never the longer one.
TEST_F(PropertiesViewTest, TextLongerThanTheLimitIsCutInTheEditAndStored)
{
    Harness h([](rir_properties_t *p) {
        vex_property_set_length_limit(rir_properties_add_text(p, "name", "Name", RIR_TEXT_DEFAULT), 5);
    });
    ASSERT_TRUE(h.ready());
    auto *edit = h.widgetOf<QLineEdit>("name");
    QTest::keyClicks(edit, "abcdefgh");
    EXPECT_EQ(edit->text(), "abcde");
    EXPECT_STREQ(rir_data_get_string(h.settings, "name"), "abcde");
    // The three keys past the limit are counted as changes too. With a limit set on the edit
    // itself they would be refused before any change and the count would be 5.
    EXPECT_EQ(h.changed, 8);
}

// While the modified callback runs, the settings carry a flag that marks the edit as the user's.
// The true it returns asks for a rebuild, and the new edit must take over both focus and text.
TEST_F(PropertiesViewTest, ModifiedCallbackSeesUserClickAndItsRebuildKeepsFocus)
{
    // The property callback is a plain function without captures, so it can reach only statics.
    // They are reset by hand because a static keeps its value when the test is repeated in one
    // process.
    static bool sawClick = false;
    static int modified = 0;
    sawClick = false;
    modified = 0;
    Harness h([](rir_properties_t *p) {
        // This row comes first so that focus on "name" after the rebuild cannot come from merely
        // focusing the first row of the form.
        rir_properties_add_text(p, "other", "Other", RIR_TEXT_DEFAULT);
        rir_property_t *t = rir_properties_add_text(p, "name", "Name", RIR_TEXT_DEFAULT);
        rir_property_set_modified_callback(t, [](rir_properties_t *, rir_property_t *, rir_data_t *settings) {
            sawClick = rir_data_get_bool(settings, "is_ui_click_cb");
            ++modified;
            return true;
        });
    });
    ASSERT_TRUE(h.ready());
    // The content widget is replaced by a rebuild, so a different pointer later is the sign that
    // one has happened.
    QWidget *before = h.view->contentWidget();
    QTest::keyClicks(h.widgetOf<QLineEdit>("name"), "x");
    EXPECT_TRUE(sawClick);
    // The flag is there for the length of the callback only. Left in place, it would be saved with
    // the settings and make later changes look like clicks.
    EXPECT_FALSE(rir_data_get_bool(h.settings, "is_ui_click_cb"));
    // The rebuild comes after the key event and not inside it, so the edit that is still handling
    // the key is not destroyed under itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.view->contentWidget() != before; }, 2000));
    // Looked up again, because the edit that took the key went away with the old form.
    auto *successor = h.widgetOf<QLineEdit>("name");
    ASSERT_TRUE(successor);
    EXPECT_TRUE(QTest::qWaitFor([&] { return successor->hasFocus(); }, 2000));
    EXPECT_EQ(successor->text(), "x");
}

// The stored number has alpha in the top byte, then blue, green and red. Red 0x11, green 0x22,
// blue 0x33 with alpha 0x80 is stored as 0x80332211 but shown as #80112233, in the order Qt uses
// for names.
TEST_F(PropertiesViewTest, ColourPickerStoresAbgrAndShowsTheName)
{
    struct Case
    {
        bool alpha;
        QColor picked;
        long long stored;
        QString shown;
    };
    const std::vector<Case> cases = {
        {false, QColor(255, 0, 0, 128), 0xFF0000FFLL, "#ff0000"},
        {true, QColor(0x11, 0x22, 0x33, 0x80), 0x80332211LL, "#80112233"},
    };
    for (const Case &c : cases) {
        Harness h([alpha = c.alpha](rir_properties_t *p) {
            if (alpha)
                rir_properties_add_color_alpha(p, "color", "Colour");
            else
                rir_properties_add_color(p, "color", "Colour");
        });
        ASSERT_TRUE(h.ready());
        auto *label = h.widgetOf<QLabel>("color");
        ASSERT_TRUE(label);
        QPushButton *button = buttonInRowOf(label);
        ASSERT_TRUE(button);
        int seen = 0;
        // Has to be set up before the click: the click opens a modal dialog and does not return
        // until that dialog has closed.
        answerNextModal<VEXColorDialogView>(
            [picked = c.picked](VEXColorDialogView *dialog) {
                dialog->setCurrentColor(picked);
                pressDialogButton(innerDialog(dialog), QDialogButtonBox::Ok);
            },
            &seen);
        QTest::mouseClick(button, Qt::LeftButton);
        // Shows that the dialog did open and was answered, so the values below come from the
        // choice made in it.
        EXPECT_EQ(seen, 1);
        // The getter returns a signed 64-bit number. The mask keeps the low 32 bits, so a colour
        // with its top bit set compares equal even if it was stored as a negative number.
        EXPECT_EQ(rir_data_get_int(h.settings, "color") & 0xFFFFFFFFLL, c.stored);
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_TRUE(label->styleSheet().contains(c.shown));
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.updates == 1; }, 3000));
    }
}

// Cancel comes first, so the size of 20 and the zero change count prove that opening and closing
// the picker stores nothing. The same button is then used for a real choice.
TEST_F(PropertiesViewTest, FontPickerStoresTheObjectAndCancelKeepsIt)
{
    Harness h([](rir_properties_t *p) { rir_properties_add_font(p, "font", "Font"); },
              R"({"font": {"face": "Sans", "style": "Regular", "size": 20, "flags": 0}})");
    ASSERT_TRUE(h.ready());
    auto *label = h.widgetOf<QLabel>("font");
    QPushButton *button = buttonInRowOf(label);
    ASSERT_TRUE(button);

    answerNextModal<VEXFontDialogView>(
        [](VEXFontDialogView *dialog) { pressDialogButton(innerDialog(dialog), QDialogButtonBox::Cancel); });
    QTest::mouseClick(button, Qt::LeftButton);
    // The object comes with a reference that this holder gives back at the end of the scope.
    RIRDataAutoRelease kept = rir_data_get_obj(h.settings, "font");
    EXPECT_EQ(rir_data_get_int(kept, "size"), 20);
    EXPECT_EQ(h.changed, 0);

    answerNextModal<VEXFontDialogView>([](VEXFontDialogView *dialog) {
        QFont font("DejaVu Sans");
        font.setPointSize(72);
        font.setBold(true);
        font.setItalic(true);
        dialog->setCurrentFont(font);
        pressDialogButton(innerDialog(dialog), QDialogButtonBox::Ok);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    RIRDataAutoRelease font = rir_data_get_obj(h.settings, "font");
    EXPECT_EQ(rir_data_get_int(font, "size"), 72);
    // The two low flag bits stand for bold and italic, both switched on above. Other bits are
    // masked out because this test makes no claim about them.
    EXPECT_EQ(rir_data_get_int(font, "flags") & 0x3, 0x3);
    // The label previews the font at a limited size, so a choice of 72 points does not blow up the
    // row. The larger of the two numbers is used because a system whose normal label font is above
    // 28 points is not cut below it.
    EXPECT_LE(label->font().pointSize(), std::max(28, QLabel().font().pointSize()));
    EXPECT_EQ(h.changed, 1);
}

// A stored value that the list no longer offers cannot be shown, so building the form selects the
// first item and writes it back. The settings then match what the user sees without any click.
TEST_F(PropertiesViewTest, ListWithAStoredValueNotOfferedStoresItsFirstItem)
{
    Harness h(
        [](rir_properties_t *p) {
            rir_property_t *list =
                rir_properties_add_list(p, "device", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
            rir_property_list_add_string(list, "First", "first");
            rir_property_list_add_string(list, "Second", "second");
        },
        R"({"device": "removed"})");
    ASSERT_TRUE(h.ready());
    EXPECT_STREQ(rir_data_get_string(h.settings, "device"), "first");
    auto *combo = h.widgetOf<QComboBox>("device");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_STREQ(rir_data_get_string(h.settings, "device"), "second");
    // The display name is stored beside the value under the property's name plus "_selected_name",
    // here "Second" for the value "second".
    h.view->findBinding("device")->CheckValue();
    EXPECT_STREQ(rir_data_get_string(h.settings, "device_selected_name"), "Second");
}

// Returning true from a button's callback means the properties may have changed, so the form is
// built anew. Nothing was edited, so no update and no Changed signal go with it.
TEST_F(PropertiesViewTest, ButtonThatAsksForARebuildGetsExactlyOne)
{
    static int clicks = 0;
    clicks = 0;
    Harness h([](rir_properties_t *p) {
        rir_properties_add_button(p, "refresh", "Refresh", [](rir_properties_t *, rir_property_t *, void *) {
            ++clicks;
            return true;
        });
    });
    ASSERT_TRUE(h.ready());
    int rebuilds = 0;
    QWidget *current = h.view->contentWidget();
    QTest::mouseClick(h.widgetOf<QPushButton>("refresh"), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The rebuild may be queued behind the click, so the event loop has to run before the content
    // widget is compared.
    QTest::qWait(300);
    if (h.view->contentWidget() != current)
        ++rebuilds;
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(h.updates, 0);
    EXPECT_EQ(h.changed, 0);
}

// A button whose callback destroys the whole view, as a source's removal closing its window does.
TEST_F(PropertiesViewTest, ButtonCallbackThatDestroysTheViewLeavesNothingRunning)
{
    // The callback cannot capture, so the test hands it the view's owner through this static.
    static std::unique_ptr<RIRPropertiesView> *owner = nullptr;
    auto h = std::make_unique<Harness>([](rir_properties_t *p) {
        rir_properties_add_button(p, "close", "Close", [](rir_properties_t *, rir_property_t *, void *) {
            // The view and the button go while the button's click is still on the stack. The true
            // returned next asks for a rebuild of a view that no longer exists, which the click
            // handler has to notice before it touches a member.
            owner->reset();
            return true;
        });
    });
    ASSERT_TRUE(h->ready());
    owner = &h->view;
    // A QPointer turns null when its widget is destroyed, so it can be tested after the click,
    // where a plain pointer would dangle.
    QPointer<QPushButton> button = h->widgetOf<QPushButton>("close");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(h->view);
    EXPECT_FALSE(button);
    // Lets queued calls and timers run, so that one still aimed at the destroyed view would show
    // itself here.
    QTest::qWait(100);
    owner = nullptr;
}

// The chosen file is kept as text: an executable script chosen as the path is not run.
TEST_F(PropertiesViewTest, PathChosenIsStoredAndNeverRun)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("ran");
    const QString script = dir.filePath("picture.sh");
    {
        // The inner scope flushes and closes the script before it is made executable and chosen.
        std::ofstream out(script.toStdString());
        out << "#!/bin/sh\ntouch '" << marker.toStdString() << "'\n";
    }
    // The script must really be able to run. Otherwise the missing marker at the end would prove
    // nothing.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);

    Harness h([](rir_properties_t *p) {
        rir_properties_add_path(p, "file", "File", RIR_PATH_FILE, "All files (*)", nullptr);
    });
    ASSERT_TRUE(h.ready());
    auto *edit = h.widgetOf<QLineEdit>("file");
    QPushButton *browse = buttonInRowOf(edit);
    ASSERT_TRUE(browse);
    int seen = 0;
    answerNextModal<QFileDialog>([script](QFileDialog *dialog) { chooseInFileDialog(dialog, script); }, &seen);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(edit->text(), script);
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(h.settings, "file")), script);
    // Gives a started script time to create its marker before the check that there is none.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(marker));
}

// Rows are moved and added through the list, and the settings array is compared after each step.
// An item's id belongs to the item and must stay with it whatever happens to the others.
TEST_F(PropertiesViewTest, EditableListKeepsIdsAndMovesSelectedRows)
{
    Harness h(
        [](rir_properties_t *p) {
            rir_properties_add_editable_list(p, "items", "Items", RIR_EDITABLE_LIST_TYPE_STRINGS, nullptr, nullptr);
        },
        R"({"items": [{"value": "a"}, {"value": "b"}, {"value": "c"}]})");
    ASSERT_TRUE(h.ready());
    auto *list = h.widgetOf<QListWidget>("items");
    ASSERT_EQ(list->count(), 3);
    // The given items have no id. Building the form adds one and writes it back to the settings,
    // as the check below shows.
    RIRDataArrayAutoRelease built = rir_data_get_array(h.settings, "items");
    RIRDataAutoRelease firstItem = rir_data_array_item(built, 0);
    const std::string firstId = rir_data_get_string(firstItem, "uuid");
    EXPECT_FALSE(firstId.empty());

    // Rows 0 and 2 move up together. Row 0 is already at the top and stays, while "c" changes
    // places with the unselected "b", so a, b, c becomes a, c, b.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    h.view->findBinding("items")->EditListUp();
    // Fetches the array from the settings on each call, so it shows the stored order of that
    // moment and not the widget's.
    const auto values = [&] {
        std::vector<std::string> out;
        RIRDataArrayAutoRelease array = rir_data_get_array(h.settings, "items");
        for (size_t i = 0; i < rir_data_array_count(array); ++i) {
            RIRDataAutoRelease item = rir_data_array_item(array, i);
            out.push_back(rir_data_get_string(item, "value"));
        }
        return out;
    };
    EXPECT_EQ(values(), (std::vector<std::string>{"a", "c", "b"}));
    RIRDataArrayAutoRelease moved = rir_data_get_array(h.settings, "items");
    RIRDataAutoRelease stillFirst = rir_data_array_item(moved, 0);
    EXPECT_EQ(rir_data_get_string(stillFirst, "uuid"), firstId);

    // The strings list opens the text dialog at once.
    answerNextModal<QDialog>([](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        QTest::keyClicks(edit, "d");
        dialog->accept();
    });
    QTest::mouseClick(buttonInRowOf(list), Qt::LeftButton);
    EXPECT_EQ(values(), (std::vector<std::string>{"a", "c", "b", "d"}));
    // One change for the move and one for the added row. Moving two selected rows counts as a
    // single edit.
    EXPECT_EQ(h.changed, 2);
}

// The list's five buttons carry no text: the application's style sheet gives each its picture.
TEST_F(PropertiesViewTest, EditableListButtonsEachDrawTheirPicture)
{
    Harness h(
        [](rir_properties_t *p) {
            rir_properties_add_editable_list(p, "items", "Items", RIR_EDITABLE_LIST_TYPE_STRINGS, nullptr, nullptr);
        },
        R"({"items": [{"value": "first"}, {"value": "second"}]})");
    // The sheet is applied before the form is ready, so the buttons are built under it.
    vex_set_css(h.view.get(), {"CommonDialog"});
    ASSERT_TRUE(h.ready());
    // The buttons have no text to tell them apart, so they are found by the theme property that
    // the style sheet also matches on. Buttons without that property belong to other parts of the
    // view and are skipped.
    std::map<QString, QPushButton *> byTheme;
    for (QPushButton *button : h.view->findChildren<QPushButton *>())
        if (button->property("themeID").isValid())
            byTheme[button->property("themeID").toString()] = button;
    for (const char *theme :
         {"addIconSmall", "removeIconSmall", "configIconSmall", "upArrowIconSmall", "downArrowIconSmall"}) {
        SCOPED_TRACE(theme);
        // A missing theme gives a null entry here, and the next check stops on it with the theme's
        // name from the trace.
        QPushButton *button = byTheme[theme];
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_TRUE(button->isVisible());
        // An icon can be set and still have nothing to draw, so the check asks for the pixels at
        // 16 by 16.
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull()) << "a blank button";
    }
    screenshot(h.view.get(), "properties-editable-list-buttons");
}

TEST_F(PropertiesViewTest, CheckableGroupWritesItsStateAndNestsRows)
{
    Harness h(
        [](rir_properties_t *p) {
            // The inner set is handed over with the group and is not released here.
            rir_properties_t *inner = rir_properties_create();
            rir_properties_add_bool(inner, "x", "X");
            rir_properties_add_bool(inner, "y", "Y");
            rir_properties_add_group(p, "group", "Group", RIR_GROUP_CHECKABLE, inner);
        },
        R"({"group": false})");
    ASSERT_TRUE(h.ready());
    auto *box = h.widgetOf<QGroupBox>("group");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    // Nested rows are found by name like top-level ones, and they are built even while their group
    // is unchecked. A name inside a group therefore must not repeat one outside it.
    EXPECT_TRUE(h.widgetOf<VEXCheckBox>("x"));
    box->setChecked(true);
    EXPECT_TRUE(rir_data_get_bool(h.settings, "group"));
}

// A plain TEST without the fixture: the list is worked out from the ranges alone and needs no
// view.
TEST(FrameRateList, OffersCommonRatesOfTheRangesHighestFirst)
{
    struct Case
    {
        // Pairs of lowest and highest rate, both included. The range from 30000/1001 to 60000/1001
        // keeps 29.97 and 59.94 at its ends and drops 60 above and 25 below. No range at all gives
        // an empty list.
        std::vector<std::pair<media_frames_per_second, media_frames_per_second>> ranges;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {{{{1, 1}, {60, 1}}}, {"60", "59.94", "50", "48", "30", "29.97", "25", "24", "23.976", "1"}},
        {{{{30000, 1001}, {60000, 1001}}}, {"59.94", "50", "48", "30", "29.97"}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> names;
        // Some rates come without a name. The quotient is used for those, so 60/1 is compared as
        // "60".
        for (const auto &[name, fps] : vex_frame_rate_simple_list(c.ranges))
            names.push_back(name ? name : QString::number(double(fps.numerator) / fps.denominator).toStdString());
        EXPECT_EQ(names, c.names);
    }
}

// The widget's pages show one rate in different ways and are kept in step. Only a choice that
// gives a different rate is stored and announced.
TEST_F(PropertiesViewTest, FrameRateChoiceIsStoredOnceAndEqualChoicesStoreNothing)
{
    Harness h(
        [](rir_properties_t *p) {
            rir_property_t *fr = rir_properties_add_frame_rate(p, "fps", "FPS");
            const media_frames_per_second min{1, 1}, max{120, 1};
            rir_property_frame_rate_fps_range_add(fr, &min, &max);
        },
        "{}");
    // Written before ready(), so the form is built with the rate already there and starts on 59.94
    // in the simple list.
    rir_data_set_frames_per_second(h.settings, "fps", media_frames_per_second{60000, 1001}, nullptr);
    ASSERT_TRUE(h.ready());
    auto *w = h.widgetOf<RIRFrameRatePropertyWidget>("fps");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->simpleFps->currentText(), "59.94");
    EXPECT_EQ(w->modeSelect->currentIndex(), 0);

    w->simpleFps->setCurrentIndex(w->simpleFps->findText("30"));
    media_frames_per_second fps{};
    ASSERT_TRUE(rir_data_get_frames_per_second(h.settings, "fps", &fps, nullptr));
    EXPECT_EQ(fps.numerator, 30u);
    // The choice in the simple list is copied to the numerator edit of the other page. The count
    // of 1 below shows that this copying is not taken for a second edit.
    EXPECT_EQ(w->numeratorEdit->value(), 30);
    EXPECT_EQ(h.changed, 1);

    // Switching the page leaves the rate at 30, so there is nothing to store and the count stays
    // at 1.
    w->modeSelect->setCurrentIndex(1);
    EXPECT_EQ(h.changed, 1);
    // The fraction is entered in two steps and is 30000/1 in between, so the results are checked
    // only after the denominator is in. 30000/1001 is then recognised as the common rate 29.97.
    w->numeratorEdit->setValue(30000);
    w->denominatorEdit->setValue(1001);
    EXPECT_EQ(w->simpleFps->currentText(), "29.97");
    ASSERT_TRUE(rir_data_get_frames_per_second(h.settings, "fps", &fps, nullptr));
    EXPECT_EQ(fps.denominator, 1001u);
    EXPECT_TRUE(w->currentFpsLabel->text().startsWith("FPS: 29.97"));
}

} // namespace

// A binding that outlives its view's own members (held by a child widget's slot, as a colour
// dialog's caller holds it) goes while the view's base classes tear down: the pending burst was
// delivered while the view was whole, and nothing reaches into the half-destroyed view after.
TEST_F(PropertiesViewTest, ABindingThatOutlivesItsViewsMembersFindsTheViewGone)
{
    Harness h([](rir_properties_t *p) { rir_properties_add_int(p, "count", "Count", 0, 100, 1); }, R"({"count": 5})");
    ASSERT_TRUE(h.ready());
    auto *spin = h.widgetOf<QSpinBox>("count");
    ASSERT_TRUE(spin);
    // A strong reference, which keeps the binding alive after the view has dropped its own.
    std::shared_ptr<WidgetInfo> kept = h.view->findBinding("count")->shared_from_this();
    // As a child widget it is deleted by the QWidget base destructor, which runs after the view's
    // own destructor body and members are done. That is the moment this test needs.
    auto *holder = new QWidget(h.view.get());
    // The lambda owns a copy of the reference and lets it go when the holder is destroyed. Once
    // the local one is reset below, the test holds the binding through this copy alone.
    QObject::connect(holder, &QObject::destroyed, [kept]() mutable { kept.reset(); });
    kept.reset();
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(h.updates, 0) << "the burst waits for its timer";
    h.view.reset();
    EXPECT_EQ(h.updates, 1) << "delivered once, while the view was whole";
    // A timer that had survived with the binding would fire within this wait and raise the count
    // to 2.
    QTest::qWait(700);
    EXPECT_EQ(h.updates, 1);
}

// The caption label of the form row whose field holds w (directly or in its help container).
static QLabel *captionOf(RIRPropertiesView *view, QWidget *w)
{
    auto *form = qobject_cast<QFormLayout *>(view->contentWidget()->layout());
    // With a help icon the form's field is the container and not the widget, and the layout knows
    // a label only for the field itself. The result is null for a row without a caption, or when
    // the content has no form layout.
    QWidget *field = w->parentWidget() && w->parentWidget()->objectName() == "formLeftWidget" ? w->parentWidget() : w;
    return form ? qobject_cast<QLabel *>(form->labelForField(field)) : nullptr;
}

// The button switches the echo mode and its own text together. The text in the edit is the real
// one in both modes, so typing works the same while it is hidden.
TEST_F(PropertiesViewTest, PasswordRowRevealsItsTextOnlyWhileShown)
{
    Harness h([](rir_properties_t *p) { rir_properties_add_text(p, "key", "Stream key", RIR_TEXT_PASSWORD); },
              R"({"key": "secret"})");
    ASSERT_TRUE(h.ready());
    auto *edit = h.widgetOf<QLineEdit>("key");
    ASSERT_TRUE(edit);
    QPushButton *show = buttonInRowOf(edit);
    ASSERT_TRUE(show);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(show->text(), "Show");

    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(show->text(), "Hide");
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(show->text(), "Show");

    QTest::keyClicks(edit, "42");
    EXPECT_STREQ(rir_data_get_string(h.settings, "key"), "secret42");
    // Two keys give two changes. The clicks on the button before them added none, since showing
    // the text is not an edit.
    EXPECT_EQ(h.changed, 2);
}

// With no value and no help, the description itself fills the row and there is no caption. With
// help but no value, the help text takes the place of the value, so no icon is needed. Only a
// value together with help gets the icon.
TEST_F(PropertiesViewTest, InfoTextsShowCaptionValueAndHelpAsTheyHave)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *longDescription;
        rir_text_info_type infoType;
        bool caption;
        const char *shown;
        bool helpIcon;
        const char *objectName;
    };
    const Case cases[] = {
        {"no value", "{}", nullptr, RIR_TEXT_INFO_NORMAL, false, "Status", false, "infoLabel"},
        {"value", R"({"info": "Ready"})", nullptr, RIR_TEXT_INFO_WARNING, true, "Ready", false, "warningLabel"},
        {"value and help", R"({"info": "Ready"})", "More", RIR_TEXT_INFO_ERROR, true, "Ready", true, "errorLabel"},
        {"help only", "{}", "More", RIR_TEXT_INFO_NORMAL, true, "More", false, "infoLabel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(
            [&c](rir_properties_t *p) {
                rir_properties_add_int(p, "first", "First", 0, 10, 1);
                rir_property_t *info = rir_properties_add_text(p, "info", "Status", RIR_TEXT_INFO);
                rir_property_text_set_info_type(info, c.infoType);
                if (c.longDescription)
                    rir_property_set_long_description(info, c.longDescription);
            },
            c.json);
        ASSERT_TRUE(h.ready());
        auto *value = h.widgetOf<QLabel>("info");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), c.shown);
        // The object name and the class property both follow the info type, since style sheets can
        // select on either. A normal text has an empty class.
        EXPECT_EQ(value->objectName(), c.objectName);
        EXPECT_EQ(value->property("class").toString(), c.infoType == RIR_TEXT_INFO_ERROR     ? "text-danger"
                                                       : c.infoType == RIR_TEXT_INFO_WARNING ? "text-warning"
                                                                                             : "");
        EXPECT_EQ(value->parentWidget()->objectName() == "formLeftWidget", c.helpIcon);
        // Works with and without the icon, as captionOf looks through the help container.
        QLabel *caption = captionOf(h.view.get(), value);
        EXPECT_EQ(caption != nullptr, c.caption);
        if (caption) {
            EXPECT_EQ(caption->text(), "Status");
            EXPECT_EQ(caption->objectName(), "formLabel");
        }
    }
}

// Unlike a value that is missing from the list, a disabled one can still be shown. It is therefore
// kept, and the caption is coloured to warn about it.
TEST_F(PropertiesViewTest, StoredDisabledListItemIsShownAndWarnedAbout)
{
    Harness h(
        [](rir_properties_t *p) {
            rir_property_t *list =
                rir_properties_add_list(p, "mode", "Mode", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
            rir_property_list_add_string(list, "Fast", "fast");
            rir_property_list_add_string(list, "Legacy", "legacy");
            rir_property_list_item_disable(list, 1, true);
        },
        R"({"mode": "legacy"})");
    ASSERT_TRUE(h.ready());
    auto *combo = h.widgetOf<QComboBox>("mode");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), "Legacy");
    // The item has no flags, so the user cannot pick it again after choosing another one.
    EXPECT_EQ(combo->model()->flags(combo->model()->index(1, 0)), Qt::NoItemFlags);
    QLabel *caption = captionOf(h.view.get(), combo);
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->styleSheet().contains("#C34151"));
    EXPECT_STREQ(rir_data_get_string(h.settings, "mode"), "legacy") << "a shown stored value is not replaced";
}

TEST_F(PropertiesViewTest, RadioListChecksTheStoredValueAndStoresTheClickedOne)
{
    Harness h(
        [](rir_properties_t *p) {
            rir_property_t *list =
                rir_properties_add_list(p, "side", "Side", RIR_COMBO_TYPE_RADIO, RIR_COMBO_FORMAT_INT);
            rir_property_list_add_int(list, "Left", 1);
            rir_property_list_add_int(list, "Middle", 2);
            rir_property_list_add_int(list, "Right", 3);
        },
        R"({"side": 2})");
    ASSERT_TRUE(h.ready());
    // The binding holds the first button of the group. The others are reached through their common
    // parent, in the order in which they were added.
    auto *first = h.widgetOf<VEXRadioButton>("side");
    ASSERT_TRUE(first);
    const QList<VEXRadioButton *> buttons = first->parentWidget()->findChildren<VEXRadioButton *>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_FALSE(buttons[2]->isChecked());
    EXPECT_LT(buttons[0]->y(), buttons[2]->y()) << "one column";

    // The third button carries the number 3, and that number is stored, not the button's index of
    // 2.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(rir_data_get_int(h.settings, "side"), 3);
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
}

// Only the https address leads to a question. The file and javascript addresses are dropped
// without one, and the test answers No, so it never starts a browser.
TEST_F(PropertiesViewTest, UrlButtonsAskBeforeOpeningAndOnlyForWebAddresses)
{
    struct Case
    {
        const char *url;
        bool asks;
    };
    static int callbacks = 0;
    for (const Case c : {Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                         Case{"https://example.com/help", true}}) {
        SCOPED_TRACE(c.url);
        callbacks = 0;
        Harness h([&c](rir_properties_t *p) {
            rir_property_t *button =
                rir_properties_add_button(p, "help", "Help", [](rir_properties_t *, rir_property_t *, void *) {
                    ++callbacks;
                    return true;
                });
            rir_property_button_set_type(button, RIR_BUTTON_URL);
            rir_property_button_set_url(button, c.url);
        });
        ASSERT_TRUE(h.ready());
        int asked = 0;
        QString question;
        // A question runs its own loop inside the click; answered No there, nothing is opened.
        QTimer::singleShot(200, h.view.get(), [&asked, &question] {
            // Null when the click opened no dialog, as for the two refused addresses. The handler
            // then leaves the count at 0.
            auto *alert = qobject_cast<VEXAlertView *>(QApplication::activeModalWidget());
            if (!alert)
                return;
            ++asked;
            question = alert->windowTitle();
            QPushButton *no = alert->buttonBox()->button(QDialogButtonBox::No);
            ASSERT_TRUE(no);
            QTest::mouseClick(no, Qt::LeftButton);
        });
        QTest::mouseClick(h.widgetOf<QPushButton>("help"), Qt::LeftButton);
        // Longer than the 200 ms timer, so where no question came the timer has still fired before
        // the count is read, and before the locals it refers to are gone.
        QTest::qWait(400);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        if (c.asks) {
            // The title is compared with the lookup key, which is what stands there in this test.
            EXPECT_EQ(question, "Basic.PropertiesView.UrlButton.OpenUrl");
        }
        EXPECT_EQ(callbacks, 0) << "a URL button runs no callback";
        EXPECT_EQ(h.changed, 0);
    }
}

// The source reloads its properties while a picker is open (its device list changed, say): the
// choice goes to the row that shows the setting now and the update follows as for any edit.
TEST_F(PropertiesViewTest, PickerChoiceMadeWhileTheFormReloadsReachesTheNewRow)
{
    struct Case
    {
        const char *name;
        bool font;
    };
    for (const Case c : {Case{"font", true}, Case{"colour", false}}) {
        SCOPED_TRACE(c.name);
        Harness h(
            [font = c.font](rir_properties_t *p) {
                if (font)
                    rir_properties_add_font(p, "pick", "Pick");
                else
                    rir_properties_add_color(p, "pick", "Pick");
            },
            c.font ? R"({"pick": {"face": "Sans", "style": "Regular", "size": 20, "flags": 0}})"
                   : R"({"pick": 4278190080})");
        ASSERT_TRUE(h.ready());
        // Belongs to the form that is about to be replaced. The click on it is still running when
        // the reload comes, so its handler returns into a row that is no longer the current one.
        QPushButton *button = buttonInRowOf(h.widgetOf<QLabel>("pick"));
        ASSERT_TRUE(button);
        int seen = 0;
        if (c.font) {
            answerNextModal<VEXFontDialogView>(
                [&h](VEXFontDialogView *dialog) {
                    // Reloads from inside the dialog's own event loop, before the choice is made
                    // and accepted.
                    h.view->ReloadProperties();
                    QFont font("DejaVu Sans");
                    font.setPointSize(14);
                    dialog->setCurrentFont(font);
                    pressDialogButton(innerDialog(dialog), QDialogButtonBox::Ok);
                },
                &seen);
        } else {
            answerNextModal<VEXColorDialogView>(
                [&h](VEXColorDialogView *dialog) {
                    h.view->ReloadProperties();
                    dialog->setCurrentColor(QColor(0, 0x80, 0xff));
                    pressDialogButton(innerDialog(dialog), QDialogButtonBox::Ok);
                },
                &seen);
        }
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(seen, 1);

        // Looked up after the click, so this is the label of the new form. It has to show the
        // choice, although the dialog was opened from the old row.
        auto *shown = h.widgetOf<QLabel>("pick");
        ASSERT_TRUE(shown);
        if (c.font) {
            RIRDataAutoRelease font = rir_data_get_obj(h.settings, "pick");
            EXPECT_EQ(rir_data_get_int(font, "size"), 14);
            // Compared with the stored face and not with the name asked for, since a system
            // without that font may report another one.
            EXPECT_TRUE(shown->text().startsWith(QString::fromUtf8(rir_data_get_string(font, "face"))));
        } else {
            // Red 0, green 0x80 and blue 0xff are stored as 0xFFFF8000: full alpha, then blue,
            // green and red.
            EXPECT_EQ(rir_data_get_int(h.settings, "pick") & 0xFFFFFFFFLL, 0xFFFF8000LL);
            EXPECT_EQ(shown->text(), "#0080ff");
        }
        EXPECT_EQ(h.changed, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.updates == 1; }, 3000));
        EXPECT_NE(h.oldJson.find("pick"), std::string::npos) << "the update carries the settings before the choice";
        // The old settings hold the starting value under "pick", so the name alone is not enough.
        // The new size, or 4294934528, which is 0xFFFF8000 in decimal, must not be in them.
        EXPECT_EQ(h.oldJson.find(c.font ? "\"size\": 14" : "4294934528"), std::string::npos) << h.oldJson;
    }
}

// One form holding every stock kind, as a person sees it: each row is bound and shown.
TEST_F(PropertiesViewTest, FormOfEveryStockKindShowsEachRow)
{
    Harness h(
        [](rir_properties_t *p) {
            rir_properties_add_bool(p, "visible", "Visible");
            rir_properties_add_int_slider(p, "opacity", "Opacity", 0, 100, 5);
            rir_properties_add_float_slider(p, "speed", "Speed", 0.0, 2.0, 0.1);
            rir_properties_add_text(p, "title", "Title", RIR_TEXT_DEFAULT);
            rir_properties_add_text(p, "key", "Stream key", RIR_TEXT_PASSWORD);
            rir_properties_add_path(p, "file", "File", RIR_PATH_FILE, "*.png", nullptr);
            rir_property_t *list =
                rir_properties_add_list(p, "mode", "Mode", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_INT);
            rir_property_list_add_int(list, "Fast", 1);
            rir_property_list_add_int(list, "Best", 2);
            rir_properties_add_color(p, "color", "Colour");
            rir_properties_add_font(p, "font", "Font");
            rir_properties_add_editable_list(p, "files", "Files", RIR_EDITABLE_LIST_TYPE_FILES, nullptr, nullptr);
            rir_properties_t *inner = rir_properties_create();
            rir_properties_add_bool(inner, "loop", "Loop");
            rir_properties_add_group(p, "advanced", "Advanced", RIR_GROUP_CHECKABLE, inner);
            rir_properties_add_button(p, "refresh", "Refresh",
                                      [](rir_properties_t *, rir_property_t *, void *) { return false; });
        },
        R"({"visible": true, "opacity": 40, "speed": 1.5, "title": "Hello", "key": "secret", "mode": 2,
            "color": 4278255360, "font": {"face": "DejaVu Sans", "style": "Book", "size": 12, "flags": 0},
            "files": [{"value": "/tmp/a.png"}], "advanced": true})");
    // Tall enough for the picture taken at the end to show more of the form than the default size
    // would.
    h.view->resize(640, 900);
    ASSERT_TRUE(h.ready());
    for (const char *name : {"visible", "opacity", "speed", "title", "key", "file", "mode", "color", "font", "files",
                             "loop", "advanced", "refresh"}) {
        SCOPED_TRACE(name);
        WidgetInfo *info = h.view->findBinding(name);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->boundWidget()->isVisible());
    }
    EXPECT_EQ(h.widgetOf<QComboBox>("mode")->currentText(), "Best");
    // 4278255360 is 0xFF00FF00: full alpha, no blue, full green, no red.
    EXPECT_EQ(h.widgetOf<QLabel>("color")->text(), "#00ff00");
    screenshot(h.view.get(), "properties-every-stock-kind");
}

// A stored rate picks the simplest page that can show it: 60000/1001 is in the common list, 61
// lies in the range but not in the list, and 240 is shown as a fraction with a warning.
TEST_F(PropertiesViewTest, FrameRateStoredValuePicksTheModeAndWarnsOutsideTheRanges)
{
    struct Case
    {
        const char *name;
        media_frames_per_second stored;
        const char *option;
        // Modes and pages are numbered apart: the option is mode 3 but uses page 2, so one index
        // must not be used for the other.
        int mode;
        int page;
        bool warning;
        QString shownRate;
    };
    // The unit is joined to the number by a no-break space, and an ordinary space would not
    // compare equal.
    const QString ms = QString(QChar(0x00A0)) + "ms";
    const Case cases[] = {
        {"common rate", {60000, 1001}, nullptr, 0, 0, false, "FPS: 59.94005994005994"},
        {"rate of the range only", {61, 1}, nullptr, 1, 1, false, "FPS: 61"},
        {"outside the range", {240, 1}, nullptr, 1, 1, true, "FPS: 240"},
        {"nothing stored", {0, 0}, nullptr, 0, 0, true, QString()},
        {"option", {0, 0}, "match", 3, 2, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(
            [](rir_properties_t *p) {
                rir_property_t *fr = rir_properties_add_frame_rate(p, "fps", "FPS");
                const media_frames_per_second min{1, 1}, max{120, 1};
                rir_property_frame_rate_fps_range_add(fr, &min, &max);
                rir_property_frame_rate_option_add(fr, "match", "Match the output");
            },
            "{}");
        // The "nothing stored" case leaves the setting out altogether and does not store 0/0.
        if (c.option || c.stored.numerator)
            rir_data_set_frames_per_second(h.settings, "fps", c.stored, c.option);
        ASSERT_TRUE(h.ready());
        auto *w = h.widgetOf<RIRFrameRatePropertyWidget>("fps");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->modeSelect->currentIndex(), c.mode);
        EXPECT_EQ(w->modeDisplay->currentIndex(), c.page);
        EXPECT_EQ(w->rowLabel->styleSheet().contains("#C34151"), c.warning);
        // Asks whether the label would be seen with its widget shown, so the answer does not
        // depend on the window around it.
        EXPECT_EQ(w->currentFpsLabel->isVisibleTo(w), !c.shownRate.isEmpty());
        if (!c.shownRate.isEmpty()) {
            EXPECT_EQ(w->currentFpsLabel->text(), c.shownRate);
        }
        // Both counts start at 0 and only grow, so a sum of 0 means that neither has moved.
        EXPECT_EQ(h.updates + h.changed, 0) << "building stores nothing";
    }

    Harness h(
        [](rir_properties_t *p) {
            rir_property_t *fr = rir_properties_add_frame_rate(p, "fps", "FPS");
            const media_frames_per_second min{1, 1}, max{120, 1};
            rir_property_frame_rate_fps_range_add(fr, &min, &max);
            rir_property_frame_rate_option_add(fr, "match", "Match the output");
        },
        "{}");
    rir_data_set_frames_per_second(h.settings, "fps", media_frames_per_second{60, 1}, nullptr);
    ASSERT_TRUE(h.ready());
    auto *w = h.widgetOf<RIRFrameRatePropertyWidget>("fps");
    EXPECT_EQ(w->currentFpsLabel->text(), "FPS: 60");
    // 1000 divided by 60, printed with the full precision of a double.
    EXPECT_EQ(w->frameIntervalLabel->text(), "Frame Interval: 16.666666666666668" + ms);

    // Choosing the option stores its name without a rate.
    w->modeSelect->setCurrentIndex(3);
    EXPECT_EQ(w->modeDisplay->currentIndex(), 2);
    media_frames_per_second fps{};
    const char *option = nullptr;
    rir_data_get_frames_per_second(h.settings, "fps", &fps, &option);
    EXPECT_STREQ(option, "match");
    EXPECT_EQ(fps.numerator, 0u);
    // An option has no rate of its own, so the label is hidden and does not keep the old "FPS:
    // 60".
    EXPECT_FALSE(w->currentFpsLabel->isVisibleTo(w));
    EXPECT_EQ(h.changed, 1);
}
