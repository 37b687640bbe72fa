// The main window as the constructor leaves it: the form's objects, actions,
// docks and menus, the controls and statistics docks, the table of the
// actions' handlers and the context-bar size that follows the window's width.
#include <RIRBasic.h>
#include <RIRBasicPreview.h>
#include <RIRBasicStatusBar.h>
#include <RIRDock.h>
#include <SourceTree.h>
#include <VEXSceneListView.h>
#include <VEXSceneTransitionsView.h>
#include <main-window-actions.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>

#include <rir/config-file.h>

#include <vex-studio-config.h>
#include <vex-ui-css.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "vex-test-x11.h"

namespace {

// The window as the product main window has it: the resize handler runs.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

    // The product's own FAQ page.
    void on_actionHelpPortal_triggered() override { ++faqOpened; }
    // Tests compare this with exact counts, so a slot connected to the action twice shows as 2
    // after one trigger.
    int faqOpened = 0;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// The warnings Qt gives while a window is built.
QStringList &qtWarnings()
{
    // A Qt message handler is a plain function pointer and cannot capture, so the list has to be
    // reachable without an object. It is built on first use and outlives each fixture, which is
    // why SetUp clears it.
    static QStringList warnings;
    return warnings;
}

// Takes messages in place of the handler that was installed before and does not pass them on, so
// what arrives while it is installed is seen in the list and not in the test's output.
void collectQtWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings, critical and fatal messages are kept; debug and info are dropped. A fatal message
    // still ends the process, since Qt aborts once the handler has returned.
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings().append(message);
}

// Builds a new window for each test on a global config in its own temporary folder. No collection
// is loaded and no profile is read here, so the tests see the state that follows directly from the
// constructor.
class MainWindowForm : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown still runs, so TearDown has to
    // cope with a window that was never built.
    void SetUp() override
    {
        // The config is opened ahead of the window and closed after it. Its file lies in the
        // temporary folder, so values written by one test are gone before the next.
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        // The list is static, so messages of an earlier test would otherwise be counted against
        // this window.
        qtWarnings().clear();
        // The collecting handler is in place just for the constructor. The call returns the
        // handler it replaces, which is put back right after, so warnings given later in a test
        // are printed as usual.
        const QtMessageHandler previous = qInstallMessageHandler(collectQtWarning);
        window = std::make_unique<ProductWindow>();
        qInstallMessageHandler(previous);
        // A borrowed pointer into the window. It dangles once TearDown resets the window, so
        // nothing may keep it beyond the test body.
        ui = window->Ui();
    }
    void TearDown() override
    {
        // The window goes first, while the config it works with is still open. Resetting an empty
        // pointer does nothing, which covers a SetUp that stopped early.
        window.reset();
        vex::test::closeGlobalConfig(global);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    std::unique_ptr<ProductWindow> window;
    Ui_RIRBasic *ui = nullptr;
};

