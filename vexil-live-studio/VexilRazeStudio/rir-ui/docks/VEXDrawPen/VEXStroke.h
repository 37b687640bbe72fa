/*
 * Declares strokes as actions that can also be drawn and hit-tested. VEXStrokeBase gathers points,
 * counts erasures and owns the paths; a derived type overrides drawInContext to decide which path
 * is built and how it is painted. containsPoint works from the path left by that call, so a new
 * stroke type has to store one through setPath to be erasable. The strokes do no locking of their
 * own.
 */
#pragma once
// The strokes of a drawing: points, smoothing, drawing into the canvas bitmap
// and the eraser's hit test. Coordinates are bitmap pixels with the origin at
// the bottom left, y upwards.
#include "VEXCurveSmooth.h"
#include "VEXStrokeAction.h"

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <QTransform>

#include <optional>

class QPainter;

// What every stroke offers.
class VEXStrokable
{
public:
    virtual ~VEXStrokable() = default;
    virtual void beginFrom(PointF point) = 0;
    // False when the point was dropped because it equals the last one.
    virtual bool moveToPoint(PointF point) = 0;
    virtual void endTo(PointF point) = 0;
    virtual void increaseEraseCount() = 0;
    virtual void decreaseEraseCount() = 0;
    virtual bool getErased() const = 0;
    // Paints and also refreshes the path used for hit tests; the overrides here ignore size.
    virtual void drawInContext(QPainter &context, QSizeF size) = 0;
    virtual bool containsPoint(PointF point) = 0;
};

// As an action it passes no base strokes: its own baseStrokes list is empty, and the object itself
// is what was drawn.
class VEXStrokeBase : public VEXStrokeActionDraw, public VEXStrokable
{
public:
    VEXStrokeBase(QColor strokeColor, uint64_t brushMode, uint64_t colorMode, double strokeWidth,
                  uint64_t thicknessMode, bool useCtrlPoints, int64_t strokeID);

    void beginFrom(PointF point) override;
    bool moveToPoint(PointF point) override;
    void endTo(PointF point) override;
    void increaseEraseCount() override;
    void decreaseEraseCount() override;
    bool getErased() const override;
    // The base draws nothing.
    void drawInContext(QPainter &context, QSizeF size) override;
    bool containsPoint(PointF point) override;
    // Moves every point by offset in y (after the canvas height changed).
    void recalculatePointsWithYOffset(double offset);

    bool useCtrlPoints() const { return m_useCtrlPoints; }
    int eraseCount() const { return m_eraseCount; }
    QColor strokeColor() const { return m_strokeColor; }
    double strokeWidth() const { return m_strokeWidth; }
    uint64_t brushMode() const { return m_brushMode; }
    uint64_t colorMode() const { return m_colorMode; }
    uint64_t thicknessMode() const { return m_thicknessMode; }
    int64_t strokeID() const { return m_strokeID; }
    const std::vector<PointF> &points() const { return m_points; }
    const std::vector<PointF> &ctrlPoints() const { return m_ctrlPoints; }
    // True once setPath has run, even with an empty path.
    bool hasPath() const { return m_cgPath.has_value(); }

protected:
    // The path of the control points' segments.
    QPainterPath curvePath() const;
    // Must come before m_cgPath is dereferenced, which the drawing code does right after it.
    void setPath(QPainterPath path);
    // The eraser's outline of the drawn path, made once.
    virtual bool hitOutlineContains(PointF point);

    // Unset until drawInContext has stored a path; until then containsPoint answers false.
    std::optional<QPainterPath> m_cgPath;
    // Filled by the first hit test; beginFrom and endTo empty it so that the next test builds it
    // again.
    std::optional<QPainterPath> m_checkErasePath;

private:
    void rebuildCtrlPoints();

    bool m_useCtrlPoints;
    int m_eraseCount = 0;
    QColor m_strokeColor;
    double m_strokeWidth;
    uint64_t m_brushMode;
    uint64_t m_colorMode;
    uint64_t m_thicknessMode;
    std::vector<PointF> m_points;
    // Read in groups of four, one cubic each; empty while m_useCtrlPoints is false.
    std::vector<PointF> m_ctrlPoints;
    int64_t m_strokeID;
};

class VEXStrokePen : public VEXStrokeBase
{
public:
    using VEXStrokeBase::VEXStrokeBase;
    void drawInContext(QPainter &context, QSizeF size) override;
};

// The pen's curve with square caps and mitred joins; a draw with fewer than four control points
// leaves the path as it was.
class VEXStrokeHighlighter : public VEXStrokeBase
{
public:
    using VEXStrokeBase::VEXStrokeBase;
    void drawInContext(QPainter &context, QSizeF size) override;
};

class VEXStrokeGlow : public VEXStrokeBase
{
public:
    using VEXStrokeBase::VEXStrokeBase;
    // Sets the brush mode itself; the inherited constructors take it from the caller.
    VEXStrokeGlow(QColor strokeColor, uint64_t colorMode, double strokeWidth, uint64_t thicknessMode,
                  bool useCtrlPoints, int64_t strokeID);
    void drawInContext(QPainter &context, QSizeF size) override;

protected:
    // Even-odd: where the outline overlaps itself the point is outside.
    bool hitOutlineContains(PointF point) override;

private:
    // The white core's path. hitOutlineContains only checks that it exists; the test itself uses
    // the outline of m_cgPath.
    std::optional<QPainterPath> m_cgSubPath;
};

// Shapes from the first to the last point.
class VEXStrokeLine : public VEXStrokeBase
{
public:
    using VEXStrokeBase::VEXStrokeBase;
    void drawInContext(QPainter &context, QSizeF size) override;

    // Public and static because VEXStrokeArrowLine maps its outline with it too.
    static QTransform dqd_transformForStartPoint(PointF start, PointF end, float length);
    static QPainterPath getPathFromPoint(PointF start, PointF end, double width);
    static void getRectPoints(QPointF points[4], double length, double width);
};

// Filled arrow with its tip at the last point.
class VEXStrokeArrowLine : public VEXStrokeBase
{
public:
    VEXStrokeArrowLine(QColor strokeColor, uint64_t colorMode, double strokeWidth, uint64_t thicknessMode,
                       bool useCtrlPoints, double headWidth, double headLength, int64_t strokeID);
    void drawInContext(QPainter &context, QSizeF size) override;

    double headWidth() const { return m_headWidth; }
    double headLength() const { return m_headLength; }
    static QPainterPath dqd_bezierPathWithArrowFromPoint(PointF start, PointF end, double tailWidth, double headWidth,
                                                         double headLength);
    static void dqd_getAxisAlignedArrowPoints(QPointF points[7], double length, double tailWidth, double headWidth,
                                              double headLength);

private:
    // Head size in bitmap pixels, given by the caller and not derived from strokeWidth here.
    double m_headWidth;
    double m_headLength;
};

class VEXStrokeTriangle : public VEXStrokeBase
{
public:
    using VEXStrokeBase::VEXStrokeBase;
    void drawInContext(QPainter &context, QSizeF size) override;
};

// Outline only, with the first and last point as opposite corners.
class VEXStrokeRectangle : public VEXStrokeBase
{
public:
    using VEXStrokeBase::VEXStrokeBase;
    void drawInContext(QPainter &context, QSizeF size) override;
};

class VEXStrokeEllipse : public VEXStrokeBase
{
public:
    using VEXStrokeBase::VEXStrokeBase;
    void drawInContext(QPainter &context, QSizeF size) override;
};
