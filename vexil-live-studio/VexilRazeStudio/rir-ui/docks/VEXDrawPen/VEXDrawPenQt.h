#pragma once
// The drawing of one scene on this platform: every operation goes through the
// stroke bridge; the one-point beginDraw starts nothing here.
#include "VEXDrawPenInterface.h"

#include <rir/rir-defs.h>

#include <memory>
#include <vector>

class VEXStrokeManagerImpl;

class VEXDrawPenQt : public VEXDrawPenInterface
{
public:
    // The drawing whose layer goes to that scene (may be null and bound later).
    explicit VEXDrawPenQt(rir_source_t *scene);
    ~VEXDrawPenQt() override;

    void beginDraw(unsigned brushMode, unsigned colorMode, unsigned thicknessMode, PointF point) override;
    void beginDraw(PointF point) override;
    void moveTo(PointF point) override;
    void endDraw(PointF point) override;
    void eraseOn(PointF point) override;
    void undo() override;
    void redo() override;
    void clear() override;
    void resize(float width, float height) override;
    void setVisible(bool visible) override;
    bool visible() override;
    bool undoEmpty() override;
    bool redoEmpty() override;
    void drawPens() override;
    void setCallback(void *context, StateCallback callback) override;

    void bindScene(rir_source_t *scene);
    // Waits until the work queued so far has run.
    void waitForQueue();
    // The shown strokes' points in canvas pixels (waits for the queue).
    std::vector<std::vector<PointF>> shownStrokePoints();

private:
    std::unique_ptr<VEXStrokeManagerImpl> m_impl;
};
