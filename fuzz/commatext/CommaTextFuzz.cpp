// Any text read as comma text, written again, reads back as the same list;
// and any list (the input cut at 0xFF bytes) written and read again is the
// same list.
#include "platform/commatext/CommaText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));

    const QStringList items = platform::SplitCommaText(text);
    if (platform::SplitCommaText(platform::JoinCommaText(items)) != items)
        std::abort();

    const QStringList list = size ? text.split(QChar(0xFF)) : QStringList();
    if (platform::SplitCommaText(platform::JoinCommaText(list)) != list)
        std::abort();

    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList wide = platform::SplitCommaText(utf8);
    if (platform::SplitCommaText(platform::JoinCommaText(wide)) != wide)
        std::abort();
    return 0;
}
