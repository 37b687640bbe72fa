/*
 * Turns pen, shape, erase, undo, redo and clear calls into jobs on one serial queue, and paints
 * the resulting strokes into a bitmap that is uploaded as the scene's drawing layer. The action
 * lists, bitmaps and size need no lock because the jobs touch them one after another; flags read
 * from other threads are atomics. Erased and undone strokes are kept with a raised erase count,
 * which is how a later undo or redo can bring them back. A stroke runs begin, moves, end, and
 * nothing is painted until a resize has given a size above zero.
 */
#include "VEXStrokeManager.h"

#include "VEXStrokeHelper.h"
#include "drawpen-constants.h"
#include "drawpen-log.h"

#include <rir/graphics.h>
#include <rir/rir-core.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>

#include <QPainter>

#include <cstring>

namespace {

// The graphics lock for one block.
class GraphicsLock
{
public:
    GraphicsLock() { rir_enter_graphics(); }
    ~GraphicsLock() { rir_leave_graphics(); }
    // A copy would leave the graphics context a second time for a single enter.
    GraphicsLock(const GraphicsLock &) = delete;
    GraphicsLock &operator=(const GraphicsLock &) = delete;
};

bool isStroke(const std::shared_ptr<VEXStrokeAction> &action)
{
    return action && action->actionType() == VEXStrokeAction::Draw && dynamic_cast<VEXStrokeBase *>(action.get());
}

// Gives null for a null action and for erase and clear actions, so callers use the result as the
// test for a stroke. The static cast relies on the dynamic_cast in isStroke.
std::shared_ptr<VEXStrokeBase> asStroke(const std::shared_ptr<VEXStrokeAction> &action)
{
    return isStroke(action) ? std::static_pointer_cast<VEXStrokeBase>(action) : nullptr;
}

// Gives null for a brush mode above 7. _beginWithBushMode checks the mode against kBrushModeCount
// first and then uses the result unchecked, so a new mode needs its case here as well as a higher
// count.
std::shared_ptr<VEXStrokeBase> makeStroke(uint64_t brushMode, uint64_t colorMode, uint64_t thicknessMode,
                                          int64_t strokeId)
{
    const double width = VEXStrokeHelper::getStrokeWidthFromThichnessMode(thicknessMode, brushMode);
    const QColor color = VEXStrokeHelper::getStrockeColorFromColorMode(colorMode, brushMode);
    switch (brushMode) {
    case 0:
        return std::make_shared<VEXStrokePen>(color, brushMode, colorMode, width, thicknessMode, true, strokeId);
    case 1:
        return std::make_shared<VEXStrokeHighlighter>(color, brushMode, colorMode, width, thicknessMode, true,
                                                      strokeId);
    case 2:
        return std::make_shared<VEXStrokeGlow>(color, brushMode, colorMode, width, thicknessMode, true, strokeId);
    case 3:
        // The arrow takes no brush mode, but a head width and length derived from the thickness
        // mode. Shapes start here at mode 3: Triangle, shape 4, arrives as 3 + 4 = 7.
        return std::make_shared<VEXStrokeArrowLine>(
            color, colorMode, width, thicknessMode, true, VEXStrokeHelper::getHeadWidthFromThichnessMode(thicknessMode),
            VEXStrokeHelper::getHeadLengthFromThichnessMode(thicknessMode), strokeId);
    case 4:
        return std::make_shared<VEXStrokeLine>(color, brushMode, colorMode, width, thicknessMode, false, strokeId);
    case 5:
        return std::make_shared<VEXStrokeRectangle>(color, brushMode, colorMode, width, thicknessMode, false, strokeId);
    case 6:
        return std::make_shared<VEXStrokeEllipse>(color, brushMode, colorMode, width, thicknessMode, false, strokeId);
    case 7:
        return std::make_shared<VEXStrokeTriangle>(color, brushMode, colorMode, width, thicknessMode, false, strokeId);
    default:
        return nullptr;
    }
}

} // namespace

