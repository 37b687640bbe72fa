/*
 * Turns a pen track into cubic Bezier control points, with vex_get_bezier_ctrl as the driver.
 * Tracks of one or two points are answered directly; longer ones are blurred, cut into segments
 * and then turned at the joints. The cutter holds one candidate curve and grows its window sample
 * by sample; vex_bezier_check overwrites that candidate on success alone, so a rejected window
 * leaves the earlier curve ready to append. Neighbouring segments share their joint sample, which
 * the turning step relies on.
 */
#include "VEXCurveSmooth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinDeterminant = 1e-5f;
constexpr float kMinLength = 1e-5f;
constexpr float kLengthGuard = 1.1e-6f;
// The three steps aim at windows of five intervals: 0..5 at first, then end + 4 from a start of
// end - 1, or end + 5 from a start of end. The last sample caps them.
constexpr int kFirstWindow = 5;
constexpr int kRestartStep = 4;
constexpr int kJumpStep = 5;

float length(float dx, float dy)
{
    return float(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

// The sums of the least-squares fit over the samples from..to of the window
// first..last; false when the fit is degenerate.
bool fitControls(const std::vector<PointF> &points, int first, int last, int from, int to, PointF &c1, PointF &c2)
{
    // The samples sit at evenly spaced parameters, so det depends on how many there are and not on
    // where they lie. Two intervals leave one inner sample at t = 0.5, where b1 equals b2 and det
    // is 0; three intervals give about 0.022 and pass.
    const PointF &p0 = points[size_t(first)];
    const PointF &p3 = points[size_t(last)];
    const double step = 1.0 / double(last - first);
    double t = step;
    double s11 = 0, s22 = 0, s12 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int i = from; i <= to; ++i, t += step) {
        const double u = 1.0 - t;
        const double b0 = u * u * u;
        const double b1 = t * u * u;
        const double b2 = t * t * u;
        const double b3 = t * t * t;
        const double rx = double(points[size_t(i)].x) - b0 * double(p0.x) - b3 * double(p3.x);
        const double ry = double(points[size_t(i)].y) - b0 * double(p0.y) - b3 * double(p3.y);
        s11 += b1 * b1;
        s22 += b2 * b2;
        s12 += b1 * b2;
        x1 += b1 * rx;
        y1 += b1 * ry;
        x2 += b2 * rx;
        y2 += b2 * ry;
    }
    // The factor 3 of the middle Bernstein terms was left out of b1 and b2; it returns here as 9
    // on the products and 3 on the right-hand sides.
    s11 *= 9;
    s22 *= 9;
    s12 *= 9;
    x1 *= 3;
    y1 *= 3;
    x2 *= 3;
    y2 *= 3;
    const double det = s11 * s22 - s12 * s12;
    if (det < double(kMinDeterminant))
        return false;
    c1 = PointF{float((s22 * x1 - s12 * x2) / det), float((s22 * y1 - s12 * y2) / det)};
    c2 = PointF{float((s11 * x2 - s12 * x1) / det), float((s11 * y2 - s12 * y1) / det)};
    return true;
}

} // namespace

void vex_get_bezier_ctrl(std::vector<PointF> &out, const std::vector<PointF> &track, float tolerance, int radius)
{
    if (!vex_input_check(out, track))
        return;
    const int n = int(track.size());
    const std::vector<PointF> copy = track;
    // vex_blur_line adds into its output, so these points must start at zero.
    std::vector<PointF> blurred(size_t(n), PointF{});
    const int r = radius > 1 ? radius : 1;
    std::vector<int> weights(size_t(2 * r + 1), 0);
    // With r = 2 the weights are 1 2 3 2 1; a radius below 1 is raised to 1 and gives 1 2 1.
    for (int i = 0; i < r; ++i) {
        weights[size_t(i)] = i + 1;
        weights[size_t(2 * r - i)] = i + 1;
    }
    weights[size_t(r)] = r + 1;
    vex_blur_line(blurred, copy, n, weights, r);

    std::vector<PointF> segments;
    vex_track_to_besizer(segments, blurred, n, tolerance * tolerance);

    const size_t count = segments.size() / 4;
    // Turns C1 of segment k onto the line from the previous C2 through the joint, keeping its
    // distance, so the curve passes the joint without a corner. After a straight fallback segment
    // the previous C2 lies on the joint and gives no direction, so C1 stays as fitted.
    for (size_t k = 1; k < count; ++k) {
        const PointF &q = segments[4 * k - 2];
        const PointF &p = segments[4 * k];
        PointF &r1 = segments[4 * k + 1];
        const float g = length(p.x - q.x, p.y - q.y);
        const float f = length(r1.x - p.x, r1.y - p.y);
        if (g < kMinLength || f < kMinLength)
            continue;
        r1.x = p.x + f * (p.x - q.x) / (g + kLengthGuard);
        r1.y = p.y + f * (p.y - q.y) / (g + kLengthGuard);
    }
    out.insert(out.end(), segments.begin(), segments.end());
}

bool vex_input_check(std::vector<PointF> &out, const std::vector<PointF> &track)
{
    switch (track.size()) {
    case 0:
        return false;
    case 1:
        out.insert(out.end(), 4, track[0]);
        return false;
    case 2:
        out.push_back(track[0]);
        out.push_back(track[1]);
        return false;
    default:
        return true;
    }
}

