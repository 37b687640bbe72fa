// The Hotkeys page on a main window: the list of every hotkey by owner,
// keys bound twice marked on both edits (not within a start/stop pair), the
// filters, the list following hotkeys that come and go, and OK making the
// new key work in the main window.
#include "settings-window-fixture.h"

#include <hotkey-edit.hpp>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <window-basic-main-outputs.h>

#include <rir/rir-data.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>

#include <QApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

#include <vex-x-test-pointer.h>

#include <atomic>

namespace {

using vex::test::SettingsWindowFixture;

// Atomic, so the count can be read here whichever thread the hotkey callback runs on. It is shared
// by all tests of the class, and SetUp puts it back to 0.
std::atomic<int> g_presses{0};

// Counts the press and ignores the release, so Ctrl+1 injected down and up adds 1 and not 2.
void countPress(void *, rir_hotkey_id, rir_hotkey_t *, bool pressed)
{
    if (pressed)
        ++g_presses;
}

// Accepts each call and does nothing else. The tests need the pair to be registered; none of them
// checks what its press does.
bool pairPress(void *, rir_hotkey_pair_id, rir_hotkey_t *, bool)
{
    return true;
}

// Ctrl+1 as the edits take it: Qt's Control is the Ctrl key here.
constexpr rir_key_combination_t kCtrl1{INTERACT_CONTROL_KEY, RIR_KEY_1};

// Owns the hotkeys a test registers: ids go into registered, a pair into pair, and TearDown
// unregisters both. The lookups search the widgets anew on each call, since a reload of the list
// replaces its rows.
class HotkeysPage : public SettingsWindowFixture
{
protected:
    void SetUp() override
    {
        SettingsWindowFixture::SetUp();
        g_presses = 0;
    }

    void TearDown() override
    {
        // Hotkeys go before the base class takes down what it set up, since unregistering still
        // needs the library. The list also holds ids that tests registered on sources.
        for (rir_hotkey_id id : registered)
            rir_hotkey_unregister(id);
        registered.clear();
        if (pair != RIR_INVALID_HOTKEY_PAIR_ID)
            rir_hotkey_pair_unregister(pair);
        SettingsWindowFixture::TearDown();
    }

    // Every hotkey made here reports to the same counter, so a count alone does not tell which one
    // fired. The id is noted for TearDown as well as returned.
    rir_hotkey_id registerHotkey(const char *name, const char *description)
    {
        const rir_hotkey_id id = rir_hotkey_register_frontend(name, description, countPress, nullptr);
        registered.push_back(id);
        return id;
    }

    // Opens the Hotkeys page and waits for its list.
    void showHotkeys()
    {
        showPage(RIRBasicSettings::HotkeysPage);
        // The list fills some time after the page shows, so this polls for up to 10 s until rows
        // exist and the waiting label is hidden. Either sign alone could be seen too early. The
        // busy cursor is waited for separately, for up to 5 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() > 0 && !child<QLabel>("pleaseWaitLabel")->isVisible(); },
                                    10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->cursor().shape() != Qt::BusyCursor; }, 5000))
            << "the busy cursor ends with the load";
    }

    // The list's hotkey rows by description, in form order (canvas tabs included).
    QList<RIRHotkeyLabel *> rows() const
    {
        // The list's container is the first item of the page's form. Before the page is built
        // there is no form, and during a load the waiting label takes that place; both give an
        // empty list. The search goes through all levels, so rows inside canvas tabs are found
        // too.
        QList<RIRHotkeyLabel *> found;
        auto *pageForm = child<QFormLayout>("hotkeyFormLayout");
        QLayoutItem *first = pageForm && pageForm->rowCount() ? pageForm->itemAt(0) : nullptr;
        QWidget *container = first ? first->widget() : nullptr;
        if (!container || container->objectName() == QLatin1String("pleaseWaitLabel"))
            return found;
        return container->findChildren<RIRHotkeyLabel *>();
    }

    // Compares the fullName property and not the visible text, which may carry the " *" of a pair
    // or be shortened. The first match in form order wins, and a name that is not listed gives
    // null.
    RIRHotkeyLabel *row(const char *description) const
    {
        for (RIRHotkeyLabel *label : rows())
            if (label->property("fullName").toString() == QLatin1String(description))
                return label;
        return nullptr;
    }

    // Gives null when the row, its widget or its edits are missing, so callers can check a single
    // pointer.
    RIRHotkeyEdit *firstEdit(const char *description) const
    {
        RIRHotkeyLabel *label = row(description);
        return label && label->widget && !label->widget->edits.empty() ? label->widget->edits.front().data() : nullptr;
    }

    // Sends the events straight to the edit, so it works for an edit in a tab that is not in
    // front. The '1' is the native virtual key in Qt's argument order, which on X11 is the key
    // symbol; the scan code before it is 0.
    static void pressCtrl1(RIRHotkeyEdit *edit)
    {
        edit->setFocus();
        // As the X11 platform delivers it: with its key symbol.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, 0, '1', 0, QStringLiteral("1"));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::ControlModifier, 0, '1', 0, QStringLiteral("1"));
        QApplication::sendEvent(edit, &release);
    }

    // Ids in order of registration. One test relies on this and renames the entry at index 0.
    std::vector<rir_hotkey_id> registered;
    // Room for one pair per test; the invalid id means that none was registered, and TearDown then
    // skips it.
    rir_hotkey_pair_id pair = RIR_INVALID_HOTKEY_PAIR_ID;
};

