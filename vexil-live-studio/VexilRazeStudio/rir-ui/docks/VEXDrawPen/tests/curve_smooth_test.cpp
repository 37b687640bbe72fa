// The pen track's smoothing: short tracks, exact cubic fits, straight tracks,
// the segment cut when a sample leaves the tolerance, and the joint alignment.
#include <VEXCurveSmooth.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

PointF cubicAt(const std::array<PointF, 4> &b, double t)
{
    const double u = 1 - t;
    return PointF{float(u * u * u * b[0].x + 3 * t * u * u * b[1].x + 3 * t * t * u * b[2].x + t * t * t * b[3].x),
                  float(u * u * u * b[0].y + 3 * t * u * u * b[1].y + 3 * t * t * u * b[2].y + t * t * t * b[3].y)};
}

void expectNear(const PointF &a, const PointF &b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

bool same(const PointF &a, const PointF &b)
{
    return a.x == b.x && a.y == b.y;
}

TEST(CurveSmooth, ShortTracksGiveTheirShortForms)
{
    const PointF a{1, 2};
    const PointF b{5, 7};
    const PointF c{9, 3};
    struct Case
    {
        std::vector<PointF> track;
        std::vector<PointF> expected;
    } cases[] = {
        {{}, {}},
        {{a}, {a, a, a, a}},
        {{a, b}, {a, b}},
        // One inner sample cannot place two control points: a straight segment.
        {{a, b, c}, {a, a, c, c}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.track.size());
        std::vector<PointF> out{PointF{-1, -1}};
        vex_get_bezier_ctrl(out, test.track, 1.0f, 3);
        // out is appended to, not cleared.
        ASSERT_EQ(out.size(), test.expected.size() + 1);
        EXPECT_TRUE(same(out[0], PointF{-1, -1}));
        for (size_t i = 0; i < test.expected.size(); ++i)
            EXPECT_TRUE(same(out[i + 1], test.expected[i])) << i;
    }
}

TEST(CurveSmooth, SamplesOfOneCubicGiveThatCubicBack)
{
    const std::array<PointF, 4> cubic{PointF{0, 0}, PointF{30, 80}, PointF{90, -40}, PointF{120, 20}};
    for (int count = 4; count <= 6; ++count) {
        SCOPED_TRACE(count);
        std::vector<PointF> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back(cubicAt(cubic, double(i) / double(count - 1)));
        std::vector<PointF> out;
        vex_track_to_besizer(out, samples, count, 1.0f);
        ASSERT_EQ(out.size(), 4u);
        for (int i = 0; i < 4; ++i)
            expectNear(out[size_t(i)], cubic[size_t(i)], 0.01f);
    }
}

TEST(CurveSmooth, AStraightEvenTrackIsOneSegmentWithControlsAtThirds)
{
    std::vector<PointF> track;
    for (int i = 0; i <= 30; ++i)
        track.push_back(PointF{float(10 + 3 * i), float(20 + 2 * i)});
    std::vector<PointF> segments;
    vex_track_to_besizer(segments, track, int(track.size()), 1.0f);
    ASSERT_EQ(segments.size(), 4u);
    expectNear(segments[1], PointF{10 + 30, 20 + 20}, 0.01f);
    expectNear(segments[2], PointF{10 + 60, 20 + 40}, 0.01f);

    // Smoothed, the track stays one segment and its ends stay exactly where the user put them.
    std::vector<PointF> out;
    vex_get_bezier_ctrl(out, track, 1.0f, 3);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(same(out[0], track.front()));
    EXPECT_TRUE(same(out[3], track.back()));
}

TEST(CurveSmooth, ASharpTurnCutsTheTrackAndAlignsTheJoint)
{
    // Right along y = 0, then straight up: no one cubic fits within a pixel.
    std::vector<PointF> track;
    for (int i = 0; i <= 20; ++i)
        track.push_back(PointF{float(5 * i), 0});
    for (int i = 1; i <= 20; ++i)
        track.push_back(PointF{100, float(5 * i)});
    std::vector<PointF> out;
    vex_get_bezier_ctrl(out, track, 1.0f, 3);
    ASSERT_GE(out.size(), 8u);
    ASSERT_EQ(out.size() % 4, 0u);
    EXPECT_TRUE(same(out.front(), track.front()));
    EXPECT_TRUE(same(out.back(), track.back()));
    for (size_t k = 1; k < out.size() / 4; ++k) {
        SCOPED_TRACE(k);
        // Segments meet: each starts where the one before ended.
        EXPECT_TRUE(same(out[4 * k], out[4 * k - 1]));
        const PointF q = out[4 * k - 2];
        const PointF p = out[4 * k];
        const PointF r = out[4 * k + 1];
        const double g = std::hypot(p.x - q.x, p.y - q.y);
        const double f = std::hypot(r.x - p.x, r.y - p.y);
        if (g < 1e-5 || f < 1e-5)
            continue;
        // C1 of the next segment lies on the line from C2 of the previous one through the joint.
        const double cross = (p.x - q.x) * (r.y - p.y) - (p.y - q.y) * (r.x - p.x);
        EXPECT_NEAR(cross / (g * f), 0.0, 1e-3);
        EXPECT_GT((p.x - q.x) * (r.x - p.x) + (p.y - q.y) * (r.y - p.y), 0.0);
    }
}

TEST(CurveSmooth, WindowsAndJointsAtTheirLimits)
{
    std::vector<PointF> points{PointF{0, 0}, PointF{1, 5}, PointF{2, 1}, PointF{3, 3}, PointF{4, 0}};
    std::array<PointF, 4> bezier{PointF{7, 7}, PointF{7, 7}, PointF{7, 7}, PointF{7, 7}};
    // Fewer than two inner samples: degenerate, bezier untouched.
    EXPECT_EQ(vex_bezier_check(bezier, points, 0, 2, 1.0f), 2);
    EXPECT_TRUE(same(bezier[0], PointF{7, 7}));
    // Three inner samples that no cubic passes through: too far, bezier untouched.
    EXPECT_EQ(vex_bezier_check(bezier, points, 0, 4, 0.01f), 0);
    EXPECT_TRUE(same(bezier[1], PointF{7, 7}));
    // Two inner samples fit properly wherever they lie (the fit passes through them).
    EXPECT_EQ(vex_bezier_check(bezier, points, 0, 3, 0.01f), 1);
    EXPECT_TRUE(same(bezier[0], points[0]));
    EXPECT_TRUE(same(bezier[3], points[3]));

    // vex_rotate keeps c's distance from b on the line a -> b, unless a length is below 1e-5.
    PointF c{10, 3};
    vex_rotate(PointF{0, 0}, PointF{10, 0}, c);
    expectNear(c, PointF{13, 0});
    PointF near{10, 0.000001f};
    vex_rotate(PointF{0, 0}, PointF{10, 0}, near);
    EXPECT_TRUE(same(near, PointF{10, 0.000001f}));

    VectorF unit;
    vex_normalize(unit, VectorF{3, 4});
    EXPECT_NEAR(unit.x, 0.6f, 1e-5f);
    EXPECT_NEAR(unit.y, 0.8f, 1e-5f);

    // The blur keeps the ends and gives an inner point the triangular mean.
    std::vector<PointF> blurred(5);
    vex_blur_line(blurred, points, 5, {1, 2, 3, 4, 3, 2, 1}, 3);
    EXPECT_TRUE(same(blurred[0], points[0]));
    EXPECT_TRUE(same(blurred[4], points[4]));
    // i = 2 takes the points 0, 0, 1, 2, 3, 4, 4 (ends repeated) with the weights 1 2 3 4 3 2 1.
    expectNear(blurred[2], PointF{32 / 16.0f, 28 / 16.0f});
}

} // namespace
