// The hotkey widgets: capturing combinations from key and mouse presses,
// the rows of a hotkey's editor, saving into the core and rebuilding from it.
#include "hotkey-edit.hpp"

#include <rir/rir-core.h>
#include <rir/rir-interaction.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vex-x-test-pointer.h>
#include "vex-test-x11.h"

namespace {

// Registers a fresh hotkey for each test and unregisters it afterwards, so bindings saved by one
// test don't reach the next. The core itself runs for the whole suite.
class HotkeyEditTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // The callback does nothing because the tests examine bindings and never wait for the
        // hotkey to fire.
        id = rir_hotkey_register_frontend(
            "test.hotkey", "Test hotkey", [](void *, rir_hotkey_id, rir_hotkey_t *, bool) {}, nullptr);
        ASSERT_NE(id, RIR_INVALID_HOTKEY_ID);
    }
    void TearDown() override { rir_hotkey_unregister(id); }

    // Reads back what the core holds for this hotkey, in enumeration order and with duplicates
    // kept, so a test can compare it with what a widget saved.
    std::vector<rir_key_combination_t> bound() const
    {
        // Carries the id and the result through the single void pointer, since a lambda that
        // captures can't be passed as a plain function pointer.
        struct Collect
        {
            rir_hotkey_id id;
            std::vector<rir_key_combination_t> out;
        } c{id, {}};
        rir_enum_hotkey_bindings(
            [](void *data, size_t, rir_hotkey_binding_t *binding) {
                auto *c = static_cast<Collect *>(data);
                // The enumeration covers the bindings of other hotkeys too, so they are filtered
                // out by id.
                if (rir_hotkey_binding_get_hotkey_id(binding) == c->id)
                    c->out.push_back(rir_hotkey_binding_get_key_combination(binding));
                // Returning true asks for the next binding; false would end the enumeration early.
                return true;
            },
            &c);
        return c.out;
    }

    rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
};

// One key press as the platform delivers it (no modifier presses of its own).
void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods, quint32 nativeKey = 0, bool repeat = false)
{
    // The zeros around nativeKey are the scan code and the native modifiers. sendEvent() delivers
    // directly, so the caller can check the result on its next line.
    QKeyEvent event(QEvent::KeyPress, key, mods, 0, nativeKey, 0, QString(), repeat);
    QApplication::sendEvent(w, &event);
}

// Builds an expected combination; the braces zero whatever isn't set afterwards.
rir_key_combination_t combo(uint32_t modifiers, rir_key_t key)
{
    rir_key_combination_t c{};
    c.modifiers = modifiers;
    c.key = key;
    return c;
}