// Names checked by EveryObjectOfTheFormExistsOnce. Widgets, layouts, menus and actions can share
// one list because each is a QObject found by its object name. A name added to the form is not
// noticed by that test until it is listed here as well.
const char *const kFormNames[] = {
    "centralwidget",
    "verticalLayout",
    "horizontalLayout_2",
    "mainviewSpaceLabelL",
    "previewLayout",
    "previewDisabledWidget",
    "verticalLayout_7",
    "enablePreviewLabel",
    "horizontalLayout",
    "enablePreviewButton",
    "previewTextLayout",
    "previewContainer",
    "verticalLayout_3",
    "previewTitle",
    "perviewLayoutHrz",
    "widgetPreviewContainer",
    "gridLayout",
    "preview",
    "previewYScrollBar",
    "previewXContainer",
    "verticalLayout_8",
    "previewXScrollBar",
    "horizontalLayout_5",
    "previewScalePercent",
    "previewScalingMode",
    "mainviewSpaceLabelR",
    "contextContainer",
    "horizontalLayout9",
    "contextSubContainer",
    "horizontalLayout_4",
    "contextSourceWidget",
    "horizontalLayout_3",
    "contextSourceIcon",
    "contextSourceLabel",
    "sourcePropertiesButton",
    "sourceFiltersButton",
    "contextSourceIconSpacer",
    "sourceInteractButton",
    "emptySpace",
    "horizontalLayout_6",
    "menubar",
    "menu_File",
    "sceneCollectionMenu",
    "menuBasic_MainMenu_Edit",
    "transformMenu",
    "orderMenu",
    "scalingMenu",
    "viewMenu",
    "menuMultiview",
    "menuDocks",
    "profileMenu",
    "menuTools",
    "menuBasic_MainMenu_Help",
    "menuLogFiles",
    "menuCrashLogs",
    "statusbar",
    "scenesDock",
    "dockWidgetContents_2",
    "verticalLayout_6",
    "scenesFrame",
    "scenesToolbar",
    "sourcesDock",
    "dockWidgetContents_6",
    "verticalLayout_5",
    "sourcesFrame",
    "verticalLayout_17",
    "sources",
    "sourcesToolbar",
    "mixerDock",
    "dockWidgetContents_7",
    "verticalLayout_4",
    "mixerFrame",
    "verticalLayout_2",
    "stackedMixerArea",
    "hMixerScrollArea",
    "hVolumeWidgets",
    "vMixerScrollArea",
    "vVolumeWidgets",
    "chatDock",
    "dockWidgetContents_4",
    "horizontalLayout_31",
    "chatWidget",
    "actionShow_Recordings",
    "actionRemux",
    "action_Settings",
    "actionShowSettingsFolder",
    "actionShowProfileFolder",
    "actionE_xit",
    "actionNewSceneCollection",
    "actionExportSceneCollection",
    "actionImportSceneCollection",
    "actionShowMissingFiles",
    "actionRemigrateSceneCollection",
    "actionSceneCollectionManagement",
    "actionMainUndo",
    "actionMainRedo",
    "actionCopySource",
    "actionPasteRef",
    "actionPasteDup",
    "actionCopyFilters",
    "actionPasteFilters",
    "actionLockPreview",
    "actionAdvAudioProperties",
    "actionEditTransform",
    "actionCopyTransform",
    "actionPasteTransform",
    "actionResetTransform",
    "actionRotate90CW",
    "actionRotate90CCW",
    "actionRotate180",
    "actionFlipHorizontal",
    "actionFlipVertical",
    "actionFitToScreen",
    "actionStretchToScreen",
    "actionCenterToScreen",
    "actionVerticalCenter",
    "actionHorizontalCenter",
    "actionMoveUp",
    "actionMoveDown",
    "actionMoveToTop",
    "actionMoveToBottom",
    "actionScaleWindow",
    "actionScaleCanvas",
    "actionScaleOutput",
    "resetUI",
    "actionFullscreenInterface",
    "toggleListboxToolbars",
    "toggleContextBar",
    "toggleSourceIcons",
    "toggleStatusBar",
    "stats",
    "actionStudioMode",
    "actionAlwaysOnTop",
    "lockDocks",
    "sideDocks",
    "resetDocks",
    "actionNewProfile",
    "actionDupProfile",
    "actionRenameProfile",
    "actionRemoveProfile",
    "actionExportProfile",
    "actionImportProfile",
    "autoConfigure",
    "actionShowAbout",
    "actionHelpOpenSource",
    "actionUserGuide",
    "actionHelpPortal",
    "actionWebsite",
    "actionVexilPolicy",
    "actionVexilDiscord",
    "actionContactUs",
    "actionShowLogs",
    "actionUploadCurrentLog",
    "actionUploadLastLog",
    "actionViewCurrentLog",
    "actionShowCrashLogs",
    "actionUploadLastCrashLog",
    "actionRepair",
    "actionShowMacPermissions",
    "actionactionReleaseNotes",
    "actionUndo",
    "actionRedo",
    "actionInteract",
    "actionDupSceneCollection",
    "actionRenameSceneCollection",
    "actionRemoveSceneCollection",
    "actionCheckForUpdates",
    "autoConfigure2",
    "toggleScenes",
    "toggleSources",
    "toggleMixer",
    "toggleControls",
    "toggleStats",
    "toggleContextToolbars",
    "actionMixerToolbarAdvAudio",
    "actionMixerToolbarMenu",
    "actionBasic_chat",
    "actionBasic_Browser_Docks",
    "actionSceneListMode",
    "actionSceneGridMode",
    "actionRestartSafe",
    "actionShowWhatsNew",
    "actionAddScene",
    "actionAddSource",
    "actionSourceProperties",
    "actionSceneUp",
    "actionSourceUp",
    "actionSceneDown",
    "actionSourceDown",
    "actionSceneFilters",
    "actionRemoveScene",
    "actionRemoveSource",
};