TEST_F(HotkeysPage, TheListBuildsByOwnerAndMarksPairs)
{
    registerHotkey("Test.NextScene", "Next scene");
    registerHotkey("Test.Mark", "Mark the moment");
    pair = rir_hotkey_pair_register_frontend("Test.Start", "Start the test", "Test.Stop", "Stop the test", pairPress,
                                             pairPress, nullptr, nullptr);
    // A scene whose item has its show and hide hotkeys.
    rir_scene_t *scene = rir_scene_create("Zoom");
    rir_source_t *color = rir_source_create("color_source", "Back", nullptr, nullptr);
    ASSERT_NE(color, nullptr);
    rir_scene_add(scene, color);
    // The scene item holds its own reference to the source, so the one from creation can be given
    // up here.
    rir_source_release(color);
    openWindow();
    openDialog();
    // Showing the page is what builds it, so a lookup of the page's widgets before showHotkeys
    // finds nothing.
    EXPECT_EQ(child<QWidget>("hotkeyScrollArea"), nullptr) << "the page is built when it first shows";
    showHotkeys();

    ASSERT_NE(row("Next scene"), nullptr);
    ASSERT_NE(row("Mark the moment"), nullptr);
    // The pair's labels point at each other.
    RIRHotkeyLabel *start = row("Start the test");
    RIRHotkeyLabel *stop = row("Stop the test");
    ASSERT_TRUE(start && stop);
    EXPECT_TRUE(start->text().endsWith(QStringLiteral(" *")));
    EXPECT_TRUE(stop->text().endsWith(QStringLiteral(" *")));
    // Checked in both directions, because each label needs its partner: for its tool tip and for
    // leaving the pair's shared key unmarked.
    EXPECT_EQ(start->pairPartner, stop);
    EXPECT_EQ(stop->pairPartner, start);
    // A scene's own hotkeys stand under its bold title.
    bool titled = false;
    // The text alone is not enough, as another label could read "Zoom" too; the useFor property is
    // what marks a group title.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        titled = titled || (label->text() == QStringLiteral("Zoom") && label->property("useFor") == "QGroupBox");
    EXPECT_TRUE(titled) << "the scene's group title";
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled());
    screenshot("hotkeys_list");

    // The same key on both hotkeys of a pair is no duplicate.
    pressCtrl1(start->widget->edits.front());
    // Both halves now hold Ctrl+1. Two unrelated hotkeys with the same key would both be marked,
    // but start and stop may share one key as a toggle.
    pressCtrl1(stop->widget->edits.front());
    EXPECT_FALSE(start->widget->edits.front()->hasDuplicate);
    EXPECT_FALSE(stop->widget->edits.front()->hasDuplicate);
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());

    // The dialog goes before the scene, so its list does not have to follow the scene's hotkeys as
    // they disappear.
    delete dialog;
    rir_source_remove(rir_scene_get_source(scene));
    rir_scene_release(scene);
}

// The real pointer resting on a pair's name, on its words and on its "*", in the active window: the tool tip
// says what the "*" means, naming the partner.
TEST_F(HotkeysPage, ARealHoverOnAPairsNameShowsWhatTheStarMeans)
{
    // Moves the real X pointer, so the tool tip has to come up through Qt's own hover handling and
    // not through an event the test made.
    vex::test::XTestPointer pointer;
    ASSERT_TRUE(pointer.ready()) << "the X server's test extension";
    pair = rir_hotkey_pair_register_frontend("Test.StartStreaming", "Start Streaming", "Test.StopStreaming",
                                             "Stop Streaming", pairPress, pairPress, nullptr, nullptr);
    openWindow();
    openDialog();
    showHotkeys();
    // Qt normally shows tool tips only in the active window, so the dialog has to be activated
    // first.
    dialog->activateWindow();
    (void)QTest::qWaitForWindowActive(dialog, 2000);
    RIRHotkeyLabel *start = row("Start Streaming");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->text().endsWith(QStringLiteral(" *")));
    // The row may lie below the visible part of the list, where the pointer would rest on some
    // other widget.
    child<QScrollArea>("hotkeyScrollArea")->ensureWidgetVisible(start);
    QTest::qWait(300);
    const QString expected = QTStr("Basic.Settings.Hotkeys.Pair").arg(QStringLiteral("Stop Streaming"));
    const QFontMetrics metrics(start->font());
    const QRect text = start->contentsRect();
    // Half the width of "Start" from the text's left edge: if the word is 30 px wide, the spot is
    // 15 px in.
    const int words = text.left() + metrics.horizontalAdvance(QStringLiteral("Start")) / 2;
    // The width of the text without its last character, plus half a star, lands on the middle of
    // the "*".
    const int star = text.left() + metrics.horizontalAdvance(start->text().chopped(1)) +
                     metrics.horizontalAdvance(QLatin1Char('*')) / 2;
    for (const auto &[where, x] : {std::pair{"words", words}, std::pair{"star", star}}) {
        SCOPED_TRACE(where);
        // Going to the screen's corner first ends the hover of the spot before, so the second tool
        // tip cannot be a leftover of the first.
        pointer.moveTo(QPoint(5, 5));
        QTest::qWait(300);
        const QPoint spot = start->mapToGlobal(QPoint(x, start->height() / 2));
        // Arriving 3 px to the left and then stepping onto the spot gives the label a movement
        // inside its own area.
        pointer.moveTo(spot - QPoint(3, 0));
        pointer.moveTo(spot);
        ASSERT_EQ(QApplication::widgetAt(spot), start) << "the name is under the pointer";
        // Longer than Qt's delay before a tool tip shows and shorter than the time after which it
        // hides again.
        QTest::qWait(3000);
        screenScreenshot(qPrintable(QStringLiteral("hotkeys_pair_hover_%1").arg(QLatin1String(where))));
        EXPECT_TRUE(QToolTip::isVisible()) << "no tool tip after 3 s";
        EXPECT_EQ(QToolTip::text(), expected);
    }
    delete dialog;
}