// The constructor is private, so make_shared cannot be used. The manager's pointer to itself can
// be set only once a shared_ptr owns it, and this cycle keeps it alive even when the caller drops
// the result.
std::shared_ptr<VEXStrokeManager> VEXStrokeManager::create(rir_source_t *scene)
{
    std::shared_ptr<VEXStrokeManager> manager(new VEXStrokeManager(scene));
    manager->m_retainBlock = manager;
    // No job removes the current scene's layer here: a new drawing has no layer yet, and
    // removing the layer that is shown would wipe the drawing on screen whenever a scene is
    // added (a new scene, a collection load).
    return manager;
}

// Holds just a weak reference, so a drawing does not keep its scene alive. With a null scene
// m_scene stays empty and showLayer does nothing.
VEXStrokeManager::VEXStrokeManager(rir_source_t *scene)
    : m_renderQueue(std::make_unique<VEXSerialQueue>("com.drawpen.render")),
      m_scene(scene ? rir_source_get_weak_source(scene) : nullptr)
{
}

VEXStrokeManager::~VEXStrokeManager()
{
    // Once the core is shut down the graphics context is not entered, and the pointer is simply
    // dropped.
    if (m_texture && rir_initialized()) {
        GraphicsLock lock;
        // The scene must not keep drawing a texture that is gone.
        removeLayerIfOurs();
        gs_texture_destroy(m_texture);
    }
    m_texture = nullptr;
    // The queue goes last: this may run as one of its own jobs.
    m_renderQueue.reset();
}

void VEXStrokeManager::queue(std::function<void(VEXStrokeManager &)> work)
{
    std::weak_ptr<VEXStrokeManager> weak = weak_from_this();
    // The job holds a weak pointer while it waits and a strong one while it runs. If the other
    // owners let go meanwhile, the manager is destroyed at the end of that job, on the queue
    // itself.
    m_renderQueue->async([weak, work = std::move(work)] {
        if (std::shared_ptr<VEXStrokeManager> self = weak.lock())
            work(*self);
    });
}

void VEXStrokeManager::setDrawPenBlock(DrawPenBlock block, void *context)
{
    std::lock_guard lock(m_blockMutex);
    m_drawPenBlock = std::move(block);
    m_context = context;
}

// Copies the block and its context as a pair under the mutex, then calls outside it, so a callback
// that calls setDrawPenBlock does not deadlock. The callback runs on the render queue, not on the
// thread that asked for the change.
void VEXStrokeManager::callBlock()
{
    DrawPenBlock block;
    void *context = nullptr;
    {
        std::lock_guard lock(m_blockMutex);
        block = m_drawPenBlock;
        context = m_context;
    }
    if (block)
        block(context, m_undoEmpty.load(), m_redoEmpty.load());
}

// Mirrors the state of the two lists into atomics that other threads read without waiting for the
// queue. It has to follow a change to the lists and come before callBlock, which passes on these
// flags.
void VEXStrokeManager::publishEmptiness()
{
    m_undoEmpty = m_drawingActions.empty();
    m_redoEmpty = m_undidActions.empty();
}

// Flips the callers' top-left y into the bottom-left space of the strokes: with height 1080, y =
// 100 becomes 980. It is called inside the jobs because m_size changes on the queue, so a point is
// converted with the size in force at its turn.
PointF VEXStrokeManager::convertVEXPoint(double x, double y) const
{
    return PointF{float(x), float(m_size.height() - y)};
}

void VEXStrokeManager::beginWithBushMode(uint64_t brushMode, double x, double y, uint64_t colorMode,
                                         uint64_t thicknessMode)
{
    queue([=](VEXStrokeManager &self) {
        // A begin that arrives while a stroke is running is dropped, and the running stroke goes
        // on.
        if (self.m_currentStroke)
            return;
        self._beginWithBushMode(brushMode, self.convertVEXPoint(x, y), colorMode, thicknessMode, -1);
        // Asks for an immediate pass, so that the first point is not held back by the draw
        // interval.
        self._drawPensWithRedraw(false, true, 0, "beginWithBushMode");
    });
}

