// The preview's input handlers (main thread): hovering, click and box
// selection, handle drags, moves, panning and zooming, and one transform
// undo entry for each drag that changed the scene.
#include "RIRBasicPreview.h"
#include "RIRBasicPreview-internal.h"

#include "main-window-text.h"
#include "preview-main-window.h"
#include <undo_stack.h>
#include "transform-undo.h"

#include <VEXDrawPenMgr.h>
#include <vex-async.h>

#include <rir/rir-vertical.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace vex::preview_edit;

namespace {

// The pen draws on the horizontal canvas while the pen tool bar is in drawing mode.
bool PenActive(const RIRBasicPreview *preview)
{
    return !preview->verticalCanvas && VEXDrawPenMgr::Instance()->IsDrawPenMode();
}

} // namespace

// Clearing dragGroup makes a second call do nothing, which the release handler relies on: it calls
// this directly and then again through ResetDrag.
void RIRBasicPreview::EndGroupResize()
{
    if (dragGroup)
        rir_sceneitem_defer_group_resize_end(dragGroup);
    dragGroup = nullptr;
}

// dragHandle, pressOnSelected and pressTransforms keep their values here, because the release
// handler still reads dragHandle and the undo snapshot after the reset. dragItem is lost, so work
// on the dragged item has to come before this call.
void RIRBasicPreview::ResetDrag()
{
    dragItem = nullptr;
    // A press whose release ends no drag (a right press, a lock meanwhile)
    // must not leave the group's resize deferred.
    EndGroupResize();
    buttonDown = false;
    dragStarted = false;
    cropMode = false;
    boxSelecting = false;
}

// The hit test runs before the lock is taken, so the graphics thread, which takes the same mutex
// for each item it draws, waits only for the list update. The result is stored untested, so the
// list can hold one empty entry and readers must check for it.
void RIRBasicPreview::RebuildHoverList(const vec2 &pos)
{
    RIRSceneItem item = GetItemAtPos(this, pos, true);
    std::lock_guard lock(itemsMutex);
    hoveredItems.clear();
    hoveredItems.push_back(item);
    pressSelection.clear();
}

// The order of the tests sets the priority: panning takes the press first, then the pen, then the
// edit lock, and what is left starts a selection or a drag. A press that gets through prepares all
// the state that the move and release handlers use.
void RIRBasicPreview::mousePressEvent(QMouseEvent *event)
{
    const QPointF q = event->position();
    if (panMode && fixedScaling && event->button() == Qt::LeftButton) {
        setCursor(Qt::ClosedHandCursor);
        panAnchor = vec2{float(q.x()), float(q.y())};
        return;
    }
    if (event->button() == Qt::RightButton) {
        panMode = false;
        setCursor(Qt::ArrowCursor);
    }
    // This is set before the pen and lock branches return, so a pen stroke counts as a held button
    // too. The release handler clears it again through ResetDrag on both of those paths.
    if (event->button() == Qt::LeftButton)
        buttonDown = true;
    if (buttonDown && PenActive(this)) {
        penLastPos = GetMouseEventPos(event, true);
        VEXDrawPenMgr::Instance()->MousePressd(penLastPos.x, penLastPos.y);
        return;
    }
    if (editLocked) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;

    {
        std::lock_guard lock(itemsMutex);
        pressSelection.clear();
    }
    if (modifiers & Qt::AltModifier) {
        cropMode = true;
        vex_sceneitem_set_cropping(dragItem, true);
    }
    if (modifiers & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier)) {
        // The selection is collected before the mutex is taken and then moved in. It is remembered
        // for a modifier press so that a box selection can restore it on release.
        std::vector<RIRSceneItem> selected = SelectedItems();
        std::lock_guard lock(itemsMutex);
        pressSelection = std::move(selected);
    }

    const float ratio = PixelRatio();
    const QPoint origin = PreviewOriginPx();
    // This is the position in logical pixels relative to the preview's origin, which is the form
    // the handle lookup below takes. Dividing by zoom then gives canvas units. With ratio 2,
    // origin 100, scale 0.5 and a click at 300, it is 300 - 50 = 250, zoom is 0.25 and the canvas
    // position is 1000.
    pressPos = vec2{float(q.x()) - float(origin.x()) / ratio, float(q.y()) - float(origin.y()) / ratio};
    GetStretchHandleData(pressPos, false);
    const float zoom = PreviewScale() / ratio;
    pressPos = vec2{RoundAway(pressPos.x / zoom), RoundAway(pressPos.y / zoom)};
    // This choice steers the whole drag: on a selected item the moves shift the selection,
    // elsewhere they open a selection box, unless a handle was hit.
    pressOnSelected = SelectedAtPos(this, pressPos);
    lastPos = pressPos;
    appliedMove = vec2{0.0f, 0.0f};

    RIRSource holder;
    // The snapshot has to be taken before the first move changes an item, since it becomes the
    // undo side of the entry that AddTransformUndo builds.
    pressTransforms = RIRDataAutoRelease(vex_scene_save_transform_states_all(CurrentScene(holder), true));
    movedSincePress = false;
}

void RIRBasicPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (vex_get_app_exiting())
        return;
    // Plain hovering sets this as well, so it says only that the mouse moved since the last press.
    // Whether a transform changed is decided later by comparing snapshots.
    movedSincePress = true;
    updateCursorStyle(event);
    const QPointF q = event->position();

    if (panMode && event->buttons() == Qt::LeftButton) {
        const double ratio = PixelRatio();
        // The scroll offset is in device pixels while the mouse reports logical ones, so 10
        // logical pixels at ratio 1.5 scroll by 15. The anchor follows the mouse, so each event
        // adds just its own step.
        scrollOffset.x += float((q.x() - double(panAnchor.x)) * ratio);
        scrollOffset.y += float((q.y() - double(panAnchor.y)) * ratio);
        panAnchor = vec2{float(q.x()), float(q.y())};
        emit DisplayResized();
        return;
    }
    if (PenActive(this)) {
        if (!buttonDown)
            return;
        // The button state no longer matches a stroke with the left button alone, so the stroke is
        // ended here through the release handler instead of being drawn on.
        if (event->buttons() != Qt::LeftButton) {
            mouseReleaseEvent(event);
            return;
        }
        penLastPos = GetMouseEventPos(event, true);
        VEXDrawPenMgr::Instance()->MouseMoved(penLastPos.x, penLastPos.y);
        return;
    }
    if (editLocked) {
        QWidget::mouseMoveEvent(event);
        return;
    }

    if (buttonDown) {
        vec2 p = GetMouseEventPos(event, !verticalCanvas);
        // The first move after a press on an unselected spot acts as a click and then tests again.
        // An unselected item can so be pressed and dragged in one gesture, without a click to
        // select it first.
        if (!dragStarted && !pressOnSelected && dragHandle == 0) {
            ProcessClick(pressPos);
            pressOnSelected = SelectedAtPos(this, pressPos);
        }
        p = vec2{RoundAway(p.x), RoundAway(p.y)};
        if (dragHandle != 0) {
            if (rir_sceneitem_locked(dragItem))
                return;
            boxSelecting = false;
            RIRSource holder;
            rir_scene_t *scene = CurrentScene(holder);
            rir_sceneitem_t *group = nullptr;
            if (scene && !(vex_is_dual_output_on() && verticalCanvas))
                group = rir_sceneitem_get_group(scene, dragItem);
            else if (scene)
                group = dragGroup;
            if (group) {
                // The items of a group have transforms relative to the group, so the mouse
                // position is brought into the group's space before the item is rotated, cropped
                // or stretched.
                const vec3 inner = Transform(Vec3(p.x, p.y), groupInverse);
                p = vec2{inner.x, inner.y};
            }
            // Rotation is tested before cropMode, so holding Alt on the rotation handle still
            // rotates.
            if (dragHandle == uint32_t(EditHandle::Rotation)) {
                RotateItem(p);
                setCursor(Qt::ClosedHandCursor);
            } else if (cropMode) {
                CropItem(p);
            } else {
                StretchItem(p);
            }
        } else if (pressOnSelected) {
            if (cursor().shape() != Qt::ClosedHandCursor)
                setCursor(Qt::ClosedHandCursor);
            boxSelecting = false;
            MoveItems(p);
        } else {
            boxSelecting = true;
            // DoSelect runs once, at the press position, when the box opens. Later moves only
            // update the box through BoxItems.
            if (!dragStarted)
                DoSelect(this, pressPos);
            BoxItems(pressPos, p);
        }
        // This is set after the branches because they use the old value to recognise the first
        // step of a drag. A release that finds it still false is treated as a click.
        dragStarted = true;
        lastPos = p;
    } else {
        const vec2 p = GetMouseEventPos(event, !verticalCanvas);
        RIRSceneItem item = GetItemAtPos(this, p, true);
        bool handleLookup = true;
        {
            std::lock_guard lock(itemsMutex);
            hoveredItems.clear();
            hoveredItems.push_back(item);
            if (dragStarted) {
                handleLookup = false;
            } else {
                lastPos = p;
                const float ratio = PixelRatio();
                const QPoint origin = PreviewOriginPx();
                // While hovering, pressPos holds logical pixels and not canvas units, because the
                // handle lookup below expects that form. The next press overwrites it.
                pressPos = vec2{float(q.x()) - float(origin.x()) / ratio, float(q.y()) - float(origin.y()) / ratio};
            }
        }
        if (handleLookup) {
            GetStretchHandleData(pressPos, true);
            uint32_t flags = dragHandle;
            UpdateCursor(flags);
        }
    }
    // The flag is set by DrawSelectedItem while it draws, so the open hand can appear slightly
    // after the mouse has reached an item.
    if (HoverDrawn() && dragHandle == 0 && !dragStarted)
        setCursor(Qt::OpenHandCursor);
}

void RIRBasicPreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (panMode)
        setCursor(Qt::OpenHandCursor);
    const vec2 p = GetMouseEventPos(event, !verticalCanvas);
    if (PenActive(this)) {
        VEXDrawPenMgr::Instance()->MouseReleased(p.x, p.y);
        penLastPos = p;
        ResetDrag();
        RebuildHoverList(p);
        return;
    }
    if (editLocked) {
        ResetDrag();
        QWidget::mouseReleaseEvent(event);
        return;
    }

    if (buttonDown) {
        if (!dragStarted)
            ProcessClick(p);
        bool itemUnderMouseInBox = false;
        if (boxSelecting) {
            const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
            RIRSceneItem under = GetItemAtPos(this, p, true);
            std::lock_guard lock(itemsMutex);
            // The items that were selected at the press are selected again first, so that the
            // modifiers below work on the selection as it was before the box.
            if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
                for (const RIRSceneItem &item : pressSelection)
                    rir_sceneitem_select(item, true);
            const bool control = modifiers & Qt::ControlModifier;
            const bool alt = modifiers & Qt::AltModifier;
            // Ctrl toggles, Alt deselects and wins over Ctrl, and otherwise the items are
            // selected. If A was selected and a box with Ctrl covers A and an unselected B, A ends
            // up deselected and B selected.
            for (const RIRSceneItem &item : hoveredItems) {
                if (!item)
                    continue;
                if (control && !alt)
                    rir_sceneitem_select(item, !rir_sceneitem_selected(item));
                else
                    rir_sceneitem_select(item, !alt);
                if (under && item == under.Get())
                    itemUnderMouseInBox = true;
            }
        }
        EndGroupResize();
        // Cropping is switched off before ResetDrag, which forgets dragItem.
        vex_sceneitem_set_cropping(dragItem, false);
        ResetDrag();
        unsetCursor();
        RebuildHoverList(p);
        if (HoverDrawn() && dragHandle == 0 && itemUnderMouseInBox)
            setCursor(Qt::OpenHandCursor);
    } else {
        EndGroupResize();
    }
    // By now the deferred group resize has been ended on both branches, so the snapshot taken
    // inside comes after it.
    AddTransformUndo();
}