TEST_F(HotkeysPage, OwnersSortByteWiseEqualNamesShareATitleAndPrivateOrUprightOnesStayOut)
{
    pair = rir_hotkey_pair_register_frontend("Test.Start", "Start the test", "Test.Stop", "Stop the test", pairPress,
                                             pairPress, nullptr, nullptr);
    // Listed sources, by name: upper case sorts before lower case, and two
    // sources of one name stand under one title.
    struct Owner
    {
        const char *name;
        const char *description;
        bool isPrivate;
        bool listed;
    };
    // Byte order puts Same before Zoom before audio, since 'S' is 0x53, 'Z' is 0x5A and 'a' is
    // 0x61. Sorting without regard to case would put audio first. The table holds them in another
    // order, so the order of creation cannot pass for sorting.
    const Owner owners[] = {
        {"audio", "Key of audio", false, true},     {"Zoom", "Key of Zoom", false, true},
        {"Same", "First key of Same", false, true}, {"Same", "Second key of Same", false, true},
        {"Hidden", "Key of Hidden", true, false},
    };
    std::vector<rir_source_t *> sources;
    for (const Owner &owner : owners) {
        rir_source_t *source = owner.isPrivate ? rir_source_create_private("color_source", owner.name, nullptr)
                                               : rir_source_create("color_source", owner.name, nullptr, nullptr);
        ASSERT_NE(source, nullptr) << owner.name;
        sources.push_back(source);
        // All these sources use the same hotkey name; the rows are told apart by their
        // descriptions, which are what row() compares.
        registered.push_back(
            rir_hotkey_register_source(source, "Test.SourceKey", owner.description, countPress, nullptr));
    }
    // A scene of the vertical canvas lists none of its hotkeys.
    rir_scene_t *upright = vex_create_vertical_scene("Upright");
    ASSERT_NE(upright, nullptr);
    registered.push_back(rir_hotkey_register_source(rir_scene_get_source(upright), "Test.UprightKey", "Key of Upright",
                                                    countPress, nullptr));
    // Runs on a failed ASSERT too. The dialog goes first, as its rows belong to hotkeys of these
    // sources.
    const auto cleanUp = qScopeGuard([&] {
        delete dialog;
        for (rir_source_t *source : sources) {
            rir_source_remove(source);
            rir_source_release(source);
        }
        rir_source_remove(rir_scene_get_source(upright));
        rir_scene_release(upright);
    });
    openWindow();
    openDialog();
    showHotkeys();

    for (const Owner &owner : owners)
        EXPECT_EQ(row(owner.description) != nullptr, owner.listed) << owner.description;
    EXPECT_EQ(row("Key of Upright"), nullptr);

    // The list form from top to bottom: titles of these owners and the rows under them.
    auto *container = child<QFormLayout>("hotkeyFormLayout")->itemAt(0)->widget();
    auto *form = qobject_cast<QFormLayout *>(container->layout());
    ASSERT_NE(form, nullptr);
    QStringList seen;
    for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem *field = form->itemAt(r, QFormLayout::FieldRole);
        QLayoutItem *span = form->itemAt(r, QFormLayout::SpanningRole);
        // QFormLayout returns a full-width item for the field role and for the spanning role
        // alike. A spacer that sits only in the field column has a null span and fails the
        // comparison.
        if (field && field->spacerItem()) {
            EXPECT_EQ(span, field) << "row " << r << ": spacers span the row";
        }
        auto *title = span ? qobject_cast<QLabel *>(span->widget()) : nullptr;
        if (title && title->property("useFor") == "QGroupBox")
            seen << QStringLiteral("title ") + title->text();
        QLayoutItem *label = form->itemAt(r, QFormLayout::LabelRole);
        if (auto *hotkey = label ? qobject_cast<RIRHotkeyLabel *>(label->widget()) : nullptr)
            seen << hotkey->property("fullName").toString();
    }
    // The two Same sources share one title, and their rows keep the order in which they were
    // registered.
    const QStringList mine{"title Same",  "First key of Same", "Second key of Same", "title Zoom",
                           "Key of Zoom", "title audio",       "Key of audio"};
    // Other hotkeys may be listed as well, so only the expected entries are kept. The comparison
    // is then about their order relative to each other.
    QStringList ours;
    for (const QString &entry : seen)
        if (mine.contains(entry))
            ours << entry;
    EXPECT_EQ(ours, mine);
    EXPECT_EQ(seen.count(QStringLiteral("title Same")), 1);

    // A pair whose partner is left out of the load is not marked.
    RIRHotkeyLabel *stop = row("Stop the test");
    ASSERT_TRUE(stop && stop->widget);
    // Read before the reload, which removes this row and its widget.
    const rir_hotkey_id stopId = stop->widget->id;
    // The argument is the id to leave out. All labels are looked up again after it, since the load
    // builds new ones.
    dialog->LoadHotkeySettings(stopId);
    EXPECT_EQ(row("Stop the test"), nullptr);
    ASSERT_NE(row("Start the test"), nullptr);
    EXPECT_FALSE(row("Start the test")->text().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(row("Start the test")->pairPartner, nullptr);
}

