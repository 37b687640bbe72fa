// Context menus of the main window: the preview's and the vertical preview's (the
// source menu with the preview entries), the program display's, the placeholder's of a
// disabled preview, the source list's and the scene list's. Each is built anew for a
// request, runs modally at the cursor and is destroyed when it closes; the sub-menus
// that show per-item state stay in guarded pointers until the next build.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <SourceTree.h>
#include <VEXAlertView.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <source-list-host.h>
#include <vex-ui-modal.h>

#include <liblog.h>

#include <rir/rir-display.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>

#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QWidgetAction>

namespace {

// CreateSourcePopupMenu compares both ids with the source's type: the timer gets extra entries,
// and the mobile source gets no deinterlacing menu.
constexpr const char *kTimerSourceId = "vexil_timer_source";
constexpr const char *kMobileSourceId = "vexil_mobile";

// Adds the hint to the flags already set, so the menu keeps its popup window type. Call it before
// the menu is shown, because setWindowFlags hides a visible widget.
void noDropShadow(QMenu *menu)
{
    menu->setWindowFlags(menu->windowFlags() | Qt::NoDropShadowWindowHint);
}

// A QPointer turns null when its object is destroyed elsewhere, for example with its parent, and
// deleting null does nothing. So this works whether or not the menu still exists.
template <typename T> void deleteGuarded(QPointer<T> &guarded)
{
    delete guarded.data();
    guarded = nullptr;
}

// Without a global config the answer is false, so callers need no null check of their own.
bool globalBool(const char *name)
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, "BasicWindow", name);
}

} // namespace

// Takes ownership of the popup, which callers must not touch afterwards. exec blocks until the
// menu closes, and the push and pop of the modal view must enclose it. Deleting the popup also
// deletes the sub-menus parented to it; those with another parent live on and are removed by
// deleteGuarded at the next build.
void RIRBasic::RunContextMenu(QMenu *popup)
{
    runningContextMenu = popup;
    vex_push_modal_view(popup);
    popup->exec(QCursor::pos());
    vex_pop_modal_view(popup);
    delete popup;
}

// Gives an empty list when the view has no selection model, so callers can loop over the result
// directly.
QModelIndexList RIRBasic::GetAllSelectedSourceItems()
{
    QItemSelectionModel *selection = ui->sources->selectionModel();
    return selection ? selection->selectedIndexes() : QModelIndexList();
}

// The preview menu works on the topmost selected source, not on what lies under the cursor. An
// index of -1 gives the menu without source entries.
void RIRBasic::on_preview_customContextMenuRequested()
{
    CreateSourcePopupMenu(GetTopSelectedSourceItem(), true, this, false);
}

// Same index as for the main preview; the last argument makes CreateSourcePopupMenu swap the item
// for its vertical twin.
void RIRBasic::VerticalDisplayContextMenuRequested()
{
    CreateSourcePopupMenu(GetTopSelectedSourceItem(), true, this, true);
}

void RIRBasic::ProgramViewContextMenuRequested()
{
    auto *popup = new QMenu(this);
    noDropShadow(popup);
    // Parented to the popup and so destroyed with it, which is why no guarded pointer is needed
    // here.
    auto *projectors = new QMenu(QTStr("StudioProgramProjector"), popup);
    noDropShadow(projectors);
    AddProjectorMenuMonitors(projectors, &RIRBasic::OpenStudioProgramProjector);
    popup->addMenu(projectors);
    popup->addAction(QTStr("StudioProgramWindow"), this, &RIRBasic::OpenStudioProgramWindow);
    popup->addAction(QTStr("Screenshot.StudioProgram"), this, &RIRBasic::ScreenshotProgram);
    RunContextMenu(popup);
}

