/*
 * Collects the points of a stroke, turns them into a QPainterPath and paints it, then reuses that
 * path to tell whether the eraser touches the stroke. Adding a point reruns the smoothing when it
 * is enabled. drawInContext builds m_cgPath, for the freehand kinds from the control points and
 * for the shapes from the first and last point alone. containsPoint widens m_cgPath to the stroke
 * width, so a stroke must have been drawn once before it can be hit.
 */
#include "VEXStroke.h"

#include "drawpen-constants.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace {

QPointF toQt(PointF point)
{
    return QPointF(point.x, point.y);
}

// The context's state for one drawing step, restored on leaving.
class SavedState
{
public:
    explicit SavedState(QPainter &painter) : m_painter(painter) { m_painter.save(); }
    ~SavedState() { m_painter.restore(); }
    // A copy would restore the painter twice for one save.
    SavedState(const SavedState &) = delete;
    SavedState &operator=(const SavedState &) = delete;

private:
    QPainter &m_painter;
};

void strokePath(QPainter &context, const QPainterPath &path, const QColor &color, double width, Qt::PenCapStyle cap,
                Qt::PenJoinStyle join)
{
    QPen pen(color, width, Qt::SolidLine, cap, join);
    context.setPen(pen);
    context.setBrush(Qt::NoBrush);
    context.drawPath(path);
}

void fillAndStrokePath(QPainter &context, const QPainterPath &path, const QColor &color, double width)
{
    context.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    context.setBrush(color);
    context.drawPath(path);
}

bool same(PointF a, PointF b)
{
    return a.x == b.x && a.y == b.y;
}

float shapeLength(PointF start, PointF end)
{
    return std::hypot(end.x - start.x, end.y - start.y);
}

} // namespace

VEXStrokeBase::VEXStrokeBase(QColor strokeColor, uint64_t brushMode, uint64_t colorMode, double strokeWidth,
                             uint64_t thicknessMode, bool useCtrlPoints, int64_t strokeID)
    : m_useCtrlPoints(useCtrlPoints), m_strokeColor(strokeColor), m_strokeWidth(strokeWidth), m_brushMode(brushMode),
      m_colorMode(colorMode), m_thicknessMode(thicknessMode), m_strokeID(strokeID)
{
}

// Smooths the whole point list again and replaces the old result. With smoothing off m_ctrlPoints
// stays empty, and the pen, highlighter and glow strokes then draw nothing.
void VEXStrokeBase::rebuildCtrlPoints()
{
    if (!m_useCtrlPoints)
        return;
    m_ctrlPoints.clear();
    vex_get_bezier_ctrl(m_ctrlPoints, m_points, vex::drawpen::kSmoothTolerance, vex::drawpen::kSmoothRadius);
    // Two points come back as just those two: drawn as the straight segment p0, p0, p1, p1.
    if (m_ctrlPoints.size() == 2)
        m_ctrlPoints = {m_ctrlPoints[0], m_ctrlPoints[0], m_ctrlPoints[1], m_ctrlPoints[1]};
}

void VEXStrokeBase::beginFrom(PointF point)
{
    m_points.push_back(point);
    rebuildCtrlPoints();
    m_checkErasePath.reset();
}

bool VEXStrokeBase::moveToPoint(PointF point)
{
    // Only the last point is compared: a pointer at rest adds nothing, while a return to an older
    // position does. False tells the caller that nothing changed.
    if (!m_points.empty()) {
        const PointF &last = m_points.back();
        if (double(last.x) == double(point.x) && double(last.y) == double(point.y))
            return false;
    }
    m_points.push_back(point);
    rebuildCtrlPoints();
    return true;
}

void VEXStrokeBase::endTo(PointF point)
{
    // No duplicate test here, so beginning and ending at (5, 5) leaves two equal points, which
    // meets the shapes' minimum of two.
    m_points.push_back(point);
    rebuildCtrlPoints();
    m_checkErasePath.reset();
}

void VEXStrokeBase::increaseEraseCount()
{
    ++m_eraseCount;
}

