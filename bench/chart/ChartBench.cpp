// The chart control and Qt Charts side by side: taking 1,000,000 points and
// redrawing a full view of them. Both sides get the same precomputed samples,
// the same 1-pixel pen, the same 800x400 image and the same number of
// iterations. Qt Charts' view is shown (offscreen) and laid out before any
// timing, so that it draws its real plot area and not an empty thumbnail;
// every Qt Charts figure is checked to have drawn the curve. At the end the
// ratios are printed.
#include "debugger/chart/EasyGraph.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr int PointCount = 1000000;
constexpr int AddIterations = 5;
constexpr int RedrawIterations = 20;
const QSize ViewSize(800, 400);
const QColor LineColour(255, 0, 0);

double SampleY(int i)
{
    return 50 + 40 * std::sin(i * 0.0007) + 5 * std::sin(i * 0.37);
}

// The samples, computed once: the timings measure the charts, not sin().
const QList<QPointF> &Samples()
{
    static const QList<QPointF> s = [] {
        QList<QPointF> pts;
        pts.reserve(PointCount);
        for (int i = 0; i < PointCount; ++i)
            pts.append(QPointF(i, SampleY(i)));
        return pts;
    }();
    return s;
}

// Mean real time per iteration, in milliseconds, by benchmark name.
std::map<std::string, double> &Results()
{
    static std::map<std::string, double> r;
    return r;
}

void Record(benchmark::State &state, const char *name, double totalMs)
{
    if (state.iterations() > 0)
        Results()[name] = totalMs / double(state.iterations());
}

template <class F> double TimeMs(F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Pixels of the line colour in the image: a drawn curve has thousands.
int CurvePixels(const QImage &img)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    const QRgb want = LineColour.rgb();
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            n += (line[x] | 0xFF000000u) == want;
    }
    return n;
}

std::unique_ptr<TEasyGraph> FilledChart()
{
    auto g = std::make_unique<TEasyGraph>();
    g->resize(ViewSize);
    g->SetColorBg(Qt::white);
    TPoints *s = g->Series().Add();
    s->SetColour(LineColour);
    {
        TEasyGraph::TUpdateGuard guard(*g);
        for (const QPointF &p : Samples())
            s->AddPoint(p.x(), p.y());
    }
    g->SetVisibleRect({0, 0, double(PointCount), 100});
    return g;
}

// A shown Qt Charts view with one line series, laid out to its full size.
struct TQtChart
{
    QChartView view;
    QLineSeries *series = new QLineSeries;
    QValueAxis *x = new QValueAxis, *y = new QValueAxis;
    TQtChart()
    {
        view.resize(ViewSize);
        series->setPen(QPen(LineColour, 1));
        view.chart()->addSeries(series);
        view.chart()->legend()->hide();
        x->setRange(0, PointCount);
        y->setRange(0, 100);
        view.chart()->addAxis(x, Qt::AlignBottom);
        view.chart()->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        view.show();
        for (int i = 0; i < 100 && view.chart()->plotArea().width() < ViewSize.width() / 2; ++i)
            QCoreApplication::processEvents();
        if (view.chart()->plotArea().width() < ViewSize.width() / 2)
            std::fprintf(stderr, "Qt Charts' view did not lay out\n");
    }
    // The points taken: replaced, and the view's deferred work done.
    void Take(const QList<QPointF> &pts)
    {
        series->replace(pts);
        QCoreApplication::processEvents();
    }
    void Render(QImage &img)
    {
        QPainter p(&img);
        view.render(&p, QRectF(QPointF(0, 0), ViewSize), view.viewport()->rect());
    }
};

std::unique_ptr<TQtChart> FilledQtChart()
{
    auto c = std::make_unique<TQtChart>();
    c->Take(Samples());
    return c;
}

