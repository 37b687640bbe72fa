// The product main window opens a source's properties as a user does: a double
// click on its row in the source list or the Properties entry of the source
// toolbar brings up the product's properties dialog for that source; only one
// is open at a time, an open one with changes asks before another takes its
// place, and quitting the main window cancels the open dialog, so that the
// settings the source had at opening come back. The filters window lists a
// source's filters in the product's rows and edits them in the product's form.
#include "vex-test-x11.h"
#include <vex-studio-screenshot.h>
#include <VEXBasic.h>
#include <FocusList.h>
#include <RIRBasicFilters.h>
#include <VEXBasicProperties.h>
#include <VEXFiltersItemView.h>
#include <VEXVstFilterView.h>
#include <QFile>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <SourceTree.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXPropertiesView.h>
#include <properties-view.hpp>

#include <vex-modal-answer.h>
#include <vex-test-files.h>
#include <vex-ui-modal.h>

#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>
#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cstdlib>
#include <cstring>

namespace {
// Gives a null string when GetAppConfigPath reports zero or less, so a path that cannot be built
// shows up in the file calls that use it.
QString userPath(const char *relative)
{
    char path[1024];
    return GetAppConfigPath(path, sizeof(path), relative) > 0 ? QString::fromUtf8(path) : QString();
}

// The tests lean on these values: "Back" is the only item of the scene, so the source list has one
// row, and its width of 320 is the opening value that cancel, discard and undo must bring back.
// The resolution is the same 320 by 180 as in the profile that SetUp writes.
const QByteArray kCollection = R"({"name": "Fixture", "current_scene": "Main", "current_program_scene": "Main",
  "scene_order": [{"name": "Main"}], "resolution": {"x": 320, "y": 180}, "version": 2,
  "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1, "items": [
      {"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 320, "height": 180}}]})";

// Reads the width from the source itself and not from the dialog, so a check on it tells whether
// an edit or its reversal got through. The settings reference is released when the function
// returns.
int64_t widthOf(rir_source_t *source)
{
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    return rir_data_get_int(settings, "width");
}

// Runs the library once for the whole suite and gives each test its own config, files and main
// window. SetUp only prepares the files on disk; a test calls openWindow itself when it is ready,
// which lets it set styles or environment variables first. TearDown then takes the window down
// before the config it reads from.
class SourceProperties : public ::testing::Test
{
protected:
    static void openModule(const std::string &name)
    {
        // A plug-in is a folder in the bundle: for "rir-filters" the library is
        // plugins/rir-filters.plugin/Contents/MacOS/rir-filters.so and its data lies beside it in
        // Contents/Resources.
        const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
        rir_module_t *module = nullptr;
        ASSERT_EQ(
            rir_open_module(&module, (contents + "/MacOS/" + name + ".so").c_str(), (contents + "/Resources").c_str()),
            MODULE_SUCCESS);
        ASSERT_TRUE(rir_init_module(module));
    }

    static void SetUpTestSuite()
    {
        // The library has to run before a module can be opened in it, and the modules have to be
        // in before a test loads the collection, which names a source type, or creates a filter by
        // its id.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        openModule("rir-image-source");
        openModule("rir-filters");
        openModule("rir-audio-filters");
    }
    // Runs after the last test's TearDown, so no main window is left when the library stops.
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // Clears the collections and profiles an earlier test or run may have saved. It must come
        // before the two files are written below, as both lie in this folder.
        QDir(userPath("VexilRazeStudio/basic")).removeRecursively();
        // This file lies outside the folder removed above and may hold values from an earlier run,
        // so the keys that matter are set again each time.
        ASSERT_EQ(config_open(&global, userPath("VexilRazeStudio/global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        // The display name and the file name are separate keys: "fixture" is the base name of the
        // fixture.json written below, and ProfileDir is likewise the folder that gets basic.ini.
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        // Only the pointer is handed over here; the fixture still closes the config, and TearDown
        // withdraws the pointer first.
        SetGlobalConfig(global);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        vex::test::writeFile(collectionPath, kCollection);
        vex::test::writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                             "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                             "FPSType=1\nFPSInt=30\n");
    }

    void TearDown() override
    {
        // The quitting test has already started the window's own close; in the others the scene
        // data is still loaded and is cleared here while the window exists.
        if (basic && !basic->CloseStarted())
            basic->ClearSceneData();
        // A test that failed before it made the window leaves a null pointer here, which delete
        // accepts.
        delete basic;
        basic = nullptr;
        // These flags are set through free functions and outlive the window, so an exit begun in
        // one test would still seem under way in the next.
        vex_set_app_exiting(false);
        vex_set_rir_exiting(false);
        vex_set_main_window_closing(false);
        // Dialogs and other objects waiting for deleteLater are destroyed now, while the config is
        // still open; left pending, they would go during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global pointer is cleared before the config is closed, so that nobody can reach a
        // closed config through it.
        SetGlobalConfig(nullptr);
        config_close(global);
        global = nullptr;
    }

    // The main window stands alone here (the sources find it among the top-level
    // windows, as they find the application's main window in the program).
    void openWindow()
    {
        // The steps build on each other: the profile is read before audio and video are reset from
        // it, and the collection loads once both run. A failing ASSERT returns from this function
        // only, and the pointer is then already set for TearDown to delete.
        basic = new VEXBasic(nullptr);
        ASSERT_TRUE(basic->InitBasicConfig());
        ASSERT_TRUE(basic->ResetAudio());
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        basic->InitRIRCallbacks();
        basic->InitHotkeys();
        ASSERT_TRUE(basic->InitService());
        basic->CreateHotkeys();
        basic->InitSceneCollections();
        basic->Load(collectionPath.toUtf8().constData());
        basic->DeferSaveEnd();
        basic->InitPrimitives();
        basic->ConnectPreviewDisplay();
        basic->on_resetDocks_triggered(true);
        basic->resize(1100, 760);
        basic->show();
        // The tests send mouse events to places inside the window, so they start only when it is
        // on the screen and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(basic));
    }

    QWidget *sourceRow(int row)
    {
        // The widget the list shows for that row, counted from 0 at the top. It is null when the
        // row does not exist or has no widget, so callers check it before clicking.
        SourceTree *list = basic->Ui()->sources;
        return list->indexWidget(list->model()->index(row, 0));
    }

    void selectRow(int row)
    {
        SourceTree *list = basic->Ui()->sources;
        // visualRect is in the coordinates of the viewport, so the click goes to the viewport and
        // not to the list, whose frame would shift it.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    // Counts the questions answered; static, as an answer may outlive its test.
    static int asked;

    // The dialog the main window holds, once it is shown.
    VEXBasicProperties *shownDialog()
    {
        VEXBasicProperties *dialog = nullptr;
        // The held window is asked for again on every round, so a dialog that replaces another
        // during the wait is the one returned. A null window or one of another class simply keeps
        // the wait going.
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
                return dialog && dialog->isVisible();
            },
            5000);
        // Null after a timeout, which callers turn into a failure with their own message.
        return shown && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

    // Types a new width into the dialog's form as the keyboard does.
    static void typeWidth(VEXBasicProperties *dialog, const char *text)
    {
        VEXPropertiesView *form = dialog->view();
        // The form may build its controls after the dialog is shown, so the binding is awaited
        // before its widget is taken.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->findBinding("width") != nullptr; }, 5000));
        auto *spin = qobject_cast<QSpinBox *>(form->findBinding("width")->boundWidget());
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        // With the old number selected the digits replace it; without this, typing 200 would add
        // to the 320 already there.
        spin->selectAll();
        QTest::keyClicks(spin, QString::fromLatin1(text));
    }

    void screenshot(QWidget *window, const char *name) { vex::test::saveScreenshot(window, QLatin1String(name)); }

    config_t *global = nullptr;
    QString collectionPath;
    VEXBasic *basic = nullptr;
};
int SourceProperties::asked = 0;

} // namespace

TEST_F(SourceProperties, ADoubleClickOrTheToolbarOpensTheProductDialogAndQuittingCancelsIt)
{
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);
    ASSERT_EQ(basic->Ui()->sources->model()->rowCount(), 1);

    // A double click on the row opens the product's dialog for its source.
    QWidget *row = sourceRow(0);
    ASSERT_NE(row, nullptr);
    QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    QPointer<VEXBasicProperties> first = shownDialog();
    ASSERT_FALSE(first.isNull()) << "no properties dialog after a double click";
    // Compares the source objects themselves, so a dialog opened for another source of the same
    // kind would fail.
    EXPECT_EQ(first->GetSource().Get(), back.Get());
    EXPECT_EQ(first->property("sourceId").toString(), QString::fromUtf8(rir_source_get_id(back)));
    EXPECT_EQ(first->parentWidget(), basic);
    // The attribute makes closing delete the dialog, and that is what the waits for a null
    // QPointer further down rely on.
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    typeWidth(first, "200");
    // The edit must reach the source while the dialog is still open and nothing is confirmed;
    // otherwise the later checks for 320 would pass without anything having been taken back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return widthOf(back) == 200; }, 5000)) << "the edit did not reach the source";
    screenshot(first, "vexui-main_source_properties_from_list");

    // The toolbar's Properties with changes pending asks first; going on editing keeps the open one.
    selectRow(0);
    ASSERT_EQ(basic->GetTopSelectedSourceItem(), 0);
    // The toolbar's entry follows the selection on the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->Ui()->actionSourceProperties->isEnabled(); }, 5000));
    // The counter is shared by the whole fixture and may hold answers from an earlier test.
    asked = 0;
    // The answer is put in place before the trigger, because the question runs its own event loop
    // and the trigger comes back only when it is closed. That is also why the count can be checked
    // right after it.
    vex::test::answerNextModal<VEXAlertView>(
        [](VEXAlertView *alert) { alert->buttonBox()->button(QDialogButtonBox::Cancel)->click(); }, &asked);
    basic->Ui()->actionSourceProperties->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(basic->GetPropertiesWindow(), first.data()) << "a refusing dialog keeps its place";
    EXPECT_TRUE(first->isVisible());
    // Cancel answers the question only: the pending 200 is neither taken back nor confirmed.
    EXPECT_EQ(widthOf(back), 200);

    // Discarding closes it with the opening settings back, and a fresh dialog opens.
    vex::test::answerNextModal<VEXAlertView>(
        [](VEXAlertView *alert) { alert->buttonBox()->button(QDialogButtonBox::Discard)->click(); }, &asked);
    basic->Ui()->actionSourceProperties->trigger();
    // The counter goes on from the first question, so 2 means exactly one more was asked.
    EXPECT_EQ(asked, 2);
    // Read without a wait: the discarded 200 must have given way to 320 by the time the trigger
    // returns.
    EXPECT_EQ(widthOf(back), 320);
    QPointer<VEXBasicProperties> second = shownDialog();
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second.data(), first.data());
    // Deletion after a close comes on a later turn of the event loop, so it is awaited and not
    // checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << "the first dialog was not deleted";
    EXPECT_EQ(second->GetSource().Get(), back.Get());

    // Quitting the main window while the dialog shows an edit cancels it.
    typeWidth(second, "96");
    ASSERT_TRUE(QTest::qWaitFor([&] { return widthOf(back) == 96; }, 5000));
    screenshot(second, "vexui-main_source_properties_from_toolbar");
    QCloseEvent quit;
    // The close handler is called directly with an event of the test's own, and the window object
    // stays for TearDown to delete.
    basic->mainViewClose(&quit);
    // TearDown reads this same state and then leaves out its own clearing of the scene data.
    EXPECT_TRUE(basic->CloseStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000)) << "the dialog outlived the exit";
    // The test holds its own reference to the source, so its settings can still be read after the
    // window has dropped the scene.
    EXPECT_EQ(widthOf(back), 320) << "the exit kept an edit the user never confirmed";
}

