/*
 * Parses definition files and version files, both in code page 1250. Each fromFile loads the bytes
 * through readLimited and hands them to its fromBytes, so data from disk and data in memory take
 * the same path. Parsing itself reports no errors: absent entries become placeholder texts or
 * empty values, and callers have to look at the content, as usable() does for a version file.
 */
#include "updater/core/DefinitionFile.h"

#include "platform/ini/IniDocument.h"
#include "platform/text/Cp1250.h"
#include "platform/text/UpperCaseCz.h"

#include <QFile>
#include <QSet>

namespace {

const QString kInfo = QStringLiteral("UpdatedAppInfo");
const QString kComponents = QStringLiteral("Components");

std::optional<QByteArray> readLimited(const QString &path, qint64 limit, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    // One byte more than allowed is requested, which reveals an oversized file without loading it
    // all. With a limit of 65536, a file of exactly that size passes, while a larger one delivers
    // 65537 bytes and is refused.
    QByteArray bytes = f.read(limit + 1);
    if (bytes.size() > limit) {
        if (error)
            *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limit);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QByteArray ParseSha256Hex(const QString &text)
{
    const QString t = text.trimmed();
    // The length is tested after trimming, so blanks round the digits do no harm, while an empty
    // or shortened text gives the empty array that stands for no digest.
    if (t.size() != 64)
        return {};
    for (const QChar ch : t) {
        if (!ch.isDigit() && !(ch.toLower() >= QLatin1Char('a') && ch.toLower() <= QLatin1Char('f')))
            return {};
    }
    return QByteArray::fromHex(t.toLatin1());
}

DefinitionFile DefinitionFile::fromBytes(const QByteArray &bytes)
{
    // Bytes beyond kMaxSize are cut off here, whereas fromFile refuses such a file.
    const platform::IniDocument doc(platform::cp1250::decode(bytes.left(kMaxSize)));
    auto value = [&](const QString &section, const QString &key, const QString &def) {
        return doc.value(section, key).value_or(def);
    };

    DefinitionFile d;
    d.wwwRoot_ = value(kInfo, QStringLiteral("WWWRoot"), {});
    // The member's own initial value serves as the default, so it survives when the key is absent.
    d.netUpdateDir_ = value(kInfo, QStringLiteral("NetUpdateDir"), d.netUpdateDir_);
    d.executableFile_ = value(kInfo, QStringLiteral("ExecutableFile"), {});
    d.wwwInfoPage_ = value(kInfo, QStringLiteral("WWWInfoPage"), {});
    d.appTitle_ = value(kInfo, QStringLiteral("AppTitle"), {});

    QSet<QString> names;
    for (const QString &key : doc.keys(kComponents)) {
        const QString folded = platform::UpperCaseCzText(key);
        // Folding the case before the insertion makes 1_Name and 1_NAME count as one component.
        if (folded.contains(QStringLiteral("_NAME")))
            names.insert(folded);
    }
    // The set only supplies the count; the numbers in its keys are not used. With 1_Name and
    // 3_Name the count is 2, so records 1 and 2 are built and the entries of 3 are not read.
    const int count = int(names.size());
    for (int n = 1; n <= count; ++n) {
        const QString prefix = QString::number(n);
        const QString missing = QString::number(n - 1) + QStringLiteral("_??");
        TComponentDef c;
        c.number = n;
        c.name = value(kComponents, prefix + QStringLiteral("_Name"), missing);
        c.verInfo = value(kComponents, prefix + QStringLiteral("_VerInfo"), prefix + QStringLiteral("_??"));
        c.currVer = value(kComponents, prefix + QStringLiteral("_CurrVer"), missing);
        c.download = value(kComponents, prefix + QStringLiteral("_Download"), missing);
        c.dest = value(kComponents, prefix + QStringLiteral("_Dest"), missing);
        c.runAfterUnpack = value(kComponents, prefix + QStringLiteral("_RunAfterUnpack"), {});
        c.sha256 = ParseSha256Hex(value(kComponents, prefix + QStringLiteral("_SHA256"), {}));
        d.components_.append(c);
    }
    return d;
}

std::optional<DefinitionFile> DefinitionFile::fromFile(const QString &path, QString *error)
{
    const auto bytes = readLimited(path, kMaxSize, error);
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

// The pointer leads into components_, so it must not be used after this object is destroyed or
// assigned to.
const TComponentDef *DefinitionFile::Component(int number) const
{
    for (const TComponentDef &c : components_) {
        if (c.number == number)
            return &c;
    }
    return nullptr;
}

VersionFile VersionFile::fromBytes(const QByteArray &bytes)
{
    VersionFile v;
    QString text = platform::cp1250::decode(bytes.left(kMaxSize));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // A final line feed leaves one empty piece after the split, and only that one is dropped.
    // Further blank lines keep their place, and an empty file ends up with no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    v.lines = lines;
    return v;
}

std::optional<VersionFile> VersionFile::fromFile(const QString &path, QString *error)
{
    const auto bytes = readLimited(path, kMaxSize, error);
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

bool VersionFile::usable() const
{
    // The size test must come first, as it guards lines[2]. Blanks round the word are ignored, its
    // case is not.
    return lines.size() >= 3 && lines[2].trimmed() == QLatin1String("QVT");
}