void VEXStrokeManager::moveTo(double x, double y)
{
    queue([=](VEXStrokeManager &self) {
        // Moves and ends without a running stroke are dropped here; _moveTo and _endTo use
        // m_currentStroke unchecked.
        if (self.m_currentStroke)
            self._moveTo(self.convertVEXPoint(x, y));
    });
}

void VEXStrokeManager::endTo(double x, double y)
{
    queue([=](VEXStrokeManager &self) {
        if (self.m_currentStroke)
            self._endTo(self.convertVEXPoint(x, y));
    });
}

void VEXStrokeManager::eraseOn(double x, double y)
{
    queue([=](VEXStrokeManager &self) { self._eraseOn(self.convertVEXPoint(x, y)); });
}

void VEXStrokeManager::undo()
{
    queue([](VEXStrokeManager &self) { self._undo(); });
}

void VEXStrokeManager::redo()
{
    queue([](VEXStrokeManager &self) { self._redo(); });
}

void VEXStrokeManager::clear()
{
    queue([](VEXStrokeManager &self) { self._clear(); });
}

void VEXStrokeManager::resize(double width, double height)
{
    // A queued resize keeps the drawing until it has run.
    std::shared_ptr<VEXStrokeManager> self = shared_from_this();
    m_renderQueue->async([self, width, height] { self->_resize(width, height); });
}

void VEXStrokeManager::setIsVisible(bool visible)
{
    // The flag changes at once, so jobs already waiting see the new value. Strokes made while
    // hidden are recorded but not painted, and the full redraw queued here paints them when the
    // drawing is shown again.
    m_isVisible = visible;
    drawPensWithRedraw(true, true, "setIsVisible");
}

bool VEXStrokeManager::getIsVisible() const
{
    return m_isVisible;
}

bool VEXStrokeManager::undoEmpty() const
{
    return m_undoEmpty;
}

bool VEXStrokeManager::redoEmpty() const
{
    return m_redoEmpty;
}

void VEXStrokeManager::drawPensWithRedraw(bool redraw, bool rightNow, const std::string &debugText)
{
    queue([=](VEXStrokeManager &self) { self._drawPensWithRedraw(redraw, rightNow, 0, debugText); });
}

// Dropping this pointer can destroy the manager on the spot, so the caller must hold a shared_ptr
// of its own during the call.
void VEXStrokeManager::breakRetainCycly()
{
    m_retainBlock.reset();
}

void VEXStrokeManager::bindScene(rir_source_t *scene)
{
    // Owned by the job: a job that never runs (the drawing went first) still lets the reference go.
    auto weak = std::make_shared<RIRWeakSourceAutoRelease>(scene ? rir_source_get_weak_source(scene) : nullptr);
    // The weak reference is taken on the caller's thread, so the job never touches the raw scene
    // pointer. The shared_ptr lets the job be copied, as std::function requires, with one owner
    // for the reference. The next paint pass shows the layer in the new scene.
    queue([weak](VEXStrokeManager &self) { self.m_scene = weak->Take(); });
}

void VEXStrokeManager::waitForQueue()
{
    m_renderQueue->sync([] {});
}

std::vector<std::vector<PointF>> VEXStrokeManager::shownStrokePoints()
{
    std::vector<std::vector<PointF>> strokes;
    // Capturing by reference works because sync returns only after the job has run. A long stroke
    // gives one list for each of its pieces, and y is flipped back: 980 at height 1080 becomes
    // 100.
    m_renderQueue->sync([&] {
        for (const auto &action : m_drawingActions) {
            const std::shared_ptr<VEXStrokeBase> stroke = asStroke(action);
            if (!stroke || stroke->getErased())
                continue;
            std::vector<PointF> points;
            for (const PointF &p : stroke->points())
                points.push_back(PointF{p.x, float(m_size.height() - double(p.y))});
            strokes.push_back(std::move(points));
        }
    });
    return strokes;
}

// ---- work on the render queue -----------------------------------------------------

