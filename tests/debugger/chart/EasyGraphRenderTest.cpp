// Rendering of the chart into images, offscreen.
#include "debugger/chart/EasyGraph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRandomGenerator>

#include "tests/debugger/chart/ChartImages.h"

#include <gtest/gtest.h>

namespace {

using kavor::test::CountColour;

// Red is also the colour a new series starts with, so the tests that count Red pixels never set a
// colour themselves.
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);

// A chart with nothing but a white background and the series: no grid, no
// numbers, no frames.
void MakeBare(TEasyGraph &g, int w, int h)
{
    // With labels and frames off, the plot takes in the whole image, columns 0 to w - 1 and rows 0
    // to h - 1. A width of 201 therefore gives a span of 200 pixels, which lets tests pick sizes
    // with exactly one unit per pixel.
    g.resize(w, h);
    g.SetColorBg(Qt::white);
    g.SetGridStyle(gsNone);
    g.SetNumbHoriz(false);
    g.SetNumbVert(false);
    g.SetGraphBorder(bstNone);
}

// Alpha is forced to opaque, so a comparison with a qRgb constant depends on the three colour
// channels alone.
QRgb At(const QImage &img, int x, int y)
{
    return img.pixel(x, y) | 0xff000000;
}

// The number labels and the graph frame stay on here, so the expected pixel is worked out from
// PlotRect and not from the image size. Rows count downwards while Y grows upwards, hence
// plot.bottom minus the scaled Y. The count of one shows that a lone point becomes a single pixel,
// not a small marker.
TEST(EasyGraphRender, OnePointSeriesSetsExactlyItsPixel)
{
    TEasyGraph g;
    g.resize(300, 200);
    g.SetColorBg(Qt::white);
    g.SetGridStyle(gsNone);
    g.SetVisibleRect({0, 0, 10, 10});
    g.Series().Add()->AddPoint(3, 4);
    QImage img;
    g.renderTo(img);
    ASSERT_EQ(img.size(), QSize(300, 200));
    const TEGPlotRect plot = g.PlotRect();
    const int px = plot.left + int(std::nearbyint(3.0 * plot.SpanX() / 10));
    const int py = plot.bottom - int(std::nearbyint(4.0 * plot.SpanY() / 10));
    EXPECT_EQ(At(img, px, py), Red);
    EXPECT_EQ(CountColour(img, Red), 1);
}

TEST(EasyGraphRender, PlotRectFollowsTheLabelsAndFrames)
{
    // The three expectations build on one another, as each keeps the settings made before it. The
    // inner frame takes one pixel per side, and bstSingle adds another, which moves the right edge
    // from 298 to 297. Hiding the vertical numbers gives back the strip of numbW pixels, so left
    // drops to 2. With all of it off the plot is the full 300 x 200 image.
    TEasyGraph g;
    g.resize(300, 200);
    const QFontMetrics fm(g.font());
    const int numbW = fm.horizontalAdvance(QStringLiteral("8888888,888")) + 4;
    EXPECT_EQ(g.PlotRect(), (TEGPlotRect{numbW + 1, 1, 298, 199 - fm.height() - 4 - 1}));
    g.SetBorderStyle(bstSingle);
    g.SetNumbVert(false);
    EXPECT_EQ(g.PlotRect(), (TEGPlotRect{2, 2, 297, 198 - fm.height() - 4 - 1}));
    g.SetBorderStyle(bstNone);
    g.SetGraphBorder(bstNone);
    g.SetNumbHoriz(false);
    EXPECT_EQ(g.PlotRect(), (TEGPlotRect{0, 0, 299, 199}));
}

TEST(EasyGraphRender, HiddenAndOutsideSeriesLeaveNoPixel)
{
    // The hidden series lies inside the view and must be skipped for its flag alone. The other two
    // are visible, but both points of each lie on the same side of the view, just past the edge at
    // 101 and -1, so no segment crosses it. All 20000 pixels must remain white.
    TEasyGraph g;
    MakeBare(g, 200, 100);
    g.SetVisibleRect({0, 0, 100, 100});
    TPoints *hidden = g.Series().Add();
    hidden->AddPoint(10, 10);
    hidden->AddPoint(90, 90);
    hidden->SetVisible(false);
    TPoints *right = g.Series().Add();
    right->SetColour(Qt::blue);
    right->AddPoint(101, 50);
    right->AddPoint(200, 50);
    TPoints *left = g.Series().Add();
    left->SetColour(Qt::green);
    left->AddPoint(-50, 50);
    left->AddPoint(-1, 50);
    QImage img;
    g.renderTo(img);
    EXPECT_EQ(CountColour(img, White), 200 * 100);
}

