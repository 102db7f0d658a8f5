// Loading Zambor's map file and looking up code offsets in it, as the
// exception hook does for the address of a throw. Each lookup takes a new
// offset (a repeated one costs nothing by design), spread over the code.
#include "shared/debug/MapFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

const QString MapPath = QStringLiteral(ZAMBOR_MAP);

// The code offsets of every public of the map and a random spread between them.
std::vector<qint64> Offsets()
{
    QFile f(MapPath);
    std::vector<qint64> out;
    qint64 top = 0;
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            const QByteArray l = f.readLine();
            if (l.startsWith(" 0001:") && l.size() > 14) {
                bool ok = false;
                const qint64 v = l.mid(6, 8).toLongLong(&ok, 16);
                if (ok)
                    top = std::max(top, v);
            }
        }
    }
    QRandomGenerator rng(3);
    for (int i = 0; i < 4096 && top > 0; ++i)
        out.push_back(qint64(rng.bounded(quint64(top) + 1)));
    return out;
}

void BM_MapFileLoad(benchmark::State &state)
{
    for (auto _ : state) {
        TJUXMapFile map;
        map.Load(MapPath);
        benchmark::DoNotOptimize(map.Loaded());
    }
}

void BM_MapFileLookup(benchmark::State &state)
{
    TJUXMapFile map;
    map.Load(MapPath);
    const std::vector<qint64> offsets = Offsets();
    if (offsets.empty()) {
        state.SkipWithError("no code offsets in the map");
        return;
    }
    size_t next = 0;
    int withLine = 0;
    for (auto _ : state) {
        map.LookupOffset(offsets[next]);
        withLine += map.Line() != QLatin1String("<Unknown>");
        next = next + 1 == offsets.size() ? 0 : next + 1;
    }
    state.counters["with_line"] = benchmark::Counter(double(withLine) / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_MapFileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFileLookup)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!QFile::exists(MapPath)) {
        std::fprintf(stderr, "no map file at %s\n", qPrintable(MapPath));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