// OK keeps the edit with one undo entry of the window's main window, named after the source, which
// brings the old settings back; OK without a change records nothing; a source removed elsewhere takes
// its open window with it.
TEST_F(SourceProperties, OKRecordsOneUndoEntryThatBringsBackTheOldSettings)
{
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);
    // EXPECT is used here because ASSERT returns without a value, which does not compile in a
    // lambda that returns one. If the row is missing, nothing is clicked, shownDialog times out
    // and the caller gets a null pointer to assert on.
    const auto openDialog = [&] {
        QWidget *row = sourceRow(0);
        EXPECT_NE(row, nullptr);
        if (row)
            QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
        return QPointer<VEXBasicProperties>(shownDialog());
    };
    // Waits for the dialog to be deleted and not just hidden, so that the next openDialog cannot
    // pick up the old one.
    const auto pressOK = [&](QPointer<VEXBasicProperties> &dialog) {
        QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000)) << "OK left the window open";
    };
    // Only differences from this count are checked, so entries made while the window was opened do
    // not matter.
    const size_t entries = basic->UndoStack().undo_entries().size();

    QPointer<VEXBasicProperties> unchanged = openDialog();
    ASSERT_FALSE(unchanged.isNull());
    pressOK(unchanged);
    EXPECT_EQ(basic->UndoStack().undo_entries().size(), entries) << "OK without a change made an undo entry";

    QPointer<VEXBasicProperties> edited = openDialog();
    ASSERT_FALSE(edited.isNull());
    typeWidth(edited, "200");
    ASSERT_TRUE(QTest::qWaitFor([&] { return widthOf(back) == 200; }, 5000));
    pressOK(edited);
    // Three digits were typed and may have reached the source one by one, yet the whole visit to
    // the dialog must count as one entry.
    ASSERT_EQ(basic->UndoStack().undo_entries().size(), entries + 1);
    // The newest entry stands at the front of the list.
    EXPECT_EQ(basic->UndoStack().undo_entries().front().name, QTStr("Undo.Properties").arg(QStringLiteral("Back")));
    EXPECT_EQ(widthOf(back), 200);

    // Undo and redo act before they return, so the width is read straight away: 320 after the
    // undo, 200 again after the redo.
    basic->UndoStack().undo();
    EXPECT_EQ(widthOf(back), 320);
    basic->UndoStack().redo();
    EXPECT_EQ(widthOf(back), 200);

    // The source removed while its window is open closes the window.
    QPointer<VEXBasicProperties> open = openDialog();
    ASSERT_FALSE(open.isNull());
    // Removing the source does not free it, as the test still holds a reference; the window has to
    // react to the removal itself.
    rir_source_remove(back);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 5000)) << "the window outlived its source";
}