void RIRBasicPreview::AddTransformUndo()
{
    RIRSource holder;
    rir_scene_t *scene = CurrentScene(holder);
    RIRDataAutoRelease released(vex_scene_save_transform_states_all(scene, true));
    // Moving the snapshot out means that one press yields at most one undo entry. A release
    // without a matching press finds nothing here and stops at the check below.
    RIRData before = std::move(pressTransforms);
    pressTransforms = nullptr;
    if (!before || !released.Get() || !movedSincePress)
        return;
    const std::string undoText = rir_data_get_json(before);
    const std::string redoText = rir_data_get_json(released.Get());
    // A drag that ends where it began gives equal text and leaves no entry on the undo stack.
    if (undoText == redoText)
        return;
    RIRBasic *main = MainWindow();
    if (!main)
        return;
    RIRSource sceneSource = preview_window::GetCurrentSceneSource(main);
    const QString name = QTStr("Undo.Transform").arg(QString::fromUtf8(rir_source_get_name(sceneSource)));
    // The same function serves both directions, since each text is a full set of transforms to
    // restore: the first from the press, the second from the release.
    preview_window::UndoStack(main).add_action(name, undo_redo, undo_redo, undoText, redoText, false);
}

void RIRBasicPreview::wheelEvent(QWheelEvent *event)
{
    if (panMode && fixedScaling && event->angleDelta().y() != 0) {
        // Only the direction of the wheel counts, so a fast turn reported in one event still
        // changes the level by one step.
        const int delta = event->angleDelta().y() > 0 ? 1 : -1;
        SetScalingLevel(std::clamp(scalingLevel + delta, -32, 32));
        emit DisplayResized();
    }
    QWidget::wheelEvent(event);
}

void RIRBasicPreview::keyPressEvent(QKeyEvent *event)
{
    if (!fixedScaling || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Space) {
        setCursor(Qt::OpenHandCursor);
        panMode = true;
    }
    QWidget::keyPressEvent(event);
}

void RIRBasicPreview::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Space) {
        // Pan mode ends even if fixed scaling was switched off while Space was held, so it can't
        // stay on after the key is up.
        panMode = false;
        setCursor(Qt::ArrowCursor);
    }
    QWidget::keyReleaseEvent(event);
}

void RIRBasicPreview::focusOutEvent(QFocusEvent *event)
{
    // A stroke ends when the preview loses the focus (a release without a press does nothing).
    VEXDrawPenMgr::Instance()->MouseReleased(penLastPos.x, penLastPos.y);
    QWidget::focusOutEvent(event);
}

void RIRBasicPreview::leaveEvent(QEvent *)
{
    std::lock_guard lock(itemsMutex);
    // During a box selection the list holds the items in the box, and the release handler needs it
    // even when the mouse has left the widget.
    if (!boxSelecting)
        hoveredItems.clear();
}

void RIRBasicPreview::tabletEvent(QTabletEvent *event)
{
    if (vex_get_app_exiting())
        return;
    if (!PenActive(this)) {
        QWidget::tabletEvent(event);
        return;
    }
    VEXDrawPenMgr *pen = VEXDrawPenMgr::Instance();
    const float ratio = PixelRatio();
    const float scale = PreviewScale();
    const QPoint origin = PreviewOriginPx();
    const QPoint q = event->position().toPoint();
    // This is the same conversion to canvas units as in the press handler, but from a position
    // rounded to whole logical pixels and without rounding the result.
    const vec2 p{(float(q.x()) - float(origin.x()) / ratio) * ratio / scale,
                 (float(q.y()) - float(origin.y()) / ratio) * ratio / scale};
    const bool left = event->buttons() & Qt::LeftButton;
    switch (event->type()) {
    case QEvent::TabletPress:
        if (event->button() == Qt::LeftButton)
            penDown = true;
        if (penDown) {
            pen->MousePressd(p.x, p.y);
            penLastPos = p;
        }
        break;
    case QEvent::TabletMove:
        // This covers both drawing with the tip down and hovering before any press. Just the first
        // of them passes the position on to the pen.
        if (left || !penDown) {
            // The cursor follows the pen as it follows the mouse.
            QMouseEvent hover(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton,
                              event->buttons(), event->modifiers());
            updateCursorStyle(&hover);
            if (penDown) {
                pen->MouseMoved(p.x, p.y);
                penLastPos = p;
            }
        } else {
            // A move without the pen button after a press ends the stroke.
            pen->MouseReleased(p.x, p.y);
            penLastPos = p;
            penDown = false;
        }
        break;
    case QEvent::TabletRelease:
        if (penDown) {
            pen->MouseReleased(p.x, p.y);
            penLastPos = p;
            penDown = false;
        }
        break;
    default:
        break;
    }
    QWidget::tabletEvent(event);
}