TEST(EasyGraphRender, QuadrantClipsTheSeries)
{
    TEasyGraph g;
    // The spans are 200 and 100 pixels for 200 and 100 units, so a point lands in column X + 100
    // and row 50 - Y. The line covers columns 0 to 200, and the quadrant leaves columns 100 to
    // 200, which are 101 pixels.
    MakeBare(g, 201, 101);
    g.SetVisibleRect({-100, -50, 100, 50});
    TPoints *s = g.Series().Add();
    s->AddPoint(-100, 0);
    s->AddPoint(100, 0);
    g.SetQuadrant(egqRight);
    QImage img;
    g.renderTo(img);
    // Row of y = 0 is 50; x = 0 is column 100; only x >= 0 is drawn.
    EXPECT_EQ(At(img, 99, 50), White);
    EXPECT_EQ(At(img, 100, 50), Red);
    EXPECT_EQ(At(img, 200, 50), Red);
    EXPECT_EQ(CountColour(img, Red), 101);

    // Everything left of zero with egqRight: nothing.
    TEasyGraph h;
    MakeBare(h, 201, 101);
    h.SetVisibleRect({-100, -50, 100, 50});
    h.Series().Add()->AddPoint(-90, 10);
    h.Series().Items(0).AddPoint(-10, 20);
    h.SetQuadrant(egqRight);
    h.renderTo(img);
    EXPECT_EQ(CountColour(img, Red), 0);
    // A quadrant outside the visible rectangle leaves nothing to draw.
    h.SetQuadrant(egqFirst);
    // The visible X range now ends at -20 while the first quadrant starts at 0, so the two have no
    // column in common.
    h.SetVisibleRect({-100, -50, -20, 50});
    h.renderTo(img);
    EXPECT_EQ(CountColour(img, Red), 0);
}

// These sizes leave little or no room for a plot once labels and frames are taken off. Keeping the
// ratio divides by the spans of the plot, so a span of zero could put infinity or NaN into the
// stored rectangle, where it would spoil later drawing too.
TEST(EasyGraphRender, OddSizesRenderWithoutFault)
{
    for (const QSize size : {QSize(0, 0), QSize(60, 40), QSize(400, 1), QSize(1, 300), QSize(3, 3)}) {
        TEasyGraph g;
        g.resize(size);
        g.SetBgStyle(bgsLineHoriz);
        g.SetMaintainRatio(true);
        g.Series().Add()->AddPoint(1, 1);
        g.Series().Items(0).AddPoint(2, 3);
        QImage img;
        g.renderTo(img);
        if (size.isEmpty())
            EXPECT_TRUE(img.isNull());
        else
            EXPECT_EQ(img.size(), size);
        // The stored rectangle stays finite.
        EXPECT_TRUE(g.VisibleRect().IsFinite());
    }
}

// At this scale 4e9 lies about 1.2e14 pixels from zero, far beyond the range of an int. The line
// has to be clipped while its coordinates are still floating point, since converting them first
// would give meaningless columns.
TEST(EasyGraphRender, FarAwayPointsDrawAClippedLine)
{
    TEasyGraph g;
    MakeBare(g, 300, 200);
    g.SetVisibleRect({0, 0, 0.01, 0.01});
    TPoints *s = g.Series().Add();
    s->AddPoint(-4e9, 0.005);
    s->AddPoint(4e9, 0.005);
    QImage img;
    g.renderTo(img);
    // One full row: 300 pixels at the row of 0.005.
    const int row = 199 - int(std::nearbyint(0.005 * 199 / 0.01));
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(At(img, x, row), Red) << x;
    // The loop has already found 300 red pixels in the row, so an equal total proves that no other
    // row was touched.
    EXPECT_EQ(CountColour(img, Red), 300);
}

