// Any bytes as a whole file and as a block text: no crash, no read outside.
#include "platform/version/VersionInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (auto info = platform::VersionInfo::fromElf(bytes)) {
        for (const QString &lang : info->languages())
            (void)info->value(lang, QStringLiteral("FileVersion"));
        (void)info->fileVersionText();
    }
    (void)platform::VersionInfo::fromBlock(bytes);
    return 0;
}