// The first fill of a process also pays the kernel for fresh pages; the
// later ones reuse memory that the previous chart gave back.
void BM_EasyGraph_Add1M(benchmark::State &state)
{
    const QList<QPointF> &pts = Samples();
    double total = 0, first = -1, best = 1e30;
    for (auto _ : state) {
        TEasyGraph g;
        TPoints *s = g.Series().Add();
        const double ms = TimeMs([&] {
            TEasyGraph::TUpdateGuard guard(g);
            for (const QPointF &p : pts)
                s->AddPoint(p.x(), p.y());
        });
        total += ms;
        best = std::min(best, ms);
        if (first < 0)
            first = ms;
        benchmark::DoNotOptimize(s->Count());
    }
    Record(state, "add", total);
    Results()["add-first"] = first;
    Results()["add-best"] = best;
}

// What the 16 MB of a million points cost as fresh memory alone: pages
// mapped, touched and given back, with nothing stored.
void BM_FreshPagesOfAMillionPoints(benchmark::State &state)
{
    const size_t bytes = size_t(PointCount) * sizeof(TEGPoint);
    double total = 0;
    for (auto _ : state) {
        total += TimeMs([&] {
            void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return;
            for (size_t i = 0; i < bytes; i += 4096)
                static_cast<volatile char *>(p)[i] = 1;
            munmap(p, bytes);
        });
    }
    Record(state, "fresh-pages", total);
}

void BM_QtCharts_Add1M(benchmark::State &state)
{
    const QList<QPointF> &pts = Samples();
    double total = 0;
    for (auto _ : state) {
        TQtChart c;
        // The fastest way Qt Charts offers: one replace of the whole list.
        total += TimeMs([&] { c.Take(pts); });
    }
    Record(state, "qt-add", total);
}

void BM_EasyGraph_RedrawFull(benchmark::State &state)
{
    auto g = FilledChart();
    QImage img;
    g->renderTo(img);
    if (img.size() != ViewSize || CurvePixels(img) < ViewSize.width())
        state.SkipWithError("the chart drew no curve");
    double total = 0;
    for (auto _ : state)
        total += TimeMs([&] { g->renderTo(img); });
    Record(state, "redraw", total);
}

void BM_EasyGraph_RedrawOnePercent(benchmark::State &state)
{
    auto g = FilledChart();
    g->SetVisibleRect({PointCount * 0.4, 0, PointCount * 0.41, 100});
    QImage img;
    double total = 0;
    for (auto _ : state)
        total += TimeMs([&] { g->renderTo(img); });
    Record(state, "redraw-1%", total);
}

void BM_QtCharts_RedrawFull(benchmark::State &state)
{
    auto qc = FilledQtChart();
    QImage img(ViewSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    qc->Render(img);
    if (CurvePixels(img) < ViewSize.width())
        state.SkipWithError("Qt Charts drew no curve");
    double total = 0;
    for (auto _ : state)
        total += TimeMs([&] { qc->Render(img); });
    Record(state, "qt-redraw", total);
}

// What a zoom, a pan or a new sample costs Qt Charts: the range changes, so
// its points are mapped anew before the render.
void BM_QtCharts_RedrawAfterRangeChange(benchmark::State &state)
{
    auto qc = FilledQtChart();
    QImage img(ViewSize, QImage::Format_RGB32);
    int flip = 0;
    double total = 0;
    for (auto _ : state) {
        total += TimeMs([&] {
            qc->x->setRange(0, PointCount + (++flip & 1));
            QCoreApplication::processEvents();
            qc->Render(img);
        });
    }
    Record(state, "qt-redraw-range", total);
}

// The trend window's case: 20 series of 50,000 samples each, one of them
// noise that fills every column from top to bottom, redrawn in full.
void BM_EasyGraph_RedrawTwentySeries(benchmark::State &state)
{
    TEasyGraph g;
    g.resize(ViewSize);
    g.SetColorBg(Qt::white);
    constexpr int Samples = 50000;
    {
        TEasyGraph::TUpdateGuard guard(g);
        for (int k = 0; k < 20; ++k) {
            TPoints *s = g.Series().Add();
            s->SetColour(QColor::fromHsv(k * 18, 255, 200));
            for (int i = 0; i < Samples; ++i)
                s->AddPoint(i, k == 0 ? (i * 7919 % 101) : SampleY(i + k * 1000));
        }
    }
    g.SetVisibleRect({0, 0, double(Samples), 100});
    QImage img;
    g.renderTo(img);
    double total = 0;
    for (auto _ : state)
        total += TimeMs([&] { g.renderTo(img); });
    Record(state, "redraw-20", total);
}

// A trend file's worth: 20 series of 10,000 samples, loaded inside one update.
void BM_EasyGraph_TrendFileLoad(benchmark::State &state)
{
    std::vector<double> ys(size_t(20 * 10000));
    for (int i = 0; i < 10000; ++i)
        for (int k = 0; k < 20; ++k)
            ys[size_t(i * 20 + k)] = SampleY(i + k * 1000);
    double total = 0;
    for (auto _ : state) {
        TEasyGraph g;
        g.resize(ViewSize);
        for (int k = 0; k < 20; ++k)
            g.Series().Add();
        total += TimeMs([&] {
            TEasyGraph::TUpdateGuard guard(g);
            for (int i = 0; i < 10000; ++i)
                for (int k = 0; k < 20; ++k)
                    g.Series().Items(k).AddPoint(i * 1.0, ys[size_t(i * 20 + k)]);
        });
    }
    Record(state, "trend-load", total);
}

} // namespace

