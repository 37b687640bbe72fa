// The product window's source tools with librir running the fixture
// collection: region sources from the region tool (named, placed, showing their
// part of the screen), a timer source's context-menu entries, and the
// interaction windows of real browser sources.
#include "product-window-fixture.h"

#include <SourceTree.h>
#include <VEXAddSourceItem.h>
#include <VEXAddSourceView.h>
#include <VEXBasicProperties.h>
#include <VEXRegionCapture.h>
#include <RIRBasicSourceSelect.h>
#include <VEXDialogButtonBox.h>
#include <own-source-toolbars.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using vex::test::openBundleModule;
using vex::test::writeFile;

// Drives the product's main window through its source tools and checks both what the user sees and
// what ends up in the scene. The helpers read the current scene's item names and a source's stored
// rectangle straight from librir, so a test compares the window's action with the saved result.
// Region tests replace the external tool by a small shell script whose printed line becomes the
// answer; the timer test registers its own source type, and the interaction test loads a local
// page in real browser sources. Much of the work finishes on the event loop, so results are
// usually polled with a time limit rather than read at once.
class ProductSourceTools : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base class's one of the same name, so googletest runs
        // only this version and the base set-up has to be called by hand, before the modules are
        // opened.
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(openBundleModule("rir-capture"));
        ASSERT_TRUE(openBundleModule("rir-browser"));
    }

    void TearDown() override
    {
        // The tool path is static and would outlive the test, still naming a script in a temporary
        // directory that is deleted when the test body ends.
        VEXRegionCapture::setToolPath(QString());
        // A failed ASSERT can leave a test with its properties window still open, so it is closed
        // here before the base class takes the main window down.
        if (basic && basic->GetPropertiesWindow())
            basic->GetPropertiesWindow()->close();
        ProductWindowFixture::TearDown();
    }

    // Callers use the result as a borrowed pointer: none of them releases it, and each asks again
    // instead of keeping it across scene changes.
    rir_scene_t *currentScene() { return rir_scene_from_source(basic->GetCurrentSceneSource().Get()); }

    // The names of the current scene's items, in order.
    std::vector<std::string> itemNames()
    {
        std::vector<std::string> names;
        // The callback has no captures because librir takes a plain C function pointer; the vector
        // travels through the untyped parameter instead.
        rir_scene_enum_items(
            currentScene(),
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                static_cast<std::vector<std::string> *>(param)->emplace_back(
                    rir_source_get_name(rir_sceneitem_get_source(item)));
                // Returning true continues the enumeration; false would end it after the first
                // item and make every count wrong.
                return true;
            },
            &names);
        return names;
    }

    // The region_select object a source was given.
    QRect storedRegion(const char *name)
    {
        RIRSourceAutoRelease source = rir_get_source_by_name(name);
        if (!source)
            return {};
        RIRDataAutoRelease settings = rir_source_get_settings(source);
        RIRDataAutoRelease region = rir_data_get_obj(settings, "region_select");
        return QRect(int(rir_data_get_int(region, "left")), int(rir_data_get_int(region, "top")),
                     int(rir_data_get_int(region, "width")), int(rir_data_get_int(region, "height")));
    }

    // Closes the new source's properties window; nothing was edited in it, so it asks
    // nothing (a question is answered "Cancel" and counted).
    void closeProperties()
    {
        int asked = 0;
        // The hook arms an answer each time an alert view is about to run, so an unexpected
        // question is dismissed and counted instead of blocking the test in a modal loop.
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); }, &asked);
        });
        if (QWidget *window = basic->GetPropertiesWindow())
            window->close();
        // The hook refers to the local counter, so it must be cleared before this function
        // returns.
        VEXAlertView::setRunHook({});
        EXPECT_EQ(asked, 0) << "the region counted as an unsaved edit";
        // The window may go away only after close() has returned, so the pointer is polled until
        // the main window has dropped it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
    }
};