// Objects of the form itself: the scene dock and its transitions view carry forms of their own.
qsizetype CountInForm(QWidget *window, const char *name)
{
    // Searches the whole tree below the window and leaves out matches that lie inside a nested
    // form. With one match directly in the form and one inside the scene list view, the result is
    // 1.
    qsizetype count = 0;
    for (QObject *object : window->findChildren<QObject *>(QLatin1String(name))) {
        bool inner = false;
        // The walk starts at the object's parent, so a scene list view itself still counts and
        // just the objects within it are left out. It ends at the window or when there is no
        // parent left.
        for (QObject *up = object->parent(); up && up != window; up = up->parent())
            inner = inner || qobject_cast<VEXSceneListView *>(up) || qobject_cast<VEXSceneTransitionsView *>(up);
        count += inner ? 0 : 1;
    }
    // 0 means the object is missing and 2 or more means that a name was given twice.
    return count;
}

// Building the window: Qt has nothing to warn of (a second layout given to a widget that has one,
// which Qt refuses and leaves without an owner, among others).
TEST_F(MainWindowForm, BuildingTheWindowGivesQtNothingToWarnOf)
{
    // The list holds messages of the constructor alone, because SetUp puts the former handler back
    // before the test body starts. The texts are joined into the failure output so that the
    // offending call can be found.
    EXPECT_TRUE(qtWarnings().isEmpty()) << qtWarnings().join('\n').toStdString();
}

