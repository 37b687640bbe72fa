/*
 * Passes drawing calls on to a stroke manager through a weak pointer that is locked for the length
 * of each call. The manager keeps itself alive from its creation until the destructor here breaks
 * that hold. After the manager has gone, commands do nothing and queries give the answers of a
 * fresh drawing: visible, with nothing to undo or redo and no strokes.
 */
#include "VEXStrokeManagerImpl.h"

#include "VEXStrokeManager.h"

VEXStrokeManagerImpl::VEXStrokeManagerImpl(rir_source_t *scene) : m_manager(VEXStrokeManager::create(scene)) {}

VEXStrokeManagerImpl::~VEXStrokeManagerImpl()
{
    // This local pointer keeps the manager alive while its own pointer is reset. If no job holds
    // it, it is destroyed when the local goes out of scope.
    if (std::shared_ptr<VEXStrokeManager> manager = m_manager.lock())
        manager->breakRetainCycly();
}

void VEXStrokeManagerImpl::beginDraw(unsigned brushMode, unsigned colorMode, unsigned thicknessMode, PointF point)
{
    if (auto manager = m_manager.lock())
        manager->beginWithBushMode(brushMode, double(point.x), double(point.y), colorMode, thicknessMode);
}

void VEXStrokeManagerImpl::moveTo(PointF point)
{
    if (auto manager = m_manager.lock())
        manager->moveTo(double(point.x), double(point.y));
}

void VEXStrokeManagerImpl::endDraw(PointF point)
{
    if (auto manager = m_manager.lock())
        manager->endTo(double(point.x), double(point.y));
}

void VEXStrokeManagerImpl::eraseOn(PointF point)
{
    if (auto manager = m_manager.lock())
        manager->eraseOn(double(point.x), double(point.y));
}

void VEXStrokeManagerImpl::undo()
{
    if (auto manager = m_manager.lock())
        manager->undo();
}

void VEXStrokeManagerImpl::redo()
{
    if (auto manager = m_manager.lock())
        manager->redo();
}

void VEXStrokeManagerImpl::clear()
{
    if (auto manager = m_manager.lock())
        manager->clear();
}

void VEXStrokeManagerImpl::resize(float width, float height)
{
    if (auto manager = m_manager.lock())
        manager->resize(double(width), double(height));
}

void VEXStrokeManagerImpl::setVisible(bool visible)
{
    if (auto manager = m_manager.lock())
        manager->setIsVisible(visible);
}

bool VEXStrokeManagerImpl::visible() const
{
    auto manager = m_manager.lock();
    return !manager || manager->getIsVisible();
}

bool VEXStrokeManagerImpl::undoEmpty() const
{
    auto manager = m_manager.lock();
    return !manager || manager->undoEmpty();
}

bool VEXStrokeManagerImpl::redoEmpty() const
{
    auto manager = m_manager.lock();
    return !manager || manager->redoEmpty();
}

void VEXStrokeManagerImpl::draw()
{
    // Neither full nor immediate, so the pass may be skipped if another ran less than 50 ms
    // before.
    if (auto manager = m_manager.lock())
        manager->drawPensWithRedraw(false, false, "VEXStrokeManagerImpl::draw");
}

void VEXStrokeManagerImpl::setCallback(void *context, VEXDrawPenInterface::StateCallback callback)
{
    // A null callback is ignored and leaves an earlier one in place.
    if (!callback)
        return;
    if (auto manager = m_manager.lock())
        manager->setDrawPenBlock(
            [callback](void *stored, bool undoEmpty, bool redoEmpty) { callback(stored, undoEmpty, redoEmpty); },
            context);
}

void VEXStrokeManagerImpl::bindScene(rir_source_t *scene)
{
    if (auto manager = m_manager.lock())
        manager->bindScene(scene);
}

void VEXStrokeManagerImpl::waitForQueue()
{
    if (auto manager = m_manager.lock())
        manager->waitForQueue();
}

std::vector<std::vector<PointF>> VEXStrokeManagerImpl::shownStrokePoints()
{
    auto manager = m_manager.lock();
    return manager ? manager->shownStrokePoints() : std::vector<std::vector<PointF>>();
}
