#pragma once
// Smoothing of a pen track into a chain of cubic Bezier segments: a small
// triangular blur, a greedy least-squares cut into segments that fit within
// a squared-distance tolerance, and tangent alignment at the joints. Pure
// functions on value types; nothing is kept between calls.
#include <array>
#include <vector>

struct PointF
{
    float x = 0.0f;
    float y = 0.0f;
};

struct PointI
{
    int x = 0;
    int y = 0;
};

struct VectorF
{
    float x = 0.0f;
    float y = 0.0f;
};

// Appends the control points of the whole track to out (four per segment:
// P0, C1, C2, P3); out is not cleared. One point gives that point four
// times, two points give just the two points.
void vex_get_bezier_ctrl(std::vector<PointF> &out, const std::vector<PointF> &track, float tolerance, int radius);
// Handles tracks of fewer than three points; true when the track needs the full smoothing.
bool vex_input_check(std::vector<PointF> &out, const std::vector<PointF> &track);
// Weighted moving average; out holds count points, the inner ones at (0, 0).
void vex_blur_line(std::vector<PointF> &out, const std::vector<PointF> &track, int count,
                   const std::vector<int> &weights, int radius);
// Greedy segmentation of points[0 .. count - 1], appended to out.
void vex_track_to_besizer(std::vector<PointF> &out, std::vector<PointF> &points, int count, float tolerance2);
// Least-squares segment over points[first .. last] with fixed end points.
void vex_bezier_approximation(std::array<PointF, 4> &bezier, const std::vector<PointF> &points, int first, int last);
// Fits and tests a window: 0 a sample lies too far, 1 fits (bezier written), 2 degenerate (bezier untouched).
int vex_bezier_check(std::array<PointF, 4> &bezier, std::vector<PointF> &points, int first, int last, float tolerance2);
void vex_add_bezier(std::vector<PointF> &out, const std::array<PointF, 4> &bezier);
// Puts c on the continuation of a -> b through b, keeping its distance from b.
void vex_rotate(const PointF &a, const PointF &b, PointF &c);
void vex_normalize(VectorF &out, const VectorF &in);
void vex_pointi_to_pointf(PointF &out, const PointI &in);
void vex_pointf_copy(PointF &out, const PointF &in);