void RIRBasic::on_previewDisabledWidget_customContextMenuRequested()
{
    auto *popup = new QMenu(this);
    // The sub-menu of the previous request belongs to the window and outlived its popup, so it is
    // removed before a new one is stored in the same pointer.
    deleteGuarded(previewProjectorMain);

    QAction *enable = popup->addAction(QTStr("Basic.Main.PreviewConextMenu.Enable"), this, &RIRBasic::TogglePreview);
    enable->setCheckable(true);
    rir_display_t *display = ui->preview->GetDisplayHandle();
    // Without a display handle the entry is shown unchecked.
    enable->setChecked(display && rir_display_enabled(display));

    previewProjectorMain = new QMenu(QTStr("PreviewProjector"), this); // the window owns what it keeps
    AddProjectorMenuMonitors(previewProjectorMain, &RIRBasic::OpenPreviewProjector);
    QAction *window = popup->addAction(QTStr("PreviewWindow"), this, &RIRBasic::OpenPreviewWindow);
    popup->addMenu(previewProjectorMain);
    // Added again, it moves behind the projector sub-menu.
    popup->addAction(window);
    RunContextMenu(popup);
}

void RIRBasic::on_sources_customContextMenuRequested(const QPoint &pos)
{
    // Without scenes there is nothing a source could be added to, so no menu opens.
    if (VEXSceneDataMgr::Instance()->GetSceneSize(QString()) == 0)
        return;
    // A click below the last row gives an invalid index whose row is -1, which leads to the menu
    // without source entries.
    CreateSourcePopupMenu(ui->sources->indexAt(pos).row(), false, ui->sourcesFrame, false);
}

