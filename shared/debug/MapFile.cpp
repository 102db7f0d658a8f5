#include "shared/debug/MapFile.h"

#include "shared/debug/Exceptions.h"
#include "shared/debug/MapFormat.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

const QString Unknown = QStringLiteral("<Unknown>");

// Exactly eight hex digits at the 1-based column, else nullopt.
std::optional<qint64> Hex8At(const QString &line, int column)
{
    const QString s = line.mid(column - 1, 8);
    if (s.size() != 8)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : s) {
        const int d = c.isDigit() ? c.unicode() - '0'
            : (c >= u'A' && c <= u'F') ? c.unicode() - 'A' + 10
            : (c >= u'a' && c <= u'f') ? c.unicode() - 'a' + 10 : -1;
        if (d < 0)
            return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

// A line of the code segment: " 0001:" in columns 1-6. Lines of other
// segments (data) never describe code.
bool InCodeSegment(const QString &line)
{
    return line.mid(0, 6) == QStringLiteral(" ") + mapformat::CodeSegment + QLatin1Char(':');
}

int FindFrom(const QStringList &lines, int from, QLatin1StringView text)
{
    for (int i = qMax(from, 0); i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

// The unit named in a "Line numbers for <unit>(<file>) ..." heading.
QString HeadingUnit(const QString &line)
{
    const int at = line.indexOf(mapformat::LineNumbersHeading);
    if (at < 0)
        return QString();
    const int from = at + mapformat::LineNumbersHeading.size();
    const int paren = line.indexOf(QLatin1Char('('), from);
    return (paren < 0 ? line.mid(from) : line.mid(from, paren - from)).trimmed();
}

quintptr ProgramBase()
{
    static const quintptr base = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&ProgramBase), &info) == 0)
            return quintptr(0);
        return reinterpret_cast<quintptr>(info.dli_fbase);
    }();
    return base;
}

} // namespace

void TJUXMapFile::Load(const QString &path)
{
    if (path.isEmpty() || (loaded_ && path == fileName_))
        return;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw EMapFileException(QStringLiteral("Map soubor nenalezen: %1.").arg(path));
    QStringList lines;
    while (!f.atEnd()) {
        QByteArray l = f.readLine();
        while (l.endsWith('\n') || l.endsWith('\r'))
            l.chop(1);
        lines.append(QString::fromUtf8(l));
    }
    LoadLines(lines, path);
}

void TJUXMapFile::LoadLines(const QStringList &lines, const QString &path)
{
    segments_.clear();
    publics_.clear();
    lineNumbers_.clear();
    loaded_ = false;
    fileName_.clear();
    lastOffset_.reset();
    ResetResults();

    const int seg = FindFrom(lines, 0, mapformat::SegmentsHeading);
    const int byName = seg < 0 ? -1 : FindFrom(lines, seg, mapformat::PublicsByNameHeading);
    const int byValue = seg < 0 ? -1 : FindFrom(lines, byName >= 0 ? byName : seg, mapformat::PublicsByValueHeading);
    const int firstLines = byValue < 0 ? -1 : FindFrom(lines, byValue, mapformat::LineNumbersHeading);
    if (seg < 0 || byValue < 0 || firstLines < 0)
        throw EMapFileException(QStringLiteral("Chybný MAP soubor: %1.").arg(path));

    segments_ = lines.mid(seg, (byName >= 0 ? byName : byValue) - seg);
    publics_ = lines.mid(byValue, firstLines - byValue);
    lineNumbers_ = lines.mid(firstLines);
    loaded_ = true;
    fileName_ = path;
}

void TJUXMapFile::ResetResults()
{
    unit_ = Unknown;
    procedure_ = Unknown;
    procedureOffset_ = 0;
    line_ = Unknown;
}

std::optional<quint64> TJUXMapFile::ProgramRelative(quintptr address)
{
    Dl_info info{};
    const quintptr base = ProgramBase();
    if (base == 0 || dladdr(reinterpret_cast<void *>(address), &info) == 0
        || reinterpret_cast<quintptr>(info.dli_fbase) != base || address < base)
        return std::nullopt;
    return quint64(address - base);
}

std::optional<qint64> TJUXMapFile::CodeOffset(quintptr address)
{
    const auto rel = ProgramRelative(address);
    if (!rel || *rel < mapformat::CodeBase)
        return std::nullopt;
    return qint64(*rel - mapformat::CodeBase);
}

void TJUXMapFile::Lookup(quintptr address)
{
    const auto offset = CodeOffset(address);
    if (!offset) {
        lastOffset_.reset();
        ResetResults();
        return;
    }
    LookupOffset(*offset);
}

void TJUXMapFile::LookupOffset(qint64 offset)
{
    if (!loaded_ || (lastOffset_ && *lastOffset_ == offset))
        return;
    lastOffset_ = offset;
    ResetResults();
    FindUnit(offset);
    FindProcedure(offset);
    FindLine(offset);
}

void TJUXMapFile::FindUnit(qint64 offset)
{
    for (const QString &l : segments_) {
        if (!InCodeSegment(l))
            continue;
        const auto start = Hex8At(l, 7);
        const auto length = Hex8At(l, 16);
        if (!start || !length)
            continue;
        if (*start <= offset && offset < *start + *length) {
            const int m = l.indexOf(mapformat::UnitTag);
            const int e = m < 0 ? -1 : l.indexOf(mapformat::UnitEndTag, m);
            if (m < 0 || e < 0)
                continue;
            const QString unit = l.mid(m + 2, e - m - 2).trimmed();
            if (!unit.isEmpty())
                unit_ = unit;
            return;
        }
    }
}

void TJUXMapFile::FindProcedure(qint64 offset)
{
    QString lastName;
    qint64 lastStart = 0;
    bool any = false;
    for (const QString &l : publics_) {
        if (!InCodeSegment(l))
            continue;
        const auto at = Hex8At(l, 7);
        if (!at)
            continue;
        const QString name = l.mid(21).trimmed();
        if (*at == offset) {
            procedure_ = name.isEmpty() ? Unknown : name;
            procedureOffset_ = *at;
            return;
        }
        if (*at > offset) {
            // The procedure before it; none before the first public.
            if (any && !lastName.isEmpty()) {
                procedure_ = lastName;
                procedureOffset_ = lastStart;
            }
            return;
        }
        any = true;
        lastName = name;
        lastStart = *at;
    }
}

void TJUXMapFile::FindLine(qint64 offset)
{
    if (unit_ == Unknown)
        return;
    int i = 0;
    for (; i < lineNumbers_.size(); ++i)
        if (lineNumbers_[i].contains(mapformat::LineNumbersHeading) && HeadingUnit(lineNumbers_[i]) == unit_)
            break;
    std::optional<QString> remembered;
    for (i += 2; i < lineNumbers_.size(); ++i) {
        const QString &l = lineNumbers_[i];
        for (int k = 0; k < mapformat::EntriesPerLine; ++k) {
            const int col = k * mapformat::EntryWidth;
            const auto at = Hex8At(l, col + 13);
            const QString number = l.mid(col, 6).trimmed();
            bool numeric = false;
            number.toUInt(&numeric);
            if (!at || !numeric)
                return; // the section ended before a higher entry
            if (*at > offset) {
                if (remembered)
                    line_ = *remembered;
                return;
            }
            remembered = number;
            if (*at == offset) {
                line_ = number;
                return;
            }
        }
    }
}
