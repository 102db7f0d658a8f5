// Widget-free arithmetic of the chart control: range limits, the mapping of
// data to pixels, the grid ladder, the pen operations of a line series and the
// hit test of the value hint. Everything here is plain double arithmetic so
// that it can be checked by tables without a screen.
#pragma once

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Visible part of the plane, in data units.
struct TEGVisibleRect
{
    double XMin = -10;
    double YMin = -10;
    double XMax = 10;
    double YMax = 10;

    double Width() const { return XMax - XMin; }
    double Height() const { return YMax - YMin; }
    bool IsFinite() const
    {
        return std::isfinite(XMin) && std::isfinite(YMin) && std::isfinite(XMax) && std::isfinite(YMax);
    }
    bool operator==(const TEGVisibleRect &) const = default;
};

// The plot area in pixels; every edge is inclusive (the pixel of XMax is
// `right`, the pixel of YMin is `bottom`).
struct TEGPlotRect
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    int SpanX() const { return right - left; }
    int SpanY() const { return bottom - top; }
    // A plot that can map values: at least two pixel columns and rows.
    bool IsUsable() const { return SpanX() > 0 && SpanY() > 0; }
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const TEGPlotRect &) const = default;
};

struct TEGPoint
{
    double X = 0;
    double Y = 0;
    bool operator==(const TEGPoint &) const = default;
};

// Rounding of the chart's arithmetic: halves go to the even neighbour.
inline double EGRound(double v)
{
    // Adding and taking away 2^52 + 2^51 rounds to an integer in the current
    // (nearest, ties to even) mode, exactly as nearbyint does, without a
    // call; IEEE arithmetic (no -ffast-math) keeps the compiler from folding it.
    constexpr double Magic = 6755399441055744.0;
    if (v > -2251799813685248.0 && v < 2251799813685248.0)
        return (v + Magic) - Magic;
    return std::nearbyint(v);
}

// Widths below this are widened, above the maximum narrowed.
inline constexpr double EGMinRange = 0.01;
inline constexpr double EGMaxRange = 1000000;
// Values this close to zero count as zero (axis lines, label sample).
inline constexpr double EGZeroEps = 0.00001;

// Range limits of both axes and, with maintainRatio, the ratio of X units per
// pixel to Y units per pixel. plotW and plotH are the pixel spans of the plot
// (right - left, bottom - top); the ratio step is skipped when either is not
// positive.
void NormaliseRange(TEGVisibleRect &r, bool maintainRatio, double aspectRatio, int plotW, int plotH);

// Data to pixels and back for one render.
struct TEGMapping
{
    TEGPlotRect plot;
    TEGVisibleRect vis;

    // Pixels per data unit. Every mapping multiplies by these instead of
    // dividing per point (a division per point costs more than the rest of
    // the drawing); the result differs at most in the last bit.
    double KX() const { return plot.SpanX() / vis.Width(); }
    double KY() const { return plot.SpanY() / vis.Height(); }
    // Unrounded offsets from the left and bottom edges, and pixel coordinates;
    // they may lie arbitrarily far outside the plot.
    double OX(double x) const { return (x - vis.XMin) * KX(); }
    double OY(double y) const { return (y - vis.YMin) * KY(); }
    double FX(double x) const { return plot.left + OX(x); }
    double FY(double y) const { return plot.bottom - OY(y); }
    // Rounded pixels of values inside the visible rectangle.
    int PX(double x) const { return plot.left + int(EGRound(OX(x))); }
    int PY(double y) const { return plot.bottom - int(EGRound(OY(y))); }
    // Data value of a pixel column or row.
    double DX(double px) const { return vis.XMin + (px - plot.left) * vis.Width() / plot.SpanX(); }
    double DY(double py) const { return vis.YMin + (plot.bottom - py) * vis.Height() / plot.SpanY(); }
};

// ---- grid and numbers ------------------------------------------------------

// Labels wanted per million data units: round(plotLen / range * 1e6 / label).
int64_t EGGridC(double plotLen, double range, double labelSize);
// The grid step for c: 1000000, 500000, 100000, 50000 ... the smallest still
// longer than one label.
double EGGridStep(int64_t c);
// The first candidate value at or below Min, or just above it for Min > 0.
double EGGridFirst(double min, double step);