void VEXStrokeManager::_beginWithBushMode(uint64_t brushMode, PointF point, uint64_t colorMode, uint64_t thicknessMode,
                                          int64_t strokeId)
{
    // Leaves the lists and the redo state untouched for an unknown mode, for which makeStroke
    // would give null.
    if (brushMode >= uint64_t(vex::drawpen::kBrushModeCount))
        return;
    // A negative id asks for a new stroke, and the first one gets 1. A continued stroke passes its
    // old id, by which erase, undo and redo find its pieces.
    if (strokeId < 0)
        strokeId = ++m_maxStrokeNo;
    std::shared_ptr<VEXStrokeBase> stroke = makeStroke(brushMode, colorMode, thicknessMode, strokeId);
    stroke->beginFrom(point);
    m_drawingActions.push_back(stroke);
    m_currentStroke = stroke;
    // Undone actions cannot be redone on top of a new stroke.
    m_undidActions.clear();
    publishEmptiness();
    callBlock();
}

void VEXStrokeManager::_moveTo(PointF point)
{
    // The check comes before the point is added: a piece with 500 points still takes the move, and
    // one with 501 is split below. The pass asked for here may be skipped by the draw interval,
    // but the stroke has had the point by then.
    if (int(m_currentStroke->points().size()) <= vex::drawpen::kMaxStrokePoints) {
        if (m_currentStroke->moveToPoint(point))
            _drawPensWithRedraw(false, false, 0, "moveTo");
        return;
    }
    // A long stroke goes on as a new piece with the same id, begun in this
    // same step so that the moves queued behind it extend the new piece.
    const uint64_t brushMode = m_currentStroke->brushMode();
    const uint64_t colorMode = m_currentStroke->colorMode();
    const uint64_t thicknessMode = m_currentStroke->thicknessMode();
    const int64_t strokeId = m_currentStroke->strokeID();
    // Both pieces share this point, so the line has no gap. The end also resets m_currentStroke,
    // which is why the modes and the id are copied first, and its pass saves the finished piece in
    // the previous bitmap.
    _endTo(point);
    DRAWPEN_LOG_DEBUG("✨✨✨✨✨✨✨✨✨✨✨✨");
    _beginWithBushMode(brushMode, point, colorMode, thicknessMode, strokeId);
}

void VEXStrokeManager::_endTo(PointF point)
{
    m_currentStroke->endTo(point);
    // Must come before the pass below, which saves the picture to the previous bitmap only when no
    // stroke is running. Otherwise the finished stroke would be missing under the next one.
    m_currentStroke.reset();
    _drawPensWithRedraw(false, true, 0, "endTo");
}

void VEXStrokeManager::_eraseOn(PointF point)
{
    if (m_drawingActions.empty())
        return;
    VEXStrokeList erased;
    // Goes from the newest action to the oldest, so the topmost stroke under the point is hit, and
    // one call erases no more than that stroke and its pieces. With ids 1, 2, 2, 2, 3 and a hit at
    // index 2, the loops below add index 3, stop at 4, add index 1 and stop at 0.
    for (size_t i = m_drawingActions.size(); i-- > 0;) {
        const std::shared_ptr<VEXStrokeBase> stroke = asStroke(m_drawingActions[i]);
        if (!stroke || stroke->getErased() || !stroke->containsPoint(point))
            continue;
        stroke->increaseEraseCount();
        erased.push_back(stroke);
        // The other pieces of the same long stroke go with it.
        for (size_t j = i + 1; j < m_drawingActions.size(); ++j) {
            const std::shared_ptr<VEXStrokeBase> piece = asStroke(m_drawingActions[j]);
            if (!piece || piece->strokeID() != stroke->strokeID())
                break;
            piece->increaseEraseCount();
            erased.push_back(piece);
        }
        for (size_t j = i; j-- > 0;) {
            const std::shared_ptr<VEXStrokeBase> piece = asStroke(m_drawingActions[j]);
            if (!piece || piece->strokeID() != stroke->strokeID())
                break;
            piece->increaseEraseCount();
            erased.push_back(piece);
        }
        break;
    }
    if (!erased.empty()) {
        // Records just the strokes hidden by this call, so that undo lowers the same counts that
        // were raised here.
        m_drawingActions.push_back(std::make_shared<VEXStrokeActionEraser>(std::move(erased)));
        publishEmptiness();
        _drawPensWithRedraw(true, true, 0, "_eraseOn");
    }
    // Runs even when nothing was hit; the callback then gets unchanged flags.
    callBlock();
}

