// A recorded hour of trend. A timed program:
//   bench_norviktrend [seconds] [period-ms]
// records eight variables (four bits, four words) at the period over the
// simulated time, prints the time of recording, the plain line read of the
// file, its read into the trend window with the charts' points (goal: within
// 2x of the plain read), and the mean and longest full redraw of both
// charts (goal: under 16 ms).
#include "bench/PlainRead.h"
#include "debugger/chart/EasyGraph.h"
#include "debugger/plc/NorvikSession.h"
#include "debugger/trend/TrendRecorder.h"
#include "debugger/trend/TrendSample.h"
#include "debugger/ui/Dlg_Graph.h"
#include "platform/text/Cp1250.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace norvik;

using bench::BestTimeMs;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3600;
    const int periodMs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const int samples = int(qint64(seconds) * 1000 / periodMs);

    QTemporaryDir dir;
    qint64 tick = 0;
    TTrendRecorder recorder;
    recorder.SetClocks([&] { return tick; }, [] { return QDateTime(QDate(2008, 3, 7), QTime(9, 5, 2)); });
    QString error;
    if (!recorder.Start(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Four bits that toggle at different rates, a counter, a slow ramp, a
    // real value and a double word.
    std::vector<TTrendRow> rows = {
        {"B12.0", "CERPADLO1", ""}, {"B12.1", "CERPADLO2", ""}, {"B12.2", "VENTIL", ""},
        {"B13.0", "POLE[3].0 #BIT", ""}, {"W10", "CITAC", ""},     {"W11", "TEPLOTA", ""},
        {"W14", "TLAK", ""},        {"D20", "ENERGIE", ""},
    };
    std::vector<double> last(rows.size(), 0);
    std::vector<bool> has(rows.size(), false);
    const double recordMs = BestTimeMs(
        [&] {
            for (int i = 1; i <= samples; ++i) {
                tick = qint64(i) * periodMs;
                for (int b = 0; b < 4; ++b)
                    rows[size_t(b)].value = (i >> (b + 2)) & 1 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                rows[4].value = QString::number(i % 65536);
                rows[5].value = QString::number(200 + (i / 50) % 400);
                rows[6].value = QStringLiteral("%1,%2 ").arg(i % 10).arg(i % 100, 2, 10, QLatin1Char('0'));
                rows[7].value = QString::number(qint64(i) * 70000);
                const TTrendSample s = BuildTrendSample(rows, recorder.Elapsed(), [&](int series) -> std::optional<double> {
                    return has[size_t(series)] ? std::optional<double>(last[size_t(series)]) : std::nullopt;
                });
                for (const TTrendPlot &p : s.plots) {
                    last[size_t(p.series)] = p.point.y;
                    has[size_t(p.series)] = true;
                }
                if (!recorder.Write(s.lines, false, &error))
                    return;
            }
        },
        1);
    recorder.Stop();
    const QString path = recorder.Path();
    const qint64 bytes = QFileInfo(path).size();

    // The plain line reader: the file's bytes, decoded, cut into lines.
    qsizetype plainLines = 0;
    const double plain = BestTimeMs([&] { plainLines = bench::PlainLineRead(path); }, 5);
    // The trend file's reader alone.
    size_t points = 0;
    const double read = BestTimeMs(
        [&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return;
            const TTrendData data = ReadTrendData(f.readAll());
            points = 0;
            for (const auto &s : data.series)
                points += s.points.size();
        },
        5);

    // Read and shown: loaded into the trend window, both charts drawn once.
    TNorvikSession session;
    TDlg_Graph graph(session);
    graph.resize(1000, 700);
    graph.CB_ShowSecondGraph->click();
    graph.show();
    app.processEvents();
    bool loaded = false;
    const double shown = BestTimeMs(
        [&] {
            loaded = graph.LoadGraphFromFile(path);
            graph.EasyGraph->repaint();
            graph.EasyGraph1->repaint();
        },
        5);
    if (!loaded)
        return 2;

    // Full redraws of both charts over the whole hour, and zoomed into a minute.
    QImage first, second;
    double total = 0, longest = 0;
    int redraws = 0;
    for (const TEGVisibleRect &r : {TEGVisibleRect{0, 0, double(seconds), 45}, TEGVisibleRect{600, 0, 660, 45}}) {
        graph.EasyGraph->SetVisibleRect(r);
        for (int i = 0; i < 20; ++i) {
            const double ms = BestTimeMs(
                [&] {
                    graph.EasyGraph->renderTo(first);
                    graph.EasyGraph1->renderTo(second);
                },
                1);
            total += ms;
            longest = std::max(longest, ms);
            ++redraws;
        }
    }

    std::printf("trend: %d samples of 8 variables every %d ms, %lld bytes, %lld lines, %zu points\n", samples, periodMs,
                static_cast<long long>(bytes), static_cast<long long>(plainLines), points);
    std::printf("recorded:              %8.2f ms\n", recordMs);
    std::printf("plain line read:       %8.2f ms\n", plain);
    std::printf("trend file read:       %8.2f ms  (%.2fx the plain read)\n", read, read / plain);
    std::printf("read and shown:        %8.2f ms  (%.2fx the plain read; goal within 2x)\n", shown, shown / plain);
    std::printf("full redraw of both charts (%dx%d and %dx%d): mean %.2f ms, longest %.2f ms (goal under 16 ms)\n",
                graph.EasyGraph->width(), graph.EasyGraph->height(), graph.EasyGraph1->width(),
                graph.EasyGraph1->height(), total / redraws, longest);
    return 0;
}