struct TEGGridLine
{
    double value;
    int offset; // pixels from the low edge
};
// The grid lines from the first candidate up to max inclusive; the count is
// known before the loop, so huge or tiny ranges cannot make it run away.
std::vector<TEGGridLine> EGGridLines(double min, double max, double step, int plotLen);

// Text whose width sets the spacing of the X numbers when nobody labels them.
QString EGLabelSampleText(double xmin, double xmax);
// A labeling event's text with every digit made an "8".
QString EGDigitsToEight(QString text);

// Numbers as the chart shows them: fixed decimals with a decimal comma.
QString EGFormatFixed(double v, int decimals);
// The date-time of a value in minutes from base (days from 30 December 1899).
QDateTime EGDateTimeOfMinutes(double baseDays, double minutes);
QString EGShortDate(const QDateTime &dt);
QString EGLongTime(const QDateTime &dt);

// ---- block ranges -----------------------------------------------------------

// The least and greatest Y of each block of EGBlockSize consecutive points (the
// last block may be shorter): a dense column takes the range of its whole
// blocks instead of reading their points.
inline constexpr size_t EGBlockSize = 32;
struct TEGRange
{
    double lo;
    double hi;
    bool operator==(const TEGRange &) const = default;
};
// The range of block k of the n points.
TEGRange EGBlockRange(const TEGPoint *pts, size_t n, size_t k);
// Brings the ranges of the n points up to date from the block of point
// `from` on (points before it unchanged).
void EGUpdateBlockRanges(const TEGPoint *pts, size_t n, std::vector<TEGRange> &blocks, size_t from);

// ---- line series ----------------------------------------------------------

enum class TEGPenOpKind { Move, Line, Pixel };
struct TEGPenOp
{
    TEGPenOpKind kind;
    int x;
    int y;
    bool operator==(const TEGPenOp &) const = default;
};

// Clips the segment a-b to the box in double precision; false when nothing is
// left. The flags tell which end was moved.
bool EGClipSegment(double &ax, double &ay, double &bx, double &by, double l, double t, double r, double b,
                   bool &aMoved, bool &bMoved);

