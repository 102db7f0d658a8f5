// Any bytes as a calibration record (area 1 or a ".RXC" file) and as a clock
// record: a record read and built again reads the same, always 30 bytes;
// a clock that reads as a date and time goes back out as the same bytes.
#include "manager/core/qox01service/Qox01CalRecord.h"
#include "manager/core/qox01service/Qox01Commands.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TQox01CalTable table = ParseQox01CalRecord(bytes);
    const QByteArray record = BuildQox01CalRecord(table);
    require(record.size() == Qox01CalRecordSize);
    require(ParseQox01CalRecord(record) == table);

    if (const std::optional<TQox01Clock> clock = DecodeQox01Clock(bytes.left(7))) {
        const std::optional<QByteArray> out = Qox01ClockPayload(
            {QString::number(clock->day), QString::number(clock->month), QString::number(clock->year),
             QString::number(clock->hour), QString::number(clock->minute), QString::number(clock->second)});
        require(out && out->size() == 8 && quint8(out->at(0)) == 0x20);
        require(out->mid(1, 3) == bytes.left(3) && out->mid(5, 3) == bytes.mid(4, 3));
    }
    return 0;
}