TEST_F(SourceProperties, TheFrontendAndTheContextBarOpenTheDialogForTheSelectedSource)
{
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);

    // Nothing selected: the frontend's call with no source opens nothing.
    basic->OpenProperties(RIRSource());
    EXPECT_EQ(basic->GetPropertiesWindow(), nullptr);

    selectRow(0);
    // The context bar is brought up to date by hand after the selection, because the next line
    // needs its button enabled at once.
    basic->UpdateContextBar(true);
    ASSERT_TRUE(basic->Ui()->sourcePropertiesButton->isEnabled());
    QTest::mouseClick(basic->Ui()->sourcePropertiesButton, Qt::LeftButton);
    QPointer<VEXBasicProperties> dialog = shownDialog();
    ASSERT_FALSE(dialog.isNull()) << "the context bar's button opened nothing";
    EXPECT_EQ(dialog->GetSource().Get(), back.Get());

    // Unchanged, the dialog gives way without a question; the source list's removal closes it.
    asked = 0;
    // No question is expected. Should one come up, this rejects and counts it, and the test fails
    // on the count instead of hanging in the modal loop.
    vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *alert) { alert->reject(); }, &asked);
    // The same call opened nothing before; now a row is selected, so the null source stands for
    // the selected one.
    basic->OpenProperties(RIRSource());
    QPointer<VEXBasicProperties> again = shownDialog();
    ASSERT_FALSE(again.isNull());
    // The first dialog has to go away by itself, which shows that the second took its place and
    // does not stand beside it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(asked, 0);

    basic->DeletePropertiesWindow(RIRSource(back.Get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isNull(); }, 5000));
    EXPECT_EQ(basic->GetPropertiesWindow(), nullptr);
}

