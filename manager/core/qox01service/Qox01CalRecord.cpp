#include "manager/core/qox01service/Qox01CalRecord.h"

#include "manager/core/calibration/CalibSteps.h"
#include "platform/text/Cp1250.h"

namespace {

constexpr int kSerialAt = 1;
constexpr int kSerialField = 6;
constexpr int kDateAt = 7;
constexpr int kDateLength = 10;
constexpr int kConstantsAt = 18;

// The text of a field up to its first zero byte.
QString fieldText(const QByteArray &record, int at, int length)
{
    QByteArray bytes = record.mid(at, length);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return platform::cp1250::decode(bytes);
}

} // namespace

TQox01CalTable ParseQox01CalRecord(const QByteArray &record)
{
    const QByteArray r = record.leftJustified(Qox01CalRecordSize, '\0', true);
    TQox01CalTable t;
    const quint8 flags = quint8(r[0]);
    for (int i = 0; i < Qox01CalEntries; ++i) {
        TQox01CalEntry &e = t.entries[i];
        e.calibrated = flags & (1 << i);
        const int at = kConstantsAt + 2 * i;
        e.constant = quint16((quint8(r[at]) << 8) | quint8(r[at + 1]));
    }
    t.serialNumber = fieldText(r, kSerialAt, Qox01CalSerialLength);
    t.date = fieldText(r, kDateAt, kDateLength);
    return t;
}

QByteArray BuildQox01CalRecord(const TQox01CalTable &t)
{
    QByteArray r(Qox01CalRecordSize, '\0');
    quint8 flags = 0;
    for (int i = 0; i < Qox01CalEntries; ++i)
        if (t.entries[i].calibrated)
            flags |= quint8(1 << i);
    r[0] = char(flags);
    const QByteArray serial = platform::cp1250::encode(t.serialNumber.left(Qox01CalSerialLength));
    r.replace(kSerialAt, serial.size(), serial);
    const QByteArray date = platform::cp1250::encode(t.date).left(kDateLength);
    r.replace(kDateAt, date.size(), date);
    for (int i = 0; i < Qox01CalEntries; ++i) {
        const int at = kConstantsAt + 2 * i;
        r[at] = char(t.entries[i].constant >> 8);
        r[at + 1] = char(t.entries[i].constant & 0xFF);
    }
    static_assert(kSerialAt + kSerialField == kDateAt && kDateAt + kDateLength + 1 == kConstantsAt);
    return r;
}

QString Qox01CalFileName(const QString &serialNumber)
{
    return QStringLiteral("Kalibrace_") + SerialForFileName(serialNumber) + QStringLiteral(".RXC");
}

QString Qox01CalDateText(int day, int month, int year)
{
    return QString::asprintf("%.2d.%.2d.%.4d", day, month, year);
}