TEST_F(HotkeysPage, TheClearButtonsAndEveryRowButtonShowTheirIcons)
{
    registerHotkey("Test.NextScene", "Next scene");
    openWindow();
    openDialog();
    showHotkeys();

    // pushButton clears the text search and hotkeyFilterReset clears the key filter.
    for (const char *name : {"pushButton", "hotkeyFilterReset"}) {
        auto *clear = child<QPushButton>(name);
        ASSERT_NE(clear, nullptr) << name;
        EXPECT_FALSE(clear->icon().isNull()) << name << " shows its clear icon";
    }
    // The key filter's clear button draws its picture at its form's size, not the style's 16 px.
    EXPECT_EQ(child<QPushButton>("hotkeyFilterReset")->iconSize(), QSize(20, 20));
    RIRHotkeyLabel *label = row("Next scene");
    ASSERT_TRUE(label && label->widget);
    QStringList themes;
    for (QPushButton *rowButton : label->widget->findChildren<QPushButton *>()) {
        themes << rowButton->property("themeID").toString();
        EXPECT_FALSE(rowButton->icon().isNull()) << qPrintable(themes.last());
    }
    // Sorted, so the check does not depend on where the buttons sit. The exact list also fails if
    // a button is missing or appears twice.
    themes.sort();
    EXPECT_EQ(themes, (QStringList{"clearIconSmall", "newAddIconSmall", "newRemoveIconSmall", "revertIcon"}));

    // The whole screen, as the user sees the page.
    QTest::qWait(200);
    // Saving a picture does not create folders, so the folder is made first. Window 0 stands for
    // the whole screen.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_hotkeys_icons.png")));
}

TEST_F(HotkeysPage, OneKeyOnTwoHotkeysMarksBothAndOkMakesItWorkInTheMainWindow)
{
    registerHotkey("Test.NextScene", "Next scene");
    registerHotkey("Test.Mark", "Mark the moment");
    openWindow();
    openDialog();
    showHotkeys();

    // Both edits are the first of their rows. The pointers stay in use until the dialog is
    // deleted, as nothing here reloads the list.
    RIRHotkeyEdit *next = firstEdit("Next scene");
    RIRHotkeyEdit *mark = firstEdit("Mark the moment");
    ASSERT_TRUE(next && mark);
    pressCtrl1(next);
    ASSERT_TRUE(next->key == kCtrl1);
    EXPECT_EQ(next->text(), QStringLiteral("Ctrl + 1")) << "Ctrl reads as Ctrl, not as Super";
    EXPECT_FALSE(next->hasDuplicate) << "one binding alone";
    pressCtrl1(mark);
    EXPECT_TRUE(next->hasDuplicate);
    EXPECT_TRUE(mark->hasDuplicate);
    screenshot("hotkeys_duplicates");

    // Clearing one key removes both marks; binding it again marks them again.
    mark->ClearKey();
    EXPECT_FALSE(next->hasDuplicate);
    EXPECT_FALSE(mark->hasDuplicate);
    // Goes back to the key the edit was loaded with, which is none here, so the edit stays empty.
    // Two empty edits hold equal keys and still must not count as duplicates.
    mark->ResetKey();
    EXPECT_FALSE(next->hasDuplicate) << "an empty edit is never a duplicate";

    // While the dialog is open the key does nothing.
    rir_hotkey_inject_event(kCtrl1, true);
    rir_hotkey_inject_event(kCtrl1, false);
    // The wait gives a callback that comes late the time to show up; reading the count at once
    // could miss it.
    QTest::qWait(200);
    EXPECT_EQ(g_presses.load(), 0);

    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    const char *saved = config_get_string(profile(), "Hotkeys", "Test.NextScene");
    ASSERT_NE(saved, nullptr);
    rir_data_t *data = rir_data_create_from_json(saved);
    rir_data_array_t *bindings = rir_data_get_array(data, "bindings");
    // One binding, Ctrl+1. The modifier must be saved as control and not as command; a mix-up
    // would bind another key than the edit showed.
    ASSERT_EQ(rir_data_array_count(bindings), 1u);
    rir_data_t *binding = rir_data_array_item(bindings, 0);
    EXPECT_STREQ(rir_data_get_string(binding, "key"), "RIR_KEY_1");
    EXPECT_TRUE(rir_data_get_bool(binding, "control"));
    EXPECT_FALSE(rir_data_get_bool(binding, "command"));
    // The item, the array and the data each hold a reference of their own, so all three are
    // released.
    rir_data_release(binding);
    rir_data_array_release(bindings);
    rir_data_release(data);
    // Null means the key is absent from the profile. This edit was bound and then cleared, so it
    // ended where it began.
    EXPECT_EQ(config_get_string(profile(), "Hotkeys", "Test.Mark"), nullptr) << "an unchanged hotkey writes nothing";
    EXPECT_TRUE(vex::test::readFile(profilePath("basic.ini")).contains("Test.NextScene")) << "saved to disk";

    // The press is injected again only after the dialog is gone, since the key is held back while
    // it is open. The count must become exactly 1, which also shows that the earlier press was
    // dropped and not put off.
    delete dialog;
    rir_hotkey_inject_event(kCtrl1, true);
    rir_hotkey_inject_event(kCtrl1, false);
    EXPECT_TRUE(QTest::qWaitFor([] { return g_presses.load() == 1; }, 5000)) << "Ctrl+1 runs it in the main window";
}