void VEXStrokeManager::_undo()
{
    if (m_drawingActions.empty())
        return;
    std::shared_ptr<VEXStrokeAction> action = m_drawingActions.back();
    m_drawingActions.pop_back();
    m_undidActions.push_back(action);
    // Undoing a stroke hides it by raising its count, while undoing an erase or clear lowers the
    // counts of the strokes it had hidden.
    if (const std::shared_ptr<VEXStrokeBase> stroke = asStroke(action)) {
        stroke->increaseEraseCount();
        // Takes back the whole of a long stroke in one undo. Pieces P1 and P2 go to the undone
        // list as P2, P1, so redo, which also takes from the back, restores them in drawing order.
        while (!m_drawingActions.empty()) {
            const std::shared_ptr<VEXStrokeBase> piece = asStroke(m_drawingActions.back());
            if (!piece || piece->strokeID() != stroke->strokeID())
                break;
            piece->increaseEraseCount();
            m_undidActions.push_back(piece);
            m_drawingActions.pop_back();
        }
        publishEmptiness();
        _drawPensWithRedraw(true, true, 0, "_undo 2");
    } else {
        for (const auto &hidden : action->baseStrokes())
            hidden->decreaseEraseCount();
        publishEmptiness();
        // An action that hid no strokes changes no pixels, so the repaint is left out.
        if (!action->baseStrokes().empty())
            _drawPensWithRedraw(true, true, 0, "_undo 1");
    }
    callBlock();
}

void VEXStrokeManager::_redo()
{
    if (m_undidActions.empty())
        return;
    std::shared_ptr<VEXStrokeAction> action = m_undidActions.back();
    m_undidActions.pop_back();
    m_drawingActions.push_back(action);
    // The reverse of _undo: a stroke's count goes down again, and an erase or clear hides its
    // strokes once more.
    if (const std::shared_ptr<VEXStrokeBase> stroke = asStroke(action)) {
        stroke->decreaseEraseCount();
        while (!m_undidActions.empty()) {
            const std::shared_ptr<VEXStrokeBase> piece = asStroke(m_undidActions.back());
            if (!piece || piece->strokeID() != stroke->strokeID())
                break;
            piece->decreaseEraseCount();
            m_drawingActions.push_back(piece);
            m_undidActions.pop_back();
        }
        publishEmptiness();
        _drawPensWithRedraw(true, true, 0, "_redo 2");
    } else {
        for (const auto &hidden : action->baseStrokes())
            hidden->increaseEraseCount();
        publishEmptiness();
        if (!action->baseStrokes().empty())
            _drawPensWithRedraw(true, true, 0, "_redo 1");
    }
    callBlock();
}

void VEXStrokeManager::_clear()
{
    if (m_drawingActions.empty())
        return;
    VEXStrokeList hidden;
    // Strokes that are already erased are counted again. One with count 1 goes to 2, and undoing
    // the clear brings it back to 1, still hidden; a plain flag would make it reappear.
    for (const auto &action : m_drawingActions)
        if (const std::shared_ptr<VEXStrokeBase> stroke = asStroke(action)) {
            stroke->increaseEraseCount();
            hidden.push_back(stroke);
        }
    // The strokes stay in the list below the clear action, so the drawing can still be undone
    // afterwards.
    m_drawingActions.push_back(std::make_shared<VEXStrokeActionClear>(std::move(hidden)));
    publishEmptiness();
    callBlock();
    _drawPensWithRedraw(true, true, 0, "_clear");
}