TEST_F(HotkeyEditTest, KeyPressesAreCapturedWithTheirModifiers)
{
    RIRHotkeyEdit edit(nullptr);
    edit.show();
    QSignalSpy spy(&edit, &RIRHotkeyEdit::KeyChanged);

    // X11 reports the state before a modifier's own press; Qt adds the modifier back.
    press(&edit, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(edit.key, combo(INTERACT_SHIFT_KEY, RIR_KEY_NONE));
    EXPECT_FALSE(edit.text().isEmpty());

    // The key is the native key symbol's (Shift+a gives the symbol of "A"), not Qt's key code:
    // a press without a native key adds no key to the modifiers.
    press(&edit, Qt::Key_A, Qt::ShiftModifier, 0);
    EXPECT_EQ(edit.key, combo(INTERACT_SHIFT_KEY, RIR_KEY_NONE));
    // The one signal came from the Shift press. The press after it gave the same combination and
    // stayed silent.
    EXPECT_EQ(spy.count(), 1);
    press(&edit, Qt::Key_A, Qt::ShiftModifier, 'A');
    EXPECT_EQ(edit.key, combo(INTERACT_SHIFT_KEY, RIR_KEY_A));
    EXPECT_EQ(spy.count(), 2);

    // The same combination again, and a held key's repeats, change nothing.
    press(&edit, Qt::Key_A, Qt::ShiftModifier, 'A');
    // B without Shift would be a new combination, so it is the repeat flag that keeps the count at
    // 2.
    press(&edit, Qt::Key_B, Qt::NoModifier, 'b', true);
    EXPECT_EQ(spy.count(), 2);

    // A native press as the X11 platform delivers it: F5 with Ctrl is stored and read as Ctrl.
    press(&edit, Qt::Key_F5, Qt::ControlModifier, 0xffc2);
    EXPECT_EQ(edit.key, combo(INTERACT_CONTROL_KEY, RIR_KEY_F5));
    EXPECT_TRUE(edit.changed);
    EXPECT_TRUE(edit.text().contains("F5")) << edit.text().toStdString();
}

// Keys typed on the X server's keyboard reach the edit with their key symbols: letters, digits,
// function and navigation keys are each captured as that key.
TEST_F(HotkeyEditTest, KeysTypedOnTheKeyboardAreCaptured)
{
    // Sends keys through the X server, so they take the platform's whole event path, while press()
    // hands an event straight to the widget.
    vex::test::XTestPointer keyboard;
    ASSERT_TRUE(keyboard.ready()) << "the X server's test extension";
    RIRHotkeyEdit edit(nullptr);
    edit.resize(240, 30);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // Without a window manager the X focus may follow the pointer: it rests on the edit too.
    keyboard.moveTo(edit.mapToGlobal(edit.rect().center()));
    // A timeout of this wait doesn't fail the test; the captures below decide.
    edit.activateWindow();
    (void)QTest::qWaitForWindowActive(&edit, 3000);
    // Within a window, keys go to the focused widget, so the edit needs the focus as well as an
    // active window.
    edit.setFocus();
    // Letters and digits use their character code as key symbol. No modifier is held, hence the
    // zero in the expected combination.
    const struct
    {
        unsigned long keysym;
        rir_key_t key;
    } cases[] = {
        {'k', RIR_KEY_K}, {'7', RIR_KEY_7}, {0xffc2, RIR_KEY_F5}, {0xff50, RIR_KEY_HOME}, {0xff1b, RIR_KEY_ESCAPE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keysym);
        keyboard.key(c.keysym);
        // The key travels through the server and arrives later, so the result is polled.
        // Neighbouring cases expect different keys, so a value left from the last one can't pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit.key == combo(0, c.key); }, 2000))
            << "captured " << int(edit.key.key) << " " << edit.text().toStdString();
    }
}

TEST_F(HotkeyEditTest, MouseButtonsBeyondLeftAndRightAreCaptured)
{
    struct Case
    {
        Qt::MouseButton button;
        bool captured;
        rir_key_t key;
    };
    // Buttons count up from MOUSE3: the middle button is MOUSE3, ExtraButton1 is MOUSE4, and so
    // ExtraButton24 lies 24 places after MOUSE3. Left and right are left out.
    const std::vector<Case> cases = {
        {Qt::LeftButton, false, RIR_KEY_NONE},
        {Qt::RightButton, false, RIR_KEY_NONE},
        {Qt::MiddleButton, true, RIR_KEY_MOUSE3},
        {Qt::ExtraButton1, true, RIR_KEY_MOUSE4},
        {Qt::ExtraButton24, true, rir_key_t(RIR_KEY_MOUSE3 + 24)},
    };
    for (const Case &c : cases) {
        // A new edit for each case starts empty, so a button that isn't captured can be told by
        // the key still being empty.
        RIRHotkeyEdit edit(nullptr);
        edit.show();
        // Alt is held throughout: a captured button must carry it, and a left or right click
        // mustn't leave even the modifier behind.
        QTest::mouseClick(&edit, c.button, Qt::AltModifier);
        if (c.captured)
            EXPECT_EQ(edit.key, combo(INTERACT_ALT_KEY, c.key)) << int(c.button);
        else
            EXPECT_TRUE(rir_key_combination_is_empty(edit.key)) << int(c.button);
    }
}

TEST_F(HotkeyEditTest, ResetAndClearAlwaysSignal)
{
    // The second argument is the starting key, the one ResetKey() returns to.
    RIRHotkeyEdit edit(nullptr, combo(0, RIR_KEY_B), nullptr);
    QSignalSpy spy(&edit, &RIRHotkeyEdit::KeyChanged);
    edit.ResetKey();
    edit.ClearKey();
    edit.ClearKey();
    // Three calls give three signals, although the first reset and the second clear alter nothing.
    // Repeated key presses, in contrast, are silent.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(edit.changed);
    edit.ResetKey();
    EXPECT_EQ(edit.key, combo(0, RIR_KEY_B));
    // The flag compares the key with the starting one: empty against B was a change, and B again
    // is none, whatever happened in between.
    EXPECT_FALSE(edit.changed);
}

TEST_F(HotkeyEditTest, RowsAddAndRemoveWithTheirButtons)
{
    // An empty list of combinations still yields one empty row, so there is a place to type.
    RIRHotkeyWidget widget(nullptr, id, "test.hotkey", nullptr, {});
    widget.show();
    ASSERT_EQ(widget.edits.size(), 1u);
    // Item 0 of a row is skipped because it isn't a button. The lookup runs afresh on each call,
    // since adding and removing rows changes the layout.
    auto buttons = [&](int row) {
        QList<QPushButton *> out;
        auto *rowLayout = widget.layout()->itemAt(row)->layout();
        for (int i = 1; i < rowLayout->count(); ++i)
            out << qobject_cast<QPushButton *>(rowLayout->itemAt(i)->widget());
        return out; // revert, clear, add, remove
    };
    // A lone, empty, untouched row has nothing to revert, clear or remove.
    EXPECT_FALSE(buttons(0)[0]->isEnabled());
    EXPECT_FALSE(buttons(0)[1]->isEnabled());
    EXPECT_FALSE(buttons(0)[3]->isEnabled());

    QTest::mouseClick(buttons(0)[2], Qt::LeftButton);
    ASSERT_EQ(widget.edits.size(), 2u);
    // With two rows either may go; back at one row, removal is disabled again.
    EXPECT_TRUE(buttons(0)[3]->isEnabled());
    EXPECT_TRUE(buttons(1)[3]->isEnabled());
    QTest::mouseClick(buttons(1)[3], Qt::LeftButton);
    ASSERT_EQ(widget.edits.size(), 1u);
    EXPECT_FALSE(buttons(0)[3]->isEnabled());
    // The row that came and went was empty and unbound, so the widget counts as unchanged.
    EXPECT_FALSE(widget.Changed());
}

TEST_F(HotkeyEditTest, CapturedKeyIsSavedIntoTheCoreWithoutRebuildingTheWidget)
{
    RIRHotkeyWidget widget(nullptr, id, "test.hotkey", nullptr, {});
    widget.show();
    // Kept to find out later whether the same edit survived the save.
    RIRHotkeyEdit *edit = widget.edits.front();
    press(edit, Qt::Key_K, Qt::ShiftModifier, 'K');
    EXPECT_TRUE(widget.Changed());

    std::vector<rir_key_combination_t> saved;
    widget.Save(saved);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front(), combo(INTERACT_SHIFT_KEY, RIR_KEY_K));
    // Saving makes the saved keys the new starting point, so the widget is unchanged right after
    // it.
    EXPECT_FALSE(widget.Changed());
    // Runs the event loop for a while, so a rebuild queued by the widget's own save would show in
    // the next check.
    QTest::qWait(50);
    EXPECT_EQ(widget.edits.front().data(), edit);
    EXPECT_EQ(bound(), saved);

    // A change made elsewhere rebuilds the rows from the core.
    rir_key_combination_t other[] = {combo(0, RIR_KEY_F1), combo(INTERACT_ALT_KEY, RIR_KEY_F2)};
    vex_rir_hotkey_load_bindings(id, other, 2);
    // The rebuild happens later through the event loop, so it is waited for. The rows keep the
    // order of the bindings: index 1 holds the second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.edits.size() == 2; }, 2000));
    EXPECT_EQ(widget.edits[1]->key, other[1]);
}