TEST(EasyGraphRender, GridLinesOfTheStepLadder)
{
    TEasyGraph g;
    g.SetColorBg(Qt::white);
    g.SetColorGrid(QColor(0, 0, 255));
    g.SetColorAxis(QColor(0, 255, 0));
    g.SetNumbHoriz(false);
    g.SetNumbVert(false);
    g.SetGraphBorder(bstNone);
    g.resize(200, 501); // a plot 500 pixels high
    g.SetVisibleRect({-1, 0, 1, 100});
    QImage img;
    g.renderTo(img);
    const int label = QFontMetrics(g.font()).height();
    // The step is derived from the plot height, the value range and the label height. The label
    // height depends on the installed font, which is why the fixed value 5 is checked for a
    // limited range of heights and the lines below are taken from the calculated step.
    const double step = EGGridStep(EGGridC(500, 100, label));
    // With the fonts of the build machine the labels are 12 .. 20 pixels: step 5.
    if (label > 10 && label <= 20) {
        EXPECT_EQ(step, 5.0);
    }
    const auto lines = EGGridLines(0, 100, step, 500);
    ASSERT_FALSE(lines.empty());
    // Offsets count upwards from the bottom row, which is 500 here. The line at value zero is the
    // axis and has its own colour; the small tolerance accepts a zero that carries a rounding
    // error. Column 50 is well away from the vertical axis, which would otherwise paint over the
    // samples.
    for (const TEGGridLine &l : lines) {
        const QRgb want = std::fabs(l.value) < 1e-5 ? qRgb(0, 255, 0) : qRgb(0, 0, 255);
        EXPECT_EQ(At(img, 50, 500 - l.offset), want) << l.value;
    }
    // Between the lines the background shows; the vertical axis at x = 0 too.
    EXPECT_EQ(At(img, 50, 500 - lines[0].offset - 1), White);
    const TEGPlotRect plot = g.PlotRect();
    // The axis column is truncated, unlike the points of a series, which are rounded: 199 / 2 =
    // 99.5 gives column 99. The sample is taken at row 251 because the grid line of value 50 runs
    // through row 250 when the step is 5.
    EXPECT_EQ(At(img, plot.left + int(std::trunc(1.0 * plot.SpanX() / 2)), 250 + 1), qRgb(0, 255, 0));
}

TEST(EasyGraphRender, GradientBackground)
{
    TEasyGraph g;
    // The image has 256 rows, so the divisor of the colour step is 256.
    MakeBare(g, 10, 256);
    g.SetBgStyle(bgsLineHoriz);
    g.SetColorBg(QColor(0, 0, 0));
    g.SetColorBg2(QColor(255, 0, 128));
    QImage img;
    g.renderTo(img);
    EXPECT_EQ(At(img, 5, 0), qRgb(0, 0, 0));
    // Step (255 << 20) / 256 per row.
    EXPECT_EQ(qRed(At(img, 5, 128)), int((int64_t(255 << 20) / 256 * 128) >> 20));
    // The last row is still one step short of the second colour: 255 * 255 / 256 is just above
    // 254, and for blue 128 * 255 / 256 = 127.5 is cut to 127. The fraction is dropped, not
    // rounded.
    EXPECT_EQ(qRed(At(img, 5, 255)), 254);
    EXPECT_EQ(qBlue(At(img, 5, 255)), 127);
    // An image style whose file cannot be read falls back to the solid colour.
    g.SetBgStyle(bgsImageStretch);
    g.SetBgImage(QStringLiteral("/nonexistent/picture.bmp"));
    g.renderTo(img);
    EXPECT_EQ(CountColour(img, qRgb(0, 0, 0)), 10 * 256);
}