void vex_blur_line(std::vector<PointF> &out, const std::vector<PointF> &track, int count,
                   const std::vector<int> &weights, int radius)
{
    if (count < 2 || radius < 0 || int(out.size()) < count || int(track.size()) < count)
        return;
    if (weights.empty()) {
        std::copy(track.begin(), track.begin() + count, out.begin());
        return;
    }
    const int taps = std::min(2 * radius + 1, int(weights.size()));
    int total = 0;
    for (int j = 0; j < taps; ++j)
        total += weights[size_t(j)];
    const float sum = float(total);
    // The two end points are copied unblurred, so the curve starts and stops exactly where the
    // track does.
    out[0] = track[0];
    for (int i = 1; i <= count - 2; ++i) {
        PointF &o = out[size_t(i)];
        for (int j = 0; j < taps; ++j) {
            // Indexes past the ends repeat the end sample: with radius 2 and i = 1, k runs 0, 0,
            // 1, 2, 3.
            const int k = std::clamp(i - radius + j, 0, count - 1);
            const float w = float(weights[size_t(j)]);
            o.x += track[size_t(k)].x * w;
            o.y += track[size_t(k)].y * w;
        }
        o.x /= sum;
        o.y /= sum;
    }
    out[size_t(count - 1)] = track[size_t(count - 1)];
}

void vex_track_to_besizer(std::vector<PointF> &out, std::vector<PointF> &points, int count, float tolerance2)
{
    if (count < 1 || int(points.size()) < count)
        return;
    // With three points last is 2: the window 0..2 is degenerate, and one straight segment from
    // the first to the last point is appended.
    const int last = count - 1;
    int start = 0;
    int end = std::min(last, kFirstWindow);
    std::array<PointF, 4> bezier{};
    for (;;) {
        // The candidate stops one sample short of end, so case 0 has a curve to append even if the
        // first check fails. This fit is not itself compared with the tolerance.
        vex_bezier_approximation(bezier, points, start, end - 1);
        bool restart = false;
        while (!restart) {
            switch (vex_bezier_check(bezier, points, start, end, tolerance2)) {
            case 1:
                if (end >= last) {
                    vex_add_bezier(out, bezier);
                    return;
                }
                ++end;
                break;
            case 0:
                vex_add_bezier(out, bezier);
                // The appended curve ended at end - 1, so the next one starts on that sample. If
                // end was already last, one interval remains; the next check calls it degenerate
                // and the default branch closes the track with a straight piece.
                start = end - 1;
                end = std::min(end + kRestartStep, last);
                restart = true;
                break;
            default:
                vex_bezier_approximation(bezier, points, start, end);
                vex_add_bezier(out, bezier);
                if (end == last)
                    return;
                start = end;
                end = std::min(end + kJumpStep, last);
                restart = true;
                break;
            }
        }
    }
}

void vex_bezier_approximation(std::array<PointF, 4> &bezier, const std::vector<PointF> &points, int first, int last)
{
    if (first < 0 || last < first || last >= int(points.size()))
        return;
    const PointF p0 = points[size_t(first)];
    const PointF p3 = points[size_t(last)];
    PointF c1;
    PointF c2;
    // Without a usable fit the controls sit on the end points, which draws a straight line.
    if (last <= first + 1 || !fitControls(points, first, last, first + 1, last, c1, c2)) {
        bezier = {p0, p0, p3, p3};
        return;
    }
    bezier = {p0, c1, c2, p3};
}

int vex_bezier_check(std::array<PointF, 4> &bezier, std::vector<PointF> &points, int first, int last, float tolerance2)
{
    if (first < 0 || last <= first || last >= int(points.size()))
        return 2;
    PointF c1;
    PointF c2;
    if (!fitControls(points, first, last, first + 1, last - 1, c1, c2))
        return 2;
    const PointF p0 = points[size_t(first)];
    const PointF p3 = points[size_t(last)];
    const double step = 1.0 / double(last - first);
    double t = step;
    // A sample is compared with the curve at its own t, not with the nearest point of the curve. A
    // squared distance equal to tolerance2 still passes.
    for (int i = first + 1; i <= last - 1; ++i, t += step) {
        const double u = 1.0 - t;
        const double a = u * u * u;
        const double b = 3 * t * u * u;
        const double c = 3 * t * t * u;
        const double d = t * t * t;
        const float x = float(a * p0.x + b * c1.x + c * c2.x + d * p3.x);
        const float y = float(a * p0.y + b * c1.y + c * c2.y + d * p3.y);
        const double dx = double(x) - double(points[size_t(i)].x);
        const double dy = double(y) - double(points[size_t(i)].y);
        if (dx * dx + dy * dy > double(tolerance2))
            return 0;
    }
    bezier = {p0, c1, c2, p3};
    return 1;
}

void vex_add_bezier(std::vector<PointF> &out, const std::array<PointF, 4> &bezier)
{
    out.insert(out.end(), bezier.begin(), bezier.end());
}

void vex_rotate(const PointF &a, const PointF &b, PointF &c)
{
    // For a = (0, 0), b = (3, 4) and c = (3, 6), e is 5 and f is 2, so c becomes about (4.2, 5.6).
    // If either length is near zero, c stays put.
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float e = length(dx, dy);
    const float f = length(c.x - b.x, c.y - b.y);
    if (e < kMinLength || f < kMinLength)
        return;
    c.x = b.x + f * dx / (e + kLengthGuard);
    c.y = b.y + f * dy / (e + kLengthGuard);
}

void vex_normalize(VectorF &out, const VectorF &in)
{
    const float len = length(in.x, in.y);
    // The guard lets a zero vector come out as zero instead of dividing by zero.
    const float scale = 1.0f / (len + kLengthGuard);
    out.x = in.x * scale;
    out.y = in.y * scale;
}

void vex_pointi_to_pointf(PointF &out, const PointI &in)
{
    out.x = float(in.x);
    out.y = float(in.y);
}

void vex_pointf_copy(PointF &out, const PointF &in)
{
    out = in;
}