// idx is a row of the source list, or -1 for no source. preview adds the preview entries, parent
// owns the popup and the guarded sub-menus, and vertical makes the item entries act on the
// vertical twin. The old sub-menus are deleted first, then come the general entries, then those of
// the item, and RunContextMenu shows and destroys the popup.
void RIRBasic::CreateSourcePopupMenu(int idx, bool preview, QWidget *parent, bool vertical)
{
    auto *popup = new QMenu(parent);
    noDropShadow(popup);
    // These menus are children of the parent argument, not of the popup, so they survive the
    // popup's deletion. Without this cleanup each request would leave another set behind.
    deleteGuarded(previewProjectorSource);
    deleteGuarded(sourceProjector);
    deleteGuarded(scaleFilteringMenu);
    deleteGuarded(blendingMethodMenu);
    deleteGuarded(blendingModeMenu);
    // The widget action deletes its colour selector.
    deleteGuarded(colorWidgetAction);
    deleteGuarded(colorSelect);
    deleteGuarded(colorMenu);
    deleteGuarded(deinterlaceMenu);

    const bool dualOutput = vex_is_dual_output_on();
    // Falls back to the main preview when there is no vertical display, so target can be used
    // below without a null check of the vertical one.
    RIRBasicPreview *target = vertical && verticalDisplay ? verticalDisplay : ui->preview;

    if (preview) {
        QMenu *previewMenu = popup->addMenu(QTStr("Basic.Main.Preview"));
        noDropShadow(previewMenu);
        QAction *enable =
            previewMenu->addAction(QTStr("Basic.Main.PreviewConextMenu.Enable"), this, &RIRBasic::TogglePreview);
        enable->setCheckable(true);
        // Dual output is tested first and shows whether the target widget is visible. Otherwise
        // preview/program mode leaves the entry unchecked and disabled, and only the plain mode
        // asks the display itself.
        if (dualOutput) {
            enable->setChecked(target->isVisible());
        } else if (PreviewProgramMode()) {
            enable->setChecked(false);
            enable->setEnabled(false);
        } else {
            rir_display_t *display = ui->preview->GetDisplayHandle();
            enable->setChecked(display && rir_display_enabled(display));
        }
        // This action is shared by both previews, so its check mark is set from the target each
        // time before it is added.
        ui->actionLockPreview->setChecked(target->Locked());
        previewMenu->addAction(ui->actionLockPreview);

        QMenu *scaling = previewMenu->addMenu(tr("Basic.MainMenu.Edit.Scale"));
        noDropShadow(scaling);
        // Adding an existing action does not transfer ownership: these belong to the window's ui
        // and survive the popup.
        scaling->addAction(ui->actionScaleWindow);
        scaling->addAction(ui->actionScaleCanvas);
        scaling->addAction(ui->actionScaleOutput);
        // The handler runs each time the sub-menu is about to open, not while the menu is built.
        connect(scaling, &QMenu::aboutToShow, this, &RIRBasic::on_scalingMenu_aboutToShow);

        QMenu *projectorMenu = previewMenu->addMenu(QTStr("Basic.MainMenu.PreviewProjector"));
        noDropShadow(projectorMenu);
        previewProjectorSource = new QMenu(QTStr("Basic.MainMenu.PreviewProjector.Fullscreen"), parent);
        noDropShadow(previewProjectorSource);
        AddProjectorMenuMonitors(previewProjectorSource, &RIRBasic::OpenPreviewProjector);
        projectorMenu->addMenu(previewProjectorSource);
        projectorMenu->addAction(QTStr("Basic.MainMenu.PreviewProjector.Window"), this, &RIRBasic::OpenPreviewWindow);

        popup->addAction(QTStr("Screenshot.Preview"), this, &RIRBasic::ScreenshotScene);
    }

    popup->addAction(QTStr("Add.Source"), this, &RIRBasic::on_actionAddSource_triggered);
    // Off by default for a request without a source; the end of the branch for a valid row turns
    // both on again.
    ui->actionCopyFilters->setEnabled(false);
    ui->actionCopySource->setEnabled(false);

    // Grouping and ungrouping exclude each other here: when both conditions hold, only the group
    // entry appears.
    if (ui->sources->MultipleBaseSelected()) {
        popup->addSeparator();
        popup->addAction(QTStr("Basic.Main.GroupItems"), ui->sources, qOverload<>(&SourceTree::GroupSelectedItems));
    } else if (ui->sources->GroupsSelected()) {
        popup->addSeparator();
        popup->addAction(QTStr("Basic.Main.Ungroup"), this, [this] {
            VEX_UI_STEP(MAIN_SOURCE_MODULE, "Ungroup Selected Items", "Click");
            ui->sources->UngroupSelectedGroups();
            // Both events are sent after ungrouping, so that whoever handles them sees the items
            // already released from their groups.
            OnEvent(RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED);
            OnEvent(RIR_FRONTEND_EVENT_SCENE_CHANGED);
        });
    }

    popup->addSeparator();
    popup->addAction(ui->actionCopySource);
    popup->addAction(ui->actionPasteRef);
    popup->addAction(ui->actionPasteDup);
    popup->addSeparator();

    // Created before the branch because both paths use it, but added at different places: at once
    // without a source, after the blending menus with one.
    QMenu *advance = new QMenu(tr("Basic.MainMenu.Advance"), popup);
    noDropShadow(advance);
    advance->addAction(ui->actionCopyFilters);
    advance->addAction(ui->actionPasteFilters);

    if (idx == -1) {
        popup->addMenu(advance);
        ui->actionPasteFilters->setEnabled(false);
    } else {
        auto *model = qobject_cast<SourceTreeModel *>(ui->sources->model());
        // A row past the end gives a null item rather than an invalid access: with three rows,
        // index 3 is refused.
        rir_sceneitem_t *item = model && idx < model->rowCount() ? model->Get(idx).Get() : nullptr;
        // Declared outside the if so that it holds its reference while the raw item pointer is
        // used in the rest of this branch.
        RIRSceneItem twin;
        if (vertical) {
            twin = vex::sourcelist::VerticalTwin(item);
            item = twin.Get();
        }
        // An item without a source leads to a null type and flags of 0, so the audio, video and
        // interaction entries below are left out.
        rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr;
        const char *typeId = source ? rir_source_get_id(source) : nullptr;
        const uint32_t flags = source ? rir_source_get_output_flags(source) : 0;
        const bool hasVideo = flags & RIR_SOURCE_VIDEO;
        // Many entries are disabled for a group while dual output is on. A group without dual
        // output, or a single source with it, keeps them.
        const bool groupInDual = dualOutput && item && rir_sceneitem_is_group(item);

        if (typeId && strcmp(typeId, kTimerSourceId) == 0)
            CreateTimerSourcePopupMenu(popup, source);

        QMenu *order = popup->addMenu(tr("Basic.MainMenu.Edit.Order"));
        noDropShadow(order);
        order->addAction(ui->actionMoveUp);
        order->addAction(ui->actionMoveDown);
        order->addSeparator();
        order->addAction(ui->actionMoveToTop);
        order->addAction(ui->actionMoveToBottom);

        QMenu *transform = popup->addMenu(tr("Basic.MainMenu.Edit.Transform"));
        noDropShadow(transform);
        for (QAction *action :
             {ui->actionEditTransform, ui->actionCopyTransform, ui->actionPasteTransform, ui->actionResetTransform})
            transform->addAction(action);
        transform->addSeparator();
        for (QAction *action : {ui->actionRotate90CW, ui->actionRotate90CCW, ui->actionRotate180})
            transform->addAction(action);
        transform->addSeparator();
        transform->addAction(ui->actionFlipHorizontal);
        transform->addAction(ui->actionFlipVertical);
        transform->addSeparator();
        for (QAction *action : {ui->actionFitToScreen, ui->actionStretchToScreen, ui->actionCenterToScreen,
                                ui->actionVerticalCenter, ui->actionHorizontalCenter})
            transform->addAction(action);
        transform->setEnabled(!groupInDual);
        UpdateEditMenu();

        // Parented to the parent argument, since addMenu does not take ownership; the guarded
        // pointer lets the next build delete it.
        blendingModeMenu = new QMenu(QTStr("BlendingMode"), parent);
        noDropShadow(blendingModeMenu);
        popup->addMenu(AddBlendingModeMenu(blendingModeMenu, item));
        blendingModeMenu->setEnabled(!groupInDual);
        blendingMethodMenu = new QMenu(QTStr("BlendingMethod"), parent);
        noDropShadow(blendingMethodMenu);
        popup->addMenu(AddBlendingMethodMenu(blendingMethodMenu, item));
        blendingMethodMenu->setEnabled(!groupInDual);

        popup->addSeparator();
        popup->addMenu(advance);
        advance->setEnabled(!groupInDual);
        popup->addSeparator();

        if (flags & RIR_SOURCE_AUDIO) {
            QAction *hide = advance->addAction(QTStr("HideMixer"), this, &RIRBasic::ToggleHideMixer);
            hide->setCheckable(true);
            // The check mark comes from the source's private settings, and the wrapper releases
            // that reference at the end of the block.
            RIRDataAutoRelease settings(rir_source_get_private_settings(source));
            hide->setChecked(rir_data_get_bool(settings, "mixer_hidden"));
        }
        // Deinterlacing needs both the video and the async flag. A source with video alone gets no
        // such menu, and neither does the mobile source with both.
        if (hasVideo && (flags & RIR_SOURCE_ASYNC) && !(typeId && strcmp(typeId, kMobileSourceId) == 0)) {
            deinterlaceMenu = new QMenu(QTStr("Deinterlacing"), parent);
            advance->addMenu(AddDeinterlacingMenu(deinterlaceMenu, source));
        }
        advance->addSeparator();
        if (hasVideo) {
            QAction *resize =
                advance->addAction(QTStr("ResizeOutputSizeOfSource"), this, &RIRBasic::ResizeOutputSizeOfSource);
            // Both sides must be at least 32 pixels: 32 by 32 is allowed, 1920 by 31 is not. An
            // active video output also disables the entry, and ResizeOutputSizeOfSource checks
            // that again when it runs.
            resize->setEnabled(!groupInDual && !rir_video_active() && rir_source_get_width(source) >= 32 &&
                               rir_source_get_height(source) >= 32);
            scaleFilteringMenu = new QMenu(QTStr("ScaleFiltering"), parent);
            noDropShadow(scaleFilteringMenu);
            advance->addMenu(AddScaleFilteringMenu(scaleFilteringMenu, item));
            advance->addSeparator();

            QMenu *projectorMenu = popup->addMenu(QTStr("Basic.MainMenu.SourceProjector"));
            noDropShadow(projectorMenu);
            sourceProjector = new QMenu(QTStr("Basic.MainMenu.SourceProjector.Fullscreen"), parent);
            noDropShadow(sourceProjector);
            AddProjectorMenuMonitors(sourceProjector, &RIRBasic::OpenSourceProjector);
            projectorMenu->addMenu(sourceProjector);
            projectorMenu->addAction(QTStr("Basic.MainMenu.SourceProjector.Window"), this, &RIRBasic::OpenSourceWindow);
            // The projector entries are also disabled in the vertical menu, while the screenshot
            // below depends on the group rule alone.
            projectorMenu->setEnabled(!groupInDual && !vertical);
            QAction *shot = popup->addAction(QTStr("Screenshot.Source"), this, &RIRBasic::ScreenshotSelectedSource);
            shot->setEnabled(!groupInDual);
        }
        popup->addSeparator();

        QMenu *showTransition = CreateVisibilityTransitionMenu(true, vertical);
        // Reparented so that the menu is destroyed with the popup. The flags are passed on because
        // setParent without them resets the window flags, and the menu would stop being a popup
        // window.
        showTransition->setParent(popup, showTransition->windowFlags());
        popup->addMenu(showTransition);
        QMenu *hideTransition = CreateVisibilityTransitionMenu(false, vertical);
        hideTransition->setParent(popup, hideTransition->windowFlags());
        popup->addMenu(hideTransition);
        popup->addSeparator();

        if (flags & RIR_SOURCE_INTERACTION)
            popup->addAction(QTStr("Interact"), this, &RIRBasic::on_actionInteract_triggered);
        QAction *filters = popup->addAction(QTStr("Filters"), this, [this] { OpenFilters(RIRSource()); });
        filters->setEnabled(!groupInDual);
        QAction *properties =
            popup->addAction(QTStr("Properties"), this, &RIRBasic::on_actionSourceProperties_triggered);
        // The source is tested first because the item may have none.
        properties->setEnabled(source && rir_source_configurable(source));

        popup->addSeparator();
        colorMenu = new QMenu(QTStr("ChangeBG"), parent);
        colorMenu->setObjectName(QStringLiteral("colorMenu"));
        noDropShadow(colorMenu);
        popup->addMenu(AddBackgroundColorMenu(colorMenu, item));
        popup->addAction(QTStr("Rename"), this, &RIRBasic::EditSceneItemName);
        popup->addAction(QTStr("Delete"), this, &RIRBasic::on_actionRemoveSource_triggered);

        // Undoes the disabling near the top, now that the request is known to concern a row.
        ui->actionCopyFilters->setEnabled(true);
        ui->actionCopySource->setEnabled(true);
    }

    // Runs after the last entry has been added, so that it meets the complete menu.
    setDynamicPropertyForMenuAndAction(popup, vertical);
    RunContextMenu(popup);
}