// Paints pen operations with the chart's sink, or one drawLine per segment.
QImage PaintOps(const std::vector<TEGPenOp> &ops, QSize size, const TEGPlotRect &plot, bool sinkLines)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // A QRect made from two corner points includes both of them, which matches the inclusive right
    // and bottom of the plot rectangle. Pen operations may reach beyond the plot, so both ways of
    // painting need the same clip.
    p.setClipRect(QRect(QPoint(plot.left, plot.top), QPoint(plot.right, plot.bottom)));
    QPen pen(QColor(255, 0, 0), 0);
    p.setPen(pen);
    if (sinkLines) {
        // The sink is made after the clip and pen are set and is kept for the whole list, because
        // a Line operation starts where the operation before it ended.
        TEGPainterSink sink(p);
        for (const TEGPenOp &op : ops)
            sink(op);
    } else {
        // This branch is the reference picture, so it follows the operations as literally as
        // possible. The current position starts at the origin and is moved by each operation, Move
        // and Pixel included; forgetting it after a Pixel would start the next line at the wrong
        // place.
        QPoint pen0;
        for (const TEGPenOp &op : ops) {
            if (op.kind == TEGPenOpKind::Line)
                p.drawLine(pen0, QPoint(op.x, op.y));
            else if (op.kind == TEGPenOpKind::Pixel)
                p.drawPoint(op.x, op.y);
            pen0 = QPoint(op.x, op.y);
        }
    }
    return img;
}

TEST(EasyGraphRender, ColumnSpansDrawTheSamePixelsAsEverySegment)
{
    // The fixed seed gives the same walks on each run, so a failing round can be repeated.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 6; ++round) {
        TEasyGraph g;
        MakeBare(g, 320, 240);
        g.SetVisibleRect({0, -1, 100, 1});
        TPoints *s = g.Series().Add();
        // The rounds run from 2000 to 32000 points. About 100 of the 110 units of X are visible on
        // 320 columns, which gives roughly 6 points per column in the first round and 90 in the
        // last.
        const int n = 2000 + round * 6000;
        std::vector<TEGPoint> pts;
        double y = 0;
        for (int i = 0; i < n; ++i) {
            y += (rng.generateDouble() - 0.5) * 0.2 * (round % 3 + 1);
            // The limit lies outside the visible -1 to 1, so the walk leaves the view at the top
            // and bottom and comes back. In the last round a jump of up to 20 is pulled back to
            // 1.2 by the next step, which gives long steep segments in both directions.
            y = std::clamp(y, -1.2, 1.2);
            if (round == 5 && i % 50 == 0)
                y = rng.generateDouble() * 40 - 20; // far off the view now and then
            const double x = -5 + 110.0 * i / n;
            s->AddPoint(x, y);
            pts.push_back({x, y});
        }
        QImage chart;
        g.renderTo(chart);
        const TEGMapping map{g.PlotRect(), g.VisibleRect()};
        const auto all = DrawLineSeriesOps(pts, map, false);
        const auto spans = DrawLineSeriesOps(pts, map, true);
        // With about 6 points per column in round 0 there is too little to merge for a promise of
        // half the operations.
        if (round > 0) {
            EXPECT_LT(spans.size(), all.size() / 2) << round;
        }
        // Two things can differ from the reference: the operations may be merged into spans, and
        // the sink may draw them. Each is compared alone and then both together, so the failing
        // line tells which one is at fault.
        const QImage segments = PaintOps(all, chart.size(), map.plot, false);
        EXPECT_EQ(PaintOps(all, chart.size(), map.plot, true), segments) << round;
        EXPECT_EQ(PaintOps(spans, chart.size(), map.plot, true), segments) << round;
        EXPECT_EQ(PaintOps(spans, chart.size(), map.plot, false), segments) << round;
        // The chart uses spans at this density and draws the same picture.
        EXPECT_EQ(chart, segments) << round;
    }
}