TEST_F(HotkeysPage, AKeyPutBackLeavesApplyOnAndSavesNothingForIt)
{
    registerHotkey("Test.NextScene", "Next scene");
    openWindow();
    openDialog();
    showHotkeys();
    RIRHotkeyEdit *next = firstEdit("Next scene");
    ASSERT_NE(next, nullptr);
    pressCtrl1(next);
    ASSERT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());

    // The row's revert button puts the stored key back: nothing is changed any more.
    QPushButton *revert = nullptr;
    // A row has several buttons without distinct names, so the one to click is found by its
    // themeID.
    for (QPushButton *candidate : row("Next scene")->widget->findChildren<QPushButton *>())
        revert = candidate->property("themeID") == "revertIcon" ? candidate : revert;
    ASSERT_NE(revert, nullptr);
    QTest::mouseClick(revert, Qt::LeftButton);
    EXPECT_TRUE(firstEdit("Next scene")->key.key == RIR_KEY_NONE) << "the stored key was none";
    // The edit's change and the row's state are separate: Apply stays enabled after the first
    // edit, while Changed() compares with the stored key. The save goes by the latter and skips
    // this row.
    EXPECT_FALSE(row("Next scene")->widget->Changed());
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled()) << "Apply stays on once a hotkey was edited";
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_EQ(config_get_string(profile(), "Hotkeys", "Test.NextScene"), nullptr)
        << "an unchanged hotkey writes nothing";
}

TEST_F(HotkeysPage, EverySaveOfTheHotkeysStoresTheReplayBuffersKeys)
{
    registerHotkey("Test.Mark", "Mark the moment");
    openWindow();
    config_set_bool(profile(), "SimpleOutput", "RecRB", true);
    config_set_string(profile(), "SimpleOutput", "RecFormat2", "mkv");
    config_set_string(profile(), "SimpleOutput", "RecQuality", "Stream");
    // Rebuilds the outputs from the profile values set above, so that a replay buffer exists. The
    // assertion after it makes sure of that, since without one the key looked for below would
    // prove nothing.
    window->ResetOutputs();
    ASSERT_TRUE(window->OutputHandler() && window->OutputHandler()->replayBuffer.Get());
    openDialog();
    showHotkeys();
    ASSERT_EQ(config_get_string(profile(), "Hotkeys", "ReplayBuffer"), nullptr);
    // An edit of an unrelated hotkey is enough to make OK save the hotkeys, and that save also
    // writes the replay buffer's entry.
    pressCtrl1(firstEdit("Mark the moment"));
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    const char *replay = config_get_string(profile(), "Hotkeys", "ReplayBuffer");
    ASSERT_NE(replay, nullptr) << "written although its own keys did not change";
    // The output's own hotkeys as librir saves them (the core's replay buffer registers none).
    rir_data_t *data = rir_data_create_from_json(replay);
    EXPECT_NE(data, nullptr) << replay;
    rir_data_release(data);
}

