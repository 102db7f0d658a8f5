// Feeds arbitrary text to the hex readers and checks what they promise: a
// reading either fails cleanly or writes back to the same digits.
#include "shared/util/HexText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    bool ok = false;
    const QByteArray bytes = HexToBytes(text, false, &ok);
    if (ok) {
        if (BytesToHex(bytes) != text.toUpper())
            std::abort();
    } else if (!bytes.isEmpty()) {
        std::abort();
    }
    const QByteArray blanks = HexToBytes(text, true);
    if (blanks.size() != bytes.size() || blanks.contains('\0'))
        std::abort();

    bool intOk = false;
    const qint64 v = HexToInt64(text, &intOk);
    if (intOk) {
        if (text.isEmpty() ? v != 0 : HexToInt64(IntToHexText(quint64(v))) != v)
            std::abort();
    } else if (v != -1) {
        std::abort();
    }
    (void)BytesToHexSpaced(bytes);
    return 0;
}