// The sink sets vertical lines in the image itself: the same pixels as the
// painter's line, through the clip, and only where the painter would draw
// them alike.
TEST(EasyGraphRender, PainterSinkVerticalLinesEqualThePainters)
{
    // The clip covers columns 5 to 30 and rows 4 to 20, both ends included.
    const QRect clip(QPoint(5, 4), QPoint(30, 20));
    // The vertical lines run in both directions, have no length, cross an edge of the clip, or end
    // one pixel outside it, such as (16, 3) above row 4 and (17, 21) below row 20. Horizontal and
    // slanted lines are mixed in so that the change between the two ways of drawing is covered
    // too.
    struct
    {
        QPoint from, to;
    } const lines[] = {
        {{10, 6}, {10, 15}},  {{11, 15}, {11, 6}},  {{12, 9}, {12, 9}},    {{13, 0}, {13, 40}},
        {{14, 19}, {14, 25}}, {{5, 2}, {5, 8}},     {{30, 18}, {30, 18}},  {{4, 8}, {4, 12}},
        {{31, 8}, {31, 12}},  {{16, -9}, {16, 3}},  {{17, 21}, {17, 90}},  {{18, 20}, {18, 20}},
        {{19, 4}, {19, 4}},   {{20, 10}, {25, 10}}, {{21, 5}, {28, 19}},  {{26, 12}, {21, 12}},
        {{0, 5}, {9, 5}},     {{28, 6}, {60, 6}},   {{-5, 20}, {50, 20}},  {{1, 4}, {4, 4}},
        {{6, 3}, {20, 3}},    {{6, 21}, {20, 21}},  {{31, 15}, {36, 15}},  {{7, 16}, {7, 16}},
    };
    auto paint = [&](bool sink, auto setup) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setClipRect(clip);
        p.setPen(QPen(QColor(255, 0, 0), 0));
        // The setup runs after the usual pen and clip are in place, so it can replace either, and
        // before a sink is made, so the sink meets the final state of the painter.
        setup(p);
        bool direct = false;
        for (const auto &l : lines) {
            if (sink) {
                // Each line gets a new sink, and the Move gives it a start of its own. The
                // painter's state is the same for all lines, so keeping the answer of the last
                // sink is enough.
                TEGPainterSink s(p);
                direct = s.Direct();
                s(TEGPenOp{TEGPenOpKind::Move, l.from.x(), l.from.y()});
                s(TEGPenOp{TEGPenOpKind::Line, l.to.x(), l.to.y()});
            } else {
                p.drawLine(l.from, l.to);
            }
        }
        // The painter must be finished before the image is copied into the result.
        p.end();
        return std::pair(img, direct);
    };
    auto plain = [](QPainter &) {};
    const auto [painted, unused] = paint(false, plain);
    const auto [direct, isDirect] = paint(true, plain);
    EXPECT_TRUE(isDirect);
    EXPECT_EQ(direct, painted);
    EXPECT_EQ(At(painted, 12, 9), Red); // a line of no length sets its pixel
    // Not direct: antialiased, translucent, transformed, or another cap.
    const std::function<void(QPainter &)> others[] = {
        [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing); },
        [](QPainter &p) { p.setPen(QPen(QColor(255, 0, 0, 128), 0)); },
        [](QPainter &p) { p.translate(1, 0); },
        [](QPainter &p) { p.setPen(QPen(QColor(255, 0, 0), 2)); },
        [](QPainter &p) {
            QPen pen(QColor(255, 0, 0), 0);
            // A flat cap does not cover the end point of a line, so filling the column from end to
            // end could set a pixel too many.
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
        },
        [](QPainter &p) { p.setClipRegion(QRegion(5, 4, 5, 5) + QRegion(20, 10, 5, 5)); },
    };
    // On an unscaled painter a pen of width 1 covers the same pixels as the cosmetic pen of width
    // 0, so it may be drawn directly as well.
    const auto [widthOne, widthOneDirect] =
        paint(true, [](QPainter &p) { p.setPen(QPen(QColor(255, 0, 0), 1)); });
    EXPECT_TRUE(widthOneDirect);
    EXPECT_EQ(widthOne, painted);
    // An image with a device pixel ratio is drawn scaled: not direct.
    QImage scaled(40, 30, QImage::Format_RGB32);
    // One painter unit now covers two image pixels, so a painter coordinate can no longer be used
    // as a pixel index.
    scaled.setDevicePixelRatio(2);
    QPainter scaledPainter(&scaled);
    scaledPainter.setPen(QPen(QColor(255, 0, 0), 0));
    EXPECT_FALSE(TEGPainterSink(scaledPainter).Direct());
    scaledPainter.end();
    // Refusing the direct way is half of the rule; the sink must then still give the painter's own
    // picture for each of these setups.
    for (const auto &setup : others) {
        EXPECT_FALSE(paint(true, setup).second);
        EXPECT_EQ(paint(true, setup).first, paint(false, setup).first);
    }
}