TEST_F(HotkeysPage, TheFiltersHideTheOtherRows)
{
    registerHotkey("Test.NextScene", "Next scene");
    registerHotkey("Test.PreviousScene", "Previous SCENE of a very long description that goes past the eighty "
                                         "characters of a label, so scene is here");
    registerHotkey("Test.Mark", "Mark the moment");
    openWindow();
    openDialog();
    showHotkeys();
    // Bound before any filter is set, so that the key filter further down has exactly one row to
    // find.
    pressCtrl1(firstEdit("Mark the moment"));

    // Asks whether a row would show if the dialog were shown, so a row scrolled out of view still
    // counts and one hidden by a filter does not.
    const auto visibleRows = [&] {
        QStringList shown;
        for (RIRHotkeyLabel *label : rows())
            if (label->isVisibleTo(dialog))
                shown << label->property("fullName").toString();
        return shown;
    };
    // Kept as the reference for both clear buttons, which must bring back the same rows in the
    // same order.
    const QStringList all = visibleRows();
    ASSERT_GE(all.size(), 3);

    auto *search = child<QLineEdit>("hotkeyFilterSearch");
    QTest::keyClicks(search, QStringLiteral("scene"));
    EXPECT_TRUE(child<QPushButton>("pushButton")->isEnabled());
    for (const QString &shown : visibleRows())
        EXPECT_TRUE(shown.contains(QStringLiteral("scene"), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_TRUE(visibleRows().contains(QStringLiteral("Next scene")));
    EXPECT_EQ(visibleRows().filter(QStringLiteral("Previous")).size(), 1) << "the whole description is searched";
    EXPECT_FALSE(visibleRows().contains(QStringLiteral("Mark the moment")));
    screenshot("hotkeys_filter_scene");

    // Upper case finds the same rows; the clear button shows them all again.
    const QStringList lower = visibleRows();
    // Compared with the rows found in lower case, so both spellings have to give the same list and
    // not just lists that look plausible.
    search->setText(QStringLiteral("SCENE"));
    EXPECT_EQ(visibleRows(), lower);
    QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(visibleRows(), all);

    // The key filter keeps the rows bound to that key.
    auto *keyFilter = child<RIRHotkeyEdit>("hotkeyFilterInput");
    // The filter box is the same kind of edit as those in the rows, so it takes the key in the
    // same way, but here the key selects rows and binds nothing.
    pressCtrl1(keyFilter);
    EXPECT_TRUE(child<QPushButton>("hotkeyFilterReset")->isEnabled());
    EXPECT_EQ(visibleRows(), QStringList{"Mark the moment"});
    QTest::mouseClick(child<QPushButton>("hotkeyFilterReset"), Qt::LeftButton);
    EXPECT_EQ(visibleRows(), all);
}

TEST_F(HotkeysPage, TheDuplicateMarkFiltersByItsKeyAloneAndGroupTitlesStayVisible)
{
    registerHotkey("Test.NextScene", "Next scene");
    registerHotkey("Test.Mark", "Mark the moment");
    rir_source_t *timer = rir_source_create("color_source", "Countdown", nullptr, nullptr);
    ASSERT_NE(timer, nullptr);
    registered.push_back(rir_hotkey_register_source(timer, "Test.TimerStart", "Start", countPress, nullptr));
    const auto cleanUp = qScopeGuard([&] {
        delete dialog;
        rir_source_remove(timer);
        rir_source_release(timer);
    });
    openWindow();
    openDialog();
    showHotkeys();
    RIRHotkeyEdit *next = firstEdit("Next scene");
    RIRHotkeyEdit *mark = firstEdit("Mark the moment");
    ASSERT_TRUE(next && mark);
    pressCtrl1(next);
    pressCtrl1(mark);
    ASSERT_TRUE(mark->hasDuplicate);

    auto *search = child<QLineEdit>("hotkeyFilterSearch");
    // The text filter hides one of the two duplicates. The click on the mark can show both only if
    // it clears this filter too.
    QTest::keyClicks(search, QStringLiteral("scene"));
    ASSERT_FALSE(row("Mark the moment")->isVisibleTo(dialog));

    // The user clicks the duplicate mark of a visible row.
    QToolButton *markIcon = nullptr;
    // The edit may hold more than one tool button; the one that is not hidden is taken as the
    // mark.
    for (QToolButton *icon : next->findChildren<QToolButton *>())
        markIcon = icon->isVisibleTo(next) ? icon : markIcon;
    ASSERT_NE(markIcon, nullptr) << "the duplicate mark shows";
    QTest::mouseClick(markIcon, Qt::LeftButton);

    EXPECT_TRUE(search->text().isEmpty()) << "the text filter is cleared";
    EXPECT_FALSE(child<QPushButton>("pushButton")->isEnabled());
    EXPECT_TRUE(child<RIRHotkeyEdit>("hotkeyFilterInput")->key == kCtrl1);
    EXPECT_TRUE(child<QPushButton>("hotkeyFilterReset")->isEnabled());
    QStringList shown;
    for (RIRHotkeyLabel *label : rows())
        if (label->isVisibleTo(dialog))
            shown << label->property("fullName").toString();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Mark the moment", "Next scene"}));
    // This hotkey has no key, so the key filter hides it. It is the only one added under
    // "Countdown", which leaves that title standing over hidden rows.
    EXPECT_FALSE(row("Start")->isVisibleTo(dialog));
    bool titleShown = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        titleShown = titleShown || (label->text() == QStringLiteral("Countdown") &&
                                    label->property("useFor") == "QGroupBox" && label->isVisibleTo(dialog));
    EXPECT_TRUE(titleShown) << "a group whose hotkeys are all hidden keeps its title";
    screenshot("hotkeys_filter_by_duplicate");
}

TEST_F(HotkeysPage, TheListFollowsHotkeysThatComeAndGo)
{
    openWindow();
    openDialog();
    showHotkeys();
    const int before = int(rows().size());

    const rir_hotkey_id added = registerHotkey("Test.Late", "Registered later");
    ASSERT_TRUE(QTest::qWaitFor([&] { return row("Registered later") != nullptr; }, 5000));
    EXPECT_EQ(int(rows().size()), before + 1);

    rir_hotkey_unregister(added);
    // The list held just this id, which is already unregistered, so TearDown must not see it
    // again.
    registered.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row("Registered later") == nullptr; }, 5000))
        << "the hotkey being removed is left out";

    // Away from the page the list goes stale and is rebuilt on the next visit.
    showPage(RIRBasicSettings::GeneralPage);
    registerHotkey("Test.Away", "Registered away");
    // Leaves time for an update that should not come: a list that is not on screen must stay as it
    // was.
    QTest::qWait(100);
    EXPECT_EQ(row("Registered away"), nullptr);
    showHotkeys();
    // The second wait allows for a rebuild that ends after showHotkeys has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row("Registered away") != nullptr; }, 5000));
}

TEST_F(HotkeysPage, ASourceHotkeyRenamedWhileThePageShowsTakesItsNewTextAndKeepsTheKeyBeingEdited)
{
    rir_source_t *timer = rir_source_create("color_source", "Countdown", nullptr, nullptr);
    ASSERT_NE(timer, nullptr);
    // The id is kept because the test later changes the hotkey's description through it.
    const rir_hotkey_id start = rir_hotkey_register_source(timer, "Test.TimerStart", "Start", countPress, nullptr);
    registered.push_back(start);
    openWindow();
    openDialog();
    showHotkeys();
    RIRHotkeyEdit *edit = firstEdit("Start");
    ASSERT_NE(edit, nullptr);
    pressCtrl1(edit);
    const int before = int(rows().size());

    ASSERT_TRUE(rir_hotkey_set_description(start, "Pause"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row("Pause") != nullptr; }, 5000)) << "the row follows the new text";
    EXPECT_EQ(row("Start"), nullptr);
    EXPECT_EQ(row("Pause")->text(), QStringLiteral("Pause"));
    EXPECT_EQ(row("Pause")->toolTip(), QStringLiteral("Pause"));
    EXPECT_EQ(int(rows().size()), before) << "renamed in place, not rebuilt";
    // The pointer is from before the rename. A rebuild would have replaced the edit and lost the
    // unsaved Ctrl+1, so the rename must change only the label's texts.
    EXPECT_TRUE(edit->key == kCtrl1) << "the key being edited stays";
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    screenshot("hotkeys_renamed");

    // Away from the page the next visit shows the text too.
    showPage(RIRBasicSettings::GeneralPage);
    ASSERT_TRUE(rir_hotkey_set_description(start, "Resume"));
    showHotkeys();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row("Resume") != nullptr; }, 5000));

    delete dialog;
    rir_source_remove(timer);
    rir_source_release(timer);
}

