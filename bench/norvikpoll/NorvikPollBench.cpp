// Norvik polls n words of a running PLC as fast as its loop goes: the poll
// through Zambor's debugger link, the channel on a serial port over a
// pseudo-terminal, the simulated Vonta3 answering each datagram only when
// the request and its reply would have crossed a 19200 baud line.
// "wire_ratio" is the words refreshed per second over the words per second
// that the wire allows for the same bytes (1 is the ceiling).
#include "debugger/plc/NorvikSession.h"
#include "manager/core/debuglink/DebuggerLink.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SendData.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/sim/plc/PlcCore.h"
#include "tests/sim/plc/PlcFronts.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <set>

namespace {

constexpr int Baud = 19200;

struct Words : norvik::IWordIndexSource {
    std::set<int> words;
    void CollectWordIndexes(std::set<int> &indexes, TPurpose) override { indexes.insert(words.begin(), words.end()); }
};

struct NoLog : norvik::ILogSink {
    void AddMessage(const QString &, int) override {}
    void ClearMessages() override {}
};

bool until(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

class Bench {
public:
    explicit Bench(int words)
    {
        log.SetErrorBox([](const QString &) {});
        sim::PlugPlcInto(vonta, plc, Baud);
        pty = std::make_unique<sim::PtyPort>(&vonta);
        port.SetPortName(pty->SlavePath());
        port.SetBaudRate(TSerialLink::Vonta3BaudRate);
        gatherer.SetIntervalSource([] { return 15; });
        channel.SetReplyTimeout(3000);
        QObject::connect(&channel, &TSendData::OnReply, &channel, [this](quint8 kind, const QByteArray &p) {
            if (TDebuggerLink::IsDebuggerReply(TDeviceType::Vonta3, kind, p))
                zambor.NotifyDebuggerData(p);
        });
        QObject::connect(&vonta, &sim::Device::Output, &vonta, [this](const QByteArray &b) { out += b.size(); });
        channel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, true);
        zambor.CreateSharedMemory();
        norvik.SetLog(&noLog);
        norvik.Debug().Memory().Resize(65536);
        for (int i = 0; i < words; ++i)
            source.words.insert(1000 + i);
        norvik.Debug().AddIndexSource(&source);
        ok = channel.IsOpen() && norvik.Link().Start() == norvik::TManagerLink::TStartResult::Started
            && until([this] { return zambor.IsDebuggerRegistered(); }, 5000);
        if (!ok)
            return;
        zambor.NotifyDebuggerEnabled(true);
        zambor.NotifyDebuggerListing(dir.programFile("B.LST.DBG"), true, TDeviceType::Vonta3, "Bench");
        // The first requests (table, table written back, status) are not measured.
        ok = until([this] { return norvik.Debug().TableAdjusted() && norvik.Debug().LoopStats().HasSamples(); }, 10000);
        norvik.Debug().Menu_DBG_EnableViewExecute(true);
    }
    ~Bench()
    {
        norvik.Close();
        channel.SetChannel(TDeviceType::Vonta3, TCommType::Serial, false);
    }

    qint64 WireBytes() const
    {
        qint64 in = 0;
        for (const auto &r : vonta.Received())
            in += r.frame.size();
        return in + out;
    }
    // Polls answered: every poll reads the first word's run.
    int Polls() const
    {
        int n = 0;
        for (const auto &e : plc.journal)
            n += e.request.startsWith('\xA3') ? 1 : 0;
        return n;
    }

    kavor::test::TempProgramDir dir;
    TMemoryLogPane messages, trace;
    TLog log{&messages, &trace};
    sim::Vonta3Device vonta;
    sim::PlcCore plc;
    std::unique_ptr<sim::PtyPort> pty;
    TSerialLink port;
    TReplyGatherer gatherer{&log};
    TSendData channel{{&port, nullptr, nullptr}, &log, &gatherer, nullptr};
    TDebuggerLink zambor{&channel, &log};
    norvik::TNorvikSession norvik;
    NoLog noLog;
    Words source;
    qint64 out = 0;
    bool ok = false;
};

void BM_PollLoop(benchmark::State &state)
{
    const int words = int(state.range(0));
    Bench b(words);
    if (!b.ok) {
        state.SkipWithError("the debugger did not start against the simulated PLC");
        return;
    }
    constexpr int Polls = 30;
    double ratio = 0;
    for (auto _ : state) {
        b.vonta.ClearLog();
        b.out = 0;
        b.plc.journal.clear();
        QElapsedTimer clock;
        clock.start();
        // Every full poll answered within the time; the PLC runs, so every
        // poll goes out.
        if (!until([&] { return b.Polls() >= Polls + 1; }, 120000)) {
            state.SkipWithError("the polls stopped");
            return;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        // Words refreshed per second, and what the wire allows for the same bytes.
        const double refreshed = double(Polls) * words / seconds;
        const double wireSeconds = double(b.WireBytes()) * 10.0 / Baud * Polls / double(b.Polls());
        const double wireLimit = double(Polls) * words / wireSeconds;
        ratio = refreshed / wireLimit;
        state.counters["words_per_s"] = refreshed;
        state.counters["wire_words_per_s"] = wireLimit;
        state.counters["bytes_per_poll"] = double(b.WireBytes()) / b.Polls();
    }
    state.counters["wire_ratio"] = ratio;
}

BENCHMARK(BM_PollLoop)->Arg(10)->Arg(100)->Arg(490)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