// Checks the structure the form gives: names, parents, promoted classes, dock areas and what
// starts hidden. The window is not shown here, so hidden states are read with isHidden.
TEST_F(MainWindowForm, EveryObjectOfTheFormExistsOnce)
{
    // Expectations rather than assertions, so one run reports each missing or doubled name and not
    // just the first.
    for (const char *name : kFormNames)
        EXPECT_EQ(CountInForm(window.get(), name), 1) << name;
    // The scene view is laid out by its own form alone.
    ASSERT_NE(ui->scenesFrame->layout(), nullptr);
    EXPECT_EQ(ui->scenesFrame->layout()->parent(), ui->scenesFrame);
    // A QLayout constructed with a widget as parent stays that widget's child even when Qt refuses
    // it as a second layout. A stray one would therefore make this count 2 while layout() still
    // returned the first.
    EXPECT_EQ(ui->scenesFrame->findChildren<QLayout *>(QString(), Qt::FindDirectChildrenOnly).size(), 1)
        << "a layout of the scene view that nothing lays out";
    EXPECT_EQ(window->objectName(), QStringLiteral("RIRBasic"));
    // The size comes from the form. ContextBarSizeFollowsTheCentralWidth returns to the same
    // numbers for its screenshot.
    EXPECT_EQ(window->size(), QSize(1204, 729));
    EXPECT_TRUE(qobject_cast<RIRBasicPreview *>(ui->preview));
    EXPECT_TRUE(qobject_cast<SourceTree *>(ui->sources));
    EXPECT_EQ(window->statusBar(), ui->statusbar);
    // isHidden tells whether the widget itself was hidden. isVisible would be false for all
    // children of a window that has not been shown and would prove nothing.
    EXPECT_TRUE(ui->statusbar->isHidden());
    for (QDockWidget *dock : {static_cast<QDockWidget *>(ui->scenesDock), static_cast<QDockWidget *>(ui->sourcesDock),
                              static_cast<QDockWidget *>(ui->mixerDock), static_cast<QDockWidget *>(ui->chatDock)}) {
        // The cast fails when the form builds a plain QDockWidget where the promoted class is
        // expected. The static casts in the list above just give the braces one common element
        // type.
        EXPECT_TRUE(qobject_cast<RIRDock *>(dock)) << qPrintable(dock->objectName());
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        EXPECT_TRUE(dock->isHidden());
    }
    EXPECT_EQ(ui->stackedMixerArea->count(), 2);
    EXPECT_EQ(ui->previewXScrollBar->minimum(), -200);
    EXPECT_EQ(ui->previewXScrollBar->maximum(), 200);
    EXPECT_EQ(ui->previewScalingMode->count(), 2);
    EXPECT_TRUE(ui->sourcesToolbar->isHidden());
    // The sources' toolbar lies in the list's sunken frame, below the list and the spacer.
    EXPECT_EQ(ui->sourcesToolbar->parentWidget(), ui->sourcesFrame);
    EXPECT_EQ(ui->verticalLayout_17->indexOf(ui->sources), 0);
    EXPECT_EQ(ui->verticalLayout_17->indexOf(ui->sourcesToolbar), 2);
    EXPECT_TRUE(ui->scenesToolbar->isHidden());
    EXPECT_TRUE(ui->previewDisabledWidget->isHidden());
    EXPECT_EQ(ui->sourcePropertiesButton->property("themeID2").toString(), QStringLiteral("contextBarButton"));
    // A shortcut limited to a widget works only where the action has been added to that widget, so
    // the association is part of what makes the key work in the list.
    EXPECT_TRUE(ui->actionRemoveSource->associatedObjects().contains(ui->sources));
}

