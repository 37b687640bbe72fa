/*
 * Passes drawing calls straight to one VEXStrokeManagerImpl, which is created with the object and
 * lives as long as it does. The forwarding adds no locking, checks or state of its own, so
 * threading and ordering are up to that implementation. The one-point beginDraw has an empty body:
 * a stroke starts through the overload that carries brush, colour and thickness.
 */
#include "VEXDrawPenQt.h"

#include "VEXStrokeManagerImpl.h"

VEXDrawPenQt::VEXDrawPenQt(rir_source_t *scene) : m_impl(std::make_unique<VEXStrokeManagerImpl>(scene)) {}

// Defaulted here and not in the header, because unique_ptr must see the complete
// VEXStrokeManagerImpl to delete it.
VEXDrawPenQt::~VEXDrawPenQt() = default;

void VEXDrawPenQt::beginDraw(unsigned brushMode, unsigned colorMode, unsigned thicknessMode, PointF point)
{
    m_impl->beginDraw(brushMode, colorMode, thicknessMode, point);
}

void VEXDrawPenQt::beginDraw(PointF) {}

void VEXDrawPenQt::moveTo(PointF point)
{
    m_impl->moveTo(point);
}

void VEXDrawPenQt::endDraw(PointF point)
{
    m_impl->endDraw(point);
}

void VEXDrawPenQt::eraseOn(PointF point)
{
    m_impl->eraseOn(point);
}

void VEXDrawPenQt::undo()
{
    m_impl->undo();
}

void VEXDrawPenQt::redo()
{
    m_impl->redo();
}

void VEXDrawPenQt::clear()
{
    m_impl->clear();
}

void VEXDrawPenQt::resize(float width, float height)
{
    m_impl->resize(width, height);
}

void VEXDrawPenQt::setVisible(bool visible)
{
    m_impl->setVisible(visible);
}

bool VEXDrawPenQt::visible()
{
    return m_impl->visible();
}

bool VEXDrawPenQt::undoEmpty()
{
    return m_impl->undoEmpty();
}

bool VEXDrawPenQt::redoEmpty()
{
    return m_impl->redoEmpty();
}

void VEXDrawPenQt::drawPens()
{
    m_impl->draw();
}

void VEXDrawPenQt::setCallback(void *context, StateCallback callback)
{
    m_impl->setCallback(context, callback);
}

void VEXDrawPenQt::bindScene(rir_source_t *scene)
{
    m_impl->bindScene(scene);
}

void VEXDrawPenQt::waitForQueue()
{
    m_impl->waitForQueue();
}

std::vector<std::vector<PointF>> VEXDrawPenQt::shownStrokePoints()
{
    return m_impl->shownStrokePoints();
}