TEST_F(SourceProperties, TheFiltersWindowListsAndEditsFiltersInTheProductRowsAndForm)
{
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);
    RIRSourceAutoRelease crop = rir_source_create_private("crop_filter", "Crop", nullptr);
    ASSERT_NE(crop.Get(), nullptr);
    // The filter is added before the window opens, so the single row below comes from the window's
    // first filling of its list.
    rir_source_filter_add(back, crop);

    selectRow(0);
    basic->UpdateContextBar(true);
    ASSERT_TRUE(basic->Ui()->sourceFiltersButton->isEnabled());
    QTest::mouseClick(basic->Ui()->sourceFiltersButton, Qt::LeftButton);
    QPointer<RIRBasicFilters> filters = qobject_cast<RIRBasicFilters *>(basic->GetFiltersWindow());
    ASSERT_FALSE(filters.isNull()) << "the context bar's button opened no filters window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filters));
    EXPECT_EQ(filters->GetSource().Get(), back.Get());

    QListWidget *list = filters->Form()->effectFilters;
    ASSERT_EQ(list->count(), 1);
    auto *row = qobject_cast<VEXFiltersItemView *>(list->itemWidget(list->item(0)));
    ASSERT_NE(row, nullptr) << "the filter is not shown in the product's row";
    // The row must stand for this very filter object, not for another one with the same name.
    EXPECT_EQ(row->GetFilter().Get(), crop.Get());
    // The lists draw through the product's delegate: the selected row knows it.
    EXPECT_NE(qobject_cast<VEXFiltersItemDelegate *>(list->itemDelegate()), nullptr);
    // Both sheets are looked up in the compiled-in resources; a missing one fails here by name,
    // while the window would merely look unstyled.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/resource/css/RIRBasicFilters.css")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/resource/css/VisibilityCheckBox.css")));
    EXPECT_FALSE(filters->styleSheet().isEmpty()) << "the window's style sheet";
    list->setCurrentRow(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->GetCurrentState(); }, 5000)) << "the row is not told it is selected";
    // One property carries both states as "visible.selected" or "invisible.selected", so a style
    // sheet can pick the name's colour with a single selector.
    EXPECT_EQ(row->form()->nameLabel->property("status").toString(), "visible.selected");
    auto *form = qobject_cast<VEXPropertiesView *>(filters->PropertiesView());
    ASSERT_NE(form, nullptr) << "the filter is not edited in the product's form";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->findBinding("left") != nullptr; }, 5000));

    // The row's visibility box turns the filter off; the form's edit reaches its settings.
    QTest::mouseMove(row, row->rect().center());
    // The enter event is also sent directly, so that the hover does not depend on the window
    // system reporting the moved pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->form()->visibleButton->isVisible()) << "hovering the row shows its buttons";
    // The box may count as visible before the layout has given it a width, and the click position
    // below is worked out from its size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->form()->visibleButton->width() > 1; }, 5000));
    QCheckBox *box = row->form()->visibleButton;
    QStyleOptionButton option;
    option.initFrom(box);
    // A check box reacts only inside the area its style assigns, which can be smaller than the
    // widget, so the centre of that area is clicked and not the centre of the box.
    const QRect clickable = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, clickable.center());
    // The state is read from the filter itself and without a wait: the click must switch it off
    // directly.
    EXPECT_FALSE(rir_source_enabled(crop));
    // The name follows in the style sheet's colour of a disabled, selected filter.
    QLabel *nameLabel = row->form()->nameLabel;
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameLabel->property("status").toString() == "invisible.selected"; }, 5000))
        << nameLabel->property("status").toString().toStdString();
    // The colour set by a style sheet shows up in the palette only after the label has been styled
    // again, so this also proves that the changed property took effect.
    EXPECT_EQ(nameLabel->palette().color(QPalette::WindowText), QColor(0x7a, 0x7f, 0x34));
    auto *left = qobject_cast<QSpinBox *>(form->findBinding("left")->boundWidget());
    ASSERT_NE(left, nullptr);
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("12"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each round of the wait fetches the settings anew and releases them again.
            RIRDataAutoRelease settings = rir_source_get_settings(crop);
            return rir_data_get_int(settings, "left") == 12;
        },
        5000));
    screenshot(filters, "vexui-main_filters_window_product_rows");

    // Tab in the rename editor keeps the editing on this filter.
    RIRSourceAutoRelease second = rir_source_create_private("crop_filter", "Crop two", nullptr);
    ASSERT_NE(second.Get(), nullptr);
    rir_source_filter_add(back, second);
    // The window is already open, so the second row appears only if the list follows filters added
    // from outside.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 2; }, 5000));
    list->setCurrentRow(0);
    filters->RenameEffectFilter();
    QLineEdit *editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Item views create their editors as children of the viewport, so the rename field is
            // found there and not in the row widget.
            editor = list->viewport()->findChild<QLineEdit *>();
            return editor && editor->isVisible();
        },
        5000));
    // By default an item view takes Tab in an editor as the wish to edit the next item, which here
    // would move from row 0 to row 1.
    QTest::keyClick(editor, Qt::Key_Tab);
    // That nothing happens cannot be awaited as a condition, so an unwanted editor gets a fixed
    // time to appear.
    QTest::qWait(200);
    EXPECT_EQ(list->currentRow(), 0) << "Tab moved the editing to the next filter";
    // An editor that is still closing may be among the children, so only a visible one that
    // overlaps the second row counts as a failure.
    const QRect next = list->visualItemRect(list->item(1));
    for (QLineEdit *open : list->viewport()->findChildren<QLineEdit *>())
        EXPECT_FALSE(open->isVisible() && open->geometry().intersects(next)) << "an editor opened on the next filter";
    EXPECT_STREQ(rir_source_get_name(second), "Crop two");
    rir_source_filter_remove(back, second);

    // Removing the source from the list closes its filters window.
    basic->DeleteFiltersWindow(RIRSource(back.Get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return filters.isNull(); }, 5000));
    rir_source_filter_remove(back, crop);
}

