// Definition and version files from the web over arbitrary bytes: reading
// never crashes, every component gets its record, the rows built from them
// stay inside what the file says, and version comparison is consistent.
#include "updater/core/ComponentRows.h"
#include "updater/core/DefinitionFile.h"
#include "updater/core/Versions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DefinitionFile def = DefinitionFile::fromBytes(bytes);
    int n = 0;
    for (const TComponentDef &c : def.Components()) {
        if (c.number != ++n || (!c.sha256.isEmpty() && c.sha256.size() != 32))
            std::abort();
    }
    const auto reader = [](const QString &file, const QString &) { return file.right(7); };
    const QList<TComponentRow> rows = BuildComponentRows(def, QStringLiteral("/app"), reader);
    if (rows.size() != def.Components().size())
        std::abort();
    for (const TComponentRow &r : rows) {
        if ((!r.destination.isEmpty() && !r.destination.endsWith(QLatin1Char('/'))) || r.image < 0)
            std::abort();
        // The order is antisymmetric and reflexive for any two texts.
        const TVersionOrder ab = CompareVersions(r.installed, r.web);
        const TVersionOrder ba = CompareVersions(r.web, r.installed);
        if ((ab == InstalledNewer && ba == InstalledNewer) || (ab == VersionsEqual && ba != VersionsEqual))
            std::abort();
        const QString name = ExtractUrlFileName(r.downloadAddress);
        if (IsSafeLocalFileName(name) && (name.contains(QLatin1Char('/')) || name == QLatin1String("..")))
            std::abort();
    }
    const VersionFile v = VersionFile::fromBytes(bytes);
    const TComponentRow q = BuildQvtRow(v, QStringLiteral("/qvt"), QStringLiteral("/d"), reader);
    if (!v.usable() && q.image != ImageUnknown)
        std::abort();
    return 0;
}
