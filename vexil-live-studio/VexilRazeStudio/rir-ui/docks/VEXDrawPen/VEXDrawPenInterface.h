#pragma once
// One scene's drawing as the drawing-pen manager sees it: plain operations
// that queue their work and return at once (the three queries answer at once).
// Points are canvas pixels, origin at the top left.
#include "VEXCurveSmooth.h"

class VEXDrawPenInterface
{
public:
    using StateCallback = void (*)(void *context, bool undoEmpty, bool redoEmpty);

    virtual ~VEXDrawPenInterface() = default;
    virtual void beginDraw(unsigned brushMode, unsigned colorMode, unsigned thicknessMode, PointF point) = 0;
    virtual void beginDraw(PointF point) = 0;
    virtual void moveTo(PointF point) = 0;
    virtual void endDraw(PointF point) = 0;
    virtual void eraseOn(PointF point) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void clear() = 0;
    virtual void resize(float width, float height) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() = 0;
    virtual bool undoEmpty() = 0;
    virtual bool redoEmpty() = 0;
    virtual void drawPens() = 0;
    // Runs on the drawing's render queue after every change of its history;
    // a null function keeps the callback already set.
    virtual void setCallback(void *context, StateCallback callback) = 0;
};
