/*
 * Wires the main window's form to its handlers, mostly from one table. A row is built by one of
 * four helpers, which fix the signal and the handler field that is filled; byOther rows carry no
 * handler and name an owner instead. vex_connect_main_window_actions walks the table, finds the
 * form's action through the row's member pointer and connects it, then connects the signals of
 * other widgets one by one and ends with the recording tools. vex_main_window_actions hands out
 * the same rows, so changing a row alters both the wiring and what its readers see.
 */
#include "main-window-actions.h"
#include "recording-tools.h"

#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRBasicPreview.h>
#include <SourceTree.h>

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using Form = Ui_RIRBasic;
using Signal = MainWindowActionSignal;

// QAction::triggered carries a checked flag, which Qt drops because the handler takes no argument.
// product is a note kept in the row and does not affect the connection: if the handler is virtual,
// a call through its member pointer already reaches the override of the window's real class.
MainWindowAction onTriggered(QAction *Form::*action, void (RIRBasic::*handler)(), const char *product = nullptr)
{
    return {action, Signal::Triggered, handler, nullptr, nullptr, product};
}

// For handlers that need the checked flag of triggered. They go into the second handler field,
// since a pointer to a member taking a bool has another type than one taking nothing.
MainWindowAction onChecked(QAction *Form::*action, void (RIRBasic::*handler)(bool), const char *product = nullptr)
{
    return {action, Signal::TriggeredChecked, nullptr, handler, nullptr, product};
}

// toggled comes with every change of the checked state, also one made by setChecked in code, while
// triggered does not come for setChecked. Swapping this helper for onChecked would therefore leave
// the handler out when code changes the action.
MainWindowAction onToggled(QAction *Form::*action, void (RIRBasic::*handler)(bool))
{
    return {action, Signal::Toggled, nullptr, handler, nullptr, nullptr};
}

// Both handler fields stay null, and this is what keeps the connecting loop away from the action.
// The signal is only a filler here; it has to be Triggered, because that is the one case that
// tests for a null handler.
MainWindowAction byOther(QAction *Form::*action, const char *owner)
{
    return {action, Signal::Triggered, nullptr, nullptr, owner, nullptr};
}

// The product window overrides these handlers.
constexpr char kProductOverrides[] = "VEXBasic (an override)";
// Given to actions such as actionStudioMode and actionUserGuide. The loop below connects nothing
// for them, so a window that is only an RIRBasic gets no reaction to them from this table.
constexpr char kProductWindow[] = "VEXBasic::connectHelpActions (the product window only)";
// Owner of the export, import and management actions. The new and remigrate actions of the same
// menu do have RIRBasic handlers in the table.
constexpr char kProductCollections[] = "VEXSceneCollections::ConnectMenuActions";
// Marks an action that is on the form but that the table gives neither a handler nor an owner. It
// is a text and not null, so a reader of the rows can print it like any other owner.
constexpr char kFormOnly[] = "none";
// Owner of actionShowMissingFiles and actionShowMacPermissions. The function of this name is
// called at the end of vex_connect_main_window_actions.
constexpr char kRecordingTools[] = "vex_connect_recording_tools";

