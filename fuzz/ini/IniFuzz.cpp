// The INI reader over arbitrary bytes: it must never crash, and what it reads
// must survive being written back and read again.
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const platform::IniDocument doc(platform::cp1250::decode(bytes));
    const platform::IniDocument again(doc.toText());
    if (again.sections() != doc.sections())
        std::abort();
    for (const QString &section : doc.sections()) {
        const auto entries = doc.entries(section);
        if (again.entries(section) != entries)
            std::abort();
        for (const auto &[key, value] : entries) {
            if (doc.value(section, key) != value)
                std::abort();
            int n = 0;
            TIniFile::ParseInteger(value, &n);
        }
    }
    // A write is read back as written and changes nothing else.
    platform::IniDocument changed = doc;
    const QString section = doc.sections().value(0, QStringLiteral("Fuzz"));
    if (platform::IniDocument::checkWrite(section, u"FuzzKey", u"v").isEmpty()) {
        changed.setValue(section, u"FuzzKey", u"v");
        if (changed.value(section, u"FuzzKey") != QStringLiteral("v"))
            std::abort();
        for (const QString &s : doc.sections())
            if (platform::IniDocument::foldName(s) != platform::IniDocument::foldName(section) &&
                changed.entries(s) != doc.entries(s))
                std::abort();
    }
    return 0;
}
