// The masks around the preview, the program and the vertical display, the
// queued scene-thumbnail refresh, the group selection reset and the
// statistics hooks of the status panel.
#include "VEXBasic.h"

#include <ui_RIRBasic.h>

#include <RIRBasicPreview.h>
#include <RIRQTDisplay.h>
#include <SourceTree.h>
#include <VEXBasicStatusPanel.h>
#include <VEXPreviewMaskWidget.h>
#include <VEXSceneListView.h>

#include <vex-async.h>

#include <rir/rir-core.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QGridLayout>

void VEXBasic::createPreviewMaskWidget()
{
    // A second run would wrap the preview in another mask.
    if (m_previewMask)
        return;
    Ui_RIRBasic *form = Ui();
    m_previewMask = new VEXPreviewMaskWidget(form->preview, form->widgetPreviewContainer);
    m_previewMask->setUpdatePreviewRectCallback([this] { ResizePreview(UINT32_MAX, UINT32_MAX); });
    // removeWidget only takes the preview out of the grid and does not delete it; the mask then
    // fills cell 0, 0 in its place.
    form->gridLayout->removeWidget(form->preview);
    form->gridLayout->addWidget(m_previewMask, 0, 0);
}

VEXPreviewMaskWidget *VEXBasic::previewMask() const
{
    return m_previewMask;
}

VEXPreviewMaskWidget *VEXBasic::programMask() const
{
    return m_programMask;
}

VEXPreviewMaskWidget *VEXBasic::verticalPreviewMask() const
{
    return m_verticalPreviewMask;
}

QWidget *VEXBasic::createProgramMaskWidget()
{
    // Repeated calls get the same mask, so the display is moved out of its layout only once.
    if (m_programMask)
        return m_programMask;
    Ui_RIRBasic *form = Ui();
    RIRQTDisplay *display = ProgramDisplay();
    // The program display sits in a layout of its own in the preview row; the
    // mask takes its place there and hosts it.
    QLayout *holder = nullptr;
    // Entries that are plain widgets or spacers have no layout and are passed over, and indexOf
    // gives -1 for a layout without the display. With no program display the loop does not run,
    // holder stays null, and the mask is made but put into no layout.
    for (int i = 0; display && i < form->perviewLayoutHrz->count(); ++i) {
        QLayout *layout = form->perviewLayoutHrz->itemAt(i)->layout();
        if (layout && layout->indexOf(display) >= 0)
            holder = layout;
    }
    if (holder)
        holder->removeWidget(display);
    m_programMask = new VEXPreviewMaskWidget(display, form->previewContainer);
    m_programMask->setUpdatePreviewRectCallback([this] { ResizeProgram(UINT32_MAX, UINT32_MAX); });
    if (holder)
        holder->addWidget(m_programMask);
    return m_programMask;
}

void VEXBasic::setProgramMaskRect(QWidget *mask, const QRect &rect)
{
    // createProgramMaskWidget hands the mask out as a plain QWidget, so it is cast back here; null
    // or a widget of another type is ignored.
    if (auto *programMask = qobject_cast<VEXPreviewMaskWidget *>(mask))
        programMask->setPreviewRect(rect);
}

void VEXBasic::createVerticalPreviewMaskWidget()
{
    if (m_verticalPreviewMask)
        return;
    // Unlike the other two masks, this one is not placed in a layout here; it only gets the
    // preview container and starts hidden.
    m_verticalPreviewMask = new VEXPreviewMaskWidget(VerticalDisplay(), Ui()->previewContainer);
    m_verticalPreviewMask->setUpdatePreviewRectCallback([this] { ResizeVerticalDisplay(UINT32_MAX, UINT32_MAX); });
    m_verticalPreviewMask->hide();
}

void VEXBasic::refreshSceneThumbnail()
{
    const vex::QObjectPtr<VEXBasic> self(this);
    vex_async_call(self, [self] {
        if (VEXSceneListView *scenes = self->SceneDock())
            scenes->RefreshSceneThumbnail();
    });
}

void VEXBasic::resetAllGroupSelectStatus()
{
    SourceTree *tree = Ui()->sources;
    // Captures nothing, so it can serve as a plain callback; the tree travels through the untyped
    // parameter into the inner callback.
    auto visitScene = [](void *param, rir_source_t *sceneSource) {
        // Sources that are null or not a scene are skipped, and the true result lets the
        // enumeration go on.
        rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
        if (!scene)
            return true;
        vex_scene_enum_items_all(
            scene,
            [](rir_scene_t *, rir_sceneitem_t *item, void *tree) {
                if (rir_sceneitem_is_group(item)) {
                    // The extra reference keeps the item alive while the tree works on it, and is
                    // given back right after.
                    rir_sceneitem_addref(item);
                    // Passes the item's own current selection, so the tree is brought in line with
                    // the scene; a selected group stays selected.
                    static_cast<SourceTree *>(tree)->SelectGroupItem(item, rir_sceneitem_selected(item), false);
                    rir_sceneitem_release(item);
                }
                return true;
            },
            param);
        return true;
    };
    vex_enum_all_scenes(visitScene, tree);
}

void VEXBasic::ResetStatsHotkey()
{
    if (m_statusPanel)
        m_statusPanel->Reset();
}

void VEXBasic::pauseStatistics(bool pause)
{
    if (m_statusPanel)
        m_statusPanel->setPaused(pause);
    // Takes the opposite of pause: pausing passes false, resuming passes true. It is done even
    // when there is no status panel.
    vex_enable_render_drop(!pause);
}
