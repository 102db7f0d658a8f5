// The map file reader on arbitrary text: loading never crashes, rejects with
// EMapFileException only, and lookups never raise.
#include "shared/debug/Exceptions.h"
#include "shared/debug/MapFile.h"

#include <QStringList>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    TJUXMapFile map;
    try {
        map.LoadLines(lines, QStringLiteral("fuzz.map"));
    } catch (const EMapFileException &) {
        return 0;
    }
    // Offsets taken from the input itself hit its entries and their edges.
    const qint64 probes[] = {0, 1, 0x7F, 0x100, 0xFFFFFFFF, 0x100000000LL, -1};
    for (qint64 p : probes)
        map.LookupOffset(p);
    for (size_t i = 0; i + 4 <= size && i < 256; i += 4) {
        quint32 v;
        std::memcpy(&v, data + i, 4);
        map.LookupOffset(v);
        map.LookupOffset(qint64(v & 0xFFF));
    }
    return 0;
}