// The item only tells whether a scene was clicked; null leaves out all scene entries. The entries
// themselves work on the current scene, not on the item passed in.
void RIRBasic::OnScenesCustomContextMenuRequested(const VEXSceneItemView *item)
{
    VEXSceneListView *dock = SceneDock();
    // Falls back to the window when there is no scene dock. The owner is also the parent of the
    // projector sub-menu, which therefore outlives the popup.
    QWidget *owner = dock ? static_cast<QWidget *>(dock) : this;
    auto *popup = new QMenu(owner);
    noDropShadow(popup);

    if (item) {
        popup->addAction(QTStr("Copy.Scene"), this, &RIRBasic::DuplicateSelectedScene);
        popup->addAction(QTStr("Rename"), this, &RIRBasic::EditSceneName);
        popup->addAction(QTStr("Delete"), this, &RIRBasic::RemoveSelectedScene);
        popup->addSeparator();

        RIRSource scene = GetCurrentSceneSource();
        popup->addAction(QTStr("Filters"), this, &RIRBasic::OpenSceneFilters);
        QAction *copyFilters = popup->addAction(QTStr("Copy.Filters"), this, &RIRBasic::SceneCopyFilters);
        // Copying needs a current scene with at least one filter.
        copyFilters->setEnabled(scene && rir_source_filter_count(scene) > 0);
        QAction *pasteFilters = popup->addAction(QTStr("Paste.Filters"), this, &RIRBasic::ScenePasteFilters);
        // The copied scene is held weakly, so it may be gone by now; an expired reference disables
        // pasting.
        pasteFilters->setEnabled(copyFiltersSource && !rir_weak_source_expired(copyFiltersSource));
        popup->addSeparator();

        QMenu *projector = popup->addMenu(QTStr("Projector"));
        noDropShadow(projector);
        // Deleted only when a scene was clicked, since only this branch builds a replacement.
        deleteGuarded(sceneProjectorMenu);
        sceneProjectorMenu = new QMenu(QTStr("SceneProjector"), owner);
        noDropShadow(sceneProjectorMenu);
        AddProjectorMenuMonitors(sceneProjectorMenu, &RIRBasic::OpenSceneProjector);
        projector->addMenu(sceneProjectorMenu);
        projector->addAction(QTStr("SceneWindow"), this, &RIRBasic::OpenSceneWindow);
        popup->addAction(QTStr("Screenshot.Scene"), this, &RIRBasic::ScreenshotScene);
        popup->addSeparator();

        QMenu *multiview = popup->addMenu(QTStr("ShowInMultiview"));
        noDropShadow(multiview);
        RIRDataAutoRelease settings(scene ? rir_source_get_private_settings(scene) : nullptr);
        // A default does not override a stored value: a scene without the key counts as shown, one
        // that stored false stays hidden.
        if (settings)
            rir_data_set_default_bool(settings, "show_in_multiview", true);
        // Without a current scene there are no settings, and the state is taken as shown.
        const bool shown = !settings || rir_data_get_bool(settings, "show_in_multiview");
        QAction *show = multiview->addAction(QTStr("Show"), this, [this] { ChooseSceneMultiview(true); });
        show->setCheckable(true);
        show->setChecked(shown);
        multiview->addSeparator();
        QAction *hide = multiview->addAction(QTStr("Hide"), this, [this] { ChooseSceneMultiview(false); });
        hide->setCheckable(true);
        // The opposite of the Show entry, so exactly one of the two is checked.
        hide->setChecked(!shown);

        deleteGuarded(perSceneTransitionMenu);
        perSceneTransitionMenu = CreatePerSceneTransitionMenu();
        noDropShadow(perSceneTransitionMenu);
        popup->addMenu(perSceneTransitionMenu);
    }

    popup->addSeparator();
    RunContextMenu(popup);
}

