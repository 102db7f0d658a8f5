// Tables for the chart's arithmetic: range limits, grid ladder, candidates,
// label samples, pen operations and the hint's hit test.
#include "debugger/chart/EasyGraphMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TRangeCase
{
    const char *name;
    TEGVisibleRect in;
    bool ratio;
    int plotW, plotH;
    TEGVisibleRect out;
};

TEST(EasyGraphMath, NormaliseRangeTable)
{
    const TRangeCase cases[] = {
        {"narrow X widened to 0.01 round its centre", {1, 0, 1.004, 10}, false, 100, 100, {0.997, 0, 1.007, 10}},
        {"narrow Y widened", {0, -0.002, 10, 0.002}, false, 100, 100, {0, -0.005, 10, 0.005}},
        {"wide X narrowed to 1e6", {-1e6, 0, 1e6, 1}, false, 100, 100, {-5e5, 0, 5e5, 1}},
        {"in range unchanged", {-10, -10, 10, 10}, false, 100, 100, {-10, -10, 10, 10}},
        {"ratio, wide input widens Y", {0, 0, 40, 10}, true, 200, 100, {0, -5, 40, 15}},
        {"ratio, tall input widens X", {0, 0, 10, 40}, true, 200, 100, {-35, 0, 45, 40}},
        {"ratio with zero plot height leaves the rectangle", {0, 0, 40, 10}, true, 200, 0, {0, 0, 40, 10}},
        {"ratio with negative plot width leaves it", {0, 0, 40, 10}, true, -20, 30, {0, 0, 40, 10}},
    };
    for (const TRangeCase &c : cases) {
        TEGVisibleRect r = c.in;
        NormaliseRange(r, c.ratio, 1.0, c.plotW, c.plotH);
        EXPECT_NEAR(r.XMin, c.out.XMin, 1e-12) << c.name;
        EXPECT_NEAR(r.XMax, c.out.XMax, 1e-12) << c.name;
        EXPECT_NEAR(r.YMin, c.out.YMin, 1e-12) << c.name;
        EXPECT_NEAR(r.YMax, c.out.YMax, 1e-12) << c.name;
    }
    // Exactly the limits round a centre of 0.
    TEGVisibleRect r{-0.002, -0.002, 0.002, 0.002};
    NormaliseRange(r, false, 1, 10, 10);
    EXPECT_EQ(r.Width(), 0.01);
    TEGVisibleRect w{-2e6, 0, 0, 1};
    NormaliseRange(w, false, 1, 10, 10);
    EXPECT_EQ(w.Width(), 1e6);
    EXPECT_EQ(w.XMin + w.XMax, -2e6);
}

TEST(EasyGraphMath, GridStepLadder)
{
    // 500 px showing 0 .. 100 with 16 px labels.
    const int64_t c = EGGridC(500, 100, 16);
    EXPECT_EQ(c, 312500);
    EXPECT_EQ(EGGridStep(c), 5.0);

    struct
    {
        int64_t c;
        double step;
    } const table[] = {
        {0, 1e6},       {1, 1e6},    {2, 1e6},       {3, 5e5},   {10, 5e5},       {11, 1e5},
        {20, 1e5},      {21, 5e4},   {100, 5e4},     {101, 1e4}, {200000, 10},    {200001, 5},
        {1000000, 5},   {1000001, 1}, {2000001, 0.5},
    };
    for (const auto &t : table)
        EXPECT_DOUBLE_EQ(EGGridStep(t.c), t.step) << "c = " << t.c;

    // A width of 0.01 on the minimum plot gives c beyond 32 bits and a step below 1.
    const int64_t tiny = EGGridC(500, 0.01, 16);
    EXPECT_GT(tiny, int64_t(INT32_MAX));
    EXPECT_LT(EGGridStep(tiny), 1.0);
    EXPECT_GT(EGGridStep(tiny), 0.0);
    // Halves round to even.
    EXPECT_EQ(EGRound(2.5), 2);
    EXPECT_EQ(EGRound(3.5), 4);
    EXPECT_EQ(EGRound(-2.5), -2);
}

