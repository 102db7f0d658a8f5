/*
 * Works out the numbers a chart draws from: corrected axis ranges, grid positions, label texts,
 * clipped segments and hit tests. The grid functions form a chain: EGGridC turns plot size and
 * label size into a count, EGGridStep turns that count into a step, and EGGridLines places lines
 * from the start EGGridFirst gives it. EGClipSegment and the block ranges serve the line drawing
 * templates in the header. The functions keep no state between calls, and EGSeriesUnderMouse
 * relies on points sorted by X because it finds them by binary search.
 */
#include "debugger/chart/EasyGraphMath.h"

#include <QTimeZone>

namespace {

// Keeps the centre while resizing, so 5..5 becomes 4.995..5.005. An inverted range has a negative
// width and is widened the same way, which leaves lo below hi.
void ClampWidth(double &lo, double &hi)
{
    const double w = hi - lo;
    if (w < EGMinRange) {
        const double c = lo + w / 2;
        lo = c - EGMinRange / 2;
        hi = c + EGMinRange / 2;
    } else if (w > EGMaxRange) {
        const double c = lo + w / 2;
        lo = c - EGMaxRange / 2;
        hi = c + EGMaxRange / 2;
    }
}

void WidenTo(double &lo, double &hi, double width)
{
    const double c = lo + (hi - lo) / 2;
    lo = c - width / 2;
    hi = c + width / 2;
}

} // namespace

void NormaliseRange(TEGVisibleRect &r, bool maintainRatio, double aspectRatio, int plotW, int plotH)
{
    ClampWidth(r.XMin, r.XMax);
    ClampWidth(r.YMin, r.YMax);
    if (!maintainRatio || plotW <= 0 || plotH <= 0 || !(aspectRatio > 0))
        return;
    // With aspectRatio 1 and a 400 by 200 plot, t is 2. A 20 by 20 range has ratio 1, so X is
    // widened to 40. One axis is widened and the other left alone, so nothing visible drops out of
    // view.
    const double t = double(plotW) / double(plotH) * aspectRatio;
    const double ratio = r.Width() / r.Height();
    if (ratio > t)
        WidenTo(r.YMin, r.YMax, r.Width() / t);
    else if (ratio < t)
        WidenTo(r.XMin, r.XMax, t * r.Height());
}

int64_t EGGridC(double plotLen, double range, double labelSize)
{
    if (!(range > 0) || !(labelSize > 0))
        return 0;
    double c = EGRound(plotLen / range * 1000000.0 / labelSize);
    // k in the ladder grows to at most 5 c; keep that inside 64 bits.
    if (!(c < 1e17))
        c = 1e17;
    if (!(c > 0))
        c = 0;
    return int64_t(c);
}

double EGGridStep(int64_t c)
{
    // The step is 1000000 / k for the greatest k of 1, 2, 10, 20, 100 ... still below c. A 400
    // pixel plot over 20 units with 50 pixel labels gives c = 400000, so k stops at 200000 and the
    // step is 5, or 100 pixels.
    double step = 1000000.0;
    int64_t k = 1;
    while (k < c) {
        k *= 2;
        if (k < c)
            step /= 2;
        if (k >= c)
            break;
        k *= 5;
        if (k < c)
            step /= 5;
    }
    return step;
}

double EGGridFirst(double min, double step)
{
    const double q = min / step;
    // Truncation goes towards zero, so one more step away from zero is added: with step 5, min 12
    // gives 15 and min -10 gives -15.
    return q > 0 ? (std::trunc(q) + 1) * step : (std::trunc(q) - 1) * step;
}

std::vector<TEGGridLine> EGGridLines(double min, double max, double step, int plotLen)
{
    std::vector<TEGGridLine> lines;
    if (plotLen <= 0 || !(max > min) || !(step > 0))
        return lines;
    const double first = EGGridFirst(min, step);
    double count = std::floor((max - first) / step) + 1;
    if (!std::isfinite(count) || count <= 0)
        return lines;
    // No more lines than pixels: beyond that, rounding makes them coincide.
    count = std::min(count, double(plotLen) + 2);
    const double scale = plotLen / (max - min);
    for (int64_t i = 0; i < int64_t(count); ++i) {
        // Multiplying by the index keeps rounding errors from adding up as repeated addition
        // would.
        const double value = first + double(i) * step;
        if (value > max)
            break;
        const double off = std::trunc((value - min) * scale);
        // Drops a start value lying below the view. For -10..10 with step 5 on 400 pixels, -15 is
        // skipped and the offsets are 0, 100, 200, 300 and 400.
        if (off < 0 || off > plotLen)
            continue;
        lines.push_back({value, int(off)});
    }
    return lines;
}

QString EGLabelSampleText(double xmin, double xmax)
{
    auto digits = [](double b) {
        const double a = std::fabs(b);
        if (a < EGZeroEps)
            return 5;
        // The absolute logarithm makes small values count as long too: 0.001 gives 3, just as 1000
        // does.
        const double n = EGRound(std::fabs(std::log10(a)));
        return std::isfinite(n) ? int(std::min(n, 400.0)) : 5;
    };
    const int n = std::max(digits(xmin), digits(xmax));
    return QString(n + 1, QLatin1Char('8')) + QStringLiteral(",888");
}

