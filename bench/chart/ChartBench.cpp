// The chart control and Qt Charts side by side: adding 1,000,000 points and
// redrawing a full view of them into an image of the same size. At the end
// the ratios are printed.
#include "debugger/chart/EasyGraph.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int PointCount = 1000000;
const QSize ViewSize(800, 400);

double SampleY(int i)
{
    return 50 + 40 * std::sin(i * 0.0007) + 5 * std::sin(i * 0.37);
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

std::unique_ptr<TEasyGraph> FilledChart()
{
    auto g = std::make_unique<TEasyGraph>();
    g->resize(ViewSize);
    g->SetColorBg(Qt::white);
    TPoints *s = g->Series().Add();
    {
        TEasyGraph::TUpdateGuard guard(*g);
        for (int i = 0; i < PointCount; ++i)
            s->AddPoint(i, SampleY(i));
    }
    g->SetVisibleRect({0, 0, double(PointCount), 100});
    return g;
}

struct TQtChart
{
    QChartView view;
    QLineSeries *series = new QLineSeries;
    TQtChart()
    {
        view.resize(ViewSize);
        view.chart()->addSeries(series);
        view.chart()->legend()->hide();
        auto *x = new QValueAxis, *y = new QValueAxis;
        x->setRange(0, PointCount);
        y->setRange(0, 100);
        view.chart()->addAxis(x, Qt::AlignBottom);
        view.chart()->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
    }
};

std::unique_ptr<TQtChart> FilledQtChart()
{
    auto c = std::make_unique<TQtChart>();
    QList<QPointF> pts;
    pts.reserve(PointCount);
    for (int i = 0; i < PointCount; ++i)
        pts.append(QPointF(i, SampleY(i)));
    c->series->replace(pts);
    return c;
}

void BM_EasyGraph_Add1M(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        TEasyGraph g;
        TPoints *s = g.Series().Add();
        total += TimeMs([&] {
            TEasyGraph::TUpdateGuard guard(g);
            for (int i = 0; i < PointCount; ++i)
                s->AddPoint(i, SampleY(i));
        });
        benchmark::DoNotOptimize(s->Count());
    }
    Record(state, "add", total);
}

void BM_QtCharts_Add1M(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        TQtChart c;
        total += TimeMs([&] {
            // The fastest way Qt Charts offers: one replace of the whole list.
            QList<QPointF> pts;
            pts.reserve(PointCount);
            for (int i = 0; i < PointCount; ++i)
                pts.append(QPointF(i, SampleY(i)));
            c.series->replace(pts);
        });
    }
    Record(state, "qt-add", total);
}

void BM_EasyGraph_RedrawFull(benchmark::State &state)
{
    auto g = FilledChart();
    QImage img;
    g->renderTo(img);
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
    TQtChart &c = *qc;
    QImage img(ViewSize, QImage::Format_RGB32);
    auto draw = [&] {
        // A full redraw: the view's scene rendered anew into the image.
        c.view.viewport()->update();
        QPainter p(&img);
        c.view.render(&p);
    };
    draw();
    double total = 0;
    for (auto _ : state)
        total += TimeMs(draw);
    Record(state, "qt-redraw", total);
}

// What a zoom, a pan or a new sample costs Qt Charts: the range changes, so
// its points are mapped anew before the render.
void BM_QtCharts_RedrawAfterRangeChange(benchmark::State &state)
{
    auto qc = FilledQtChart();
    TQtChart &c = *qc;
    auto *x = qobject_cast<QValueAxis *>(c.view.chart()->axes(Qt::Horizontal).first());
    QImage img(ViewSize, QImage::Format_RGB32);
    int flip = 0;
    double total = 0;
    for (auto _ : state) {
        total += TimeMs([&] {
            x->setRange(0, PointCount + (++flip & 1));
            QCoreApplication::processEvents();
            QPainter p(&img);
            c.view.render(&p);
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
                    g.Series().Items(k).AddPoint(i * 1.0, SampleY(i + k * 1000));
        });
    }
    Record(state, "trend-load", total);
}

} // namespace

BENCHMARK(BM_EasyGraph_Add1M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QtCharts_Add1M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EasyGraph_RedrawFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EasyGraph_RedrawOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EasyGraph_RedrawTwentySeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCharts_RedrawFull)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtCharts_RedrawAfterRangeChange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EasyGraph_TrendFileLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto &r = Results();
    auto ratio = [&](const char *qt, const char *ours) {
        if (r.count(qt) && r.count(ours) && r[ours] > 0)
            std::printf("%-16s chart %9.2f ms   %-16s Qt Charts %9.2f ms   Qt Charts / chart = %.2f\n", ours,
                        r[ours], qt, r[qt], r[qt] / r[ours]);
    };
    std::printf("\n%d points, view %dx%d\n", PointCount, ViewSize.width(), ViewSize.height());
    ratio("qt-add", "add");
    ratio("qt-redraw", "redraw");
    ratio("qt-redraw-range", "redraw");
    if (r.count("redraw-20"))
        std::printf("redraw-20        chart %9.2f ms   (20 series of 50,000 points)\n", r["redraw-20"]);
    if (r.count("redraw"))
        std::printf("full redraw %s the 16 ms of one frame\n", r["redraw"] < 16 ? "within" : "OVER");
    return 0;
}