void VEXStrokeBase::decreaseEraseCount()
{
    // Stops at 0, so a surplus decrease cannot go negative. Counting lets several actions hide one
    // stroke: after two increases, one decrease leaves 1 and the stroke still counts as erased.
    m_eraseCount = m_eraseCount <= 1 ? 0 : m_eraseCount - 1;
}

bool VEXStrokeBase::getErased() const
{
    return m_eraseCount > 0;
}

void VEXStrokeBase::drawInContext(QPainter &, QSizeF) {}

bool VEXStrokeBase::hitOutlineContains(PointF point)
{
    // Built from the drawn path on the first test, then reused until beginFrom or endTo resets it.
    // A width of 10 reaches 5 pixels to either side of the path.
    if (!m_checkErasePath) {
        QPainterPathStroker stroker;
        stroker.setWidth(m_strokeWidth);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setMiterLimit(1);
        QPainterPath outline = stroker.createStroke(*m_cgPath);
        // Counts windings, so parts that the outline covers twice in the same direction stay
        // inside.
        outline.setFillRule(Qt::WindingFill);
        m_checkErasePath = outline;
    }
    return m_checkErasePath->contains(toQt(point));
}

bool VEXStrokeBase::containsPoint(PointF point)
{
    if (!m_cgPath)
        return false;
    return hitOutlineContains(point);
}

// Shifts the control points along with the points, which moves the curve without smoothing again.
void VEXStrokeBase::recalculatePointsWithYOffset(double offset)
{
    if (offset == 0)
        return;
    for (PointF &p : m_points)
        p.y = float(double(p.y) + offset);
    for (PointF &p : m_ctrlPoints)
        p.y = float(double(p.y) + offset);
}

// Four control points make one cubic: start, two handles, end. Eight points give two segments, 0
// to 3 and 4 to 7; a remainder below four is ignored. Each segment starts with its own moveTo, so
// neighbours meet by their pen caps and not by joins.
QPainterPath VEXStrokeBase::curvePath() const
{
    QPainterPath path;
    const size_t segments = m_ctrlPoints.size() / 4;
    for (size_t i = 0; i < segments; ++i) {
        const PointF *s = &m_ctrlPoints[4 * i];
        path.moveTo(toQt(s[0]));
        // A segment of one point is a dot; the painter draws no caps on a path of length 0.
        const bool dot = same(s[0], s[1]) && same(s[0], s[2]) && same(s[0], s[3]);
        if (dot)
            path.lineTo(toQt(s[3]) + QPointF(0.01, 0));
        else
            path.cubicTo(toQt(s[1]), toQt(s[2]), toQt(s[3]));
    }
    return path;
}

void VEXStrokeBase::setPath(QPainterPath path)
{
    m_cgPath = std::move(path);
}

void VEXStrokePen::drawInContext(QPainter &context, QSizeF)
{
    const SavedState saved(context);
    // Fewer than four control points make no segment. The empty path replaces an earlier one, so
    // hasPath is true although nothing was drawn.
    if (ctrlPoints().size() < 4) {
        setPath(QPainterPath());
        return;
    }
    setPath(curvePath());
    strokePath(context, *m_cgPath, strokeColor(), strokeWidth(), Qt::RoundCap, Qt::RoundJoin);
}

void VEXStrokeHighlighter::drawInContext(QPainter &context, QSizeF)
{
    if (ctrlPoints().size() < 4)
        return;
    const SavedState saved(context);
    setPath(curvePath());
    strokePath(context, *m_cgPath, strokeColor(), strokeWidth(), Qt::SquareCap, Qt::MiterJoin);
}

// Fixes the brush mode at 2, one of the two modes for which getStrockeColorFromColorMode uses
// alpha 0.6.
VEXStrokeGlow::VEXStrokeGlow(QColor strokeColor, uint64_t colorMode, double strokeWidth, uint64_t thicknessMode,
                             bool useCtrlPoints, int64_t strokeID)
    : VEXStrokeBase(strokeColor, 2, colorMode, strokeWidth, thicknessMode, useCtrlPoints, strokeID),
      m_cgSubPath(QPainterPath())
{
}