// Whole charts drawn with the direct path and with every line through the
// painter: frames, grid, axes and series of every density must agree.
TEST(EasyGraphRender, DirectDrawingEqualsThePainter)
{
    // The name serves both as the message of a failure and as the name of the kept picture. The
    // change is applied before the series are added and may override the common settings made just
    // before it.
    struct TSetup
    {
        const char *name;
        std::function<void(TEasyGraph &)> apply;
    };
    const TSetup setups[] = {
        {"defaults", [](TEasyGraph &) {}},
        {"single border, full grid",
         [](TEasyGraph &g) {
             g.SetBorderStyle(bstSingle);
             g.SetGridStyle(gsFull);
         }},
        {"raised frames, axes only",
         [](TEasyGraph &g) {
             g.SetBorderStyle(bstRaised);
             g.SetGraphBorder(bstLowered);
             g.SetGridStyle(gsAxises);
         }},
        {"first quadrant, gradient", [](TEasyGraph &g) {
             g.SetQuadrant(egqFirst);
             g.SetBgStyle(bgsLineVert);
             g.SetGridStyle(gsYGrid);
         }},
    };
    QRandomGenerator rng(7);
    for (const TSetup &setup : setups) {
        TEasyGraph g;
        g.resize(420, 260);
        g.SetColorBg(Qt::white);
        // Both ranges contain zero, so the two axes lie inside the view.
        g.SetVisibleRect({-30, -3, 70, 3});
        setup.apply(g);
        // The second colour is translucent, which the sink leaves to the painter even when direct
        // drawing is allowed. It also mixes with what is below it, so a pixel drawn once more in
        // one of the pictures would show.
        const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255, 120), QColor(0, 160, 0), QColor(90, 0, 90)};
        // The counts go from hundreds of points per unit of X down to two points, which make a
        // single segment from X = -40 to X = 20.
        const int counts[] = {50000, 40000, 300, 2};
        for (int k = 0; k < 4; ++k) {
            TPoints *s = g.Series().Add();
            s->SetColour(colours[k]);
            double y = 0;
            for (int i = 0; i < counts[k]; ++i) {
                y = std::clamp(y + (rng.generateDouble() - 0.5) * 0.8, -4.0, 4.0);
                s->AddPoint(-40 + 120.0 * i / counts[k], y);
            }
        }
        QImage direct, painted;
        g.renderTo(direct);
        // The switch is static and so applies to sinks made anywhere afterwards. It has to be set
        // back before the next setup; otherwise the picture called direct would come from the
        // painter as well and the comparison would prove nothing.
        TEGPainterSink::SetDirectAllowed(false);
        g.renderTo(painted);
        TEGPainterSink::SetDirectAllowed(true);
        EXPECT_EQ(direct, painted) << setup.name;
        kavor::test::KeepPicture(direct, setup.name);
    }
}

// The column spans point by point: the clip and column stages without the
// dense path, the reference the dense path must equal operation for operation.
std::vector<TEGPenOp> PointByPointSpans(const std::vector<TEGPoint> &pts, const TEGMapping &m)
{
    std::vector<TEGPenOp> ops;
    auto sink = [&](const TEGPenOp &op) { ops.push_back(op); };
    {
        // The stages are linked from back to front: the walk feeds clip, clip feeds columns, and
        // columns feeds the sink. The inner block destroys them in the reverse order, clip first,
        // before ops is returned, so operations emitted at the end of a stage's life would still
        // be included.
        egdetail::TColumnStage<decltype(sink)> columns(sink);
        egdetail::TClipStage<egdetail::TColumnStage<decltype(sink)>> clip(m.plot, columns);
        egdetail::WalkLineSeries(pts.data(), pts.size(), m, clip);
    }
    return ops;
}

// A set of points with the image size and visible rectangle that make it a hard case for the
// column search.
struct TDenseCase
{
    const char *name;
    QSize size;
    TEGVisibleRect vis;
    std::vector<TEGPoint> pts;
};