// The rows are grouped by menu for the reader; the loop does not depend on their order. An action
// must have one row with a handler at most, since a second one would connect it again and run the
// handler twice per click. Handler names do not always follow the action's name: actionE_xit goes
// to on_actionQuitApp_triggered and actionVexilDiscord to on_actionDiscord_triggered, so the
// pairing has to be read from the row. A renamed or removed handler or action stops the build here
// instead of failing at run time.
const MainWindowAction kActions[] = {
    // File
    onTriggered(&Form::actionShow_Recordings, &RIRBasic::on_actionShow_Recordings_triggered),
    onTriggered(&Form::actionRemux, &RIRBasic::on_actionRemux_triggered),
    onTriggered(&Form::action_Settings, &RIRBasic::on_action_Settings_triggered),
    onTriggered(&Form::actionShowSettingsFolder, &RIRBasic::on_actionShowSettingsFolder_triggered),
    onTriggered(&Form::actionShowProfileFolder, &RIRBasic::on_actionShowProfileFolder_triggered),
    onTriggered(&Form::actionE_xit, &RIRBasic::on_actionQuitApp_triggered),
    // Scene collections
    onTriggered(&Form::actionNewSceneCollection, &RIRBasic::on_actionNewSceneCollection_triggered),
    byOther(&Form::actionExportSceneCollection, kProductCollections),
    byOther(&Form::actionImportSceneCollection, kProductCollections),
    byOther(&Form::actionShowMissingFiles, kRecordingTools),
    onTriggered(&Form::actionRemigrateSceneCollection, &RIRBasic::on_actionRemigrateSceneCollection_triggered),
    byOther(&Form::actionSceneCollectionManagement, kProductCollections),
    byOther(&Form::actionDupSceneCollection, kFormOnly),
    byOther(&Form::actionRenameSceneCollection, kFormOnly),
    byOther(&Form::actionRemoveSceneCollection, kFormOnly),
    // Edit
    onTriggered(&Form::actionMainUndo, &RIRBasic::on_actionMainUndo_triggered),
    onTriggered(&Form::actionMainRedo, &RIRBasic::on_actionMainRedo_triggered),
    byOther(&Form::actionUndo, kFormOnly),
    byOther(&Form::actionRedo, kFormOnly),
    onTriggered(&Form::actionCopySource, &RIRBasic::on_actionCopySource_triggered),
    onTriggered(&Form::actionPasteRef, &RIRBasic::on_actionPasteRef_triggered),
    onTriggered(&Form::actionPasteDup, &RIRBasic::on_actionPasteDup_triggered),
    onTriggered(&Form::actionCopyFilters, &RIRBasic::on_actionCopyFilters_triggered),
    onTriggered(&Form::actionPasteFilters, &RIRBasic::on_actionPasteFilters_triggered),
    onTriggered(&Form::actionLockPreview, &RIRBasic::on_actionLockPreview_triggered),
    onTriggered(&Form::actionAdvAudioProperties, &RIRBasic::on_actionAdvAudioProperties_triggered),
    onTriggered(&Form::actionInteract, &RIRBasic::on_actionInteract_triggered),
    // Edit > Transform
    onTriggered(&Form::actionEditTransform, &RIRBasic::on_actionEditTransform_triggered),
    onTriggered(&Form::actionCopyTransform, &RIRBasic::on_actionCopyTransform_triggered),
    onTriggered(&Form::actionPasteTransform, &RIRBasic::on_actionPasteTransform_triggered),
    onTriggered(&Form::actionResetTransform, &RIRBasic::on_actionResetTransform_triggered),
    onTriggered(&Form::actionRotate90CW, &RIRBasic::on_actionRotate90CW_triggered),
    onTriggered(&Form::actionRotate90CCW, &RIRBasic::on_actionRotate90CCW_triggered),
    onTriggered(&Form::actionRotate180, &RIRBasic::on_actionRotate180_triggered),
    onTriggered(&Form::actionFlipHorizontal, &RIRBasic::on_actionFlipHorizontal_triggered),
    onTriggered(&Form::actionFlipVertical, &RIRBasic::on_actionFlipVertical_triggered),
    onTriggered(&Form::actionFitToScreen, &RIRBasic::on_actionFitToScreen_triggered),
    onTriggered(&Form::actionStretchToScreen, &RIRBasic::on_actionStretchToScreen_triggered),
    onTriggered(&Form::actionCenterToScreen, &RIRBasic::on_actionCenterToScreen_triggered),
    onTriggered(&Form::actionVerticalCenter, &RIRBasic::on_actionVerticalCenter_triggered),
    onTriggered(&Form::actionHorizontalCenter, &RIRBasic::on_actionHorizontalCenter_triggered),
    // Edit > Order and Scale
    onTriggered(&Form::actionMoveUp, &RIRBasic::on_actionMoveUp_triggered),
    onTriggered(&Form::actionMoveDown, &RIRBasic::on_actionMoveDown_triggered),
    onTriggered(&Form::actionMoveToTop, &RIRBasic::on_actionMoveToTop_triggered),
    onTriggered(&Form::actionMoveToBottom, &RIRBasic::on_actionMoveToBottom_triggered),
    onTriggered(&Form::actionScaleWindow, &RIRBasic::on_actionScaleWindow_triggered),
    onTriggered(&Form::actionScaleCanvas, &RIRBasic::on_actionScaleCanvas_triggered),
    onTriggered(&Form::actionScaleOutput, &RIRBasic::on_actionScaleOutput_triggered),
    // View
    onTriggered(&Form::resetUI, &RIRBasic::on_resetUI_triggered),
    onTriggered(&Form::actionFullscreenInterface, &RIRBasic::on_actionFullscreenInterface_triggered),
    onToggled(&Form::toggleListboxToolbars, &RIRBasic::on_toggleListboxToolbars_toggled),
    onToggled(&Form::toggleContextBar, &RIRBasic::on_toggleContextBar_toggled),
    onToggled(&Form::toggleSourceIcons, &RIRBasic::on_toggleSourceIcons_toggled),
    onToggled(&Form::toggleStatusBar, &RIRBasic::on_toggleStatusBar_toggled),
    byOther(&Form::toggleContextToolbars, kFormOnly),
    onTriggered(&Form::stats, &RIRBasic::on_stats_triggered, kProductOverrides),
    byOther(&Form::actionStudioMode, kProductWindow),
    onTriggered(&Form::actionAlwaysOnTop, &RIRBasic::on_actionAlwaysOnTop_triggered),
    // Docks
    onToggled(&Form::lockDocks, &RIRBasic::on_lockDocks_toggled),
    onToggled(&Form::sideDocks, &RIRBasic::on_sideDocks_toggled),
    onChecked(&Form::resetDocks, &RIRBasic::on_resetDocks_triggered),
    byOther(&Form::toggleScenes, kFormOnly),
    byOther(&Form::toggleSources, kFormOnly),
    byOther(&Form::toggleMixer, kFormOnly),
    byOther(&Form::toggleControls, kFormOnly),
    byOther(&Form::toggleStats, kFormOnly),
    byOther(&Form::actionBasic_chat, kFormOnly),
    byOther(&Form::actionBasic_Browser_Docks, kFormOnly),
    // Profiles
    onTriggered(&Form::actionNewProfile, &RIRBasic::on_actionNewProfile_triggered),
    onTriggered(&Form::actionDupProfile, &RIRBasic::on_actionDupProfile_triggered),
    onTriggered(&Form::actionRenameProfile, &RIRBasic::on_actionRenameProfile_triggered),
    onChecked(&Form::actionRemoveProfile, &RIRBasic::on_actionRemoveProfile_triggered),
    onTriggered(&Form::actionExportProfile, &RIRBasic::on_actionExportProfile_triggered),
    onTriggered(&Form::actionImportProfile, &RIRBasic::on_actionImportProfile_triggered),
    // Tools
    onTriggered(&Form::autoConfigure, &RIRBasic::on_autoConfigure_triggered),
    byOther(&Form::autoConfigure2, kFormOnly),
    // Help
    onTriggered(&Form::actionShowAbout, &RIRBasic::on_actionShowAbout_triggered, kProductOverrides),
    byOther(&Form::actionHelpOpenSource, kProductWindow),
    byOther(&Form::actionUserGuide, kProductWindow),
    onTriggered(&Form::actionHelpPortal, &RIRBasic::on_actionHelpPortal_triggered,
                "VEXBasic::on_actionHelpPortal_triggered (an override)"),
    onTriggered(&Form::actionWebsite, &RIRBasic::on_actionWebsite_triggered, kProductOverrides),
    byOther(&Form::actionVexilPolicy, kProductWindow),
    onTriggered(&Form::actionVexilDiscord, &RIRBasic::on_actionDiscord_triggered, kProductOverrides),
    byOther(&Form::actionContactUs, kProductWindow),
    onTriggered(&Form::actionShowLogs, &RIRBasic::on_actionShowLogs_triggered),
    onTriggered(&Form::actionUploadCurrentLog, &RIRBasic::on_actionUploadCurrentLog_triggered),
    onTriggered(&Form::actionUploadLastLog, &RIRBasic::on_actionUploadLastLog_triggered),
    onTriggered(&Form::actionViewCurrentLog, &RIRBasic::on_actionViewCurrentLog_triggered),
    onTriggered(&Form::actionShowCrashLogs, &RIRBasic::on_actionShowCrashLogs_triggered),
    onTriggered(&Form::actionUploadLastCrashLog, &RIRBasic::on_actionUploadLastCrashLog_triggered),
    onTriggered(&Form::actionRepair, &RIRBasic::on_actionRepair_triggered, kProductOverrides),
    byOther(&Form::actionShowMacPermissions, kRecordingTools),
    onTriggered(&Form::actionactionReleaseNotes, &RIRBasic::on_actionReleaseNotes_triggered),
    onTriggered(&Form::actionCheckForUpdates, &RIRBasic::on_actionCheckForUpdates_triggered),
    onTriggered(&Form::actionRestartSafe, &RIRBasic::on_actionRestartSafe_triggered),
    onTriggered(&Form::actionShowWhatsNew, &RIRBasic::on_actionShowWhatsNew_triggered),
    // Mixer toolbar
    onTriggered(&Form::actionMixerToolbarAdvAudio, &RIRBasic::on_actionMixerToolbarAdvAudio_triggered),
    onTriggered(&Form::actionMixerToolbarMenu, &RIRBasic::on_actionMixerToolbarMenu_triggered),
    // Scene dock display modes (one exclusive group of the window)
    byOther(&Form::actionSceneListMode, kFormOnly),
    byOther(&Form::actionSceneGridMode, kFormOnly),
    // Scene and source list toolbars
    onTriggered(&Form::actionAddScene, &RIRBasic::on_actionAddScene_triggered),
    onTriggered(&Form::actionAddSource, &RIRBasic::on_actionAddSource_triggered),
    onTriggered(&Form::actionSourceProperties, &RIRBasic::on_actionSourceProperties_triggered),
    onTriggered(&Form::actionSceneUp, &RIRBasic::on_actionSceneUp_triggered),
    onTriggered(&Form::actionSourceUp, &RIRBasic::on_actionSourceUp_triggered),
    onTriggered(&Form::actionSceneDown, &RIRBasic::on_actionSceneDown_triggered),
    onTriggered(&Form::actionSourceDown, &RIRBasic::on_actionSourceDown_triggered),
    onTriggered(&Form::actionSceneFilters, &RIRBasic::on_actionSceneFilters_triggered),
    onTriggered(&Form::actionRemoveScene, &RIRBasic::on_actionRemoveScene_triggered),
    onTriggered(&Form::actionRemoveSource, &RIRBasic::on_actionRemoveSource_triggered),
};

} // namespace