TEST_F(MainWindowForm, ActionsStartCheckedDisabledOrHiddenAsTheFormSays)
{
    // One row per action with its starting state. Visible is the action's own property and does
    // not depend on the window being shown.
    struct Case
    {
        QAction *action;
        bool checkable, checked, enabled, visible;
    };
    // Columns are checkable, checked, enabled, visible. The undo row with false, false, false,
    // true is a plain entry that is greyed out but present. The two invisible rows also read as
    // disabled, because Qt disables an action while it is invisible.
    const Case cases[] = {
        {ui->toggleListboxToolbars, true, true, true, true},
        {ui->toggleStatusBar, true, true, true, true},
        {ui->lockDocks, true, true, true, true},
        {ui->toggleScenes, true, true, true, true},
        {ui->toggleContextBar, true, true, true, true},
        {ui->toggleSourceIcons, true, true, true, true},
        {ui->actionAlwaysOnTop, true, false, true, true},
        {ui->actionLockPreview, true, false, true, true},
        {ui->actionScaleOutput, true, false, true, true},
        {ui->sideDocks, true, false, true, true},
        {ui->actionSceneGridMode, true, false, true, true},
        {ui->actionUndo, false, false, false, true},
        {ui->actionRedo, false, false, false, true},
        {ui->actionMainUndo, false, false, false, true},
        {ui->actionMainRedo, false, false, false, true},
        {ui->actionPasteTransform, false, false, false, true},
        {ui->actionPasteRef, false, false, false, true},
        {ui->actionPasteFilters, false, false, false, true},
        {ui->actionactionReleaseNotes, false, false, false, false},
        {ui->actionRemigrateSceneCollection, false, false, false, false},
        {ui->actionCopySource, false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.action->objectName()));
        EXPECT_EQ(c.action->isCheckable(), c.checkable);
        EXPECT_EQ(c.action->isChecked(), c.checked);
        EXPECT_EQ(c.action->isEnabled(), c.enabled);
        EXPECT_EQ(c.action->isVisible(), c.visible);
    }

    // The complete list is compared in order, so an extra or swapped shortcut fails too. The redo
    // action is the one with two keys.
    struct Keys
    {
        QAction *action;
        QList<QKeySequence> shortcuts;
    };
    // These are the keys as the constructor leaves them. Both remove actions have Backspace here,
    // while the retranslation test in main_window_plumbing_test.cpp expects Delete for the scene
    // action, because it looks after retranslateUi has run.
    const Keys keys[] = {
        {ui->actionRemoveScene, {QKeySequence(Qt::Key_Backspace)}},
        {ui->actionRemoveSource, {QKeySequence(Qt::Key_Backspace)}},
        {ui->actionMainUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {ui->actionMainRedo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {ui->action_Settings, {QKeySequence(Qt::CTRL | Qt::Key_Comma)}},
        {ui->actionEditTransform, {QKeySequence(QStringLiteral("Ctrl+E"))}},
        {ui->actionMoveToBottom, {QKeySequence(QStringLiteral("Ctrl+End"))}},
        {ui->actionFullscreenInterface, {QKeySequence(QStringLiteral("F11"))}},
        {ui->actionContactUs, {QKeySequence(QStringLiteral("Shift+Q"))}},
        {window->RenameSceneAction(), {QKeySequence(Qt::Key_F2)}},
        {window->RenameSourceAction(), {QKeySequence(Qt::Key_F2)}},
    };
    for (const Keys &k : keys)
        EXPECT_EQ(k.action->shortcuts(), k.shortcuts) << qPrintable(k.action->objectName());
    EXPECT_EQ(ui->actionMainRedo->shortcutContext(), Qt::ApplicationShortcut);
    // Remove scene and remove source share Backspace. A scope limited to the widget and its
    // children keeps the key from being ambiguous, in which case Qt would trigger neither action.
    EXPECT_EQ(ui->actionRemoveScene->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_EQ(ui->actionContactUs->shortcutContext(), Qt::ApplicationShortcut);
    // Menu roles matter on macOS, where Qt moves such entries into the application menu.
    EXPECT_EQ(ui->actionE_xit->menuRole(), QAction::QuitRole);
    EXPECT_EQ(ui->actionCheckForUpdates->menuRole(), QAction::AboutQtRole);
    EXPECT_EQ(ui->actionAddScene->property("themeID").toString(), QStringLiteral("addIconSmall"));
    // Both rename actions use F2, so each is tied to its own dock, where the key is meant to work.
    EXPECT_TRUE(window->RenameSceneAction()->associatedObjects().contains(ui->scenesDock));
    EXPECT_TRUE(window->RenameSourceAction()->associatedObjects().contains(ui->sourcesDock));
}

TEST_F(MainWindowForm, MenusHoldTheirEntriesInOrder)
{
    // Turns a menu into a list of names that can be compared at once: a bar for a separator, the
    // submenu's object name for an entry that opens one, the action's object name otherwise. The
    // multiview submenu thus appears as menuMultiview among the actions of the view menu.
    auto names = [](QMenu *menu) {
        QStringList list;
        for (QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("|")
                     : action->menu()      ? action->menu()->objectName()
                                           : action->objectName());
        return list;
    };
    QStringList bar;
    for (QAction *action : ui->menubar->actions())
        bar << action->menu()->objectName();
    EXPECT_EQ(bar, QStringList({"menu_File", "sceneCollectionMenu", "menuBasic_MainMenu_Edit", "viewMenu", "menuDocks",
                                "profileMenu", "menuTools", "menuBasic_MainMenu_Help"}));
    EXPECT_EQ(names(ui->menu_File),
              QStringList({"actionShow_Recordings", "actionRemux", "|", "action_Settings", "|",
                           "actionShowSettingsFolder", "actionShowProfileFolder", "|", "actionE_xit"}));
    EXPECT_EQ(names(ui->orderMenu),
              QStringList({"actionMoveUp", "actionMoveDown", "|", "actionMoveToTop", "actionMoveToBottom"}));
    EXPECT_EQ(names(ui->viewMenu),
              QStringList({"resetUI", "actionFullscreenInterface", "|", "toggleListboxToolbars", "toggleContextBar",
                           "toggleSourceIcons", "toggleStatusBar", "|", "stats", "|", "actionStudioMode",
                           "menuMultiview", "|", "actionAlwaysOnTop"}));

    // The Docks menu: the form's three entries, then the four form docks and the output controls.
    const QList<QAction *> docks = ui->menuDocks->actions();
    // Nine is three form entries, one separator, four form docks and the controls dock. The
    // assertion stops the test before the indexes below could run past the end of a shorter list.
    ASSERT_EQ(docks.size(), 9);
    EXPECT_EQ(docks[0], ui->lockDocks);
    EXPECT_EQ(docks[1], ui->sideDocks);
    EXPECT_EQ(docks[2], ui->resetDocks);
    EXPECT_TRUE(docks[3]->isSeparator());
    EXPECT_EQ(docks[4], ui->scenesDock->toggleViewAction());
    EXPECT_EQ(docks[5], ui->sourcesDock->toggleViewAction());
    EXPECT_EQ(docks[6], ui->mixerDock->toggleViewAction());
    EXPECT_EQ(docks[7], ui->chatDock->toggleViewAction());
    EXPECT_EQ(docks[8], window->ControlsDock()->toggleViewAction());
}

// The toggle actions of the docks do more than Qt's own: they record the wanted visibility in the
// dock's "vis" property and refuse to be disabled, while the chat toggle leaves its dock alone.
TEST_F(MainWindowForm, DockTogglesShowTheirDockStayEnabledAndLeaveTheChatToTheFrame)
{
    // A dock reports itself visible only when its window is visible as well, so the window has to
    // be shown before the first toggle.
    window->show();
    QAction *scenes = ui->scenesDock->toggleViewAction();
    scenes->trigger();
    EXPECT_TRUE(ui->scenesDock->isVisible());
    EXPECT_TRUE(ui->scenesDock->property("vis").toBool());
    scenes->trigger();
    EXPECT_FALSE(ui->scenesDock->isVisible());
    EXPECT_FALSE(ui->scenesDock->property("vis").toBool());

    // Disabling the toggle is undone at once, without a turn of the event loop, since the next
    // line already expects it enabled.
    scenes->setEnabled(false);
    EXPECT_TRUE(scenes->isEnabled());

    QAction *chat = ui->chatDock->toggleViewAction();
    chat->trigger();
    EXPECT_FALSE(ui->chatDock->isVisible());
    // An invalid value means the property was never written, which is different from false: this
    // toggle did not go through the path that records visibility for the scenes dock.
    EXPECT_FALSE(ui->chatDock->property("vis").isValid());
}

TEST_F(MainWindowForm, EachFormDockWearsItsNamedStyleSheets)
{
    const struct
    {
        QDockWidget *dock;
        QStringList sheets;
    } cases[] = {
        {ui->scenesDock, {QStringLiteral("VEXScene"), QStringLiteral("ScenesDock")}},
        {ui->sourcesDock, {QStringLiteral("VEXSource"), QStringLiteral("SourcesDock")}},
        {ui->mixerDock, {QStringLiteral("VEXAudioMixer"), QStringLiteral("MixerDock")}},
        {ui->chatDock, {QStringLiteral("ChatDock")}},
    };
    for (const auto &entry : cases) {
        for (const QString &sheet : entry.sheets) {
            SCOPED_TRACE(sheet.toStdString());
            // Loads a single sheet by its name, and the check below looks for its text inside the
            // dock's complete sheet, so other rules may stand before or after it.
            const QString rules = vex_load_css({sheet});
            // Needed besides the check below: an unknown name may give an empty text, and every
            // string contains the empty string.
            EXPECT_FALSE(rules.trimmed().isEmpty()) << "no style sheet of that name in the resources";
            EXPECT_TRUE(entry.dock->styleSheet().contains(rules));
        }
    }
}

// Before a first load the docks stay hidden, the usage timer stands still and nothing is written
// to disk. The end of the test sends the output signals by hand to see that the window's state
// follows them.
TEST_F(MainWindowForm, ControlsAndStatisticsDocksAndSavingStayOffUntilTheFirstLoad)
{
    RIRDock *controls = window->ControlsDock();
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->objectName(), QStringLiteral("controlsDock"));
    EXPECT_TRUE(controls->isHidden());
    QDockWidget *stats = window->StatsDock();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->objectName(), QStringLiteral("statsDock"));
    EXPECT_TRUE(stats->isFloating());
    EXPECT_TRUE(stats->isHidden());
    EXPECT_EQ(stats->size(), QSize(700, 200));
    EXPECT_FALSE(window->StartingDockLayout().isEmpty());
    EXPECT_FALSE(window->CPUUsageTimer()->isActive());

    // The constructor leaves one block on saving. Loading code has to lift it, as openWindow in
    // main_window_plumbing_test.cpp does with DeferSaveEnd, or no project is written.
    EXPECT_EQ(window->SaveBlockCount(), 1);
    window->SaveProject();
    // Runs work that is already queued, so that a save put off to the event loop would show in the
    // folder as well.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QDir(folder.path()).exists(QStringLiteral("VexilRazeStudio")));

    // The signals are emitted without a real output. Each pair checks both directions, so a flag
    // that is set but never cleared is caught.
    emit window->RecordingStarted();
    EXPECT_TRUE(window->IsRecordingActive());
    emit window->RecordingStopped();
    EXPECT_FALSE(window->IsRecordingActive());
    emit window->StreamingStarting();
    EXPECT_TRUE(window->StreamingStartPending());
    emit window->StreamingStopped();
    EXPECT_FALSE(window->StreamingStartPending());
}

