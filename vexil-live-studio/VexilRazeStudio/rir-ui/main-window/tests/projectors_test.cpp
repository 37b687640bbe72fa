// The main window's projectors on their own: the records of the open ones,
// the collection's saved projectors opened again (a gone source's skipped, a
// chosen stay-on-top state kept), the reset that reopens the same set, the
// window's shortcuts in them, their titles and menu, full screen and back,
// the fit to content, closing with their source, and the sleep inhibition.
#include <RIRBasicProjectors.h>

#include <RIRApp.h>
#include <RIRProjector.h>
#include <preview-state.h>

#include "preview-test-support.h"

#include <rir-app-text.h>

#include <rir/config-file.h>
#include <rir/rir-vertical.h>

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScopeGuard>
#include <QTest>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vex-test-x11.h"

namespace {

// Counts the key presses that reach it.
class KeyCounter : public QObject
{
public:
    // Starts at zero and is only added to, so a test reads it straight after its key clicks. A
    // single QTest::keyClick sends a press and a release, which makes 1 here, not 2.
    int presses = 0;

protected:
    // False lets the event go on to its target, so the counter watches the keys without swallowing
    // them.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// Each test gets a fresh fixture: its own global.ini in a temporary folder, a red scene and a main
// window that is not shown by the fixture. Studio mode, the output source and the vertical view
// lie outside it, so a test that sets them must put them back itself.
class Projectors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previewtest::StartCore();
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        // The colour's lowest byte is red: 0xff0000ff is what the picture checks later look for as
        // qRgb(255, 0, 0), and 0xffff0000 is the blue of other tests.
        red = previewtest::CreateColor("red", 0xff0000ff);
        scene = previewtest::CreateSceneWith("Red scene", red);
        window.resize(400, 300);
        projectors = new RIRBasicProjectors(&window);
    }
    void TearDown() override
    {
        // The projectors close first, while the fixture still holds its references to the scene
        // and the source they may show. The configuration is closed last, as the projectors'
        // settings are kept in it.
        projectors->Clear();
        rir_scene_release(scene);
        rir_source_release(red);
        vex::test::closeGlobalConfig(global);
    }

    // The types come in the order of OpenOnes(), so a comparison with an expected list checks the
    // order of opening as well as the set.
    std::vector<ProjectorType> openTypes() const
    {
        std::vector<ProjectorType> types;
        for (RIRProjector *projector : projectors->OpenOnes())
            types.push_back(projector->GetProjectorType());
        return types;
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    rir_source_t *red = nullptr;
    rir_scene_t *scene = nullptr;
    QWidget window;
    RIRBasicProjectors *projectors = nullptr;
};

} // namespace

TEST_F(Projectors, SavedProjectorsOpenAgainAndAGoneSourceIsSkipped)
{
    // Monitor -1 asks for a window; a number from 0 up is a full screen on that screen. The last
    // argument is true for a projector of the vertical canvas.
    QWidget *sceneWindow =
        projectors->Open(RIRSource(rir_scene_get_source(scene)), -1, int(ProjectorType::Scene), false);
    ASSERT_NE(sceneWindow, nullptr);
    sceneWindow->move(40, 50);
    ASSERT_NE(projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false), nullptr);
    ASSERT_NE(projectors->Open(RIRSource(red), -1, int(ProjectorType::Source), false), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sceneWindow));
    previewtest::SaveScreenshot(sceneWindow->grab().toImage(), "main-window-projector-scene");

    const std::vector<SavedProjectorInfo> records = projectors->Records();
    // The records follow the order of opening: scene, preview, source. The indexes below rely on
    // that.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "Red scene");
    EXPECT_EQ(records[0].monitor, -1);
    EXPECT_FALSE(records[0].geometry.empty()) << "a window keeps its place";
    EXPECT_EQ(records[1].name, "") << "the preview has no source";
    EXPECT_EQ(records[2].name, "red");

    // The state is saved before Clear(), since afterwards no open projector is left to describe.
    // The caller owns the returned array and releases it once LoadSaved() has read it.
    rir_data_array_t *saved = projectors->Save();
    projectors->Clear();
    EXPECT_TRUE(projectors->OpenOnes().empty());
    // Renamed while the saved array still says "red", so that record's name leads to no source
    // when the projectors are opened again.
    rir_source_set_name(red, "renamed");
    projectors->LoadSaved(saved);
    rir_data_array_release(saved);
    // Loading keeps the record of the gone source too; it is OpenSaved() that passes over it,
    // which is why three saved records give two projectors.
    ASSERT_EQ(projectors->Saved().size(), 3u);
    projectors->OpenSaved();
    EXPECT_EQ(openTypes(), (std::vector<ProjectorType>{ProjectorType::Scene, ProjectorType::Preview}))
        << "the source projector's source is no longer named so";
    const std::vector<SavedProjectorInfo> reopened = projectors->Records();
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_EQ(reopened[0].name, "Red scene");

    projectors->Reset();
    EXPECT_EQ(openTypes(), (std::vector<ProjectorType>{ProjectorType::Scene, ProjectorType::Preview}));
}

