// Preview options, the disk-space guard of recordings, renaming from the
// keyboard, the Edit menu's enabled state, projector menus and the log viewer.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRLogViewer.h>
#include <RIRProjector.h>
#include <SourceTree.h>
#include <source-list-host.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>

#include <liblog.h>

#include <rir/platform.h>
#include <rir/rir-display.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLayout>
#include <QScrollBar>

namespace {

// Without a global config every option read through here counts as off.
bool globalBool(const char *name)
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, "BasicWindow", name);
}

} // namespace

void RIRBasic::UpdatePreviewSafeAreas()
{
    // This is a copy of the stored setting, so a later change in the config reaches it through
    // another call of this method.
    showSafeAreas = globalBool("ShowSafeAreas");
}

void RIRBasic::UpdatePreviewSpacingHelpers()
{
    drawSpacingHelpers = globalBool("SpacingHelpersEnabled");
}

void RIRBasic::UpdatePreviewOverflowSettings()
{
    ui->preview->overflowHidden = globalBool("OverflowHidden");
    ui->preview->overflowSelectionHidden = globalBool("OverflowSelectionHidden");
    ui->preview->overflowAlwaysVisible = globalBool("OverflowAlwaysVisible");
}

// Applies the zoom setting to both previews. The vertical preview's widgets may not exist, so each
// is tested before use.
void RIRBasic::UpdatePreviewZoomEnabled()
{
    previewZoomEnabled = globalBool("PreviewZoomEnabled");
    ui->previewXContainer->setVisible(previewZoomEnabled);
    // The scroll bar needs both zoom and its own shown flag: with zoom on and the flag false it
    // stays hidden.
    ui->previewYScrollBar->setVisible(previewZoomEnabled && previewScrollBarsShown);
    if (verticalPreviewXContainer)
        verticalPreviewXContainer->setVisible(previewZoomEnabled);
    if (verticalPreviewYScrollBar)
        verticalPreviewYScrollBar->setVisible(previewZoomEnabled && verticalPreviewScrollBarsShown);
    if (verticalPreviewLayout) {
        // The vertical preview leaves room for the horizontal one's zoom row. Its size hint, not
        // its height: a row just shown is not laid out yet, and its height would be wrong.
        const int bottom =
            previewZoomEnabled ? ui->previewXContainer->sizeHint().height() + ui->gridLayout->verticalSpacing() : 0;
        // With a size hint of 30 and a spacing of 4 the margin is 34 pixels. With zoom off it is
        // 0, which also takes back a margin set earlier.
        verticalPreviewLayout->setContentsMargins(0, 0, 0, bottom);
    }
    if (!previewZoomEnabled) {
        // With zoom off both scaling boxes go back to their first entry. A box that stood on
        // another entry emits its index change here.
        ui->previewScalingMode->setCurrentIndex(0);
        if (verticalPreviewScalingMode)
            verticalPreviewScalingMode->setCurrentIndex(0);
    }
}

// QComboBox reports -1 when it has no current entry. The range test drops that and anything past
// the third entry, so 0, 1 and 2 are passed on.
void RIRBasic::PreviewScalingModeChanged(int index)
{
    // The sender, the scaling box of either preview, names the preview.
    if (index >= 0 && index < 3)
        ApplyPreviewScaling(PreviewForAction(), index);
}

// With dual output on, a toggle from anything but enablePreviewButton shows or hides one of the
// two displays and returns with previewEnabled untouched. In all other cases previewEnabled is
// flipped, and the display and the widgets follow it.
void RIRBasic::TogglePreview()
{
    QObject *from = sender();
    if (from != ui->enablePreviewButton && vex_is_dual_output_on()) {
        if (getIsVerticalPreviewFromAction()) {
            verticalPreviewEnabled = !verticalPreviewEnabled;
            showVerticalDisplay(verticalPreviewEnabled);
        } else {
            // The horizontal side is toggled from the widget's present visibility, while the
            // vertical side has a flag of its own.
            showHorizontalDisplay(!ui->preview->isVisible());
        }
        return;
    }
    previewEnabled = !previewEnabled;
    // The display may not exist. The flag and the widgets change all the same.
    if (rir_display_t *display = ui->preview->GetDisplayHandle())
        rir_display_set_enabled(display, previewEnabled);
    ui->previewContainer->setVisible(previewEnabled);
    // Container and replacement widget are set to opposite states, so one takes the other's place.
    ui->previewDisabledWidget->setVisible(!previewEnabled);
}

