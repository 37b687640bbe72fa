/*
 * Records an action on a drawing as a type tag plus the strokes concerned. Strokes are held by
 * shared_ptr, so several actions can refer to the same stroke object and see the same erase count.
 * The three subclasses here just fix the tag.
 */
#pragma once
// The actions of a drawing: strokes, and the erase and clear actions that hide
// strokes. Used on one drawing's render queue only.
#include <cstdint>
#include <memory>
#include <vector>

// Only declared here: VEXStroke.h includes this header and derives VEXStrokeBase from
// VEXStrokeActionDraw.
class VEXStrokeBase;
using VEXStrokeList = std::vector<std::shared_ptr<VEXStrokeBase>>;

class VEXStrokeAction
{
public:
    enum Type : uint64_t { Draw = 0, Eraser = 1, Clear = 2 };

    VEXStrokeAction(VEXStrokeList baseStrokes, uint64_t actionType)
        : m_baseStrokes(std::move(baseStrokes)), m_actionType(actionType)
    {
    }
    // Virtual so that a stroke can be deleted through this base.
    virtual ~VEXStrokeAction() = default;

    const VEXStrokeList &baseStrokes() const { return m_baseStrokes; }
    uint64_t actionType() const { return m_actionType; }

private:
    VEXStrokeList m_baseStrokes;
    uint64_t m_actionType;
};

class VEXStrokeActionDraw : public VEXStrokeAction
{
public:
    explicit VEXStrokeActionDraw(VEXStrokeList baseStrokes = {}) : VEXStrokeAction(std::move(baseStrokes), Draw) {}
};

class VEXStrokeActionEraser : public VEXStrokeAction
{
public:
    explicit VEXStrokeActionEraser(VEXStrokeList baseStrokes) : VEXStrokeAction(std::move(baseStrokes), Eraser) {}
};

class VEXStrokeActionClear : public VEXStrokeAction
{
public:
    explicit VEXStrokeActionClear(VEXStrokeList baseStrokes) : VEXStrokeAction(std::move(baseStrokes), Clear) {}
};