// A reopened projector's window takes the global always-on-top setting when first shown; the
// values its record carries are not applied.
TEST_F(Projectors, AReopenedProjectorTakesTheGlobalAlwaysOnTopNotItsRecords)
{
    // The first two rows set the record against the global setting. With global off and record 1/1
    // the window must not stay on top; with global on and record 0/1 it must. A projector that
    // obeyed its record would fail both. The last two rows have no override in the record.
    struct Case
    {
        bool global;
        bool recordOnTop;
        bool recordOverridden;
    } cases[] = {
        {false, true, true},
        {true, false, true},
        {true, false, false},
        {false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "global " << c.global << ", record " << c.recordOnTop << "/" << c.recordOverridden);
        // Written before OpenSaved(), because the window takes the setting when it is first shown.
        config_set_bool(global, "BasicWindow", "ProjectorAlwaysOnTop", c.global);
        SavedProjectorInfo record;
        record.type = int(ProjectorType::Preview);
        record.monitor = -1;
        record.alwaysOnTop = c.recordOnTop;
        record.alwaysOnTopOverridden = c.recordOverridden;
        // A record made by hand goes through the same array form that LoadSaved() reads from a
        // collection, so no projector has to be opened and changed to get these values.
        rir_data_array_t *array = vex_collection_save_projectors({record});
        // Closes the projector of the previous row; without this the count of one below would fail
        // from the second row on. In the first row there is nothing open to close.
        projectors->Clear();
        projectors->LoadSaved(array);
        rir_data_array_release(array);
        projectors->OpenSaved();
        const std::vector<RIRProjector *> open = projectors->OpenOnes();
        ASSERT_EQ(open.size(), 1u);
        QWidget *frame = open.front()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // Exposure alone does not tell that the setting was applied. Without this wait the rows
        // that expect no stay-on-top flag could pass on a window whose flags were not yet touched.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->property("isAlwaysOnTopFirstSetted").toBool(); }, 5000));
        // A little more time in the event loop, so that a late change of the flags would still be
        // seen by the check.
        QTest::qWait(50);
        EXPECT_EQ(bool(frame->windowFlags() & Qt::WindowStaysOnTopHint), c.global);
    }
}

TEST_F(Projectors, TheWindowsShortcutsWorkInAProjector)
{
    KeyCounter shortcuts;
    // The filter is handed over before the projector is opened, so the new window has it from the
    // start.
    projectors->SetShortcutFilter(&shortcuts);
    QWidget *projector = projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false);
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projector));
    // The key goes to the projector's frame, not to the main window. Exactly one press must be
    // counted: 0 would mean the filter is not in place, 2 that the same key passes it twice.
    QTest::keyClick(projector, Qt::Key_A);
    EXPECT_EQ(shortcuts.presses, 1);
}