// A filter row reacts where it is drawn: the band the list paints for the selected row lies behind
// the row's name, a click on a name selects that filter, and the rows stand apart.
TEST_F(SourceProperties, AFiltersRowIsSelectedWhereItsNameIsDrawn)
{
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);
    RIRSourceAutoRelease crop = rir_source_create_private("crop_filter", "Crop/Pad", nullptr);
    RIRSourceAutoRelease colour = rir_source_create_private("color_filter_v2", "Color Correction", nullptr);
    ASSERT_TRUE(crop.Get() && colour.Get());
    rir_source_filter_add(back, crop);
    // The order of adding matters: "Crop/Pad" takes row 0 and "Color Correction" row 1, the one
    // clicked below.
    rir_source_filter_add(back, colour);

    selectRow(0);
    basic->UpdateContextBar(true);
    QTest::mouseClick(basic->Ui()->sourceFiltersButton, Qt::LeftButton);
    QPointer<RIRBasicFilters> filters = qobject_cast<RIRBasicFilters *>(basic->GetFiltersWindow());
    ASSERT_FALSE(filters.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filters));
    filters->activateWindow();
    QListWidget *list = filters->Form()->effectFilters;
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->currentRow(), 0);
    // Lets pending layout work finish, as the geometry of the rows is measured next.
    QCoreApplication::processEvents();

    QRect previous;
    for (int i = 0; i < list->count(); ++i) {
        SCOPED_TRACE(i);
        auto *row = qobject_cast<VEXFiltersItemView *>(list->itemWidget(list->item(i)));
        ASSERT_NE(row, nullptr);
        // Both rectangles are in viewport coordinates, as the row widgets are children of the
        // viewport, so they can be compared without mapping.
        const QRect reacts = list->visualItemRect(list->item(i));
        EXPECT_TRUE(reacts.contains(row->geometry()))
            << "the row is drawn at y " << row->geometry().y() << " to " << row->geometry().bottom()
            << ", it reacts at y " << reacts.y() << " to " << reacts.bottom() << " (x " << row->geometry().x() << " to "
            << row->geometry().right() << " in " << reacts.x() << " to " << reacts.right() << ")";
        if (i > 0) {
            // QRect::bottom() is the last line inside the rectangle. If a row ends at 39 and the
            // next starts at 40 they touch and the difference is 1, so 2 asks for at least one
            // free line between them.
            EXPECT_GE(row->geometry().top() - previous.bottom(), 2) << "the rows touch";
        }
        // Kept for the next round; row 0 has nothing above it, hence the check on i.
        previous = row->geometry();
    }

    // The user points at the second name and clicks its text.
    auto *second = qobject_cast<VEXFiltersItemView *>(list->itemWidget(list->item(1)));
    QLabel *name = second->form()->nameLabel;
    const QPoint onText = name->rect().center();
    QTest::mouseMove(name, onText);
    const QPointF at(onText);
    QEnterEvent enter(at, at, name->mapToGlobal(at));
    QCoreApplication::sendEvent(second, &enter);
    // Press and release go to the label itself, not to the list's viewport, so the selection
    // changes only if the click finds its way from the label to the list.
    QTest::mousePress(name, Qt::LeftButton, Qt::NoModifier, onText);
    QTest::mouseRelease(name, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(list->currentRow(), 1) << "a click on the text of \"Color Correction\" kept another filter selected";
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->GetCurrentState(); }, 5000));

    // The selected band is painted behind the name: the list's #444444 sits left of the text, on its line.
    const QImage shown = list->viewport()->grab().toImage();
    // The point lies 8 pixels in from the row's left edge at half its height, mapped to the
    // viewport because the picture was taken of the viewport.
    const QPoint left = second->mapTo(list->viewport(), QPoint(8, second->height() / 2));
    EXPECT_EQ(QColor(shown.pixel(left)), QColor(0x44, 0x44, 0x44)) << "no selected band behind the name";
    // Six pixels above the top edge of the second row. A band painted too high, as if the row
    // began further up, would colour this point as well.
    const QPoint above = second->mapTo(list->viewport(), QPoint(8, -6));
    EXPECT_NE(QColor(shown.pixel(above)), QColor(0x44, 0x44, 0x44)) << "the selected band reaches above the row";
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_filters_window_rows_selected_where_drawn"));

    // The window is closed and gone before the filters are removed, so it does not have to follow
    // the removal.
    filters->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filters.isNull(); }, 5000));
    rir_source_filter_remove(back, colour);
    rir_source_filter_remove(back, crop);
}