TEST(EasyGraphMath, GridFirstCandidateAndLines)
{
    EXPECT_EQ(EGGridFirst(0, 5), -5);
    EXPECT_EQ(EGGridFirst(10, 5), 15);
    EXPECT_EQ(EGGridFirst(-10, 5), -15);
    EXPECT_EQ(EGGridFirst(2.5, 5), 5);

    auto values = [](double min, double max, double step, int len) {
        std::vector<double> v;
        for (const TEGGridLine &g : EGGridLines(min, max, step, len))
            v.push_back(g.value);
        return v;
    };
    // 10 itself is skipped (the first candidate lies above it), -10 is drawn.
    EXPECT_EQ(values(10, 30, 5, 100), (std::vector<double>{15, 20, 25, 30}));
    EXPECT_EQ(values(-10, 10, 5, 100), (std::vector<double>{-10, -5, 0, 5, 10}));
    EXPECT_EQ(values(0, 20, 5, 100), (std::vector<double>{0, 5, 10, 15, 20}));

    // Offsets are truncated from the low edge.
    const auto lines = EGGridLines(0, 100, 5, 500);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0].offset, 0);
    EXPECT_EQ(lines[1].offset, 25);
    EXPECT_EQ(lines.back().offset, 500);

    // Far from zero, adding a step changes nothing: the count is bounded anyway.
    const auto far = EGGridLines(1e22, 1e22 + 1e7, 1e5, 500);
    EXPECT_LE(far.size(), 502u);
    EXPECT_TRUE(EGGridLines(0, 0, 5, 100).empty());
    EXPECT_TRUE(EGGridLines(0, 10, 5, 0).empty());
}

TEST(EasyGraphMath, LabelSampleText)
{
    EXPECT_EQ(EGLabelSampleText(0, 100), QStringLiteral("888888,888"));   // 0 counts as 5 digits
    EXPECT_EQ(EGLabelSampleText(10, 100), QStringLiteral("888,888"));     // log10 100 = 2
    EXPECT_EQ(EGLabelSampleText(-1000, 5), QStringLiteral("8888,888"));   // 3
    EXPECT_EQ(EGLabelSampleText(0.001, 0.002), QStringLiteral("8888,888")); // |log10| = 3
    EXPECT_EQ(EGLabelSampleText(316, 317), QStringLiteral("8888,888"));   // 2.5 -> 2 or 3: 2.50 rounds up
    EXPECT_EQ(EGDigitsToEight(QStringLiteral("12:34 -5,7")), QStringLiteral("88:88 -8,8"));
    EXPECT_EQ(EGFormatFixed(5, 3), QStringLiteral("5,000"));
    EXPECT_EQ(EGFormatFixed(-2.5, 4), QStringLiteral("-2,5000"));
    EXPECT_EQ(EGFormatFixed(-0.0001, 3), QStringLiteral("0,000"));
    EXPECT_EQ(EGDateTimeOfMinutes(0, 0), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
    const QDateTime dt = EGDateTimeOfMinutes(2.0, 90.5);
    EXPECT_EQ(EGShortDate(dt), QStringLiteral("01.01.1900"));
    EXPECT_EQ(EGLongTime(dt), QStringLiteral("01:30:30"));
    EGDateTimeOfMinutes(0, 1e300); // clamped, no overflow
}

using K = TEGPenOpKind;

TEGMapping Map100()
{
    // 101 x 101 pixels for 0 .. 100 in both axes: one unit per pixel.
    return TEGMapping{TEGPlotRect{10, 10, 110, 110}, TEGVisibleRect{0, 0, 100, 100}};
}

TEST(EasyGraphMath, DrawLineSeriesOps)
{
    const TEGMapping m = Map100();
    struct
    {
        const char *name;
        std::vector<TEGPoint> pts;
        std::vector<TEGPenOp> ops;
    } const table[] = {
        {"empty", {}, {}},
        {"all right of the view", {{101, 5}, {150, 5}}, {}},
        {"last point left of the view", {{-20, 5}, {-10, 5}}, {}},
        {"one point inside", {{50, 50}}, {{K::Pixel, 60, 60}}},
        {"one point outside", {{150, 50}}, {}},
        {"two inside", {{0, 0}, {100, 100}}, {{K::Move, 10, 110}, {K::Line, 110, 10}}},
        {"left outside to right outside (clipped)",
         {{-100, 50}, {200, 50}},
         {{K::Move, 6, 60}, {K::Line, 114, 60}}},
        {"only the last point left of the view starts the line",
         {{-300, 0}, {-200, 0}, {-50, 50}, {50, 50}},
         {{K::Move, 6, 60}, {K::Line, 60, 60}}},
        {"stop at the first point right of the view",
         {{50, 50}, {150, 50}, {160, 90}},
         {{K::Move, 60, 60}, {K::Line, 114, 60}}},
        {"a point at exactly XMin does not pull in its left neighbour",
         {{-10, 0}, {0, 50}, {10, 50}},
         {{K::Move, 10, 60}, {K::Line, 20, 60}}},
    };
    for (const auto &t : table)
        EXPECT_EQ(DrawLineSeriesOps(t.pts, m), t.ops) << t.name;

    // Offsets round half to even, then the plot's edge is added: with an odd
    // left edge and bottom, 0.5 stays on the edge and 2.5 goes to 2.
    const TEGMapping odd{TEGPlotRect{11, 11, 111, 111}, TEGVisibleRect{0, 0, 100, 100}};
    EXPECT_EQ(DrawLineSeriesOps({{0.5, 1.5}, {2.5, 2.5}}, odd),
              (std::vector<TEGPenOp>{{K::Move, 11, 109}, {K::Line, 13, 109}}));
}

TEST(EasyGraphMath, FarAwayPointsAreClippedInDouble)
{
    // Zoomed far in: 4e9 maps ~1e14 pixels away, far beyond 32 bits.
    const TEGMapping m{TEGPlotRect{0, 0, 400, 300}, TEGVisibleRect{0, 0, 0.01, 0.01}};
    const auto ops = DrawLineSeriesOps({{-4e9, 0.005}, {4e9, 0.005}}, m);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], (TEGPenOp{K::Move, -4, 150}));
    EXPECT_EQ(ops[1], (TEGPenOp{K::Line, 404, 150}));
    // A steep far segment: both ends inside the clip box, within int range.
    const auto steep = DrawLineSeriesOps({{0.004, -4e9}, {0.006, 4e9}}, m);
    ASSERT_EQ(steep.size(), 2u);
    for (const TEGPenOp &op : steep) {
        EXPECT_GE(op.y, -4);
        EXPECT_LE(op.y, 304);
    }
    // A segment that passes outside the box draws nothing.
    EXPECT_TRUE(DrawLineSeriesOps({{-4e9, 1e12}, {4e9, 1e12}}, m).empty());
}