// Each handler gets the chosen value itself, so Show stores true and Hide stores false.
void RIRBasic::ChooseSceneMultiview(bool show)
{
    if (show)
        OnMultiviewShowTriggered(show);
    else
        OnMultiviewHideTriggered(show);
}

void RIRBasic::OnMultiviewShowTriggered(bool show)
{
    StoreSceneMultiview(show);
}

// Stores the flag as given and does not invert it, so callers must pass false to hide the scene.
void RIRBasic::OnMultiviewHideTriggered(bool show)
{
    StoreSceneMultiview(show);
}

// Writes the key that the scene menu reads for its check marks, then updates the multiview
// projectors. Without a current scene nothing is stored.
void RIRBasic::StoreSceneMultiview(bool show)
{
    RIRSource scene = GetCurrentSceneSource();
    if (!scene)
        return;
    RIRDataAutoRelease settings(rir_source_get_private_settings(scene));
    rir_data_set_bool(settings, "show_in_multiview", show);
    UpdateMultiviewProjectors();
}

void RIRBasic::OnScenesItemDoubleClicked()
{
    // A double click starts the transition only in preview/program mode and with the option on; a
    // missing global config counts as off.
    if (PreviewProgramMode() && globalBool("TransitionOnDoubleClick"))
        TransitionClicked();
}