std::vector<TDenseCase> DenseCases()
{
    // The cases draw from one generator in turn, so adding or moving a case changes the random
    // values of those after it.
    QRandomGenerator rng(99);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    std::vector<TDenseCase> cases;
    // Spreads n points evenly from x0 up to, but not including, x1. The function y is called in
    // rising order of i, which the random walk below relies on because it keeps a running value.
    auto add = [&](const char *name, QSize size, TEGVisibleRect vis, int n, double x0, double x1, auto y) {
        TDenseCase c{name, size, vis, {}};
        for (int i = 0; i < n; ++i)
            c.pts.push_back({x0 + (x1 - x0) * i / n, y(i)});
        cases.push_back(std::move(c));
    };
    // One unit per pixel in X: columns start at exact halves.
    const QSize s101(101, 61);
    const TEGVisibleRect v100{0, 0, 100, 60};
    add("steep: every point anywhere in the view", s101, v100, 20000, 0, 100, [&](int) { return uniform(0, 60); });
    add("flat: one row", s101, v100, 20000, -3, 103, [](int) { return 30.0; });
    // Both values lie on a half, and rounding halves to even takes 29.5 and 30.5 alike to 30, so
    // the line stays in one row.
    add("flat on a row border", s101, v100, 20000, 0, 100, [](int i) { return i % 2 ? 30.5 : 29.5; });
    double walk = 30;
    add("random walk leaving the rows above and below", s101, v100, 30000, -10, 110, [&](int) {
        walk += uniform(-1.5, 1.5);
        return walk;
    });
    // The values run from -60 to 120, which is 180 units against a view of 60. One period takes
    // about 2094 points, or 7 columns at 300 points per column, so whole columns lie outside the
    // view.
    add("sine three times the view's height", s101, v100, 30000, 0, 100,
        [](int i) { return 30 + 90 * std::sin(i * 0.003); });
    // There are 300 points per column, so each column gets about three spikes.
    add("spikes far above and below now and then", s101, v100, 30000, 0, 100,
        [&](int i) { return i % 97 == 0 ? uniform(-1e6, 1e6) : uniform(20, 40); });
    // Only 40 of the 200 units of X are visible, so long runs of points have to be passed over
    // before and after the view.
    add("entering from the left and leaving right", s101, {20, 0, 60, 60}, 30000, -50, 150,
        [&](int) { return uniform(10, 50); });
    {
        // Points exactly on the column borders (ox = c + 0.5, halves to even)
        // and in between, several per column, in X order.
        TDenseCase c{"points on the column borders", s101, v100, {}};
        // The factor 1.5 of one column is the same X as 0.5 of the next, and 0.5 itself is listed
        // twice. Up to three points therefore share a border, and the series later merges them
        // into one.
        for (int col = -2; col <= 102; ++col)
            for (double f : {0.5, 0.5, 0.7, 0.999, 1.0, 1.25, 1.5})
                c.pts.push_back({col + f, uniform(-5, 65)});
        std::sort(c.pts.begin(), c.pts.end(), [](const TEGPoint &a, const TEGPoint &b) { return a.X < b.X; });
        cases.push_back(std::move(c));
    }
    // Doubles near 1e9 are about 1.2e-7 apart and a pixel is about 3.1e-5 wide, so a column still
    // holds some 260 different X values.
    add("far from zero: X round 1e9 at a width of 0.01", QSize(320, 200), {1e9, -1, 1e9 + 0.01, 1}, 20000, 1e9 - 0.001,
        1e9 + 0.011, [&](int) { return uniform(-1.2, 1.2); });
    {
        // Density changing from column to column: from thousands of points
        // to a few, so that the guess of a column's end is off both ways.
        TDenseCase c{"clusters of very different density", s101, v100, {}};
        double x = -1;
        while (x < 101) {
            // The step lies between 0.0001 and about 0.32, which means from 10000 points down to
            // about three in a column of one unit.
            const double step = std::pow(10.0, uniform(-4, -0.5));
            const double until = x + uniform(0.5, 6);
            for (; x < until; x += step)
                c.pts.push_back({x, uniform(10, 50)});
        }
        cases.push_back(std::move(c));
    }
    {
        // X so far from zero that its steps (1/8 at 1e15) are a good part of
        // a pixel: the search for a column's last X runs out of steps.
        TDenseCase c{"coarse X far from zero", QSize(101, 61), {1e15, 0, 1e15 + 100, 60}, {}};
        // The points are exactly one representable step apart, so there are 8 per pixel and no X
        // value between two neighbours. They begin 5 units left of the view and end almost 5 units
        // right of it.
        for (int i = -40; i < 840; ++i)
            c.pts.push_back({1e15 + i * 0.125, uniform(5, 55)});
        cases.push_back(std::move(c));
    }
    add("negative and uneven scale", QSize(317, 233), {-77.3, -3.1, -12.9, 4.7}, 40000, -80, -10,
        [&](int i) { return 4 * std::sin(i * 0.01) + uniform(-1, 1); });
    // The points are 400 units apart and the view is one unit wide, so just the point at X = 0
    // falls inside it. What shows is mostly the segment that leaves towards the next point.
    add("points far left and right of the view", QSize(200, 100), {0, 0, 1, 1}, 50000, -1e7, 1e7,
        [&](int) { return uniform(0, 1); });
    return cases;
}