// Names stay whole on one line: a pair's mark does not stand alone on a line of its own, and a
// name with a slash is not broken at it.
TEST_F(HotkeysPage, NamesKeepToOneLineWithTheirPairMark)
{
    pair = rir_hotkey_pair_register_frontend("Test.StartReplay", "Start Replay Buffer", "Test.StopReplay",
                                             "Stop Replay Buffer", pairPress, pairPress, nullptr, nullptr);
    // The first hotkey to enter registered, and so the one renamed through registered[0] below;
    // the pair is kept apart from that list.
    registerHotkey("Test.MuteMic", "Mute 'Mic/Aux'");
    rir_source_t *mic = rir_source_create("color_source", "Mic/Aux", nullptr, nullptr);
    ASSERT_NE(mic, nullptr);
    registered.push_back(
        rir_hotkey_register_source(mic, "Test.MicTalk", "Push-to-talk 'Mic/Aux'", countPress, nullptr));
    openWindow();
    openDialog();
    showHotkeys();
    QTest::qWait(100);
    for (const char *name : {"Start Replay Buffer", "Stop Replay Buffer", "Mute 'Mic/Aux'", "Push-to-talk 'Mic/Aux'"}) {
        SCOPED_TRACE(name);
        RIRHotkeyLabel *label = row(name);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->isVisible());
        const QFontMetrics metrics(label->font());
        // Measured on the text with its " *", so the mark has to fit on the line as well.
        EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()))
            << label->text().toStdString();
        // The text's own height at the label's width (the label itself is as tall as its field).
        const int textHeight =
            metrics.boundingRect(QRect(0, 0, label->contentsRect().width(), 1000), Qt::TextWordWrap, label->text())
                .height();
        // Wrapped at the label's width, one line is about one line spacing high and two lines are
        // at least twice that. With a spacing of 17 px, 17 passes and 34 does not.
        EXPECT_LT(textHeight, 2 * metrics.lineSpacing()) << "one line, not " << textHeight << " px";
    }
    EXPECT_TRUE(row("Start Replay Buffer")->text().endsWith(QStringLiteral(" *")));
    screenshot("hotkeys_one_line_names");

    // A renamed hotkey keeps to one line too.
    ASSERT_TRUE(rir_hotkey_set_description(registered[0], "Mute the desk microphone 'Mic/Aux'"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row("Mute the desk microphone 'Mic/Aux'") != nullptr; }, 5000));
    QTest::qWait(100);
    RIRHotkeyLabel *renamed = row("Mute the desk microphone 'Mic/Aux'");
    const QFontMetrics renamedMetrics(renamed->font());
    EXPECT_LT(renamedMetrics
                  .boundingRect(QRect(0, 0, renamed->contentsRect().width(), 1000), Qt::TextWordWrap, renamed->text())
                  .height(),
              2 * renamedMetrics.lineSpacing());

    delete dialog;
    rir_source_remove(mic);
    rir_source_release(mic);
}