// Compares the form file with the table of handlers in both directions, so an action added to the
// form without an entry fails here, and so does an entry that names something else.
TEST_F(MainWindowForm, EveryActionOfTheFormHasOneHandlerInTheTable)
{
    QFile form(QStringLiteral(RIR_BASIC_FORM_FILE));
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QSet<QString> formActions;
    // Matches the opening of an action element and captures its name, so <action name="stats">
    // gives stats. Elements that merely place an action in a menu start with addaction and do not
    // match.
    const QRegularExpression declared(QStringLiteral("<action name=\"([^\"]+)\""));
    for (auto match = declared.globalMatch(QString::fromUtf8(form.readAll())); match.hasNext();)
        formActions.insert(match.next().captured(1));
    // Without this an unreadable form and an empty table would compare as equal.
    ASSERT_FALSE(formActions.isEmpty());

    QSet<QString> listed;
    for (const MainWindowAction &entry : vex_main_window_actions()) {
        // The table stores pointers to members of the form class, so an entry is bound to this
        // window's action only here.
        QAction *action = ui->*entry.action;
        ASSERT_NE(action, nullptr);
        const QString name = action->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(listed.contains(name)) << "listed twice";
        listed.insert(name);
        // Each entry has to fill exactly one of the three: a plain handler, a handler of the
        // checked state, or the note that the action is handled elsewhere.
        const int handlers = int(entry.handler != nullptr) + int(entry.checkedHandler != nullptr) +
                             int(entry.handledElsewhere != nullptr);
        EXPECT_EQ(handlers, 1);
        // The two sides must agree. A plain handler or a note goes with Triggered, and a checked
        // handler goes with the other signal, because Triggered is not where these entries take
        // the checked state from.
        EXPECT_EQ(entry.handler != nullptr || entry.handledElsewhere != nullptr,
                  entry.signal == MainWindowActionSignal::Triggered)
            << "a handler of checked actions takes the checked state";
    }
    EXPECT_EQ(listed, formActions);
}