TEST_F(ProductSourceTools, RegionSourcesAreNamedPlacedAndShowTheirRegion)
{
    // The display name is the base of the names expected below, so it is pinned first; a different
    // text would otherwise show up as confusing naming failures.
    const QString type = QString::fromUtf8(rir_source_get_display_name("vexil_region_source"));
    ASSERT_EQ(type, QStringLiteral("Region Capture"));
    struct Case
    {
        QRect region;
        const char *name; // nullptr: nothing is added
        QRect stored;
    };
    // The order matters, as each accepted region takes the next free name: plain, then 2, then 3.
    // QRect built from two points includes both corners, so (5,7) to (5,7) is 5 - 5 + 1 = 1 pixel
    // wide and high and is accepted. From x 50 to x 10 the width is 10 - 50 + 1 = -39, and from y
    // 50 to y 10 the height is also -39, so both are refused, as is the empty default.
    const Case cases[] = {
        {QRect(10, 20, 64, 48), "Region Capture", QRect(10, 20, 64, 48)},
        {QRect(0, 0, 32, 16), "Region Capture 2", QRect(0, 0, 32, 16)},
        {QRect(QPoint(5, 7), QPoint(5, 7)), "Region Capture 3", QRect(5, 7, 1, 1)},
        {QRect(QPoint(50, 5), QPoint(10, 20)), nullptr, {}},
        {QRect(QPoint(5, 50), QPoint(20, 10)), nullptr, {}},
        {QRect(), nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "invalid region");
        // Sources from earlier cases stay in the scene, so each case compares with the count just
        // before it rather than with a fixed number.
        const size_t before = itemNames().size();
        basic->AddSelectRegionSource("vexil_region_source", c.region);
        if (!c.name) {
            EXPECT_EQ(itemNames().size(), before);
            EXPECT_EQ(basic->GetPropertiesWindow(), nullptr);
            continue;
        }
        const auto names = itemNames();
        ASSERT_EQ(names.size(), before + 1);
        EXPECT_EQ(names.back(), c.name);
        EXPECT_EQ(storedRegion(c.name), c.stored);
        // The new source's properties window opens as for an added source.
        ASSERT_NE(basic->GetPropertiesWindow(), nullptr);
        // This reference ends with the loop pass. One kept longer would hold the source after the
        // scene is cleared.
        RIRSourceAutoRelease source = rir_get_source_by_name(c.name);
        // The source shows that rectangle of the screen.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return rir_source_get_width(source) == uint32_t(c.stored.width()) &&
                       rir_source_get_height(source) == uint32_t(c.stored.height());
            },
            10000))
            << rir_source_get_width(source) << "x" << rir_source_get_height(source);
        // Only the first case is 64 wide, so one picture is taken instead of one for each region.
        if (c.stored.width() == 64)
            screenshot("region_source_properties");
        closeProperties();
        EXPECT_EQ(storedRegion(c.name), c.stored) << "closing the window keeps the region";
    }
    // Adding them left no reference to the scene behind: cleared, it goes.
    const RIRWeakSource scene = RIRGetWeakRef(basic->GetCurrentSceneSource().Get());
    basic->ClearSceneData();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !RIRGetStrongRef(scene); }, 5000));
}