namespace {

// Expected texts are looked up by the same keys as the window's own, so the tests do not depend on
// the wording of a language.
QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    // An entry that opens a sub-menu is named by that menu's title. A separator would add an empty
    // text, so the expected lists also say that there is none.
    for (const QAction *action : menu->actions())
        texts.append(action->menu() ? action->menu()->title() : action->text());
    return texts;
}

// A projector's menu, which may go with its projector before the test lets go of it.
class OwnedMenu
{
public:
    explicit OwnedMenu(QMenu *owned) : menu(owned) {}
    // The pointer turns null by itself when the menu was deleted with its projector, and deleting
    // null does nothing. So the menu is deleted once, whichever of the two goes first.
    ~OwnedMenu() { delete menu.data(); }
    OwnedMenu(const OwnedMenu &) = delete;
    OwnedMenu &operator=(const OwnedMenu &) = delete;
    void reset(QMenu *owned)
    {
        // The held menu is deleted before the new one is taken, so the argument must be a
        // different menu from the one held.
        delete menu.data();
        menu = owned;
    }
    QMenu *get() const { return menu.data(); }
    QMenu *operator->() const { return menu.data(); }

private:
    QPointer<QMenu> menu;
};

// Open() returns the frame, and the projector is a widget somewhere below it; findChild searches
// all levels. A null frame gives null, so a caller can check the result alone.
RIRProjector *projectorOf(QWidget *frame)
{
    return frame ? frame->findChild<RIRProjector *>() : nullptr;
}

// The projector's picture once it shows the red scene in its middle, for a screenshot.
void savePicture(RIRProjector *projector, const char *name)
{
    rir_display_t *display = projector->GetDisplayHandle();
    // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs on.
    ASSERT_NE(display, nullptr);
    const QPoint middle(projector->width() / 2, projector->height() / 2);
    // The drawing runs on its own time, so the picture is taken after the middle has turned red.
    // Otherwise the screenshot could show an earlier frame.
    ASSERT_TRUE(previewtest::WaitForPixel(display, middle, qRgb(255, 0, 0), 10000, 12)) << name;
    previewtest::SaveScreenshot(vex_display_get_frame(display), name);
}

// Resizes the frame so that its projector gets the given size.
bool giveProjectorSize(QWidget *frame, RIRProjector *projector, QSize size)
{
    // Whatever the frame has around the projector stays the same, so the difference the projector
    // needs is added to the frame. A projector of 480x320 that should become 1001x600 makes the
    // frame 521 wider and 280 higher. The new size reaches the projector later, hence the wait;
    // false means that it never came.
    frame->resize(frame->size() + (size - projector->size()));
    return QTest::qWaitFor([&] { return projector->size() == size; }, 5000);
}

} // namespace