TEST(EasyGraphMath, ColumnSpansKeepOneSpanPerColumn)
{
    const TEGMapping m = Map100();
    // Ten points in column 20 (x = 10.0 .. 10.09), rows 60 .. 30.
    std::vector<TEGPoint> pts{{5, 50}};
    const double ys[] = {50, 70, 55, 80, 60, 62, 65, 75, 58, 66};
    for (int i = 0; i < 10; ++i)
        pts.push_back({10 + i * 0.01, ys[i]});
    pts.push_back({15, 66});
    const auto full = DrawLineSeriesOps(pts, m, false);
    const auto reduced = DrawLineSeriesOps(pts, m, true);
    EXPECT_EQ(full.size(), 12u);
    // Enter at row 60, lowest row 60 (value 50) is where the pen is, highest
    // row 30 (value 80), last row 44 (value 66), then on to column 25.
    EXPECT_EQ(reduced, (std::vector<TEGPenOp>{
                           {K::Move, 15, 60}, {K::Line, 20, 60}, {K::Line, 20, 30}, {K::Line, 20, 44}, {K::Line, 25, 44}}));
}

TEST(EasyGraphMath, HintHitTest)
{
    const TEGMapping m = Map100();
    const std::vector<TEGPoint> line{{0, 50}, {100, 50}}; // row 60
    EXPECT_TRUE(EGSeriesUnderMouse(line.data(), line.size(), m, 60, 60));
    EXPECT_TRUE(EGSeriesUnderMouse(line.data(), line.size(), m, 60, 63));
    EXPECT_FALSE(EGSeriesUnderMouse(line.data(), line.size(), m, 60, 64));
    EXPECT_FALSE(EGSeriesUnderMouse(line.data(), 1, m, 60, 60)); // one point: no curve
    // Right of the last point there is no row.
    const std::vector<TEGPoint> shortLine{{0, 50}, {20, 50}};
    EXPECT_FALSE(EGSeriesUnderMouse(shortLine.data(), shortLine.size(), m, 60, 60));
    // A vertical step between two points of one column spans the mouse's value.
    const std::vector<TEGPoint> step{{0, 10}, {50, 10}, {50.4, 90}, {100, 90}};
    EXPECT_TRUE(EGSeriesUnderMouse(step.data(), step.size(), m, 60, 50));
    EXPECT_FALSE(EGSeriesUnderMouse(step.data(), step.size(), m, 80, 50));
    // A spike inside one column: no two columns have rows, the segment decides.
    const std::vector<TEGPoint> spike{{50, 10}, {50.3, 90}, {50.6, 10}};
    EXPECT_TRUE(EGSeriesUnderMouse(spike.data(), spike.size(), m, 60, 50));
    EXPECT_FALSE(EGSeriesUnderMouse(spike.data(), spike.size(), m, 60, 5));
}

} // namespace