// Gives null when a side truncates to zero, as 0.5 does, so callers must expect no texture.
// GS_DYNAMIC is what allows _updateTexture to map it and write to it.
gs_texture *VEXStrokeManager::createTexture() const
{
    const int width = int(m_size.width());
    const int height = int(m_size.height());
    if (width <= 0 || height <= 0)
        return nullptr;
    return gs_texture_create(uint32_t(width), uint32_t(height), GS_RGBA, 1, nullptr, GS_DYNAMIC);
}

// The texture goes to the drawing's own scene, not to the scene current when the pass
// runs: a late pass of another scene's drawing (a redraw after a scene switch, a resize,
// clearing every drawing) would otherwise paint that drawing over the scene shown.
void VEXStrokeManager::showLayer(gs_texture *texture)
{
    // The weak reference becomes a strong one for the length of this call, so the scene cannot go
    // away during the update. A scene that is already gone is skipped.
    RIRSourceAutoRelease source(m_scene ? rir_weak_source_get_source(m_scene) : nullptr);
    if (rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr)
        vex_scene_update_canvas(scene, texture, 0);
}

void VEXStrokeManager::removeLayerIfOurs()
{
    RIRSourceAutoRelease source(m_scene ? rir_weak_source_get_source(m_scene) : nullptr);
    rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr;
    // The layer is cleared only while it still shows this texture, so a layer that another drawing
    // has put on the scene stays.
    if (scene && m_texture && vex_scene_get_canvas(scene, 0) == m_texture)
        vex_scene_update_canvas(scene, nullptr, 0);
}

void VEXStrokeManager::_resize(double width, double height)
{
    if (width == m_size.width() && height == m_size.height())
        return;
    // Must be computed before m_size is overwritten. Strokes are measured from the bottom: going
    // from height 720 to 1080, a point 100 below the top was stored at 620 and belongs at 980,
    // which is the offset of 360.
    const double yOffset = height - m_size.height();
    m_size = QSizeF(width, height);
    {
        // The scene changes over to the new texture before the old one goes,
        // all in one hold of the graphics lock, so it never draws a freed one.
        GraphicsLock lock;
        gs_texture *old = m_texture;
        m_texture = createTexture();
        RIRSourceAutoRelease source(m_scene ? rir_weak_source_get_source(m_scene) : nullptr);
        rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr;
        if (scene && old && vex_scene_get_canvas(scene, 0) == old)
            vex_scene_update_canvas(scene, m_texture, 0);
        if (old)
            gs_texture_destroy(old);
    }
    // The new texture has no picture yet and the bitmaps still have the old size, so a full pass
    // is needed.
    _drawPensWithRedraw(true, true, yOffset, "resize");
}

void VEXStrokeManager::_rebuildCacheImageData()
{
    const int width = int(m_size.width());
    const int height = int(m_size.height());
    // Four bytes per pixel in RGBA order match the GS_RGBA texture, so rows can be copied without
    // conversion. Both bitmaps are made together with one size, on which the whole-buffer copies
    // between them rely.
    m_currentCanvasRawData = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    m_currentCanvasRawData.fill(Qt::transparent);
    m_previousCanvasRawData = m_currentCanvasRawData.copy();
}