TEST_F(Projectors, AWindowGoesFullScreenAndBackWithItsTitleAndMenu)
{
    QWidget *frame = projectors->Open(RIRSource(rir_scene_get_source(scene)), -1, int(ProjectorType::Scene), false);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    RIRProjector *projector = projectorOf(frame);
    ASSERT_NE(projector, nullptr);
    // The size a scene's window opens with; the way back from full screen below ends in a
    // different one.
    EXPECT_EQ(frame->size(), QSize(480, 320));
    EXPECT_EQ(frame->windowTitle(), text("SceneWindow") + QStringLiteral(" - Red scene"));
    savePicture(projector, "projector-scene-window");
    // The capture exclusion knows the projector's native window by its mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return projector->GetDisplayHandle() != nullptr; }, 5000));
    // The native window is there once the display exists, so the wait above must come before this.
    ASSERT_NE(projector->windowHandle(), nullptr);
    EXPECT_TRUE(projector->windowHandle()->property("isRIRProjectorWindow").toBool());

    OwnedMenu menu(projector->CreateContextMenu());
    // The second entry depends on the state: the fit to content in a window, "Windowed" in full
    // screen. The others keep their places, and the tests reach entries by these positions.
    EXPECT_EQ(actionTexts(menu.get()), (QStringList{text("Fullscreen"), text("ResizeProjectorWindowToContent"),
                                                    text("Basic.MainMenu.View.AlwaysOnTop"), text("Close")}));
    QMenu *monitors = menu->findChild<QMenu *>(QStringLiteral("projectorFullscreenMenu"));
    ASSERT_NE(monitors, nullptr);
    // One entry for each screen, in the order of the screens, so the first entry leads to monitor
    // 0.
    ASSERT_EQ(monitors->actions().size(), QGuiApplication::screens().size());

    // Full screen on the first screen: the title says so and the menu offers the way back.
    monitors->actions().front()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isFullScreen(); }, 5000));
    EXPECT_EQ(projector->GetMonitor(), 0);
    EXPECT_EQ(frame->windowTitle(), text("SceneProjector") + QStringLiteral(" - Red scene"));
    // A menu shows the state at the time it was made, so a new one is needed to see the
    // full-screen entries.
    menu.reset(projector->CreateContextMenu());
    EXPECT_EQ(actionTexts(menu.get()), (QStringList{text("Fullscreen"), text("Windowed"),
                                                    text("Basic.MainMenu.View.AlwaysOnTop"), text("Close")}));
    savePicture(projector, "projector-scene-full-screen");

    // A renamed scene renames the title; a removed screen of a window changes nothing.
    rir_source_set_name(rir_scene_get_source(scene), "Main");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame->windowTitle() == text("SceneProjector") + QStringLiteral(" - Main"); }, 5000));

    // Position 1 is "Windowed" here because this menu was made in full screen.
    menu->actions().at(1)->trigger();
    // The window does not return to its first 480x320: it keeps the width and takes the height of
    // a 16:9 picture, 480 * 9 / 16 = 270.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isFullScreen() && frame->size() == QSize(480, 270); }, 5000));
    EXPECT_EQ(projector->GetMonitor(), -1);
    EXPECT_EQ(frame->windowTitle(), text("SceneWindow") + QStringLiteral(" - Main"));

    // Close in the menu closes the frame.
    QPointer<QWidget> guarded(frame);
    menu.reset(projector->CreateContextMenu());
    menu->actions().last()->trigger();
    // The frame deletes itself after closing, which needs the event loop; the guarded pointer
    // turns null when it is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guarded.isNull(); }, 5000));
    EXPECT_TRUE(projectors->OpenOnes().empty());
}

// The full-screen entries name each screen as the user knows it: Xvfb's one screen, which X calls
// only "screen", reads as the first display with its size and place.
TEST_F(Projectors, TheFullScreenEntriesNameEachScreen)
{
    // Entry i belongs to screen i; the loop and the full-screen menu both count on this order.
    const QStringList entries = RIRBasicProjectors::MonitorsFormatted();
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(entries.size(), screens.size());
    for (int i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].toStdString());
        EXPECT_FALSE(entries[i].startsWith(QLatin1String("screen:")));
        const QRect geometry = screens[i]->geometry();
        const QString place = QStringLiteral(": %1x%2 @ %3,%4")
                                  .arg(geometry.width())
                                  .arg(geometry.height())
                                  .arg(geometry.x())
                                  .arg(geometry.y());
        EXPECT_TRUE(entries[i].endsWith(place));
        const QString name = screens[i]->name();
        if (name.isEmpty() || name == QLatin1String("screen")) {
            EXPECT_EQ(entries[i], text("Display") + QStringLiteral(" %1").arg(i + 1) + place);
        }
    }
    // Screens as X names them: "screen" when it tells no output names.
    const QString display = text("Display");
    // An empty name is handled like "screen", and blanks around a real name are cut off. The index
    // matters just for the nameless ones: HDMI-1 shows no number.
    const struct
    {
        const char *name;
        int index;
        QString shown;
    } cases[] = {{"screen", 0, display + QStringLiteral(" 1: 1920x1080 @ 0,0")},
                 {"", 1, display + QStringLiteral(" 2: 1920x1080 @ 0,0")},
                 {" HDMI-1 ", 0, QStringLiteral("HDMI-1: 1920x1080 @ 0,0")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RIRProjector::MonitorText(QLatin1String(c.name), c.index, QRect(0, 0, 1920, 1080), 1.0), c.shown);
    }
    // The size is given in real pixels and the place is left as it is: at a scale of 1.5, 1280x720
    // becomes 1920x1080 while the 1920,0 stays.
    EXPECT_EQ(RIRProjector::MonitorText(QStringLiteral("DP-2"), 1, QRect(1920, 0, 1280, 720), 1.5),
              QStringLiteral("DP-2: 1920x1080 @ 1920,0"));
}