// With the application's sheets, in a filters window on a full-HD screen: the value boxes of the sliders
// stand in one column whichever filter is shown, Color Correction with its many rows (which scroll and
// show four decimals) or Sharpen with one of two decimals.
TEST_F(SourceProperties, TheSlidersValueBoxesStandInOneColumnAcrossFilters)
{
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    // The application takes ownership of the style. Style and sheets are in place before
    // openWindow, so the windows are built with them from the start.
    QApplication::setStyle(new VEXStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // Sheets and style belong to the whole application. The guard puts them back even when an
    // ASSERT leaves the test early, so later tests do not run with them.
    const auto sheets = qScopeGuard([] {
        vex_set_global_css({}, {});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    });
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);
    RIRSourceAutoRelease colour = rir_source_create_private("color_filter_v2", "Color Correction", nullptr);
    RIRSourceAutoRelease sharpen = rir_source_create_private("sharpness_filter", "Sharpen", nullptr);
    ASSERT_TRUE(colour.Get() && sharpen.Get());
    rir_source_filter_add(back, colour);
    rir_source_filter_add(back, sharpen);
    // Locals are destroyed in reverse order, so this guard runs while the three source references
    // above it are still held, and also after a failed ASSERT.
    const auto removeFilters = qScopeGuard([&] {
        rir_source_filter_remove(back, sharpen);
        rir_source_filter_remove(back, colour);
    });

    selectRow(0);
    basic->UpdateContextBar(true);
    QTest::mouseClick(basic->Ui()->sourceFiltersButton, Qt::LeftButton);
    QPointer<RIRBasicFilters> filters = qobject_cast<RIRBasicFilters *>(basic->GetFiltersWindow());
    ASSERT_FALSE(filters.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filters));
    // A fixed size and place keep the two measurements comparable, since they are taken one after
    // the other in screen coordinates.
    filters->resize(760, 560);
    filters->move(20, 20);
    QListWidget *list = filters->Form()->effectFilters;
    ASSERT_EQ(list->count(), 2);
    QList<int> ends;
    QList<int> starts;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        list->setCurrentRow(row);
        // Changing the row exchanges the form. A wait for a visible value box could be met by one
        // of the old form, so a fixed time is given.
        QTest::qWait(500);
        QAbstractSpinBox *box = nullptr;
        // Takes the first visible value box inside the properties area; hidden ones and those
        // elsewhere in the window are passed over. One per filter is enough, as the two filters
        // are compared with each other.
        for (QAbstractSpinBox *each : filters->findChildren<QAbstractSpinBox *>())
            if (each->isVisible() && filters->Form()->propertiesFrame->isAncestorOf(each)) {
                box = each;
                break;
            }
        ASSERT_NE(box, nullptr) << "no value box";
        // The boxes of the two filters sit in different parents, so both edges are turned into
        // screen positions. A box starting at 600 with a width of 80 gives 600 and 680; if start
        // and end both agree, the widths agree too.
        ends << box->mapToGlobal(QPoint(box->width(), 0)).x();
        starts << box->mapToGlobal(QPoint(0, 0)).x();
        vex::test::saveScreenScreenshot(
            QStringLiteral("vexui-main_filters_window_value_column_%1").arg(row == 0 ? "colour" : "sharpen"));
    }
    EXPECT_EQ(ends[0], ends[1]) << "Color Correction's value boxes end at x " << ends[0] << ", Sharpen's at x "
                                << ends[1];
    EXPECT_EQ(starts[0], starts[1]) << "Color Correction's value boxes start at x " << starts[0] << ", Sharpen's at x "
                                    << starts[1];
    filters->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filters.isNull(); }, 5000));
}