namespace egdetail {

// Turns moves and lines into rounded pen operations. Coordinates arrive as
// unrounded offsets from the plot's left and bottom edges (Y growing
// downwards), so that rounding is that of the offsets; each segment is clipped
// in double to a box a little larger than the plot, so that a far-away point
// neither overflows nor changes what the painter's clip keeps.
template <class Sink> class TClipStage
{
public:
    TClipStage(const TEGPlotRect &plot, Sink &sink)
        : m_ox(plot.left), m_oy(plot.bottom), m_l(-Margin), m_t(-plot.SpanY() - Margin), m_r(plot.SpanX() + Margin),
          m_b(Margin), m_sink(sink)
    {
    }
    void MoveTo(double x, double y)
    {
        m_x = x;
        m_y = y;
        m_penAtCur = false;
    }
    void LineTo(double x, double y)
    {
        double ax = m_x, ay = m_y, bx = x, by = y;
        bool aMoved = false, bMoved = false;
        m_x = x;
        m_y = y;
        if (m_penAtCur && Inside(bx, by)) {
            // The common case: on from the pen to a point inside the box.
            Emit(TEGPenOpKind::Line, bx, by);
            return;
        }
        if (!EGClipSegment(ax, ay, bx, by, m_l, m_t, m_r, m_b, aMoved, bMoved)) {
            m_penAtCur = false;
            return;
        }
        if (aMoved || !m_penAtCur)
            Emit(TEGPenOpKind::Move, ax, ay);
        Emit(TEGPenOpKind::Line, bx, by);
        m_penAtCur = !bMoved;
    }
    void Pixel(double x, double y)
    {
        if (Inside(x, y))
            Emit(TEGPenOpKind::Pixel, x, y);
    }

private:
    template <class> friend class TSpanStage;
    static constexpr double Margin = 4;
    bool Inside(double x, double y) const { return x >= m_l && x <= m_r && y >= m_t && y <= m_b; }
    [[gnu::always_inline]] void Emit(TEGPenOpKind kind, double x, double y)
    {
        m_sink(TEGPenOp{kind, m_ox + int(EGRound(x)), m_oy + int(EGRound(y))});
    }
    int m_ox, m_oy;
    double m_l, m_t, m_r, m_b;
    Sink &m_sink;
    double m_x = 0, m_y = 0;
    bool m_penAtCur = false;
};

// Merges the vertices of a polyline that fall into one pixel column into at
// most three (the lowest, the highest and the last row); the lines inside a
// column are vertical, so their pixels are exactly the span between them.
template <class Sink> class TColumnStage
{
public:
    explicit TColumnStage(Sink &sink) : m_sink(sink) {}
    ~TColumnStage() { Flush(); }
    [[gnu::always_inline]] void operator()(const TEGPenOp &op)
    {
        if (op.kind == TEGPenOpKind::Line && m_open && op.x == m_x) {
            m_min = std::min(m_min, op.y);
            m_max = std::max(m_max, op.y);
            m_last = op.y;
            ++m_count;
            return;
        }
        Flush();
        m_sink(op);
        m_open = op.kind != TEGPenOpKind::Pixel;
        m_x = op.x;
        m_first = m_min = m_max = m_last = op.y;
        m_count = 1;
    }
    void Flush()
    {
        if (m_open && m_count > 1) {
            // Cover min .. max and end at the last row, by the shorter way.
            int a[3] = {m_min, m_max, m_last}, b[3] = {m_max, m_min, m_last};
            int na = Distinct(a), nb = Distinct(b);
            const int *ys = nb < na ? b : a;
            const int n = nb < na ? nb : na;
            for (int i = 0; i < n; ++i)
                m_sink(TEGPenOp{TEGPenOpKind::Line, m_x, ys[i]});
            if (n == 0) // all at the entry row: keep the zero-length line
                m_sink(TEGPenOp{TEGPenOpKind::Line, m_x, m_last});
        }
        m_count = 0;
    }

private:
    template <class> friend class TSpanStage;
    // Drops the rows equal to the one before them (the first against the entry row).
    int Distinct(int *ys) const
    {
        int n = 0, pen = m_first;
        for (int i = 0; i < 3; ++i)
            if (ys[i] != pen)
                pen = ys[n++] = ys[i];
        return n;
    }

    Sink &m_sink;
    bool m_open = false;
    int m_x = 0, m_first = 0, m_min = 0, m_max = 0, m_last = 0;
    size_t m_count = 0;
};

inline size_t LowerBoundX(const TEGPoint *pts, size_t n, double x)
{
    return size_t(std::lower_bound(pts, pts + n, x, [](const TEGPoint &p, double v) { return p.X < v; }) - pts);
}

// Clipping and column merging in one, with a dense path for the common run:
// the pen inside the box and the next points inside it and in the pen's pixel
// column. Such a run only widens the column's span, so it is reduced to the
// lowest, highest and last point and handed to the column stage at once;
// every other point goes through both stages, so the operations are exactly
// theirs. The mapping is monotonic (a difference and a product by a positive
// scale, both rounded to nearest), so the extreme rows are those of the
// extreme values, and the points of one column are those up to the last X
// that still rounds into it.
template <class Sink> class TSpanStage
{
public:
    // blocks, when given, are the block ranges of the points from base on.
    TSpanStage(const TEGPlotRect &plot, Sink &sink, const TEGPoint *base = nullptr,
               const TEGRange *blocks = nullptr)
        : m_columns(sink), m_clip(plot, m_columns), m_base(base), m_blocks(blocks)
    {
    }
    void MoveTo(double x, double y) { m_clip.MoveTo(x, y); }
    void LineTo(double x, double y) { m_clip.LineTo(x, y); }
    void Pixel(double x, double y) { m_clip.Pixel(x, y); }

    // LineTo for each of the points p .. end - 1 (sorted by X), mapped by
    // (X - x0) * kx and -((Y - y0) * ky) like every other point; kx, ky > 0.
    void LineRun(const TEGPoint *p, const TEGPoint *end, double x0, double kx, double y0, double ky)
    {
        m_x0 = x0;
        m_kx = kx;
        m_y0 = y0;
        m_ky = ky;
        while (p < end) {
            if (m_clip.m_penAtCur && m_columns.m_open) {
                const double column = double(m_columns.m_x - m_clip.m_ox);
                const TEGPoint *q = p;
                double lastX;
                // In a column at least one pixel inside the box's right edge
                // every X up to lastX is inside the box too.
                if (column <= m_clip.m_r - 1 && ColumnEnd(column, lastX))
                    q = DenseRun(p, end, lastX);
                if (q == p)
                    q = CheckedRun(p, end, column);
                p = q;
                if (p == end)
                    break;
            }
            m_clip.LineTo(MapX(p->X), MapY(p->Y));
            ++p;
        }
    }

private:
    // EGRound for values well inside +-2^51.
    static double RoundSmall(double v)
    {
        constexpr double Magic = 6755399441055744.0;
        return (v + Magic) - Magic;
    }
    double MapX(double x) const { return (x - m_x0) * m_kx; }
    double MapY(double y) const { return -((y - m_y0) * m_ky); }

    // A value of X that still maps into the column, as large as a few steps
    // from the inverse mapping find; false if none was found.
    bool ColumnEnd(double column, double &x) const
    {
        auto in = [&](double v) { return RoundSmall(MapX(v)) <= column; };
        x = m_x0 + (column + 0.5) / m_kx;
        if (!std::isfinite(x))
            return false;
        constexpr int MaxSteps = 8;
        if (in(x)) {
            for (int i = 0; i < MaxSteps; ++i) {
                const double next = std::nextafter(x, HUGE_VAL);
                if (!in(next))
                    break;
                x = next;
            }
            return true;
        }
        for (int i = 0; i < MaxSteps; ++i) {
            x = std::nextafter(x, -HUGE_VAL);
            if (in(x))
                return true;
        }
        return false;
    }

    // The points from p with X up to lastX, when all of them lie inside the
    // box's rows: merged into the column; returns the first point after them,
    // or p when nothing was merged.
    const TEGPoint *DenseRun(const TEGPoint *p, const TEGPoint *end, double lastX)
    {
        const TEGPoint *const q = UpperBoundNear(p, end, lastX, m_lastRun);
        if (q == p)
            return p;
        m_lastRun = size_t(q - p);
        double lo, hi;
        RangeY(p, q, lo, hi);
        // Rows grow downwards: the highest value has the smallest row.
        const double top = MapY(hi), bottom = MapY(lo);
        if (!(top >= m_clip.m_t && bottom <= m_clip.m_b))
            return p;
        Merge(top, bottom, q - 1, size_t(q - p));
        return q;
    }

    // The least and greatest Y of the points p .. q - 1 (finite values).
    static void MinMaxY(const TEGPoint *p, const TEGPoint *q, double &lo, double &hi)
    {
#if defined(__SSE2__)
        // A point is two doubles, X and Y: one vector, of which the Y lane
        // counts; two accumulators so that the steps do not wait on each other.
        static_assert(sizeof(TEGPoint) == 2 * sizeof(double) && offsetof(TEGPoint, Y) == sizeof(double));
        __m128d lo0 = _mm_set1_pd(HUGE_VAL), hi0 = _mm_set1_pd(-HUGE_VAL), lo1 = lo0, hi1 = hi0;
        const double *k = &p->X;
        const double *const e = &q->X;
        for (; e - k >= 4; k += 4) {
            const __m128d a = _mm_loadu_pd(k), b = _mm_loadu_pd(k + 2);
            lo0 = _mm_min_pd(lo0, a);
            hi0 = _mm_max_pd(hi0, a);
            lo1 = _mm_min_pd(lo1, b);
            hi1 = _mm_max_pd(hi1, b);
        }
        if (k < e) {
            const __m128d a = _mm_loadu_pd(k);
            lo0 = _mm_min_pd(lo0, a);
            hi0 = _mm_max_pd(hi0, a);
        }
        lo = _mm_cvtsd_f64(_mm_unpackhi_pd(_mm_min_pd(lo0, lo1), _mm_min_pd(lo0, lo1)));
        hi = _mm_cvtsd_f64(_mm_unpackhi_pd(_mm_max_pd(hi0, hi1), _mm_max_pd(hi0, hi1)));
#else
        double lo0 = HUGE_VAL, lo1 = HUGE_VAL, hi0 = -HUGE_VAL, hi1 = -HUGE_VAL;
        const TEGPoint *k = p;
        for (; q - k >= 2; k += 2) {
            const double a = k[0].Y, b = k[1].Y;
            lo0 = a < lo0 ? a : lo0;
            hi0 = a > hi0 ? a : hi0;
            lo1 = b < lo1 ? b : lo1;
            hi1 = b > hi1 ? b : hi1;
        }
        if (k < q) {
            lo0 = k->Y < lo0 ? k->Y : lo0;
            hi0 = k->Y > hi0 ? k->Y : hi0;
        }
        lo = std::min(lo0, lo1);
        hi = std::max(hi0, hi1);
#endif
    }

    // The least and greatest Y of the points p .. q - 1, whole blocks by
    // their ranges.
    void RangeY(const TEGPoint *p, const TEGPoint *q, double &lo, double &hi) const
    {
        const size_t a = size_t(p - m_base), b = size_t(q - m_base);
        if (!m_blocks || b - a < 2 * EGBlockSize) {
            MinMaxY(p, q, lo, hi);
            return;
        }
        const size_t first = (a + EGBlockSize - 1) / EGBlockSize, last = b / EGBlockSize;
        double headLo = HUGE_VAL, headHi = -HUGE_VAL, tailLo = HUGE_VAL, tailHi = -HUGE_VAL;
        if (a < first * EGBlockSize)
            MinMaxY(p, m_base + first * EGBlockSize, headLo, headHi);
        if (last * EGBlockSize < b)
            MinMaxY(m_base + last * EGBlockSize, q, tailLo, tailHi);
        lo = std::min(headLo, tailLo);
        hi = std::max(headHi, tailHi);
        for (size_t k = first; k < last; ++k) {
            lo = std::min(lo, m_blocks[k].lo);
            hi = std::max(hi, m_blocks[k].hi);
        }
    }

    // The first point from p on with X > x (end if none), searched outward
    // from p + guess: the columns of a dense series hold about the same
    // number of points, so the guess is mostly right and the search touches
    // two points instead of a binary search's many far apart.
    static const TEGPoint *UpperBoundNear(const TEGPoint *p, const TEGPoint *end, double x, size_t guess)
    {
        const size_t n = size_t(end - p);
        if (n == 0)
            return p;
        auto above = [&](size_t i) { return p[i].X > x; };
        guess = std::clamp<size_t>(guess, 1, n);
        // The answer lies in lo .. hi: the points before lo are at or left
        // of x, the point at hi (when hi < n) right of it.
        size_t lo, hi;
        if (!above(guess - 1)) {
            lo = guess;
            hi = n;
            for (size_t step = 1; guess - 1 + step < n; step *= 2) {
                const size_t probe = guess - 1 + step;
                if (above(probe)) {
                    hi = probe;
                    break;
                }
                lo = probe + 1;
            }
        } else {
            lo = 0;
            hi = guess - 1;
            for (size_t step = 1; step <= hi; step *= 2) {
                const size_t probe = hi - step;
                if (!above(probe)) {
                    lo = probe + 1;
                    break;
                }
                hi = probe;
            }
        }
        return std::upper_bound(p + lo, p + hi, x, [](double v, const TEGPoint &pt) { return v < pt.X; });
    }

    // Point by point, for runs that leave the box's rows: merges the points
    // from p that lie inside the box and in the column; returns the first
    // point that does not.
    const TEGPoint *CheckedRun(const TEGPoint *p, const TEGPoint *end, double column)
    {
        const double l = m_clip.m_l, t = m_clip.m_t, r = m_clip.m_r, b = m_clip.m_b;
        double top = HUGE_VAL, bottom = -HUGE_VAL;
        const TEGPoint *q = p;
        for (; q < end; ++q) {
            const double ox = MapX(q->X), oy = MapY(q->Y);
            if (!(ox >= l && ox <= r && oy >= t && oy <= b) || RoundSmall(ox) != column)
                break;
            top = oy < top ? oy : top;
            bottom = oy > bottom ? oy : bottom;
        }
        if (q != p)
            Merge(top, bottom, q - 1, size_t(q - p));
        return q;
    }

    // What the column stage would have made of count Line operations inside
    // the column, the last one to *last.
    void Merge(double top, double bottom, const TEGPoint *last, size_t count)
    {
        const int oy0 = m_clip.m_oy;
        const double lastX = MapX(last->X), lastY = MapY(last->Y);
        auto &c = m_columns;
        c.m_min = std::min(c.m_min, oy0 + int(RoundSmall(top)));
        c.m_max = std::max(c.m_max, oy0 + int(RoundSmall(bottom)));
        c.m_last = oy0 + int(RoundSmall(lastY));
        c.m_count += count;
        m_clip.m_x = lastX;
        m_clip.m_y = lastY;
    }

    TColumnStage<Sink> m_columns;
    TClipStage<TColumnStage<Sink>> m_clip;
    const TEGPoint *m_base;
    const TEGRange *m_blocks;
    double m_x0 = 0, m_kx = 1, m_y0 = 0, m_ky = 1;
    // Points in the last dense column: where the next one probably ends.
    size_t m_lastRun = 1;
};

template <class Stage> void WalkLineSeries(const TEGPoint *pts, size_t n, const TEGMapping &m, Stage &stage)
{
    if (n == 0)
        return;
    const double kx = m.KX(), ky = m.KY(), x0 = m.vis.XMin, y0 = m.vis.YMin;
    auto ox = [&](double x) { return (x - x0) * kx; };
    auto oy = [&](double y) { return -((y - y0) * ky); };
    const double xmin = m.vis.XMin, xmax = m.vis.XMax;
    // i: the first point at or right of XMin; end: the first right of XMax.
    size_t i = LowerBoundX(pts, n, xmin);
    const size_t end = size_t(
        std::upper_bound(pts + i, pts + n, xmax, [](double v, const TEGPoint &p) { return v < p.X; }) - pts);
    bool started = false;
    // Only the last point left of the view can start the line, and only when
    // a point right of XMin follows it.
    if (i > 0 && i < n && pts[i].X > xmin) {
        stage.MoveTo(ox(pts[i - 1].X), oy(pts[i - 1].Y));
        started = true;
    }
    if (i < end) {
        if (n == 1) {
            stage.Pixel(ox(pts[0].X), oy(pts[0].Y));
            return;
        }
        if (!started) {
            stage.MoveTo(ox(pts[i].X), oy(pts[i].Y));
            started = true;
            ++i;
        }
        if constexpr (requires { stage.LineRun(pts, pts, x0, kx, y0, ky); }) {
            stage.LineRun(pts + i, pts + end, x0, kx, y0, ky);
        } else {
            for (; i < end; ++i)
                stage.LineTo(ox(pts[i].X), oy(pts[i].Y));
        }
    }
    // On to the first point right of the view.
    if (started && end < n)
        stage.LineTo(ox(pts[end].X), oy(pts[end].Y));
}

} // namespace egdetail