TEST_F(Projectors, ResizeToContentKeepsTheSourcesAspectAndEachSidesParity)
{
    rir_source_t *wide = previewtest::CreateColor("wide", 0xff00ff00, 1920, 1080);
    QWidget *frame = projectors->Open(RIRSource(wide), -1, int(ProjectorType::Source), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    RIRProjector *projector = projectorOf(frame);
    struct Case
    {
        QSize before;
        QSize after;
    };
    // The 16:9 picture is fitted into the window, then a changed side keeps the even or odd kind
    // it had. In 1001x600 the width limits: 1001 * 9 / 16 is 563, and as 600 was even it becomes
    // 562. In 1200x601 the height limits: 601 * 16 / 9 is 1068, already even like 1200.
    for (const Case &c : {Case{{1001, 600}, {1001, 562}}, Case{{1200, 601}, {1068, 601}}}) {
        ASSERT_TRUE(giveProjectorSize(frame, projector, c.before)) << c.before.width();
        projector->ResizeToContent();
        EXPECT_TRUE(QTest::qWaitFor([&] { return projector->size() == c.after; }, 5000))
            << projector->size().width() << "x" << projector->size().height();
    }

    // A maximised window offers no fit.
    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isMaximized(); }, 5000));
    // Made after the window is maximised, since the entries are chosen when the menu is created.
    OwnedMenu menu(projector->CreateContextMenu());
    EXPECT_FALSE(actionTexts(menu.get()).contains(text("ResizeProjectorWindowToContent")));
    // The projector on this source is closed before the test gives up its own reference.
    projectors->Clear();
    rir_source_release(wide);
}

TEST_F(Projectors, AProjectorClosesWithItsSourceAndTheLastOneLetsTheSystemSleep)
{
    // The count is shared by all projectors of the process, so this also checks that the earlier
    // tests left none open.
    EXPECT_EQ(RIRProjector::SleepInhibitingProjectors(), 0);
    rir_source_t *passing = previewtest::CreateColor("passing", 0xff0000ff);
    QPointer<QWidget> sourceFrame = projectors->Open(RIRSource(passing), -1, int(ProjectorType::Source), false);
    QPointer<QWidget> previewFrame = projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false);
    ASSERT_TRUE(sourceFrame && previewFrame);
    // Each open projector counts once, whether it has a source or not.
    EXPECT_EQ(RIRProjector::SleepInhibitingProjectors(), 2);

    // The source goes: its projector closes, the other stays and keeps the system awake.
    rir_source_remove(passing);
    rir_source_release(passing);
    // The test does not close this window; it goes because its source was removed. The counts
    // before and after, 2 and 1, show that it gave back its own share and no more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sourceFrame.isNull(); }, 5000));
    EXPECT_FALSE(previewFrame.isNull());
    EXPECT_EQ(RIRProjector::SleepInhibitingProjectors(), 1);

    previewFrame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewFrame.isNull(); }, 5000));
    EXPECT_EQ(RIRProjector::SleepInhibitingProjectors(), 0);
}