// A plug-in filter's own form is not a generic one: the filter's "update_properties" leaves it
// as the user sees it (its report stays), while a generic form reloads.
TEST_F(SourceProperties, TheFiltersUpdateSignalReloadsOnlyAGenericForm)
{
    QTemporaryDir plugins;
    ASSERT_TRUE(plugins.isValid());
    // An empty file is enough: it can be found by its name but not loaded as a library, so
    // choosing it makes the form show its report.
    QFile plugin(plugins.filePath("echo.so"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.close();
    // Set before the window and the filter exist, so the search for plug-ins sees only the
    // temporary folder.
    qputenv("VST_PATH", plugins.path().toUtf8());
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);
    RIRSourceAutoRelease vst = rir_source_create_private("vst_filter", "Plug-in", nullptr);
    ASSERT_NE(vst.Get(), nullptr);
    rir_source_filter_add(back, vst);
    selectRow(0);
    basic->UpdateContextBar(true);
    QTest::mouseClick(basic->Ui()->sourceFiltersButton, Qt::LeftButton);
    QPointer<RIRBasicFilters> filters = qobject_cast<RIRBasicFilters *>(basic->GetFiltersWindow());
    ASSERT_FALSE(filters.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filters));
    QListWidget *list = filters->Form()->effectFilters;
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    auto *form = qobject_cast<VEXVstFilterView *>(filters->PropertiesView());
    ASSERT_NE(form, nullptr);
    ComboBoxWithIcon *box = form->form()->comboBox_vst_list;
    // The made-up plug-in stands at index 1, behind one other entry, which is why that index is
    // chosen next.
    ASSERT_EQ(box->count(), 2);
    box->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->form()->frame->isVisible(); }, 3000)) << "no report shown";
    // The text is kept, so that the check after the signal compares against what was really shown
    // and no wording is fixed here.
    const QString report = form->form()->label_vst_tips->text();

    rir_source_update_properties(vst);
    // The form is expected to stay as it is, so there is no change to wait for; a reload gets this
    // time to happen.
    QTest::qWait(200);
    // The same object has to be there: a new form of the same class would have lost the report and
    // the choice.
    EXPECT_EQ(filters->PropertiesView(), form);
    EXPECT_TRUE(form->form()->frame->isVisible()) << "the plug-in's form was reset";
    EXPECT_EQ(form->form()->label_vst_tips->text(), report);
    EXPECT_EQ(box->currentIndex(), 1);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_filters_window_plugin_form_kept"));

    basic->DeleteFiltersWindow(RIRSource(back.Get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return filters.isNull(); }, 5000));
    rir_source_filter_remove(back, vst);
    // Environment variables last for the whole process, so later tests would otherwise look for
    // plug-ins in a folder that is gone.
    qunsetenv("VST_PATH");
}

namespace {
// The filter names of a source, in order.
std::vector<std::string> filterNames(rir_source_t *source)
{
    std::vector<std::string> names;
    // The callback is a plain function pointer and cannot capture, so the vector travels through
    // the untyped parameter. Each name is copied into a std::string and does not depend on the
    // filter afterwards.
    rir_source_enum_filters(
        source,
        [](rir_source_t *, rir_source_t *filter, void *param) {
            static_cast<std::vector<std::string> *>(param)->push_back(rir_source_get_name(filter));
        },
        &names);
    return names;
}

// The window's action of that text (the list's shortcut and menu entry).
QAction *windowAction(QWidget *window, const QString &text)
{
    // Searches all levels below the window and returns the first exact match, or null. Callers
    // pass the translated text, since that is what the action carries.
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == text)
            return action;
    return nullptr;
}
} // namespace