TEST_F(HotkeyEditTest, EmptyRowsAreDroppedFromTheCombinations)
{
    RIRHotkeyWidget widget(nullptr, id, "test.hotkey", nullptr,
                           {combo(0, RIR_KEY_A), combo(0, RIR_KEY_C), combo(0, RIR_KEY_A)});
    // Of A, C and A the middle row is emptied. The result is A, A: empty rows drop out, duplicates
    // stay.
    widget.edits[1]->ClearKey();
    std::vector<rir_key_combination_t> out;
    widget.GetCombinations(out);
    EXPECT_EQ(out, (std::vector<rir_key_combination_t>{combo(0, RIR_KEY_A), combo(0, RIR_KEY_A)}));

    // Removing a row bound in the core is a change.
    widget.RemoveEdit(0, true);
    // Both remaining rows return to their starting keys, so the removed row is the one thing left
    // that can make the widget changed.
    widget.edits.front()->ResetKey();
    widget.edits.back()->ResetKey();
    EXPECT_TRUE(widget.Changed());
}

TEST_F(HotkeyEditTest, DuplicateIconShowsOnlyForDuplicatesAndSearchesTheKey)
{
    RIRHotkeyWidget widget(nullptr, id, "test.hotkey", nullptr, {combo(INTERACT_SHIFT_KEY, RIR_KEY_D)});
    widget.show();
    RIRHotkeyEdit *edit = widget.edits.front();
    // With the flag unset this adds no action; the icon is created at the first duplicate.
    edit->UpdateDuplicationState();
    EXPECT_TRUE(edit->actions().isEmpty()) << "an edit that never had a duplicate gets no icon";

    QSignalSpy search(&widget, &RIRHotkeyWidget::SearchKey);
    edit->hasDuplicate = true;
    edit->UpdateDuplicationState();
    ASSERT_EQ(edit->actions().size(), 1);
    QAction *icon = edit->actions().front();
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(icon->toolTip().isEmpty());
    // Triggering the action does what a click on the icon would; the widget passes it on as
    // SearchKey with the edit's combination.
    icon->trigger();
    ASSERT_EQ(search.count(), 1);
    EXPECT_EQ(search.front().front().value<rir_key_combination_t>(), combo(INTERACT_SHIFT_KEY, RIR_KEY_D));

    edit->hasDuplicate = false;
    edit->UpdateDuplicationState();
    // The icon is hidden rather than removed, so the pointer taken above is still valid here.
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(HotkeyEditTest, LabelTooltipReachesEveryRowAndLongNamesStartAtTheTop)
{
    RIRHotkeyWidget widget(nullptr, id, "test.hotkey", nullptr, {});
    RIRHotkeyLabel label;
    // Label and widget refer to each other, and both links are set by hand here.
    label.widget = &widget;
    widget.label = &label;
    label.setToolTip("Paired with Stop");
    // The tooltip was set while one row existed. Adding a second afterwards checks both ways: to
    // rows already there and to a new one.
    widget.AddEdit({}, -1);
    ASSERT_EQ(widget.edits.size(), 2u);
    for (const QPointer<RIRHotkeyEdit> &edit : widget.edits)
        EXPECT_EQ(edit->toolTip(), "Paired with Stop");

    struct Case
    {
        const char *text;
        QSize size;
        Qt::Alignment alignment;
    };
    // "Start" fits into 200 by 40 and is centred vertically. The long text, wrapped at a width of
    // 60, needs more than 20 in height and starts at the top.
    const Case cases[] = {
        {"Start", {200, 40}, Qt::AlignLeft | Qt::AlignVCenter},
        {"Start recording of every output and every scene at once", {60, 20}, Qt::AlignLeft | Qt::AlignTop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        label.setWordWrap(true);
        label.setText(c.text);
        label.resize(c.size);
        label.show();
        // Sent by hand, so the alignment is worked out for the current text and size before it is
        // checked.
        QResizeEvent event(c.size, QSize());
        QApplication::sendEvent(&label, &event);
        EXPECT_EQ(label.alignment(), c.alignment);
    }
}

TEST_F(HotkeyEditTest, PairedLabelsHighlightTogether)
{
    RIRHotkeyLabel a, b, lone;
    a.pairPartner = &b;
    b.pairPartner = &a;
    a.highlightPair(true);
    EXPECT_TRUE(a.property("hotkeyPairHover").toBool());
    EXPECT_TRUE(b.property("hotkeyPairHover").toBool());
    lone.highlightPair(true);
    // A label without a partner doesn't get the property at all, which is why validity is tested
    // instead of a false value.
    EXPECT_FALSE(lone.property("hotkeyPairHover").isValid());
}

} // namespace