TEST_F(MainWindowForm, TriggeredActionsReachTheirHandlersOnce)
{
    ui->actionHelpPortal->trigger();
    EXPECT_EQ(window->faqOpened, 1) << "Help > FAQ runs the product's override alone";

    struct Case
    {
        QAction *action;
        const char *key;
    };
    const Case toggles[] = {
        {ui->toggleStatusBar, "ShowStatusBar"},
        {ui->toggleSourceIcons, "ShowSourceIcons"},
        {ui->toggleContextBar, "ShowContextToolbars"},
    };
    // Each action starts checked, so the first trigger stores false and the second stores true.
    // Going both ways shows that the stored value follows the action and is not a constant.
    for (const Case &c : toggles) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(c.action->isChecked());
        c.action->trigger();
        // Asks for a value that was really written. Reading alone could return a default and hide
        // a handler that never ran.
        EXPECT_TRUE(config_has_user_value(global, "BasicWindow", c.key));
        EXPECT_FALSE(config_get_bool(global, "BasicWindow", c.key));
        c.action->trigger();
        EXPECT_TRUE(config_get_bool(global, "BasicWindow", c.key));
    }

    ui->resetDocks->trigger();
    EXPECT_TRUE(config_get_bool(global, "ChatConfig", "isResetDockClicked"));
}

