// The drawing pen follows the main window: its current scene and the preview lock.
#include "VEXBasic.h"

#include "VEXDrawPenView.h"

#include <VEXDrawPenMgr.h>

#include <VEXMainView.h>
#include <VEXPreviewProgramTitle.h>

#include <rir/rir-scene.h>

void VEXBasic::UpdateDrawPenView(RIRSource scene, bool loading)
{
    // Also while the main frame is hidden: the pen's drawing follows the scene and a load resets
    // its tools at once.
    auto *view = qobject_cast<VEXDrawPenView *>(m_drawPenView.data());
    if (!view)
        return;
    view->SceneChanged(RIRScene(scene ? rir_scene_from_source(scene) : nullptr), loading);
}

void VEXBasic::UpdateDrawPenVisible(bool locked)
{
    if (locked || !m_drawPenView || !m_drawPenView->isVisible())
        return;
    m_drawPenView->hide();
    if (m_previewTitle)
        m_previewTitle->OnDrawPenModeStatus(false, IsPreviewProgramMode());
}

void VEXBasic::ResizeDrawPenCursorPixmap()
{
    auto *view = qobject_cast<VEXDrawPenView *>(m_drawPenView.data());
    if (view && view->IsDrawPenMode())
        VEXDrawPenMgr::Instance()->UpdateCursorPixmap();
}

void VEXBasic::productDisplayResized()
{
    ResizeDrawPenCursorPixmap();
    if (m_previewTitle)
        m_previewTitle->CustomResizeAsync();
}