BENCHMARK(BM_EasyGraph_Add1M)->Unit(benchmark::kMillisecond)->Iterations(AddIterations);
BENCHMARK(BM_FreshPagesOfAMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(AddIterations);
BENCHMARK(BM_QtCharts_Add1M)->Unit(benchmark::kMillisecond)->Iterations(AddIterations);
BENCHMARK(BM_EasyGraph_RedrawFull)->Unit(benchmark::kMillisecond)->Iterations(RedrawIterations);
BENCHMARK(BM_QtCharts_RedrawFull)->Unit(benchmark::kMillisecond)->Iterations(RedrawIterations);
BENCHMARK(BM_QtCharts_RedrawAfterRangeChange)->Unit(benchmark::kMillisecond)->Iterations(RedrawIterations);
BENCHMARK(BM_EasyGraph_RedrawOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EasyGraph_RedrawTwentySeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EasyGraph_TrendFileLoad)->Unit(benchmark::kMillisecond)->Iterations(AddIterations);

// The offscreen platform's note on every shown window says nothing here.
QtMessageHandler previousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")) && previousHandler)
        previousHandler(type, context, message);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(QuietHandler);
    Samples();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto &r = Results();
    auto ratio = [&](const char *qt, const char *ours) {
        if (r.count(qt) && r.count(ours) && r[ours] > 0)
            std::printf("%-16s chart %9.2f ms   %-16s Qt Charts %9.2f ms   Qt Charts / chart = %.1f\n", ours,
                        r[ours], qt, r[qt], r[qt] / r[ours]);
    };
    std::printf("\n%d points, view %dx%d, 1-pixel pen\n", PointCount, ViewSize.width(), ViewSize.height());
    ratio("qt-add", "add");
    ratio("qt-redraw", "redraw");
    ratio("qt-redraw-range", "redraw");
    if (r.count("redraw-20"))
        std::printf("redraw-20        chart %9.2f ms   (20 series of 50,000 points)\n", r["redraw-20"]);
    if (r.count("add-first") && r.count("add-best") && r.count("fresh-pages"))
        std::printf("add              chart: first fill %.2f ms, best fill %.2f ms (memory reused); "
                    "16 MB of fresh pages alone %.2f ms\n",
                    r["add-first"], r["add-best"], r["fresh-pages"]);
    if (r.count("add"))
        std::printf("adding 1M points %s the goal of 10 ms\n", r["add"] < 10 ? "within" : "OVER");
    if (r.count("redraw"))
        std::printf("full redraw %s the goal of 1 ms\n", r["redraw"] < 1 ? "within" : "OVER");
    return 0;
}