TEST_F(ProductSourceTools, TheRegionToolsAnswerBecomesASource)
{
    QTemporaryDir tools;
    // Despite its ending the file is a shell script; its first line and the execute permission set
    // below are what make it runnable.
    const QString tool = tools.filePath(QStringLiteral("region-capture.exe"));
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The tool gets the graphics device's texture limit for both sides.
    script.write("#!/bin/sh\necho \"$1 $2\" > \"$(dirname \"$0\")/arguments\"\necho '30|40|80|60'\n");
    // Closing writes out the buffered text and ends write access, both needed before the script
    // can be started.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    VEXRegionCapture::setToolPath(tool);

    basic->OpenRegionCapture();
    ASSERT_NE(basic->regionCapture(), nullptr);
    // QPointer turns null when the object is deleted, so the test can watch the selection end
    // without touching a dangling pointer.
    QPointer<VEXRegionCapture> first = basic->regionCapture();
    basic->OpenRegionCapture();
    EXPECT_EQ(basic->regionCapture(), first.data()) << "one selection at a time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 10000)) << "the tool's object goes once it answered";
    // The answer reads left, top, width, height: 30|40|80|60 is a rectangle at (30,40) that is 80
    // wide and 60 high, not one whose far corner is (80,60).
    EXPECT_EQ(storedRegion("Region Capture"), QRect(30, 40, 80, 60));
    // The script writes its two arguments next to itself, so they are found in the same temporary
    // directory. The trim below removes the newline added by echo.
    QFile arguments(tools.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    const QByteArray limit = QByteArray::number(vex_texture_get_max_size());
    EXPECT_EQ(arguments.readAll().trimmed(), "--max-width=" + limit + " --max-height=" + limit);

    // While a properties window is open the tool does not start.
    ASSERT_NE(basic->GetPropertiesWindow(), nullptr);
    basic->OpenRegionCapture();
    EXPECT_EQ(basic->regionCapture(), nullptr);
    // The open window would block the next start as well, so it has to go before the unusable
    // answer is tried.
    closeProperties();

    // A tool that answers nothing usable adds nothing.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\necho cancelled\n");
    script.close();
    const size_t before = itemNames().size();
    basic->OpenRegionCapture();
    QPointer<VEXRegionCapture> second = basic->regionCapture();
    ASSERT_FALSE(second.isNull());
    // The object's deletion marks the end of the run. Only then does an unchanged item count prove
    // that the answer was dropped rather than still on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 10000));
    EXPECT_EQ(itemNames().size(), before);
    EXPECT_EQ(basic->GetPropertiesWindow(), nullptr);
}

TEST_F(ProductSourceTools, AddingARegionSourceNamesItAndItsPropertiesPickTheRegion)
{
    QTemporaryDir tools;
    const QString tool = tools.filePath(QStringLiteral("region-capture.exe"));
    // Rewrites the script at the same path, so the tool's next run gives the new answer without
    // setting the path again.
    const auto answer = [&tool](const QByteArray &region) {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\necho '" + region + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    answer("30|40|80|60");
    VEXRegionCapture::setToolPath(tool);

    // The add-source view's Region Capture entry goes through the name dialog like any other kind.
    int chosen = 0, named = 0;
    vex::test::answerNextModal<VEXAddSourceView>(
        [&](VEXAddSourceView *view) {
            VEXAddSourceItem *region = nullptr;
            // The entry is found by its source type id, which does not depend on its position or
            // its translated label.
            for (auto *item : view->findChildren<VEXAddSourceItem *>())
                if (item->itemId() == QLatin1String("vexil_region_source"))
                    region = item;
            ASSERT_NE(region, nullptr);
            QTest::mouseClick(region, Qt::LeftButton);
            QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
        },
        &chosen);
    vex::test::answerNextModal<RIRBasicSourceSelect>(
        [](RIRBasicSourceSelect *select) {
            select->sourceName->setText(QStringLiteral("Picked Region"));
            select->buttonBox->button(QDialogButtonBox::Ok)->click();
        },
        &named);
    // This returns only after both dialogs have been answered, so the counters and the new item
    // can be checked without waiting.
    basic->findChild<QAction *>(QStringLiteral("actionAddSource"))->trigger();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(named, 1);
    EXPECT_EQ(basic->regionCapture(), nullptr) << "the main window's region tool does not run";
    ASSERT_FALSE(itemNames().empty());
    EXPECT_EQ(itemNames().back(), "Picked Region");

    // Its properties window opens; its region button runs the tool and keeps its answer.
    auto *window = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
    ASSERT_NE(window, nullptr) << "the new source's properties open";
    QPushButton *pick = nullptr;
    // The button may be created after the window opens, so the search repeats and leaves the found
    // button in the outer variable for the click.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (pick = window->findChild<QPushButton *>("selectRegionBtn")) != nullptr; }, 5000));
    QTest::mouseClick(pick, Qt::LeftButton);
    // The source already holds the picked region before OK is pressed; the check after OK shows
    // that accepting the dialog does not undo it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedRegion("Picked Region") == QRect(30, 40, 80, 60); }, 10000))
        << "the region the tool answered is not the source's";
    screenshot("region_source_added_properties");
    QTest::mouseClick(window->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
    EXPECT_EQ(storedRegion("Picked Region"), QRect(30, 40, 80, 60)) << "OK kept the region";
    // The closed window's own context-bar update runs before the bar is looked at.
    QCoreApplication::processEvents();

    // Selected, the source's context bar offers a new region.
    rir_sceneitem_t *item = rir_scene_find_source(currentScene(), "Picked Region");
    ASSERT_NE(item, nullptr);
    basic->Ui()->contextContainer->show();
    // The context bar is built for the selected item, so selection comes before the update.
    rir_sceneitem_select(item, true);
    basic->UpdateContextBar(true);
    RegionCaptureToolbar *toolbar = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (toolbar = basic->Ui()->emptySpace->findChild<RegionCaptureToolbar *>()) != nullptr; }, 5000));
    ASSERT_NE(toolbar->SelectButton(), nullptr);
    EXPECT_FALSE(toolbar->SelectButton()->text().isEmpty());
    screenshot("region_source_context_bar");
    // The second answer differs from the first in all four numbers, so a region left over from the
    // properties window cannot pass for the toolbar's result.
    answer("5|6|100|50");
    const size_t items = itemNames().size();
    QTest::mouseClick(toolbar->SelectButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedRegion("Picked Region") == QRect(5, 6, 100, 50); }, 10000));
    EXPECT_EQ(itemNames().size(), items) << "the toolbar changes the source; it adds none";
    EXPECT_EQ(basic->GetPropertiesWindow(), nullptr);
}

