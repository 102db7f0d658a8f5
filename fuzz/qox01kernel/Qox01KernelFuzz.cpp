// The QOX01 kernel file parser over any file: it never reads past a line,
// refuses a file with a reason or gives S1 records that each carry at least
// one byte and whose count and checksum held; a file with S2 or S3 records
// beside S1 records is refused. The batches built from the records take
// every record once, in order, seven at most a batch.
#include "fuzz/FuzzSupport.h"
#include "manager/core/qox01/Qox01Kernel.h"

#include <cstdint>
#include <cstdlib>

using fuzzsupport::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // As the kernel write reads the file.
    const QList<QByteArray> lines = bytes.split('\n');
    QString error;
    int wide = 0;
    const auto records = ParseQox01KernelLines(lines, &error, &wide);
    if (!records) {
        require(!error.isEmpty());
        return 0;
    }
    require(wide == 0 || records->isEmpty());
    for (const TQox01KernelRecord &r : *records)
        require(!r.data.isEmpty() && r.data.size() <= 252);

    int from = 0;
    while (from < records->size()) {
        int taken = 0;
        const QByteArray batch = BuildQox01KernelBatch(*records, from, TWriteKernelQOX01::BatchSize, &taken);
        require(taken > 0 && taken <= TWriteKernelQOX01::BatchSize);
        require(quint8(batch.front()) == 0x80 && quint8(batch.back()) == 0xFF);
        // Each record: 0xA8, its address, its length - 1 and its bytes.
        qsizetype at = 1;
        for (int i = from; i < from + taken; ++i) {
            const TQox01KernelRecord &r = (*records)[i];
            require(at + 4 + r.data.size() < batch.size() && quint8(batch[at]) == 0xA8);
            require(quint8(batch[at + 1]) == r.address >> 8 && quint8(batch[at + 2]) == (r.address & 0xFF));
            require(quint8(batch[at + 3]) == r.data.size() - 1 && batch.mid(at + 4, r.data.size()) == r.data);
            at += 4 + r.data.size();
        }
        require(at == batch.size() - 1);
        from += taken;
    }
    int taken = -1;
    require(BuildQox01KernelBatch(*records, from, TWriteKernelQOX01::BatchSize, &taken).isEmpty() && taken == 0);
    return 0;
}