// Paints the coloured line first, then a white core of half the width over it, 6 wide for a stroke
// of 12. The reverse order would bury the core.
void VEXStrokeGlow::drawInContext(QPainter &context, QSizeF)
{
    if (ctrlPoints().size() < 4)
        return;
    m_cgSubPath = QPainterPath();
    {
        const SavedState saved(context);
        setPath(curvePath());
        strokePath(context, *m_cgPath, strokeColor(), strokeWidth(), Qt::RoundCap, Qt::RoundJoin);
    }
    {
        const SavedState saved(context);
        m_cgSubPath = curvePath();
        strokePath(context, *m_cgSubPath, Qt::white, strokeWidth() * 0.5, Qt::RoundCap, Qt::RoundJoin);
    }
}

bool VEXStrokeGlow::hitOutlineContains(PointF point)
{
    if (!m_cgSubPath)
        return false;
    if (!m_checkErasePath) {
        // Called for the outline it builds; its result is ignored, and the fill rule is then
        // changed on the kept outline.
        VEXStrokeBase::hitOutlineContains(point);
        m_checkErasePath->setFillRule(Qt::OddEvenFill);
    }
    return m_checkErasePath->contains(QPointF(point.x, point.y));
}

// Maps a shape laid out along the x axis onto the line from start to end. With start (10, 20), end
// (13, 24) and length 5, the local point (5, 0) becomes (0.6 * 5 + 10, 0.8 * 5 + 20) = (13, 24).
// length must not be 0, which both callers here rule out first.
QTransform VEXStrokeLine::dqd_transformForStartPoint(PointF start, PointF end, float length)
{
    const double dx = double(end.x) - double(start.x);
    const double dy = double(end.y) - double(start.y);
    const double l = double(length);
    // (u, v) -> (a u + c v + tx, b u + d v + ty)
    return QTransform(dx / l, dy / l, -dy / l, dx / l, double(start.x), double(start.y));
}

// Corners in order round a bar centred on the x axis: length 5 and width 2 give (0, 1), (5, 1),
// (5, -1), (0, -1).
void VEXStrokeLine::getRectPoints(QPointF points[4], double length, double width)
{
    points[0] = QPointF(0, width / 2);
    points[1] = QPointF(length, width / 2);
    points[2] = QPointF(length, -width / 2);
    points[3] = QPointF(0, -width / 2);
}

QPainterPath VEXStrokeLine::getPathFromPoint(PointF start, PointF end, double width)
{
    const float length = shapeLength(start, end);
    QPainterPath path;
    // A bar of length 0 has no direction: nothing to draw.
    if (length == 0.0f)
        return path;
    QPointF corners[4];
    getRectPoints(corners, length, width);
    path.addPolygon(dqd_transformForStartPoint(start, end, length)
                        .map(QPolygonF({corners[0], corners[1], corners[2], corners[3]})));
    // addPolygon leaves the outline open; this adds the edge back to the first corner.
    path.closeSubpath();
    return path;
}

void VEXStrokeLine::drawInContext(QPainter &context, QSizeF)
{
    if (points().size() < 2)
        return;
    const SavedState saved(context);
    setPath(getPathFromPoint(points().front(), points().back(), 2));
    if (m_cgPath->isEmpty())
        return;
    // The bar is 2 wide and the pen adds half of strokeWidth - 2 on either side: for 8 that is 1 +
    // 3 from the centre, 8 in all.
    fillAndStrokePath(context, *m_cgPath, strokeColor(), strokeWidth() - 2);
}

VEXStrokeArrowLine::VEXStrokeArrowLine(QColor strokeColor, uint64_t colorMode, double strokeWidth,
                                       uint64_t thicknessMode, bool, double headWidth, double headLength,
                                       int64_t strokeID)
    : VEXStrokeBase(strokeColor, 3, colorMode, strokeWidth, thicknessMode, true, strokeID), m_headWidth(headWidth),
      m_headLength(headLength)
{
}