TEST_F(MainWindowForm, DockActionsReachTheirHandlers)
{
    // setChecked signals a change only when the state differs. The action starts checked, so
    // clearing it first makes sure that both calls reach the handler.
    ui->lockDocks->setChecked(false);
    EXPECT_TRUE(ui->mixerDock->features().testFlag(QDockWidget::DockWidgetMovable));
    ui->lockDocks->setChecked(true);
    EXPECT_FALSE(ui->mixerDock->features().testFlag(QDockWidget::DockWidgetMovable));

    // With side docks on, the left and right areas own the corners and reach the full height; off,
    // the top and bottom areas take them back. Two opposite corners stand for the four.
    ui->sideDocks->setChecked(true);
    EXPECT_EQ(window->corner(Qt::TopLeftCorner), Qt::LeftDockWidgetArea);
    EXPECT_EQ(window->corner(Qt::BottomRightCorner), Qt::RightDockWidgetArea);
    ui->sideDocks->setChecked(false);
    EXPECT_EQ(window->corner(Qt::TopLeftCorner), Qt::TopDockWidgetArea);
    EXPECT_EQ(window->corner(Qt::BottomRightCorner), Qt::BottomDockWidgetArea);
}

TEST_F(MainWindowForm, ContextBarSizeFollowsTheCentralWidth)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    struct Case
    {
        int width;
        int size;
    };
    // The values sit on both sides of each limit: 740 and wider gives 2, 700 to 739 gives 1, below
    // 700 gives 0. The last case grows from 699 to 1000 and shows that the size also goes back up.
    for (const Case c : {Case{740, 2}, Case{739, 1}, Case{700, 1}, Case{699, 0}, Case{1000, 2}}) {
        window->resize(c.width, 600);
        // A shown window is resized through the X server, so the new width arrives later. Waiting
        // for it first separates a resize that did not happen from a wrong context-bar size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui->centralwidget->width() == c.width; })) << c.width;
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ContextBarSize() == c.size; })) << c.width;
    }
    // Back to the form's own size, so that the screenshot does not depend on the last case above.
    window->resize(1204, 729);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->centralwidget->width() == 1204; }));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-form.png")));
}

} // namespace
