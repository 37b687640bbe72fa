#pragma once
// The bridge from a drawing to its stroke manager: widens the points and sizes
// and hands every call on. It is the stroke manager's only owner.
#include "VEXDrawPenInterface.h"

#include <rir/rir-defs.h>

#include <memory>
#include <vector>

class VEXStrokeManager;

class VEXStrokeManagerImpl
{
public:
    explicit VEXStrokeManagerImpl(rir_source_t *scene);
    // Ends the stroke manager's hold on itself; queued work then finds it gone.
    ~VEXStrokeManagerImpl();
    VEXStrokeManagerImpl(const VEXStrokeManagerImpl &) = delete;
    VEXStrokeManagerImpl &operator=(const VEXStrokeManagerImpl &) = delete;

    void beginDraw(unsigned brushMode, unsigned colorMode, unsigned thicknessMode, PointF point);
    void moveTo(PointF point);
    void endDraw(PointF point);
    void eraseOn(PointF point);
    void undo();
    void redo();
    void clear();
    void resize(float width, float height);
    void setVisible(bool visible);
    bool visible() const;
    bool undoEmpty() const;
    bool redoEmpty() const;
    void draw();
    void setCallback(void *context, VEXDrawPenInterface::StateCallback callback);

    void bindScene(rir_source_t *scene);
    void waitForQueue();
    std::vector<std::vector<PointF>> shownStrokePoints();

private:
    std::weak_ptr<VEXStrokeManager> m_manager;
};