TEST(EasyGraphRender, DenseColumnSpansEqualPointByPoint)
{
    for (const TDenseCase &c : DenseCases()) {
        TEasyGraph g;
        MakeBare(g, c.size.width(), c.size.height());
        g.SetVisibleRect(c.vis);
        TPoints *s = g.Series().Add();
        for (const TEGPoint &pt : c.pts)
            s->AddPoint(pt.X, pt.Y);
        // The points are read back from the series because it merges equal X values; the
        // operations must be built from exactly what the chart draws.
        std::vector<TEGPoint> pts(s->Data(), s->Data() + s->Count());
        QImage chart;
        g.renderTo(chart);
        const TEGMapping map{g.PlotRect(), g.VisibleRect()};
        const auto spans = DrawLineSeriesOps(pts, map, true);
        // Comparing the operations is stricter than comparing pictures, since different spans
        // could cover the same pixels.
        EXPECT_EQ(spans, PointByPointSpans(pts, map)) << c.name;
        // Whole blocks taken by their ranges: the same operations.
        std::vector<TEGRange> blocks;
        // Starting from 0 calculates the ranges of all blocks afresh. They describe these very
        // points, which the drawing below depends on when it takes a block by its range alone.
        EGUpdateBlockRanges(pts.data(), pts.size(), blocks, 0);
        std::vector<TEGPenOp> byBlocks;
        DrawLineSeries(
            pts.data(), pts.size(), map, true, [&](const TEGPenOp &op) { byBlocks.push_back(op); }, blocks.data());
        EXPECT_EQ(byBlocks, spans) << c.name;
        const auto all = DrawLineSeriesOps(pts, map, false);
        const QImage segments = PaintOps(all, chart.size(), map.plot, false);
        EXPECT_EQ(PaintOps(spans, chart.size(), map.plot, true), segments) << c.name;
        EXPECT_EQ(chart, segments) << c.name;
        kavor::test::KeepPicture(chart, c.name);
    }
}

TEST(EasyGraphRender, NumbersAndFramesAreDrawn)
{
    TEasyGraph g;
    g.resize(400, 300);
    g.SetColorBg(Qt::white);
    g.SetBorderStyle(bstSingle);
    g.SetColorBorder(QColor(0, 0, 255));
    g.SetColorNumb(QColor(0, 128, 0));
    g.SetVisibleRect({0, 0, 100, 100});
    TPoints *s = g.Series().Add();
    for (int i = 0; i <= 100; ++i)
        s->AddPoint(i, 50 + 40 * std::sin(i / 8.0));
    QImage img;
    g.renderTo(img);
    kavor::test::KeepPicture(img, "numbers");
    EXPECT_EQ(At(img, 0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(At(img, 399, 299), qRgb(0, 0, 255));
    const TEGPlotRect plot = g.PlotRect();
    // Text may be smoothed, so a pixel counts as part of a number when green clearly leads the
    // other channels, not when it equals the set colour.
    int left = 0, below = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (const QRgb c = At(img, x, y); qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40) {
                // The left count keeps 3 pixels away from the plot and its frame, and reaches 8
                // pixels below the plot because the lowest number may hang over its bottom edge.
                // The limits of 20 pixels are low so that they hold for different fonts.
                left += x < plot.left - 3 && y <= plot.bottom + 8;
                below += y > plot.bottom + 1;
            }
    EXPECT_GT(left, 20);
    EXPECT_GT(below, 20);
}

} // namespace
