// A 64 KiB area (65520 bytes, the most an area's 16-bit size can report in
// 16-byte lines) written and read over both paths, through the real channel
// on a pseudo-terminal to the simulated Vonta3, which answers each request
// only when the request and its reply would have crossed a 19200 baud line.
// "wire_ratio" is the transfer's time over that wire time; 1 is the floor.
#include "manager/core/devices/Devices.h"
#include "manager/core/link/ReplyGatherer.h"
#include "manager/core/link/SerialLink.h"
#include "manager/core/log/Log.h"
#include "manager/core/vonta3transfer/Vonta3Transfers.h"
#include "outside/common/ZamborCommon.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times one transfer of a full area to or from the simulated device and relates it to the time its
// bytes need on the line. Bench builds the chain from device through pseudo-terminal and serial
// port to the transfer objects, and its constructor runs the event loop until the device is
// identified or 20 seconds pass. run() then resets the byte counts, starts the clock, transfers,
// and divides the elapsed time by the wire time. The four benchmarks differ only in the two flags
// they hand to run().
constexpr int Baud = 19200;
// 65520 is 4095 lines of 16 bytes; one more line would make 65536, which no longer fits in 16
// bits.
constexpr int AreaBytes = 65520;
constexpr int Area = 4;

struct Indicator : IChannelIndicator {
    void SetLed(bool) override {}
    void SetLedHint(const QString &, const QString &) override {}
    void ReplyTimedOut(bool) override {}
};

// Deterministic bytes from a linear congruential generator with a fixed seed, so equal sizes give
// equal data and a shorter pattern is a prefix of a longer one. The first byte is 0xDC.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of a generator modulo 2^32 repeat after
        // short periods.
        b[i] = char(x >> 16);
    }
    return b;
}

class Bench {
public:
    Bench()
    {
        log.SetErrorBox([](const QString &) {});
        gatherer.SetIntervalSource([] { return 15; });
        vonta.areas[10] = pattern(64); // read by the device change
        pty = std::make_unique<sim::PtyPort>(&vonta);
        port.SetPortName(pty->SlavePath());
        // Connected before the channel opens; counts the device's replies, the half of the traffic
        // that Received() does not hold.
        QObject::connect(&vonta, &sim::Device::Output, &vonta, [this](const QByteArray &b) { out += b.size(); });
        QObject::connect(&devices, &TDevices::DeviceChangeFinished, &devices, [this](bool ok) { identified = ok; });
        devices.Channel().SetReplyTimeout(2000);
        devices.Channel().SetChannel(TDeviceType::Vonta3, TCommType::Serial, true);
        devices.COM_PeriodQuery.SetInterval(50);
        devices.COM_PeriodQuery.Start();
        QDeadlineTimer deadline(20000);
        while (!identified && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        devices.COM_PeriodQuery.Tag = 1;
        // The periodic query has done its work once the device is identified; stopped here, it
        // cannot mix its requests into the measured transfer.
        devices.COM_PeriodQuery.Stop();
        vonta.checkBusyPolls = 0; // the device's own CRC time is not ours
        // Set only after identification, so that the setup above does not wait for this pacing.
        vonta.pacedBaud = Baud;
    }
    ~Bench()
    {
        // Runs before any member is destroyed, so the port, the terminal and the device still
        // exist while the channel closes.
        devices.Channel().SetChannel(TDeviceType::Vonta3, TCommType::Serial, false);
    }

    qint64 WireBytes() const
    {
        qint64 in = 0;
        for (const auto &r : vonta.Received())
            in += r.frame.size();
        return in + out;
    }
    // Clears both halves of WireBytes() together; without it the identification traffic would
    // count towards the transfer.
    void ResetCounts()
    {
        vonta.ClearLog();
        out = 0;
    }

    // Declaration order matters: devices receives pointers to the log, port, gatherer and
    // indicator, and transfers is built from devices, so each must come after what it uses and is
    // destroyed before it.
    kavor::test::TempProgramDir dir;
    TMemoryLogPane messages, trace;
    TLog log{&messages, &trace};
    sim::Vonta3Device vonta;
    std::unique_ptr<sim::PtyPort> pty;
    TSerialLink port;
    TReplyGatherer gatherer{&log};
    Indicator indicator;
    TDevices devices{{&port, nullptr, nullptr}, &log, &gatherer, &indicator};
    TVonta3Transfers transfers{devices.Vonta3(), &log};
    qint64 out = 0;
    bool identified = false;
};

void run(benchmark::State &state, bool write, bool raw)
{
    Bench b;
    if (!b.identified) {
        state.SkipWithError("the simulated device was not identified");
        return;
    }
    const QByteArray data = pattern(AreaBytes);
    const QString file = b.dir.root() + QStringLiteral("/area.s19");
    MakeS19FileOfData(file, data);
    // The read benchmarks fetch these bytes and compare the result with data.
    b.vonta.areas[Area] = data;
    double ratio = 0;
    for (auto _ : state) {
        b.ResetCounts();
        QElapsedTimer clock;
        clock.start();
        bool ok;
        if (write) {
            ok = b.transfers.Writer().Write(file, file, raw, true, Area, QString());
            ok = ok && b.vonta.areas[Area] == data;
        } else {
            QByteArray read;
            b.transfers.Reader().Read(file + ".out", file, read, raw, true, Area, QString());
            ok = read == data;
        }
        // Taken before the counters are worked out, so summing the log is not timed.
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!ok) {
            state.SkipWithError("the transfer failed");
            return;
        }
        // Ten bits a byte: start, eight data and stop. The 65520 data bytes alone take 34.125 s at
        // 19200 baud, before any framing or replies.
        const double wire = double(b.WireBytes()) * 10.0 / Baud;
        ratio = seconds / wire;
        state.counters["wire_s"] = wire;
        state.counters["wire_bytes"] = double(b.WireBytes());
    }
    state.counters["wire_ratio"] = ratio;
}

void BM_WriteRaw(benchmark::State &s) { run(s, true, true); }
void BM_WriteLines(benchmark::State &s) { run(s, true, false); }
void BM_ReadRaw(benchmark::State &s) { run(s, false, true); }
void BM_ReadLines(benchmark::State &s) { run(s, false, false); }

BENCHMARK(BM_WriteRaw)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WriteLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReadRaw)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReadLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