TEST_F(SourceProperties, FiltersAreCopiedPastedDuplicatedAndResetWithTheirUndoEntries)
{
    openWindow();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    RIRSourceAutoRelease crop = rir_source_create_private("crop_filter", "Crop", nullptr);
    ASSERT_NE(crop.Get(), nullptr);
    {
        RIRDataAutoRelease settings(rir_data_create());
        // The value 7 marks this filter: finding it again later shows that a copy took over the
        // settings and not just the filter type.
        rir_data_set_int(settings, "left", 7);
        rir_source_update(crop, settings);
    }
    rir_source_filter_add(back, crop);
    RIRSourceAutoRelease front(rir_source_create("color_source", "Front", nullptr, nullptr));
    ASSERT_NE(front.Get(), nullptr);
    rir_scene_t *scene = rir_scene_from_source(basic->GetCurrentSceneSource());
    rir_sceneitem_t *frontItem = rir_scene_add(scene, front);
    ASSERT_NE(frontItem, nullptr);

    // Opens the filters window of a source from its row, as the context bar's button does.
    const auto openFilters = [&](rir_source_t *source) -> RIRBasicFilters * {
        // The source's row is clicked in the list.
        for (int row = 0; row < 2; ++row) {
            // The place of the new source in the list is not assumed: each of the two rows is
            // selected in turn until the current item belongs to the wanted source.
            selectRow(row);
            rir_sceneitem_t *item = basic->GetCurrentSceneItem();
            if (item && rir_sceneitem_get_source(item) == source)
                break;
        }
        basic->UpdateContextBar(true);
        QTest::mouseClick(basic->Ui()->sourceFiltersButton, Qt::LeftButton);
        auto *window = qobject_cast<RIRBasicFilters *>(basic->GetFiltersWindow());
        // A window still held for another source counts as a failure, as does one that is missing
        // or never shown.
        if (!window || !QTest::qWaitForWindowExposed(window) || window->GetSource().Get() != source)
            return nullptr;
        return window;
    };

    QPointer<RIRBasicFilters> first = openFilters(back);
    ASSERT_FALSE(first.isNull());
    first->Form()->effectFilters->setCurrentRow(0);
    QAction *copy = windowAction(first, QTStr("Copy"));
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    // Closed before the paste, so the copied filter has to be kept somewhere other than in this
    // window.
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));

    // Pasted in another source's window: one entry, undone and redone with the window following.
    QPointer<RIRBasicFilters> second = openFilters(front);
    ASSERT_FALSE(second.isNull());
    QAction *paste = windowAction(second, QTStr("Paste"));
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isEnabled()) << "the copy outlived the first window";
    const size_t entries = basic->UndoStack().undo_entries().size();
    paste->trigger();
    // The source has its filter as soon as the trigger returns, while the list in the window may
    // follow later and is awaited.
    EXPECT_EQ(filterNames(front), (std::vector<std::string>{"Crop"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->Form()->effectFilters->count() == 1; }, 5000));
    ASSERT_EQ(basic->UndoStack().undo_entries().size(), entries + 1);
    EXPECT_EQ(basic->UndoStack().undo_entries().front().name,
              QTStr("Undo.Filters.Paste.Single").arg(QStringLiteral("Crop"), QStringLiteral("Front")));
    {
        RIRSourceAutoRelease pasted(rir_source_get_filter_by_name(front, "Crop"));
        RIRDataAutoRelease settings(rir_source_get_settings(pasted));
        EXPECT_EQ(rir_data_get_int(settings, "left"), 7) << "the paste is a copy with its settings";
    }
    basic->UndoStack().undo();
    // The source is checked first and the list after it: undo works on the source, and the open
    // window must notice that by itself.
    EXPECT_TRUE(filterNames(front).empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->Form()->effectFilters->count() == 0; }, 5000))
        << "the open window does not follow the undo";
    basic->UndoStack().redo();
    EXPECT_EQ(filterNames(front), (std::vector<std::string>{"Crop"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->Form()->effectFilters->count() == 1; }, 5000));

    // Duplicated from the row's menu: named like the filter with a number, enabled like it.
    QListWidget *list = second->Form()->effectFilters;
    list->setCurrentRow(0);
    // Fetched by name only after the redo, because the undo had removed the filter pasted first.
    // The rest of the test works with this reference.
    RIRSourceAutoRelease pasted(rir_source_get_filter_by_name(front, "Crop"));
    {
        RIRDataAutoRelease settings(rir_source_get_settings(pasted));
        EXPECT_EQ(rir_data_get_int(settings, "left"), 7) << "the redone paste lost the filter's settings";
    }
    // Switched off on purpose, so that the duplicate below can only be off if it took over the
    // state.
    rir_source_set_enabled(pasted, false);
    const QPoint rowCentre = list->visualItemRect(list->item(0)).center();
    // Pointer and event both point at the row, so it does not matter which of the two positions
    // the menu goes by.
    QCursor::setPos(list->viewport()->mapToGlobal(rowCentre));
    int named = 0;
    QString proposed;
    // Prepared before the event is sent, since the menu may hold that call until it closes.
    vex::test::onNextPopup([&](QMenu *menu) {
        QAction *duplicate = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == QTStr("Duplicate"))
                duplicate = action;
        vex::test::answerNextModal<QDialog>(
            [&](QDialog *dialog) {
                // The proposed name is read before the dialog is accepted unchanged, so the same
                // name must turn up on the new filter.
                if (auto *edit = dialog->findChild<QLineEdit *>())
                    proposed = edit->text();
                dialog->accept();
            },
            &named);
        // The menu is closed before its entry is triggered, so that the name dialog does not open
        // underneath a popup that still takes the input. Without such an entry nothing is
        // triggered and the wait below runs out.
        menu->close();
        if (duplicate)
            duplicate->trigger();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rowCentre, list->viewport()->mapToGlobal(rowCentre));
    QCoreApplication::sendEvent(list->viewport(), &menuEvent);
    // Waits for both the answered dialog and the second filter, as neither alone shows that the
    // duplication is finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return named == 1 && filterNames(front).size() == 2; }, 10000));
    // "Crop" is already taken on this source, so the proposal adds the number 2.
    EXPECT_EQ(proposed, QStringLiteral("Crop 2"));
    EXPECT_EQ(filterNames(front), (std::vector<std::string>{"Crop", "Crop 2"}));
    {
        RIRSourceAutoRelease copyOf(rir_source_get_filter_by_name(front, "Crop 2"));
        EXPECT_FALSE(rir_source_enabled(copyOf));
    }

    // Reset: the filter's own settings go, with one "Undo.Filters" entry that brings them back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 2; }, 5000));
    list->setCurrentRow(0);
    int reset = 0;
    vex::test::answerNextModal<VEXAlertView>(
        [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Yes)->click(); }, &reset);
    QPushButton *restore = second->Form()->property_buttonBox->button(QDialogButtonBox::RestoreDefaults);
    ASSERT_NE(restore, nullptr);
    ASSERT_TRUE(restore->isEnabled());
    restore->click();
    EXPECT_EQ(reset, 1);
    {
        RIRDataAutoRelease settings(rir_source_get_settings(pasted));
        // Asks for a value set by the user and not for the number, as reading a missing "left"
        // would just return a default and could not be told from a stored one.
        EXPECT_FALSE(rir_data_has_user_value(settings, "left")) << "the reset kept the filter's setting";
    }
    // This entry is named with the filter's unique id and not with its display name, unlike the
    // paste entry above.
    EXPECT_EQ(basic->UndoStack().undo_entries().front().name,
              QTStr("Undo.Filters").arg(QString::fromUtf8(rir_source_get_uuid(pasted))));
    // Work the reset has queued is done first, as the history may be switched on again only there;
    // the undo that follows needs it active.
    QCoreApplication::processEvents();
    EXPECT_TRUE(basic->UndoStack().is_active()) << "the reset left the history switched off";
    basic->UndoStack().undo();
    {
        RIRDataAutoRelease settings(rir_source_get_settings(pasted));
        // The undo brings back the 7 that came from the first source through copy, paste and redo.
        EXPECT_EQ(rir_data_get_int(settings, "left"), 7);
    }
    screenshot(second, "vexui-main_filters_window_paste");
    second->close();
    rir_source_filter_remove(back, crop);
}