TEST_F(Projectors, InStudioModeThePreviewProjectorHoldsTheCurrentSceneShowingAndLetsGoAfter)
{
    rir_source_t *blue = previewtest::CreateColor("blue", 0xffff0000);
    rir_scene_t *other = previewtest::CreateSceneWith("Blue scene", blue);
    rir_source_t *first = rir_scene_get_source(scene);
    rir_source_t *second = rir_scene_get_source(other);
    // Studio mode and the current scene are shared by the whole process. The guard resets them
    // even when a failed ASSERT leaves the test early, so the next test does not start in studio
    // mode.
    const auto restore = qScopeGuard([] {
        vex::preview::SetStudioModeActive(false);
        vex::preview::SetCurrentSceneSource(nullptr);
    });
    vex::preview::SetCurrentSceneSource(first);
    vex::preview::SetStudioModeActive(true);
    QPointer<QWidget> frame = projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false);
    ASSERT_TRUE(frame);
    // This test sets no output source, so the scene can count as showing through the projector's
    // hold alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_showing(first); }, 5000)) << "the preview scene is held";
    EXPECT_FALSE(rir_source_showing(second));

    vex::preview::SetCurrentSceneSource(second);
    // Both conditions are waited for together: for a moment between letting go and taking hold,
    // one of them may not be true yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_showing(second) && !rir_source_showing(first); }, 5000))
        << "the hold moves with the current scene";

    vex::preview::SetStudioModeActive(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rir_source_showing(second); }, 5000))
        << "studio mode off: back to the main output";
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    // The closed projector must leave no hold behind, neither on the first scene nor on the
    // second.
    EXPECT_FALSE(rir_source_showing(first));
    EXPECT_FALSE(rir_source_showing(second));
    rir_scene_release(other);
    rir_source_release(blue);
}

// The preview projector lets go of the scene it held before it takes the next one: the held scene
// hides, then the new one shows.
TEST_F(Projectors, ThePreviewProjectorLetsGoOfTheHeldSceneBeforeItHoldsTheNext)
{
    rir_source_t *blue = previewtest::CreateColor("blue", 0xffff0000);
    rir_scene_t *other = previewtest::CreateSceneWith("Blue scene", blue);
    rir_source_t *first = rir_scene_get_source(scene);
    rir_source_t *second = rir_scene_get_source(other);
    // The callbacks and the test may run on different threads, so both the adding and the reading
    // take the lock.
    struct Order
    {
        std::mutex lock;
        std::vector<std::string> events;
        void add(const char *event)
        {
            std::lock_guard<std::mutex> hold(lock);
            events.emplace_back(event);
        }
        // Returns a copy made under the lock, so the caller can compare it while further events
        // come in.
        std::vector<std::string> taken()
        {
            std::lock_guard<std::mutex> hold(lock);
            return events;
        }
    } order;
    // The lambdas capture nothing, as the signal handler takes a plain function; the record
    // reaches them through the data pointer.
    auto firstHidden = [](void *data, calldata_t *) { static_cast<Order *>(data)->add("first hidden"); };
    auto secondShown = [](void *data, calldata_t *) { static_cast<Order *>(data)->add("second shown"); };
    // Two signals are watched: the first scene's hiding and the second one's showing. The first
    // scene's own showing at the start is not recorded, so the move gives exactly two events.
    signal_handler_connect(rir_source_get_signal_handler(first), "hide", firstHidden, &order);
    signal_handler_connect(rir_source_get_signal_handler(second), "show", secondShown, &order);
    const auto restore = qScopeGuard([&] {
        signal_handler_disconnect(rir_source_get_signal_handler(first), "hide", firstHidden, &order);
        signal_handler_disconnect(rir_source_get_signal_handler(second), "show", secondShown, &order);
        vex::preview::SetStudioModeActive(false);
        vex::preview::SetCurrentSceneSource(nullptr);
    });
    vex::preview::SetCurrentSceneSource(first);
    vex::preview::SetStudioModeActive(true);
    QPointer<QWidget> frame = projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false);
    ASSERT_TRUE(frame);
    // The first scene must really be held before the switch, or there would be no hiding to
    // record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_showing(first); }, 5000));

    vex::preview::SetCurrentSceneSource(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.taken().size() == 2; }, 5000));
    EXPECT_EQ(order.taken(), (std::vector<std::string>{"first hidden", "second shown"}));
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    rir_scene_release(other);
    rir_source_release(blue);
}