void VEXStrokeManager::_drawPensWithRedraw(bool redraw, bool rightNow, double yOffset, const std::string &debugText)
{
    if (!m_isVisible)
        return;
    // Nothing to draw on before the first resize.
    if (int(m_size.width()) <= 0 || int(m_size.height()) <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Limits only passes that are neither full nor immediate. After a pass at 0 ms, a move at 30
    // ms is skipped and one at 50 ms is drawn; the points of the skipped move are in the stroke
    // and appear with the next pass.
    if (!redraw && !rightNow && m_lastDrawTime &&
        now - *m_lastDrawTime < std::chrono::milliseconds(vex::drawpen::kDrawIntervalMs)) {
        DRAWPEN_LOG_DEBUG("skipped %s", debugText.c_str());
        return;
    }
    m_lastDrawTime = now;
    if (redraw || m_currentCanvasRawData.isNull() || m_previousCanvasRawData.isNull() ||
        m_currentCanvasRawData.size() != QSize(int(m_size.width()), int(m_size.height())))
        _rebuildCacheImageData();
    // An incremental pass starts from the saved picture and paints only the last action over it.
    // Painting the growing stroke over its own earlier image instead would thicken its soft edges
    // and any translucent colour.
    if (!redraw)
        std::memcpy(m_currentCanvasRawData.bits(), m_previousCanvasRawData.constBits(),
                    size_t(m_currentCanvasRawData.sizeInBytes()));
    {
        // The painter lives in this block so that it has finished before the bitmap's bytes are
        // copied and uploaded.
        QPainter context(&m_currentCanvasRawData);
        context.setRenderHint(QPainter::Antialiasing);
        // Strokes live in the bitmap's bottom-left space; the first row is the picture's top.
        context.translate(0, m_size.height());
        // Together with the translation this maps y to height - y: a stroke point at 980 lands on
        // row 100 of 1080.
        context.scale(1, -1);
        if (redraw) {
            for (const auto &action : m_drawingActions) {
                const std::shared_ptr<VEXStrokeBase> stroke = asStroke(action);
                if (!stroke || stroke->eraseCount() > 0)
                    continue;
                stroke->recalculatePointsWithYOffset(yOffset);
                stroke->drawInContext(context, m_size);
            }
        } else if (!m_drawingActions.empty()) {
            // The last action may be an erase or clear, which gives null here and paints nothing.
            if (const std::shared_ptr<VEXStrokeBase> stroke = asStroke(m_drawingActions.back())) {
                stroke->recalculatePointsWithYOffset(yOffset);
                stroke->drawInContext(context, m_size);
            }
        }
    }
    // Saved only between strokes, so the previous bitmap never holds a half-drawn one.
    if (!m_currentStroke)
        std::memcpy(m_previousCanvasRawData.bits(), m_currentCanvasRawData.constBits(),
                    size_t(m_currentCanvasRawData.sizeInBytes()));
    _updateTexture();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count();
    DRAWPEN_LOG_DEBUG(">>>> %f %lu", ms, static_cast<unsigned long>(m_drawingActions.size()));
    DRAWPEN_LOG_DEBUG("draw %s needsRedraw:%d rightNow: %d", debugText.c_str(), redraw ? 1 : 0, rightNow ? 1 : 0);
    DRAWPEN_LOG_DEBUG("%s %s", redraw ? "redraw" : "draw", debugText.c_str());
}

void VEXStrokeManager::_updateTexture()
{
    GraphicsLock lock;
    // The texture is created by the first pass that needs it, under the same lock as the upload.
    if (!m_texture)
        m_texture = createTexture();
    const int width = int(m_size.width());
    const int height = int(m_size.height());
    if (m_texture && !m_currentCanvasRawData.isNull() && width > 0 && height > 0) {
        uint8_t *data = nullptr;
        uint32_t pitch = 0;
        if (gs_texture_map(m_texture, &data, &pitch)) {
            const size_t row = size_t(width) * 4;
            const uchar *source = m_currentCanvasRawData.constBits();
            const size_t sourcePitch = size_t(m_currentCanvasRawData.bytesPerLine());
            // The graphics driver may pad rows. At width 1920 a row is 7680 bytes, and with an
            // equal pitch one copy does; at width 1001 a row is 4004 bytes, and a pitch of 4096
            // needs the row-by-row copy, or the picture would shear.
            if (pitch == row && sourcePitch == row) {
                std::memcpy(data, source, row * size_t(height));
            } else {
                const size_t copy = std::min(size_t(pitch), row);
                for (int y = 0; y < height; ++y)
                    std::memcpy(data + size_t(y) * pitch, source + size_t(y) * sourcePitch, copy);
            }
            gs_texture_unmap(m_texture);
        }
    }
    // A drawing hidden meanwhile keeps out of its scene's picture.
    if (m_isVisible && m_texture)
        showLayer(m_texture);
}