QString EGDigitsToEight(QString text)
{
    for (QChar &ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ch = QLatin1Char('8');
    return text;
}

QString EGFormatFixed(double v, int decimals)
{
    if (!std::isfinite(v))
        return QString::number(v);
    QString s = std::fabs(v) < 1e15 ? QString::number(v, 'f', decimals) : QString::number(v, 'g', 15);
    // A value that rounds to zero shows no sign.
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + 2 == s.size())
        s.remove(0, 1);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QDateTime EGDateTimeOfMinutes(double baseDays, double minutes)
{
    // Kept within about +-30000 years so that the arithmetic below cannot overflow.
    constexpr double Limit = 1e12;
    double secs = EGRound(baseDays * 86400.0) + EGRound(60.0 * minutes);
    // Must come before the clamp, which would let NaN through to the integer cast.
    if (!std::isfinite(secs))
        secs = 0;
    secs = std::clamp(secs, -Limit, Limit);
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    return base.addSecs(qint64(secs));
}

QString EGShortDate(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("dd.MM.yyyy"));
}

QString EGLongTime(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("hh:mm:ss"));
}

bool EGClipSegment(double &ax, double &ay, double &bx, double &by, double l, double t, double r, double b,
                   bool &aMoved, bool &bMoved)
{
    aMoved = bMoved = false;
    const bool aIn = ax >= l && ax <= r && ay >= t && ay <= b;
    const bool bIn = bx >= l && bx <= r && by >= t && by <= b;
    if (aIn && bIn)
        return true;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return false;
    // Liang-Barsky.
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0, t1 = 1;
    // Narrows t0..t1, the part of the segment still inside, by one box edge. Negative p means the
    // segment enters across that edge and raises t0, positive p means it leaves and lowers t1.
    // With p zero it runs parallel, and q tells whether it is on the inner side.
    auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double u = q / p;
        if (p < 0) {
            if (u > t1)
                return false;
            t0 = std::max(t0, u);
        } else {
            if (u < t0)
                return false;
            t1 = std::min(t1, u);
        }
        return true;
    };
    if (!edge(-dx, ax - l) || !edge(dx, r - ax) || !edge(-dy, ay - t) || !edge(dy, b - ay))
        return false;
    // Both new ends are computed before either is stored, since each depends on the original a.
    const double nax = ax + t0 * dx, nay = ay + t0 * dy;
    const double nbx = ax + t1 * dx, nby = ay + t1 * dy;
    if (t0 > 0) {
        // Rounding could leave the computed point slightly outside the box, so it is clamped back.
        ax = std::clamp(nax, l, r);
        ay = std::clamp(nay, t, b);
        aMoved = true;
    }
    if (t1 < 1) {
        bx = std::clamp(nbx, l, r);
        by = std::clamp(nby, t, b);
        bMoved = true;
    }
    return true;
}

// Block k must hold at least one point, as the first is read unconditionally. With 40 points,
// block 1 covers points 32 to 39.
TEGRange EGBlockRange(const TEGPoint *pts, size_t n, size_t k)
{
    const TEGPoint *p = pts + k * EGBlockSize;
    const TEGPoint *const e = pts + std::min(n, (k + 1) * EGBlockSize);
    TEGRange r{p->Y, p->Y};
    for (++p; p < e; ++p) {
        r.lo = std::min(r.lo, p->Y);
        r.hi = std::max(r.hi, p->Y);
    }
    return r;
}

void EGUpdateBlockRanges(const TEGPoint *pts, size_t n, std::vector<TEGRange> &blocks, size_t from)
{
    blocks.resize((n + EGBlockSize - 1) / EGBlockSize);
    // Starts at the whole block containing from, so a partly filled last block is recomputed when
    // points are appended.
    for (size_t k = from / EGBlockSize; k < blocks.size(); ++k)
        blocks[k] = EGBlockRange(pts, n, k);
}

namespace {

// The curve's row at a pixel column, or false beyond the ends of the series.
bool RowAt(const TEGPoint *pts, size_t n, const TEGMapping &m, double column, double &row)
{
    const double x = m.DX(column);
    const size_t i = egdetail::LowerBoundX(pts, n, x);
    if (i == n)
        return false;
    if (pts[i].X == x) {
        row = m.FY(pts[i].Y);
        return true;
    }
    // No exact match at index 0 means x lies before the series. Past this check a.X < x < b.X
    // holds, so the division below cannot be by zero.
    if (i == 0)
        return false;
    const TEGPoint &a = pts[i - 1], &b = pts[i];
    const double y = a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X);
    row = m.FY(y);
    return true;
}

} // namespace

bool EGSeriesUnderMouse(const TEGPoint *pts, size_t n, const TEGMapping &m, int mx, int my)
{
    if (n < 2 || !m.plot.IsUsable() || !(m.vis.Width() > 0) || !(m.vis.Height() > 0))
        return false;
    double prev = 0;
    bool havePrev = false;
    for (int c = mx - 2; c <= mx + 2; ++c) {
        double row = 0;
        const bool have = RowAt(pts, n, m, c, row);
        // Testing the span between adjacent columns catches a curve that jumps over the mouse row.
        // With my = 100, rows 90 and 98 hit, while 90 and 95 miss.
        if (have && havePrev && std::min(prev, row) <= my + 3 && std::max(prev, row) >= my - 3)
            return true;
        prev = row;
        havePrev = have;
    }
    // Steep parts: two points in (about) one column.
    const double mouseY = m.DY(my);
    size_t i = egdetail::LowerBoundX(pts, n, m.DX(mx - 2.5));
    // Steps back one point so that the segment entering the column range from the left is tested
    // too.
    if (i > 0)
        --i;
    const double xEnd = m.DX(mx + 2.5);
    for (; i + 1 < n && pts[i].X <= xEnd; ++i) {
        const TEGPoint &a = pts[i], &b = pts[i + 1];
        const double ca = EGRound(m.FX(a.X)), cb = EGRound(m.FX(b.X));
        if (std::fabs(ca - cb) > 1 || ca < mx - 3 || ca > mx + 3)
            continue;
        if (std::min(a.Y, b.Y) <= mouseY && mouseY <= std::max(a.Y, b.Y))
            return true;
    }
    return false;
}