// A rename or the end of the shown source reaches the projector at once when it comes on the main
// thread, and through the main thread's queue when it comes on another.
TEST_F(Projectors, ARenameOrTheSourcesEndOnTheMainThreadActsAtOnceAndFromAnotherThreadLater)
{
    QWidget *frame = projectors->Open(RIRSource(rir_scene_get_source(scene)), -1, int(ProjectorType::Scene), false);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    const QString window = text("SceneWindow") + QStringLiteral(" - ");

    rir_source_set_name(rir_scene_get_source(scene), "At once");
    EXPECT_EQ(frame->windowTitle(), window + QStringLiteral("At once")) << "no turn of the event loop needed";

    // After join() the rename is complete, yet joining runs no events. So the old title in the
    // next check shows that the change is waiting in the queue; the wait after it runs the event
    // loop and delivers it.
    std::thread([this] { rir_source_set_name(rir_scene_get_source(scene), "Later"); }).join();
    EXPECT_EQ(frame->windowTitle(), window + QStringLiteral("At once")) << "queued for the main thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->windowTitle() == window + QStringLiteral("Later"); }, 5000))
        << frame->windowTitle().toStdString();

    // The source's end on the main thread closes the window before the call returns.
    calldata_t data;
    calldata_init(&data);
    // The signal is raised by hand with the source as its argument. The scene itself lives on, as
    // the fixture still holds it and releases it in TearDown.
    calldata_set_ptr(&data, "source", rir_scene_get_source(scene));
    signal_handler_signal(rir_source_get_signal_handler(rir_scene_get_source(scene)), "destroy", &data);
    calldata_free(&data);
    // Checked with no wait in between: the window is hidden at once, while its deletion needs the
    // event loop and is waited for below.
    EXPECT_FALSE(frame->isVisible());
    QPointer<QWidget> guarded(frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guarded.isNull(); }, 5000));
}

// Without a source to draw, a projector shows the main output (here the red scene): a studio-mode
// preview with no current scene, and a source projector whose source went before it closes.
TEST_F(Projectors, AProjectorWithoutASourceShowsTheMainOutput)
{
    rir_source_t *output = rir_scene_get_source(scene);
    // The red scene becomes the main output, so red in the projector can be told from an empty
    // picture.
    rir_set_output_source(0, output);
    const auto restore = qScopeGuard([] {
        vex::preview::SetStudioModeActive(false);
        vex::preview::SetCurrentSceneSource(nullptr);
        rir_set_output_source(0, nullptr);
    });
    // Cleared before studio mode is switched on, so the preview projector finds no scene to draw
    // from the very start.
    vex::preview::SetCurrentSceneSource(nullptr);
    vex::preview::SetStudioModeActive(true);
    QPointer<QWidget> frame = projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false);
    ASSERT_TRUE(frame);
    RIRProjector *projector = projectorOf(frame);
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return projector->GetDisplayHandle() != nullptr; }, 5000));
    rir_display_t *display = projector->GetDisplayHandle();
    const QPoint middle(projector->width() / 2, projector->height() / 2);
    // A failure prints the pixel it found in hex as alpha, red, green, blue; the expected red is
    // ffff0000.
    EXPECT_TRUE(previewtest::WaitForPixel(display, middle, qRgb(255, 0, 0), 10000, 12))
        << std::hex << vex_display_get_frame(display).pixel(middle);
    // The whole screen, as the user sees it.
    previewtest::SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                "main-window-projector-preview-without-scene");
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
}

