// The undo history: undo and redo run the entries' callbacks with their
// states, bursts merge, the length is bounded and the menu follows.
#include <undo_stack.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <memory>
#include <string>

namespace {

// A value edited through the stack, as an editing path of the main window would.
struct Fixture
{
    // Both actions are declared ahead of the stack, so they exist before it is built and, with
    // members destroyed in reverse order, outlive it. Their lower-case texts are markers: the
    // stack writes other texts, so a test can tell whether the menu has been touched.
    QAction undoAction{QStringLiteral("undo")};
    QAction redoAction{QStringLiteral("redo")};
    undo_stack stack{[this] { return undo_stack::menu_actions{&undoAction, &redoAction}; }};
    std::string value = "0";

    // One callback serves both directions. The stack hands it the state string that belongs to the
    // undo or the redo, and it writes that string into the value. It captures this, so it must not
    // run after the fixture is gone.
    undo_stack::undo_redo_cb setter()
    {
        return [this](const std::string &data) { value = data; };
    }
    // Changes the value and records the change.
    void change(const QString &name, const std::string &to, bool repeatable = false)
    {
        // The old value has to be copied before the assignment, because it becomes the undo state.
        // The value is set here and not by the stack, so a change takes effect even while the
        // stack records nothing.
        const std::string from = value;
        value = to;
        stack.add_action(name, setter(), setter(), from, to, repeatable);
    }
};

} // namespace

TEST(UndoStack, UndoAndRedoWalkTheHistoryAndTheMenuNamesTheNextEntry)
{
    Fixture f;
    EXPECT_EQ(f.undoAction.text(), QStringLiteral("undo")); // nothing touched yet
    f.change(QStringLiteral("Rename"), "1");
    f.change(QStringLiteral("Move"), "2");
    EXPECT_EQ(f.undoAction.text(), QStringLiteral("Undo.Item.Undo"));
    EXPECT_TRUE(f.undoAction.isEnabled());
    EXPECT_FALSE(f.redoAction.isEnabled());
    EXPECT_EQ(f.redoAction.text(), QStringLiteral("Undo.Redo"));

    // Undoing "Move" goes from "2" back to "1". The front of each list is the entry that runs next
    // in that direction.
    f.stack.undo();
    EXPECT_EQ(f.value, "1");
    EXPECT_TRUE(f.redoAction.isEnabled());
    EXPECT_EQ(f.stack.redo_entries().front().name, QStringLiteral("Move"));
    EXPECT_EQ(f.stack.undo_entries().front().name, QStringLiteral("Rename"));

    f.stack.undo();
    EXPECT_EQ(f.value, "0");
    EXPECT_FALSE(f.undoAction.isEnabled());
    EXPECT_EQ(f.undoAction.text(), QStringLiteral("Undo.Undo"));
    f.stack.undo(); // nothing left: no effect
    EXPECT_EQ(f.value, "0");

    f.stack.redo();
    f.stack.redo();
    EXPECT_EQ(f.value, "2");
    EXPECT_FALSE(f.redoAction.isEnabled());
    EXPECT_EQ(f.redoAction.text(), QStringLiteral("Undo.Redo"));

    // A new action after an undo drops what could have been redone.
    f.stack.undo();
    // The undo before this left the value at "1", so "Hide" records 1 to 3 and "Move" can no
    // longer be redone.
    f.change(QStringLiteral("Hide"), "3");
    EXPECT_TRUE(f.stack.redo_entries().empty());
    EXPECT_FALSE(f.redoAction.isEnabled());
}

TEST(UndoStack, ABurstOfRepeatableChangesIsOneEntry)
{
    Fixture f;
    // The steps 0 to 10, 10 to 20 and 20 to 30 merge into one entry that keeps the first undo
    // state and the last redo state.
    f.change(QStringLiteral("Volume"), "10", true);
    f.change(QStringLiteral("Volume"), "20", true);
    f.change(QStringLiteral("Volume"), "30", true);
    ASSERT_EQ(f.stack.undo_entries().size(), 1u);

    f.stack.undo();
    EXPECT_EQ(f.value, "0"); // the state before the whole burst
    f.stack.redo();
    EXPECT_EQ(f.value, "30"); // the state after its last change
}

TEST(UndoStack, WhatEndsABurst)
{
    struct Case
    {
        const char *what;
        std::function<void(Fixture &)> between;
        // Undo entries expected after Volume, the step between, Volume. 3 means the step added its
        // own entry and the second Volume could not merge; 2 means the step added nothing yet
        // ended the burst; 1 means both Volume changes merged.
        size_t entries;
    };
    const Case cases[] = {
        {"another name", [](Fixture &f) { f.change(QStringLiteral("Balance"), "b", true); }, 3},
        {"a plain change of the same name", [](Fixture &f) { f.change(QStringLiteral("Volume"), "p"); }, 3},
        {"a push and pop of disabling", [](Fixture &f) { f.stack.push_disabled(), f.stack.pop_disabled(); }, 2},
        {"a disable and enable", [](Fixture &f) { f.stack.disable(), f.stack.enable(); }, 2},
        {"nothing", [](Fixture &) {}, 1},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.change(QStringLiteral("Volume"), "1", true);
        c.between(f);
        f.change(QStringLiteral("Volume"), "2", true);
        EXPECT_EQ(f.stack.undo_entries().size(), c.entries) << c.what;
    }
}