void RIRBasic::EditSceneName()
{
    if (VEXSceneListView *dock = SceneDock())
        if (VEXSceneItemView *view = dock->GetCurrentItem())
            view->OnRenameOperation();
}

void RIRBasic::EditSceneItemName()
{
    // A negative row means that no source is selected.
    const int row = GetTopSelectedSourceItem();
    if (row >= 0)
        ui->sources->Edit(row);
}

// Works out the enabled states from the source list's selection: the number of rows, how many of
// them have video, and whether at least one of those is unlocked. It must run again when the
// selection or a lock changes, or the menu keeps the old states.
void RIRBasic::UpdateEditMenu()
{
    if (vex_get_app_exiting())
        return;
    QItemSelectionModel *selection = ui->sources->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    const int n = int(rows.size());
    auto *model = qobject_cast<SourceTreeModel *>(ui->sources->model());
    int filters = 0;
    // Filters are counted for a single selection only, so copying filters stays disabled when
    // several sources are selected.
    if (n == 1)
        if (rir_sceneitem_t *item = GetCurrentSceneItem())
            filters = int(rir_source_filter_count(rir_sceneitem_get_source(item)));
    int videoItems = 0;
    bool canTransform = false;
    for (const QModelIndex &index : rows) {
        rir_sceneitem_t *item = model ? model->Get(index.row()) : nullptr;
        if (!item || !(rir_source_get_output_flags(rir_sceneitem_get_source(item)) & RIR_SOURCE_VIDEO))
            continue;
        ++videoItems;
        // One unlocked video item is enough. With an audio source, a locked and an unlocked video
        // source selected, n is 3, videoItems is 2 and canTransform is true: the rotate and flip
        // actions are on, but editing the transform is off because n is not 1.
        canTransform = canTransform || !rir_sceneitem_locked(item);
    }
    rir_sceneitem_t *top = GetCurrentSceneItem();
    // With dual output the lock that counts is the selected vertical twin's.
    bool locked = top && rir_sceneitem_locked(top);
    if (vex_is_dual_output_on()) {
        // Without a top item or a selected twin, locked becomes false; the horizontal item's own
        // lock no longer counts.
        const RIRSceneItem twin = top ? vex::sourcelist::VerticalSelectedTwin(top) : RIRSceneItem();
        locked = twin && rir_sceneitem_locked(twin);
    }

    ui->actionCopySource->setEnabled(n > 0);
    ui->actionEditTransform->setEnabled(videoItems == 1 && n == 1 && !locked);
    // Copying only reads the transform, so unlike editing it is allowed on a locked item.
    ui->actionCopyTransform->setEnabled(videoItems == 1 && n == 1);
    ui->actionPasteTransform->setEnabled(transformCopied && canTransform);
    ui->actionCopyFilters->setEnabled(filters > 0);
    UpdateClipboardActions(n);
    for (QAction *action : {ui->actionMoveUp, ui->actionMoveDown, ui->actionMoveToTop, ui->actionMoveToBottom})
        action->setEnabled(n > 0);
    for (QAction *action :
         {ui->actionResetTransform, ui->actionRotate90CW, ui->actionRotate90CCW, ui->actionRotate180,
          ui->actionFlipHorizontal, ui->actionFlipVertical, ui->actionFitToScreen, ui->actionStretchToScreen,
          ui->actionCenterToScreen, ui->actionVerticalCenter, ui->actionHorizontalCenter})
        action->setEnabled(canTransform);
}

void RIRBasic::OpenMultiviewProjector()
{
    // The monitor number travels as a property of the sender. With no sender, or a sender without
    // that property, toInt gives 0 and monitor 0 is used.
    const int monitor = sender() ? sender()->property("monitor").toInt() : 0;
    OpenProjector(RIRSource(), monitor, int(ProjectorType::Multiview), false);
}

void RIRBasic::on_actionViewCurrentLog_triggered()
{
    // Built on first use and then reused. Having no parent, it is a top-level window of its own.
    if (!logViewer)
        logViewer = new RIRLogViewer(nullptr);
    logViewer->show();
    // Clears just the minimized bit and keeps the others, so a window that was maximized before it
    // was minimized comes back maximized.
    logViewer->setWindowState((logViewer->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    logViewer->activateWindow();
    logViewer->raise();
}