// A timer-like source type: answers its kind and entry states, records the commands it gets.
struct TimerFixture
{
    // The first pair sets the kind that is reported, the state flags whether each entry is
    // enabled, and the highlight flags whether it is checked.
    bool timer = false, stopwatch = false;
    bool startState = false, cancelState = false, startHighlight = false, cancelHighlight = false;
    std::vector<std::string> commands;
};
// The source callbacks are lambdas without captures, so they can reach the test's values only
// through a global. All sources of this type share it.
TimerFixture g_timer;

void registerTimerFixture()
{
    // The type stays registered for the life of the process, so a repeated run of the test must
    // not register it again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    rir_source_info info{};
    info.id = "vex_timer_fixture";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Timer fixture"; };
    // The source pointer itself serves as the instance data, so nothing is allocated and destroy
    // has nothing to free.
    info.create = [](rir_data_t *, rir_source_t *source) -> void * { return source; };
    info.destroy = [](void *) {};
    info.get_width = [](void *) { return 0u; };
    info.get_height = [](void *) { return 0u; };
    vex_source_info ext{};
    // Answers are written into the same data object that carried the request. A method not listed
    // here leaves it unchanged.
    ext.get_private_data = [](void *, rir_data_t *params) {
        const std::string method = rir_data_get_string(params, "method");
        if (method == "get_timer_type") {
            rir_data_set_bool(params, "is_timer", g_timer.timer);
            rir_data_set_bool(params, "is_stopwatch", g_timer.stopwatch);
        } else if (method == "get_timer_state") {
            rir_data_set_string(params, "start_text", g_timer.stopwatch ? "Go" : "Start now");
            rir_data_set_string(params, "cancel_text", "Reset");
            rir_data_set_bool(params, "start_state", g_timer.startState);
            rir_data_set_bool(params, "cancel_state", g_timer.cancelState);
            rir_data_set_bool(params, "start_highlight", g_timer.startHighlight);
            rir_data_set_bool(params, "cancel_highlight", g_timer.cancelHighlight);
        }
    };
    ext.set_private_data = [](void *, rir_data_t *params) {
        // Only the method name is kept, in order of arrival, so the test can compare whole command
        // sequences.
        g_timer.commands.emplace_back(rir_data_get_string(params, "method"));
    };
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

TEST_F(ProductSourceTools, ATimerSourceAddsItsStartAndCancelEntries)
{
    registerTimerFixture();
    RIRSourceAutoRelease source = rir_source_create("vex_timer_fixture", "countdown", nullptr, nullptr);
    ASSERT_NE(source.Get(), nullptr);
    struct Case
    {
        bool timer, stopwatch, startState, cancelState, startHighlight, cancelHighlight;
        const char *title; // nullptr: no submenu
    };
    // The last case turns on all states and highlights but neither kind, which shows that the kind
    // alone decides whether a submenu appears.
    const Case cases[] = {
        {true, false, true, false, false, false, "Basic.MainMenu.Edit.Timer"},
        {false, true, false, true, false, true, "Basic.MainMenu.Edit.Stopwatch"},
        {true, false, true, true, true, false, "Basic.MainMenu.Edit.Timer"},
        {false, false, true, true, true, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title ? c.title : "neither");
        // The fixture is replaced before the menu is built, because the menu takes its texts and
        // states from it. The empty list at the end also drops the previous case's commands.
        g_timer =
            TimerFixture{c.timer, c.stopwatch, c.startState, c.cancelState, c.startHighlight, c.cancelHighlight, {}};
        QMenu menu;
        // An entry already in the menu shows that the submenu is appended: two actions with the
        // submenu last, or still one when there is none.
        menu.addAction(QStringLiteral("Rename"));
        basic->CreateTimerSourcePopupMenu(&menu, source);
        if (!c.title) {
            EXPECT_EQ(menu.actions().size(), 1);
            continue;
        }
        ASSERT_EQ(menu.actions().size(), 2);
        QMenu *sub = menu.actions().last()->menu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->title(), QTStr(c.title));
        ASSERT_EQ(sub->actions().size(), 2);
        QAction *start = sub->actions().at(0);
        QAction *cancel = sub->actions().at(1);
        EXPECT_EQ(start->text(), QString::fromLatin1(c.stopwatch ? "Go" : "Start now"));
        EXPECT_EQ(cancel->text(), QStringLiteral("Reset"));
        EXPECT_EQ(start->isEnabled(), c.startState);
        EXPECT_EQ(cancel->isEnabled(), c.cancelState);
        EXPECT_TRUE(start->isCheckable());
        EXPECT_TRUE(cancel->isCheckable());
        EXPECT_EQ(start->isChecked(), c.startHighlight);
        EXPECT_EQ(cancel->isChecked(), c.cancelHighlight);
        // Triggering a checkable action flips its check mark, so this comes after the checks
        // above. In the stopwatch case start is disabled and cancel enabled, so the one command
        // expected is cancel_clicked.
        if (start->isEnabled())
            start->trigger();
        if (cancel->isEnabled())
            cancel->trigger();
        std::vector<std::string> expected;
        if (c.startState)
            expected.emplace_back("start_clicked");
        if (c.cancelState)
            expected.emplace_back("cancel_clicked");
        EXPECT_EQ(g_timer.commands, expected);
    }
    // Nothing is sent once the source is gone.
    g_timer = TimerFixture{true, false, true, true, false, false, {}};
    QMenu menu;
    {
        RIRSourceAutoRelease shortLived = rir_source_create("vex_timer_fixture", "short", nullptr, nullptr);
        basic->CreateTimerSourcePopupMenu(&menu, shortLived);
    }
    // Releasing the last reference only queues the destruction; waiting for the queue ensures that
    // the source is really gone before its entry is used.
    rir_wait_for_destroy_queue();
    ASSERT_EQ(menu.actions().size(), 1);
    // The start state was true when the menu was built, so the entry is enabled and does fire. The
    // empty command list therefore comes from the missing source, not from a dead action.
    menu.actions().first()->menu()->actions().first()->trigger();
    EXPECT_TRUE(g_timer.commands.empty());
}

