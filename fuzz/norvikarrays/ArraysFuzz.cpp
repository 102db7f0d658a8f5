// The array table on arbitrary bytes: every array lies inside the memory's
// 65536 words, one record at most per line from the fourth.
#include "debugger/listing/ArrayFile.h"
#include "debugger/listing/TextLines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace norvik;
    const TTextFile file = TextFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const TArrays arrays = ReadArrays(file.lines);
    if (arrays.records.size() > std::max<qsizetype>(file.lines.size() - 3, 0))
        std::abort();
    for (const TArrayRecord &r : arrays.records)
        if (r.start < 0 || r.length < 0 || qint64(r.start) + r.length > 65536 || r.name.isEmpty())
            std::abort();
    if (arrays.errorLine != 0 && (arrays.errorLine < 4 || arrays.errorLine > file.lines.size()))
        std::abort();
    return 0;
}