// A vertical preview projector draws the studio-mode scene as the vertical canvas shows it: the
// scene's vertical item (blue), not its horizontal one (red).
TEST_F(Projectors, AVerticalPreviewProjectorDrawsTheStudioSceneAsTheVerticalCanvasShowsIt)
{
    rir_source_t *blue = previewtest::CreateColor("vertical blue", 0xffff0000);
    // The scene now has two items: the fixture's red one for the horizontal canvas and this blue
    // one for the vertical.
    ASSERT_NE(vex_vertical_scene_add(scene, blue, nullptr, nullptr), nullptr);
    rir_video_info ovi{};
    ASSERT_TRUE(rir_get_video_info(&ovi));
    // The remaining video settings are kept from the running ones; only the sizes change. Base and
    // output are equal, so the upright 180x320 view is not scaled.
    ovi.base_width = ovi.output_width = 180;
    ovi.base_height = ovi.output_height = 320;
    ASSERT_NE(vex_vertical_view_add(&ovi), nullptr);
    const auto restore = qScopeGuard([blue] {
        vex::preview::SetStudioModeActive(false);
        vex::preview::SetCurrentSceneSource(nullptr);
        vex_vertical_view_remove();
        rir_source_release(blue);
    });
    vex::preview::SetCurrentSceneSource(rir_scene_get_source(scene));
    vex::preview::SetStudioModeActive(true);
    // The last argument makes it a projector of the vertical canvas; the view added above has to
    // exist by then.
    QPointer<QWidget> frame = projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), true);
    ASSERT_TRUE(frame);
    RIRProjector *projector = projectorOf(frame);
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return projector->GetDisplayHandle() != nullptr; }, 5000));
    rir_display_t *display = projector->GetDisplayHandle();
    // The upper part of the fitted canvas, where the vertical item lies.
    const QPoint upper(projector->width() / 2, projector->height() / 4);
    // The place tells the two items apart: blue means the vertical item was drawn, red would mean
    // the horizontal one. It lies at half the width because an upright canvas in a wide window
    // leaves the sides empty.
    EXPECT_TRUE(previewtest::WaitForPixel(display, upper, qRgb(0, 0, 255), 10000, 12))
        << std::hex << vex_display_get_frame(display).pixel(upper);
    previewtest::SaveScreenshot(vex_display_get_frame(display), "main-window-projector-vertical-preview");
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
}

// The menu's choice is written into the saved record; a reopened projector still takes the global
// setting (off here), not the record's values.
TEST_F(Projectors, TheStayOnTopChosenInTheMenuIsSavedButNotAppliedAtReopening)
{
    QWidget *frame = projectors->Open(RIRSource(rir_scene_get_source(scene)), -1, int(ProjectorType::Scene), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    RIRProjector *projector = projectorOf(frame);
    OwnedMenu menu(projector->CreateContextMenu());
    // Position 2 is the stay-on-top entry, after the full-screen menu and the fit to content. It
    // starts unchecked, as the global setting is off.
    QAction *onTop = menu->actions().at(2);
    ASSERT_TRUE(onTop->isCheckable());
    EXPECT_FALSE(onTop->isChecked());
    onTop->trigger();
    EXPECT_TRUE(projector->IsAlwaysOnTop());
    // The choice is kept as two values: the state itself and the mark that the user chose it in
    // this projector.
    EXPECT_TRUE(projector->IsAlwaysOnTopOverridden());

    const std::vector<SavedProjectorInfo> records = projectors->Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front().alwaysOnTop);
    EXPECT_TRUE(records.front().alwaysOnTopOverridden);

    rir_data_array_t *saved = projectors->Save();
    // The old frame and projector must not be used from here on. The menu may go with them, which
    // its wrapper allows for.
    projectors->Clear();
    projectors->LoadSaved(saved);
    rir_data_array_release(saved);
    ASSERT_EQ(projectors->Saved().size(), 1u);
    EXPECT_TRUE(projectors->Saved().front().alwaysOnTopOverridden) << "the record is read whole";
    projectors->OpenSaved();
    const std::vector<RIRProjector *> reopened = projectors->OpenOnes();
    ASSERT_EQ(reopened.size(), 1u);
    // The record just read says true, yet the new projector starts without the mark: reopening
    // follows the global setting.
    EXPECT_FALSE(reopened.front()->IsAlwaysOnTopOverridden());
    QWidget *again = reopened.front()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
    // The flag is expected to be off, which is also how a window looks before the setting is
    // applied, so the check has to wait for the mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->property("isAlwaysOnTopFirstSetted").toBool(); }, 5000));
    QTest::qWait(50);
    EXPECT_FALSE(again->windowFlags() & Qt::WindowStaysOnTopHint);
}