// The span only refers to the static table: nothing is copied, and the caller owns nothing. Rows
// made by byOther are included, so a reader must test a handler before using it. The helpers are
// not constexpr, so the table may be filled during static initialisation and should not be read
// from another file's static initialiser.
std::span<const MainWindowAction> vex_main_window_actions()
{
    return kActions;
}

// Needs a form whose widgets have already been created, since their pointers are read here, and
// neither argument is tested for null. Call it once per window: the connections are not unique
// ones, so a second call would run each handler twice. The same would happen if Qt's
// connectSlotsByName also wired these handlers. The window is the receiver throughout the code
// below, so these connections end when it is destroyed.
void vex_connect_main_window_actions(RIRBasic *window, Ui_RIRBasic *form)
{
    for (const MainWindowAction &entry : kActions) {
        // The dot binds tighter than ->*, so this reads the row's member pointer first and then
        // follows it in this form.
        QAction *action = form->*entry.action;
        // There is no default case: a row with a signal value added later would be passed over
        // without a connection until it gets its own case.
        switch (entry.signal) {
        case Signal::Triggered:
            // Rows made by byOther arrive here with a null handler and are left unconnected for
            // their owner.
            if (entry.handler)
                QObject::connect(action, &QAction::triggered, window, entry.handler);
            break;
        case Signal::TriggeredChecked:
            // No null test is needed as long as these rows come from onChecked with a handler, as
            // those for resetDocks and actionRemoveProfile do.
            QObject::connect(action, &QAction::triggered, window, entry.checkedHandler);
            break;
        case Signal::Toggled:
            // Connecting does not replay the present state: an action that is already checked
            // calls its handler only at its next change. Code that sets the state before this
            // point has to apply its effect itself.
            QObject::connect(action, &QAction::toggled, window, entry.checkedHandler);
            break;
        }
    }

    using B = RIRBasic;
    // Qt sends this signal only from a widget whose context menu policy is Qt::CustomContextMenu.
    // With another policy the connection stays silent.
    QObject::connect(window, &QWidget::customContextMenuRequested, window, &B::on_RIRBasic_customContextMenuRequested);
    // The position passed along is relative to the widget that sent it. Each widget has its own
    // handler, which therefore knows whose coordinates it gets.
    QObject::connect(form->preview, &QWidget::customContextMenuRequested, window,
                     &B::on_preview_customContextMenuRequested);
    QObject::connect(form->previewDisabledWidget, &QWidget::customContextMenuRequested, window,
                     &B::on_previewDisabledWidget_customContextMenuRequested);
    // Naming the signal through QWidget works because SourceTree derives from it. The compiler
    // must see the full class for this, so the include of SourceTree.h is needed even though no
    // other line here uses it.
    QObject::connect(form->sources, &QWidget::customContextMenuRequested, window,
                     &B::on_sources_customContextMenuRequested);
    // A context menu event that a child widget leaves unhandled goes up to its parent, so a
    // right-click on a child inside the scroll area can end here too.
    QObject::connect(form->hMixerScrollArea, &QWidget::customContextMenuRequested, window,
                     &B::on_hMixerScrollArea_customContextMenuRequested);
    QObject::connect(form->vMixerScrollArea, &QWidget::customContextMenuRequested, window,
                     &B::on_vMixerScrollArea_customContextMenuRequested);
    // valueChanged also comes when code calls setValue with a different value, not only when the
    // user scrolls. A handler that moves its own bar is therefore entered again, until the value
    // stays the same.
    QObject::connect(form->previewXScrollBar, &QScrollBar::valueChanged, window, &B::on_previewXScrollBar_valueChanged);
    QObject::connect(form->previewYScrollBar, &QScrollBar::valueChanged, window, &B::on_previewYScrollBar_valueChanged);
    // Sent just before the menu appears, so what the handler changes in it is already visible when
    // it opens.
    QObject::connect(form->scalingMenu, &QMenu::aboutToShow, window, &B::on_scalingMenu_aboutToShow);
    // Buttons are connected here and not in the table, whose rows can only point to QAction
    // members of the form.
    QObject::connect(form->sourcePropertiesButton, &QPushButton::clicked, window,
                     &B::on_sourcePropertiesButton_clicked);
    QObject::connect(form->sourceFiltersButton, &QPushButton::clicked, window, &B::on_sourceFiltersButton_clicked);
    QObject::connect(form->sourceInteractButton, &QPushButton::clicked, window, &B::on_sourceInteractButton_clicked);
    // Gets the same window and form, for the rows that name it as owner and that the loop has
    // skipped. Without this call those two actions would have no connection from this function.
    vex_connect_recording_tools(window, form);
}
