// Frames built and checked per second, for the payload sizes of polling and of
// area transfers.
#include "manager/core/link/DeviceFrames.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

QByteArray payload(int size)
{
    QByteArray p(size, '\0');
    for (int i = 0; i < size; ++i)
        p[i] = char(i * 37 + 11);
    return p;
}

void BM_FrameE(benchmark::State &state)
{
    const QByteArray p = payload(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FrameE(p));
    state.SetItemsProcessed(state.iterations());
}

void BM_CheckReplyE(benchmark::State &state)
{
    QByteArray f = FrameE(payload(int(state.range(0))));
    f[1] = 0x02;
    f[f.size() - 1] = char(XorSum(f.left(f.size() - 1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckReplyE(f));
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameAndCheckF(benchmark::State &state)
{
    const QByteArray p = payload(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray f = FrameF(7, p);
        benchmark::DoNotOptimize(CheckReplyF(f));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CheckReplyCD(benchmark::State &state)
{
    QByteArray f = FrameAB(1, 2, 5, payload(int(state.range(0))));
    f[0] = char(PlcDatagramReply);
    f[2] = 1;
    f[f.size() - 1] = char(ByteSum(f.left(f.size() - 1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckReplyCD(f, 1));
    state.SetItemsProcessed(state.iterations());
}

void BM_CompleteFrameLength(benchmark::State &state)
{
    const QByteArray f = FrameF(7, payload(200));
    for (auto _ : state)
        benchmark::DoNotOptimize(CompleteFrameLength(f));
    state.SetItemsProcessed(state.iterations());
}

// The area check over random buffers that change from one run to the next,
// as the areas of a transfer do: one buffer used again and again would let the
// branch predictor learn its bits.
void BM_DataCrc16(benchmark::State &state)
{
    const int size = int(state.range(0));
    const int count = std::max(8, (8 << 20) / size); // about 8 MiB of buffers
    QRandomGenerator rng(7);
    std::vector<QByteArray> buffers(size_t(count), QByteArray(size, Qt::Uninitialized));
    for (QByteArray &b : buffers)
        for (auto &c : b)
            c = char(rng.bounded(256));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DataCrc16(buffers[next]));
        next = next + 1 == buffers.size() ? 0 : next + 1;
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FrameE)->Arg(3)->Arg(255);
BENCHMARK(BM_CheckReplyE)->Arg(3)->Arg(255);
BENCHMARK(BM_FrameAndCheckF)->Arg(3)->Arg(1024);
BENCHMARK(BM_CheckReplyCD)->Arg(3)->Arg(1024);
BENCHMARK(BM_CompleteFrameLength);
BENCHMARK(BM_DataCrc16)->Arg(240)->Arg(1024)->Arg(65536);

} // namespace