TEST_F(HotkeysPage, WithDualOutputTheItemHotkeysSplitByCanvasAndOneKeyOnBothIsADuplicate)
{
    openWindow();
    vex_set_dual_output_on(true);
    // Dual output is a setting outside the dialog, so the guard turns it off again however the
    // test ends, and later tests start without it.
    const auto dualOff = qScopeGuard([] { vex_set_dual_output_on(false); });
    rir_scene_t *scene = rir_scene_create("Zoom");
    rir_source_t *color = rir_source_create("color_source", "Back", nullptr, nullptr);
    rir_sceneitem_t *horizontal = rir_scene_add(scene, color);
    // The same source is added once per canvas, and the vertical item is given the horizontal one
    // it goes with.
    rir_sceneitem_t *vertical = vex_vertical_scene_add(scene, color, horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    // As the item map does: the vertical item's keys belong to the scene.
    vex_rir_sceneitem_move_hotkeys(scene, vertical);
    rir_source_release(color);
    openDialog();
    showHotkeys();

    QTabWidget *tabs = nullptr;
    // The dialog may hold other tab widgets; the one with two tabs is taken as the horizontal and
    // vertical pair.
    for (QTabWidget *candidate : dialog->findChildren<QTabWidget *>())
        tabs = candidate->count() == 2 ? candidate : tabs;
    ASSERT_NE(tabs, nullptr) << "the scene's item hotkeys sit in canvas tabs";
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("DualOutput.Settings.Video.Horizontal"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("DualOutput.Settings.Video.Vertical"));
    const QList<RIRHotkeyLabel *> left = tabs->widget(0)->findChildren<RIRHotkeyLabel *>();
    const QList<RIRHotkeyLabel *> right = tabs->widget(1)->findChildren<RIRHotkeyLabel *>();
    ASSERT_EQ(left.size(), 2) << "show and hide of the horizontal item";
    ASSERT_EQ(right.size(), 2) << "show and hide of the vertical item";
    // Two rows per tab would also fit a mixed-up split, so the ids are checked as well.
    for (RIRHotkeyLabel *label : left)
        EXPECT_FALSE(vex_is_vertical_hotkey_id(label->widget->id));
    for (RIRHotkeyLabel *label : right)
        EXPECT_TRUE(vex_is_vertical_hotkey_id(label->widget->id));
    tabs->setCurrentIndex(1);
    screenshot("hotkeys_dual_output");

    RIRHotkeyEdit *first = left.first()->widget->edits.front();
    RIRHotkeyEdit *second = right.first()->widget->edits.front();
    pressCtrl1(first);
    tabs->setCurrentIndex(1);
    pressCtrl1(second);
    // The two edits sit in different tabs, so the search for duplicates must cover both canvases
    // and not just the tab in front.
    EXPECT_TRUE(first->hasDuplicate);
    EXPECT_TRUE(second->hasDuplicate);

    // The key filter reaches into both tabs.
    pressCtrl1(child<RIRHotkeyEdit>("hotkeyFilterInput"));
    // Visibility is asked relative to each tab's own page. Asked relative to the dialog, every row
    // of the tab behind would count as hidden, whether it matched or not.
    EXPECT_TRUE(left.first()->isVisibleTo(tabs->widget(0)));
    EXPECT_FALSE(left.last()->isVisibleTo(tabs->widget(0)));
    EXPECT_FALSE(right.last()->isVisibleTo(tabs->widget(1)));

    delete dialog;
    rir_source_remove(rir_scene_get_source(scene));
    rir_scene_release(scene);
}

TEST_F(HotkeysPage, WithDualOutputTheItemRowsOfACanvasSortByTheItemsNames)
{
    openWindow();
    vex_set_dual_output_on(true);
    const auto dualOff = qScopeGuard([] { vex_set_dual_output_on(false); });
    // The texts of the locale file, which the test's text lookup does not read.
    rir_hotkeys_set_sceneitem_hotkeys_translations("Show '%1'", "Hide '%1'");
    const auto keysOnly =
        qScopeGuard([] { rir_hotkeys_set_sceneitem_hotkeys_translations("SceneItemShow", "SceneItemHide"); });
    rir_scene_t *scene = rir_scene_create("Zoom");
    // Added in the reverse of their names' order.
    for (const char *name : {"Zed", "Alpha"}) {
        rir_source_t *color = rir_source_create("color_source", name, nullptr, nullptr);
        ASSERT_NE(rir_scene_add(scene, color), nullptr);
        rir_source_release(color);
    }
    openDialog();
    showHotkeys();

    QTabWidget *tabs = nullptr;
    for (QTabWidget *candidate : dialog->findChildren<QTabWidget *>())
        tabs = candidate->count() == 2 ? candidate : tabs;
    // No vertical item was added here, so the tabs depend on dual output being on and not on items
    // in both canvases.
    ASSERT_NE(tabs, nullptr);
    auto *form = qobject_cast<QFormLayout *>(tabs->widget(0)->layout());
    ASSERT_NE(form, nullptr);
    QStringList items;
    for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem *label = form->itemAt(r, QFormLayout::LabelRole);
        // Rows without a hotkey label are skipped. A label that does not mention 'Alpha' is
        // counted as Zed, so an extra hotkey would show up as one entry too many.
        if (auto *hotkey = label ? qobject_cast<RIRHotkeyLabel *>(label->widget()) : nullptr)
            items << (hotkey->text().contains(QStringLiteral("'Alpha'")) ? QStringLiteral("Alpha")
                                                                         : QStringLiteral("Zed"));
    }
    EXPECT_EQ(items, (QStringList{"Alpha", "Alpha", "Zed", "Zed"})) << "show and hide of each item, by its name";

    delete dialog;
    rir_source_remove(rir_scene_get_source(scene));
    rir_scene_release(scene);
}

} // namespace

// With the product's style sheets, as at a real start, every name stands on the middle of its field's line:
// the row's label is placed at the top of a taller row, and its text was about 5 px above the field's centre.
TEST_F(HotkeysPage, EachNameStandsOnTheMiddleOfItsField)
{
    vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    // The style sheet applies to the whole application, so it is emptied again at the end;
    // otherwise later tests would measure styled widgets.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    registerHotkey("Test.MuteMic", "Mute 'Mic/Aux'");
    openWindow();
    openDialog();
    dialog->resize(1040, 720);
    showHotkeys();
    QTest::qWait(200);
    int checked = 0;
    for (RIRHotkeyLabel *label : rows()) {
        // Hidden rows have no meaningful position, and rows without an edit have nothing to
        // compare with. The counter makes sure that not every row was skipped.
        if (!label->isVisible() || !label->widget || label->widget->edits.empty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        RIRHotkeyEdit *edit = label->widget->edits.front();
        ASSERT_TRUE(label->alignment() & Qt::AlignVCenter);
        // Both middles are taken in screen coordinates, as label and edit have different parents.
        // The middle of the contents is the middle of the text only because the label is centred
        // vertically, which is asserted just before.
        const int textMiddle = label->mapToGlobal(label->contentsRect().center()).y();
        const int fieldMiddle = edit->mapToGlobal(edit->rect().center()).y();
        // One pixel is allowed for rounding: a 30 px high rectangle has its centre at 14, a 31 px
        // one at 15.
        EXPECT_LE(std::abs(textMiddle - fieldMiddle), 1)
            << "the name's middle at " << textMiddle << ", its field's at " << fieldMiddle;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    screenScreenshot("hotkeys_names_on_their_fields");
}