void RIRBasic::OpenSceneFilters()
{
    if (RIRSource scene = GetCurrentSceneSource())
        CreateFiltersWindow(scene);
}

void RIRBasic::SceneCopyFilters()
{
    RIRSource scene = GetCurrentSceneSource();
    if (!scene)
        return;
    // A weak reference does not keep the copied scene alive. ScenePasteFilters must turn it into a
    // strong one before use.
    copyFiltersSource = RIRGetWeakRef(scene);
    ui->actionPasteFilters->setEnabled(true);
}

void RIRBasic::ScenePasteFilters()
{
    // Holds the copied scene for the duration of the call; the result is null if it has been
    // destroyed since.
    RIRSourceAutoRelease copied(rir_weak_source_get_source(copyFiltersSource));
    RIRSource scene = GetCurrentSceneSource();
    // Also refuses to paste a scene's filters onto itself.
    if (!copied || !scene || copied.Get() == scene.Get())
        return;
    // The destination comes first, the copied scene second.
    rir_source_copy_filters(scene, copied);
}

void RIRBasic::on_actionInteract_triggered()
{
    OnSourceInteractButtonClick(RIRSource());
}

// Sets the canvas and output size to the size of the current source after a confirmation. The
// checks run before the config is touched, so an early return leaves the settings as they were.
void RIRBasic::ResizeOutputSizeOfSource()
{
    if (rir_video_active())
        return;
    const QString text =
        QTStr("ResizeOutputSizeOfSource.Text") + QStringLiteral("\n\n") + QTStr("ResizeOutputSizeOfSource.Continue");
    const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Yes, QTStr("Yes")},
                                             {QDialogButtonBox::No, QTStr("No")}};
    if (VEXAlertView::question(vex_get_main_view(), QTStr("ResizeOutputSizeOfSource"), text, buttons) !=
        QDialogButtonBox::Yes)
        return;

    // Read after the dialog has closed, because the selection may change while it is open.
    rir_sceneitem_t *item = GetCurrentSceneItem();
    rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr;
    if (!source)
        return;
    const uint32_t width = rir_source_get_width(source);
    const uint32_t height = rir_source_get_height(source);
    uint32_t limit = vex_texture_get_max_size();
    // Used when no texture limit is reported; otherwise every size would fail the test below.
    if (limit == 0)
        limit = 16384;
    // Both limits are inclusive: with a limit of 16384, a width of 16384 passes and 16385 is
    // refused, as is a height of 3.
    if (width < 4 || height < 4 || width > limit || height > limit)
        return;

    // Base and output get the same size, so the output is not scaled. The horizontal and vertical
    // sizes are stored independently, depending on which of the two items is selected.
    if (rir_sceneitem_selected(item)) {
        config_set_uint(Config, config::kSectionVideo, config::kBaseCX, width);
        config_set_uint(Config, config::kSectionVideo, config::kBaseCY, height);
        config_set_uint(Config, config::kSectionVideo, config::kOutputCX, width);
        config_set_uint(Config, config::kSectionVideo, config::kOutputCY, height);
    }
    // With dual output off, the vertical keys keep their values even if a twin exists.
    if (vex_is_dual_output_on() && vex::sourcelist::VerticalSelectedTwin(item)) {
        config_set_uint(Config, config::kSectionVideo, config::kBaseCXV, vex_source_get_vertical_width(source));
        config_set_uint(Config, config::kSectionVideo, config::kBaseCYV, vex_source_get_vertical_height(source));
        config_set_uint(Config, config::kSectionVideo, config::kOutputCXV, vex_source_get_vertical_width(source));
        config_set_uint(Config, config::kSectionVideo, config::kOutputCYV, vex_source_get_vertical_height(source));
    }
    // The new sizes must be in the config before the video and the outputs are reset.
    ResetVideo();
    ResetOutputs();
    // Saves through a temporary file with this extension, so an interrupted write does not damage
    // the existing config; null means no backup is kept.
    config_save_safe(Config, "tmp", nullptr);
    // Comes last because the item has to be fitted to the new canvas, not to the old one.
    on_actionFitToScreen_triggered();
}