// The pen operations that draw a line series in the plot: a series of one
// point visible sets its pixel, otherwise the points are joined in order from
// the last one left of the view to the first one right of it. With
// columnSpans, runs of points within one pixel column become one vertical
// span; the pixels drawn stay the same. blocks, when given, are the block
// ranges of pts (EGUpdateBlockRanges) and spare reading every point.
template <class Sink>
void DrawLineSeries(const TEGPoint *pts, size_t n, const TEGMapping &m, bool columnSpans, Sink &&sink,
                    const TEGRange *blocks = nullptr)
{
    if (!m.plot.IsUsable() || !(m.vis.Width() > 0) || !(m.vis.Height() > 0))
        return;
    if (columnSpans) {
        egdetail::TSpanStage<Sink> spans(m.plot, sink, pts, blocks);
        egdetail::WalkLineSeries(pts, n, m, spans);
    } else {
        egdetail::TClipStage<Sink> clip(m.plot, sink);
        egdetail::WalkLineSeries(pts, n, m, clip);
    }
}

inline std::vector<TEGPenOp> DrawLineSeriesOps(const std::vector<TEGPoint> &pts, const TEGMapping &m,
                                               bool columnSpans = false)
{
    std::vector<TEGPenOp> ops;
    DrawLineSeries(pts.data(), pts.size(), m, columnSpans, [&](const TEGPenOp &op) { ops.push_back(op); });
    return ops;
}

// ---- value hint -----------------------------------------------------------

// Whether the curve of a series passes the mouse at (mx, my): the rows of the
// curve in the columns mx - 2 .. mx + 2, interpolated in data X between
// neighbouring points, span the mouse row widened by 3 pixels, or a segment
// whose two points share a pixel column (+-1) spans the mouse's Y value.
bool EGSeriesUnderMouse(const TEGPoint *pts, size_t n, const TEGMapping &m, int mx, int my);