TEST(UndoStack, ABurstEndsThreeSecondsAfterItsLastChange)
{
    Fixture f;
    f.change(QStringLiteral("Volume"), "1", true);
    QTest::qWait(2000);
    f.change(QStringLiteral("Volume"), "2", true); // within 3 s: merged, timer restarted
    EXPECT_EQ(f.stack.undo_entries().size(), 1u);
    // The extra 500 ms puts the next change clearly past the limit. qWait keeps processing events,
    // which a Qt timer needs in order to fire; a plain sleep would not.
    QTest::qWait(undo_stack::REPEAT_RESET_MS + 500);
    f.change(QStringLiteral("Volume"), "3", true);
    EXPECT_EQ(f.stack.undo_entries().size(), 2u);
}

TEST(UndoStack, TheHistoryKeepsTheNewestFiveThousandEntries)
{
    Fixture f;
    // One change more than the limit: entry "1" falls off the back and "2" to "5001" remain, which
    // is 5000 entries.
    for (int i = 1; i <= 5001; ++i)
        f.change(QString::number(i), std::to_string(i));
    ASSERT_EQ(f.stack.undo_entries().size(), undo_stack::MAX_STACK_SIZE);
    EXPECT_EQ(f.stack.undo_entries().front().name, QStringLiteral("5001"));
    EXPECT_EQ(f.stack.undo_entries().back().name, QStringLiteral("2"));
}

TEST(UndoStack, AnUndoThatCannotRestoreKeepsItsEntry)
{
    Fixture f;
    f.change(QStringLiteral("Delete scene"), "1");
    int calls = 0;
    // The flag is raised from inside the undo callback, while undo() is still running. That is how
    // a callback reports that it could not restore its state, and the entry then stays on the undo
    // list instead of moving to the redo list.
    f.stack.add_action(
        QStringLiteral("Remove"),
        [&](const std::string &) {
            ++calls;
            f.stack.setIgnoreOneTime(true);
        },
        f.setter(), "x", "y");
    // Taken after "Remove" was added, so it is the text the menu must still show after the failed
    // undo.
    const QString undoText = f.undoAction.text();

    f.stack.undo();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.stack.undo_entries().size(), 2u);
    EXPECT_TRUE(f.stack.redo_entries().empty());
    EXPECT_EQ(f.undoAction.text(), undoText);
    EXPECT_FALSE(f.redoAction.isEnabled());

    f.stack.undo(); // the same entry runs again
    EXPECT_EQ(calls, 2);
}

TEST(UndoStack, ADisabledStackRecordsNothingAndLeavesTheMenuAlone)
{
    Fixture f;
    f.change(QStringLiteral("Rename"), "1");

    f.stack.disable();
    EXPECT_FALSE(f.undoAction.isEnabled());
    // A text the stack would not write itself: if it survives the change and the undo below, the
    // menu was left alone.
    f.undoAction.setText(QStringLiteral("marker"));
    f.change(QStringLiteral("Hidden"), "2");
    // Had this undo run the "Rename" callback, the value would be "0" and not the "2" set by the
    // unrecorded change.
    f.stack.undo();
    EXPECT_EQ(f.stack.undo_entries().size(), 1u);
    EXPECT_EQ(f.value, "2");
    EXPECT_EQ(f.undoAction.text(), QStringLiteral("marker"));
    f.stack.enable();
    EXPECT_TRUE(f.undoAction.isEnabled());

    // Nested disabling: enable() changes nothing until the outermost pop.
    f.stack.push_disabled();
    // Two pushes need two pops. The disable and enable pair inside them does not lift the block,
    // and neither does the first pop, so "Paste" is not recorded and "Rename" stays the single
    // entry.
    f.stack.push_disabled();
    f.stack.disable();
    f.stack.enable();
    EXPECT_FALSE(f.undoAction.isEnabled());
    f.change(QStringLiteral("Paste"), "3");
    f.stack.pop_disabled();
    EXPECT_FALSE(f.undoAction.isEnabled());
    f.stack.pop_disabled();
    EXPECT_TRUE(f.undoAction.isEnabled());
    EXPECT_FALSE(f.redoAction.isEnabled());
    EXPECT_EQ(f.stack.undo_entries().size(), 1u);
}

TEST(UndoStack, ClearEmptiesBothListsAndResetsTheMenu)
{
    Fixture f;
    f.change(QStringLiteral("A"), "1");
    f.change(QStringLiteral("B"), "2");
    // One undo leaves "A" on the undo list and "B" on the redo list, so clear() has something to
    // remove from both.
    f.stack.undo();
    f.stack.clear();
    EXPECT_TRUE(f.stack.undo_entries().empty());
    EXPECT_TRUE(f.stack.redo_entries().empty());
    EXPECT_EQ(f.undoAction.text(), QStringLiteral("Undo.Undo"));
    EXPECT_EQ(f.redoAction.text(), QStringLiteral("Undo.Redo"));
    EXPECT_FALSE(f.undoAction.isEnabled());
    EXPECT_FALSE(f.redoAction.isEnabled());
}