// Interaction windows of real browser sources: the current item's, another
// source's, hiding all and hiding with a removed item.
TEST_F(ProductSourceTools, InteractionWindowsFollowTheirSourcesAndKeepTheirSize)
{
    // The size has to be in the configuration before the interaction data is initialised; the
    // first window is later expected to open at exactly 420 by 260.
    config_set_int(global, "InteractionWindow", "cx", 420);
    config_set_int(global, "InteractionWindow", "cy", 260);
    basic->InitInteractData(frame->winId(), QFont(QStringLiteral("DejaVu Sans")));

    writeFile(folder.filePath("page.html"), "<html><body style='background:#208040'></body></html>");
    auto makeBrowser = [&](const char *name) {
        RIRDataAutoRelease settings = rir_data_create();
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_string(settings, "local_file", folder.filePath("page.html").toUtf8().constData());
        rir_data_set_int(settings, "width", 160);
        rir_data_set_int(settings, "height", 90);
        RIRSourceAutoRelease source = rir_source_create("browser_source", name, settings, nullptr);
        // The local reference ends on return and the scene item keeps the source alive. The
        // returned item is borrowed and must not be used after its removal.
        return rir_scene_add(currentScene(), source);
    };
    rir_sceneitem_t *first = makeBrowser("page one");
    rir_sceneitem_t *second = makeBrowser("page two");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto window = [](const char *name) -> QWidget * {
        // The windows are top-level widgets, so they are searched for across the application; the
        // title tells two sources' windows apart. The result is null while no such window exists.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("browserInteraction") &&
                w->windowTitle() == QStringLiteral("Interact: %1").arg(QLatin1String(name)))
                return w;
        return nullptr;
    };
    auto shown = [&](const char *name) {
        QWidget *w = window(name);
        return w && w->isVisible();
    };

    // The source bar's button opens the current item's window and remembers the item.
    auto *tree = basic->Ui()->sources;
    // Selecting works by looking up the item's row and does nothing when there is none, so the
    // tree must first have caught up with the scene.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount() >= 3; }, 5000));
    auto select = [&](rir_sceneitem_t *item) {
        auto *model = qobject_cast<SourceTreeModel *>(tree->model());
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->Get(row).Get() == item)
                tree->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
    };
    select(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetCurrentSceneItem() == first; }, 5000));
    // An empty source stands for the current item, which is why the selection is awaited first.
    // Only this form makes the window remember an item.
    basic->OnSourceInteractButtonClick(RIRSource());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("page one"); }, 30000));
    EXPECT_EQ(window("page one")->size(), QSize(420, 260)) << "the stored size";
    EXPECT_EQ(basic->interactionItem(), first);
    screenshot("interaction_window");

    // Another source's window: the first one hides, the remembered item is forgotten.
    basic->OnSourceInteractButtonClick(RIRSource(rir_sceneitem_get_source(second)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("page two") && !shown("page one"); }, 30000));
    EXPECT_EQ(basic->interactionItem(), nullptr);
    EXPECT_TRUE(basic->CheckHideInteraction(first)) << "nothing remembered";
    // A wrongly requested hide could still be waiting in the event queue. Three rounds let it take
    // effect, as a check made at once would pass too early.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(shown("page two")) << "removing a forgotten item hides nothing";

    // Hiding all but one, then all.
    basic->ShowInteractionUI(rir_sceneitem_get_source(first), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("page one"); }, 30000));
    // The argument is the source to spare, so page two goes and page one stays; null spares none.
    basic->HideAllInteraction(rir_sceneitem_get_source(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("page one") && !shown("page two"); }, 30000));
    basic->HideAllInteraction(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("page one") && !shown("page two"); }, 30000));

    // The remembered item's removal hides its window; another item's does not.
    select(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetCurrentSceneItem() == first; }, 5000));
    basic->OnSourceInteractButtonClick(RIRSource());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("page one"); }, 30000));
    // While an item is remembered, asking about another item or null returns false and leaves the
    // memory alone. Only the matching item hides the window and clears it.
    EXPECT_FALSE(basic->CheckHideInteraction(second));
    EXPECT_FALSE(basic->CheckHideInteraction(nullptr));
    EXPECT_EQ(basic->interactionItem(), first);
    EXPECT_TRUE(basic->CheckHideInteraction(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("page one"); }, 30000));
    EXPECT_EQ(basic->interactionItem(), nullptr);

    // Other sources take no interaction command.
    basic->ShowInteractionUI(RIRSourceAutoRelease(basic->GetCurrentScene()), true);

    // A resized window's size goes back to the global configuration.
    basic->ShowInteractionUI(rir_sceneitem_get_source(second), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("page two"); }, 30000));
    window("page two")->resize(500, 320);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Saving is repeated in each poll because the new size may reach the window late; a
            // single early save could store the old size.
            basic->SaveInteractData();
            return config_get_int(global, "InteractionWindow", "cx") == 500 &&
                   config_get_int(global, "InteractionWindow", "cy") == 320;
        },
        10000));
    basic->HideAllInteraction(nullptr);

    // Removing the item whose window is open closes the window and forgets the item.
    select(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetCurrentSceneItem() == first; }, 5000));
    basic->OnSourceInteractButtonClick(RIRSource());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("page one"); }, 30000));
    ASSERT_EQ(basic->interactionItem(), first);
    // Nothing here calls the hide check, so the main window has to notice the removal by itself.
    // From here on the item pointer must not be used.
    rir_sceneitem_remove(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return basic->interactionItem() == nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("page one"); }, 30000));
    rir_sceneitem_remove(second);
}

} // namespace