// Goes from the tail's corner round the tip and back. Length 100, tail width 2 and a head of 20 by
// 20 put the head's base at x = 80: (0, 1), (80, 1), (80, 10), (100, 0), then the same mirrored
// below the axis.
void VEXStrokeArrowLine::dqd_getAxisAlignedArrowPoints(QPointF points[7], double length, double tailWidth,
                                                       double headWidth, double headLength)
{
    const double tailLength = length - headLength;
    points[0] = QPointF(0, tailWidth / 2);
    points[1] = QPointF(tailLength, tailWidth / 2);
    points[2] = QPointF(tailLength, headWidth / 2);
    points[3] = QPointF(length, 0);
    points[4] = QPointF(tailLength, -headWidth / 2);
    points[5] = QPointF(tailLength, -tailWidth / 2);
    points[6] = QPointF(0, -tailWidth / 2);
}

QPainterPath VEXStrokeArrowLine::dqd_bezierPathWithArrowFromPoint(PointF start, PointF end, double tailWidth,
                                                                  double headWidth, double headLength)
{
    const float length = shapeLength(start, end);
    QPainterPath path;
    if (length == 0.0f)
        return path;
    QPointF outline[7];
    dqd_getAxisAlignedArrowPoints(outline, length, tailWidth, headWidth, headLength);
    const QTransform transform = VEXStrokeLine::dqd_transformForStartPoint(start, end, length);
    path.addPolygon(transform.map(QPolygonF(QList<QPointF>(outline, outline + 7))));
    path.closeSubpath();
    return path;
}

void VEXStrokeArrowLine::drawInContext(QPainter &context, QSizeF)
{
    if (points().size() < 2)
        return;
    const SavedState saved(context);
    setPath(dqd_bezierPathWithArrowFromPoint(points().front(), points().back(), 2, m_headWidth, m_headLength));
    if (m_cgPath->isEmpty())
        return;
    // Brings the 2 wide tail to the full stroke width, as for the line; the head grows by the same
    // margin.
    fillAndStrokePath(context, *m_cgPath, strokeColor(), strokeWidth() - 2);
}

// The first point is the apex and the last one a base corner; the other corner mirrors it about
// the vertical through the apex. From (50, 80) to (70, 20), dx is 20 and the mirrored corner is
// (30, 20).
void VEXStrokeTriangle::drawInContext(QPainter &context, QSizeF)
{
    if (points().size() < 2)
        return;
    const SavedState saved(context);
    const PointF first = points().front();
    const PointF last = points().back();
    const float dx = last.x - first.x;
    QPainterPath path;
    path.moveTo(toQt(first));
    path.lineTo(QPointF(first.x - dx, last.y));
    path.lineTo(toQt(last));
    path.closeSubpath();
    setPath(path);
    strokePath(context, *m_cgPath, strokeColor(), strokeWidth(), Qt::RoundCap, Qt::RoundJoin);
}

namespace {

// Turns a drag in any direction into a rectangle of non-negative size: (30, 40) to (10, 25) gives
// corner (10, 25), width 20, height 15.
QRectF cornerRect(PointF first, PointF last)
{
    return QRectF(std::min(first.x, last.x), std::min(first.y, last.y), std::abs(last.x - first.x),
                  std::abs(last.y - first.y));
}

} // namespace

void VEXStrokeRectangle::drawInContext(QPainter &context, QSizeF)
{
    if (points().size() < 2)
        return;
    const SavedState saved(context);
    QPainterPath path;
    path.addRect(cornerRect(points().front(), points().back()));
    setPath(path);
    strokePath(context, *m_cgPath, strokeColor(), strokeWidth(), Qt::FlatCap, Qt::MiterJoin);
}

void VEXStrokeEllipse::drawInContext(QPainter &context, QSizeF)
{
    if (points().size() < 2)
        return;
    const SavedState saved(context);
    QPainterPath path;
    // The ellipse touches the four sides of the rectangle spanned by the drag.
    path.addEllipse(cornerRect(points().front(), points().back()));
    setPath(path);
    strokePath(context, *m_cgPath, strokeColor(), strokeWidth(), Qt::FlatCap, Qt::MiterJoin);
}
