#include "shared/debug/MapFile.h"

#include "shared/debug/Exceptions.h"
#include "shared/debug/MapFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <dlfcn.h>
#include <limits>
#include <set>
#include <vector>

namespace {

const QString Unknown = QStringLiteral("<Unknown>");

// Exactly eight hex digits at the 1-based column, else nullopt.
std::optional<qint64> Hex8At(const QString &line, int column)
{
    const QStringView s = QStringView(line).mid(column - 1, 8);
    if (s.size() != 8)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : s) {
        const int d = (c >= u'0' && c <= u'9') ? c.unicode() - '0'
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
    static const QString prefix = QStringLiteral(" ") + mapformat::CodeSegment + QLatin1Char(':');
    return line.startsWith(prefix);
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


// The first position at or after `from` whose value is at least `least`, over
// a fixed list of values: a tree of maxima answers it without reading the
// values one by one.
class TFirstAtLeast {
public:
    TFirstAtLeast() = default;
    explicit TFirstAtLeast(const std::vector<qint64> &values) : size_(values.size())
    {
        while (leaves_ < size_)
            leaves_ *= 2;
        max_.assign(2 * leaves_, std::numeric_limits<qint64>::min());
        for (size_t i = 0; i < size_; ++i)
            max_[leaves_ + i] = values[i];
        for (size_t i = leaves_ - 1; i > 0; --i)
            max_[i] = std::max(max_[2 * i], max_[2 * i + 1]);
    }
    // size() when there is none.
    size_t Find(size_t from, qint64 least) const
    {
        if (from >= size_)
            return size_;
        return Find(1, 0, leaves_, from, least);
    }

private:
    size_t Find(size_t node, size_t lo, size_t hi, size_t from, qint64 least) const
    {
        if (hi <= from || max_[node] < least)
            return size_;
        if (hi - lo == 1)
            return lo;
        const size_t mid = lo + (hi - lo) / 2;
        const size_t left = Find(2 * node, lo, mid, from, least);
        return left != size_ ? left : Find(2 * node + 1, mid, hi, from, least);
    }

    size_t size_ = 0;
    size_t leaves_ = 1;
    std::vector<qint64> max_;
};

} // namespace

// The three sections as the lookups read them, parsed once.
struct TJUXMapFile::TIndex {
    // Units: the code range lines that name a unit, in file order (an empty
    // name ends a search with "<Unknown>"), and the code offsets cut at every
    // range edge into spans, each with the first range of the file that
    // covers it.
    QStringList unitNames;
    std::vector<qint64> spanStarts;
    std::vector<int> spanUnits; // index into unitNames, -1 for none

    // Publics of the code segment in file order, with the running maximum of
    // their offsets: the first public at or above an offset is the first whose
    // running maximum reaches it.
    std::vector<qint64> publicOffsets;
    std::vector<qint64> publicRunningMax;
    QStringList publicNames;

    // Line entries of the line-number section, all lines one after another;
    // an entry that does not read ends the run it is in.
    QStringList lines;
    QHash<QString, int> firstHeading; // unit -> its first heading line
    std::vector<qint64> entryOffsets;
    std::vector<int> entryLines;
    std::vector<quint8> entryColumns;
    std::vector<int> lineFirstEntry; // per line, then one past the last
    std::vector<int> lineRunEnd;     // the entry that ends a run started at the line
    TFirstAtLeast entrySearch;

    void BuildUnits(const QStringList &segments);
    void BuildPublics(const QStringList &publics);
    void BuildLines(QStringList lineNumbers);

    QString Unit(qint64 offset) const;
    void Procedure(qint64 offset, QString &name, qint64 &start) const;
    QString Line(const QString &unit, qint64 offset) const;
};

void TJUXMapFile::TIndex::BuildUnits(const QStringList &segments)
{
    struct TRange {
        qint64 start, end;
        int unit;
    };
    std::vector<TRange> ranges;
    for (const QString &l : segments) {
        if (!InCodeSegment(l))
            continue;
        const auto start = Hex8At(l, 7);
        const auto length = Hex8At(l, 16);
        if (!start || !length)
            continue;
        const int m = l.indexOf(mapformat::UnitTag);
        const int e = m < 0 ? -1 : l.indexOf(mapformat::UnitEndTag, m);
        if (m < 0 || e < 0)
            continue; // no unit named: the search goes on past it
        if (*length == 0)
            continue; // covers nothing
        ranges.push_back({*start, *start + *length, int(unitNames.size())});
        unitNames.append(l.mid(m + 2, e - m - 2).trimmed());
    }
    // A sweep over the range edges; at each edge the ranges that cover the
    // span after it are the open ones, and the first of the file wins.
    std::vector<std::pair<qint64, int>> edges; // (offset, +unit+1 opens, -(unit+1) closes)
    for (const TRange &r : ranges) {
        edges.push_back({r.start, r.unit + 1});
        edges.push_back({r.end, -(r.unit + 1)});
    }
    std::sort(edges.begin(), edges.end());
    std::multiset<int> open;
    for (size_t i = 0; i < edges.size();) {
        const qint64 at = edges[i].first;
        for (; i < edges.size() && edges[i].first == at; ++i) {
            if (edges[i].second > 0)
                open.insert(edges[i].second - 1);
            else
                open.erase(open.find(-edges[i].second - 1));
        }
        const int winner = open.empty() ? -1 : *open.begin();
        if (spanUnits.empty() || spanUnits.back() != winner) {
            spanStarts.push_back(at);
            spanUnits.push_back(winner);
        }
    }
}

QString TJUXMapFile::TIndex::Unit(qint64 offset) const
{
    const auto it = std::upper_bound(spanStarts.begin(), spanStarts.end(), offset);
    if (it == spanStarts.begin())
        return Unknown;
    const int unit = spanUnits[size_t(it - spanStarts.begin()) - 1];
    if (unit < 0 || unitNames[unit].isEmpty())
        return Unknown;
    return unitNames[unit];
}

void TJUXMapFile::TIndex::BuildPublics(const QStringList &publics)
{
    for (const QString &l : publics) {
        if (!InCodeSegment(l))
            continue;
        const auto at = Hex8At(l, 7);
        if (!at)
            continue;
        publicOffsets.push_back(*at);
        publicRunningMax.push_back(publicRunningMax.empty() ? *at : std::max(publicRunningMax.back(), *at));
        publicNames.append(l.mid(21).trimmed());
    }
}

void TJUXMapFile::TIndex::Procedure(qint64 offset, QString &name, qint64 &start) const
{
    name = Unknown;
    start = 0;
    const size_t j = size_t(std::lower_bound(publicRunningMax.begin(), publicRunningMax.end(), offset)
                            - publicRunningMax.begin());
    if (j == publicOffsets.size())
        return; // no public at or above it
    if (publicOffsets[j] == offset) {
        if (!publicNames[qsizetype(j)].isEmpty())
            name = publicNames[qsizetype(j)];
        start = publicOffsets[j];
        return;
    }
    // The procedure before it; none before the first public.
    if (j > 0 && !publicNames[qsizetype(j) - 1].isEmpty()) {
        name = publicNames[qsizetype(j) - 1];
        start = publicOffsets[j - 1];
    }
}

void TJUXMapFile::TIndex::BuildLines(QStringList lineNumbers)
{
    lines = std::move(lineNumbers);
    const int n = int(lines.size());
    lineFirstEntry.resize(size_t(n) + 1);
    std::vector<int> valid(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const QString &l = lines[i];
        lineFirstEntry[size_t(i)] = int(entryOffsets.size());
        if (l.contains(mapformat::LineNumbersHeading)) {
            const QString unit = HeadingUnit(l);
            if (!firstHeading.contains(unit))
                firstHeading.insert(unit, i);
        }
        for (int k = 0; k < mapformat::EntriesPerLine; ++k) {
            const int col = k * mapformat::EntryWidth;
            const auto at = Hex8At(l, col + 13);
            bool numeric = false;
            (void)QStringView(l).mid(col, 6).trimmed().toUInt(&numeric);
            if (!at || !numeric)
                break;
            entryOffsets.push_back(*at);
            entryLines.push_back(i);
            entryColumns.push_back(quint8(col));
            ++valid[size_t(i)];
        }
    }
    lineFirstEntry[size_t(n)] = int(entryOffsets.size());
    // A run goes on into the next line only from a line of four entries.
    lineRunEnd.resize(size_t(n) + 1);
    lineRunEnd[size_t(n)] = int(entryOffsets.size());
    for (int i = n - 1; i >= 0; --i)
        lineRunEnd[size_t(i)] = valid[size_t(i)] == mapformat::EntriesPerLine ? lineRunEnd[size_t(i) + 1]
                                                                               : lineFirstEntry[size_t(i)] + valid[size_t(i)];
    entrySearch = TFirstAtLeast(entryOffsets);
}

QString TJUXMapFile::TIndex::Line(const QString &unit, qint64 offset) const
{
    const auto heading = firstHeading.constFind(unit);
    if (heading == firstHeading.cend())
        return Unknown;
    const int from = *heading + 2; // the heading and the line after it
    if (from >= int(lines.size()))
        return Unknown;
    const size_t first = size_t(lineFirstEntry[size_t(from)]);
    const size_t end = size_t(lineRunEnd[size_t(from)]);
    const size_t p = entrySearch.Find(first, offset);
    if (p >= end)
        return Unknown; // the section ended before a higher entry
    const auto number = [&](size_t e) {
        return lines[entryLines[e]].mid(entryColumns[e], 6).trimmed();
    };
    if (entryOffsets[p] == offset)
        return number(p);
    return p > first ? number(p - 1) : Unknown;
}

void TJUXMapFile::Load(const QString &path)
{
    if (path.isEmpty() || (loaded_ && path == fileName_))
        return;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw EMapFileException(QStringLiteral("Map soubor nenalezen: %1.").arg(path));
    const QByteArray bytes = f.readAll();
    QStringList lines;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        while (stop > from && bytes[stop - 1] == '\r')
            --stop;
        lines.append(QString::fromUtf8(bytes.constData() + from, stop - from));
        from = end + 1;
    }
    LoadLines(lines, path);
}

void TJUXMapFile::LoadLines(const QStringList &lines, const QString &path)
{
    index_.reset();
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

    auto index = std::make_shared<TIndex>();
    index->BuildUnits(lines.mid(seg, (byName >= 0 ? byName : byValue) - seg));
    index->BuildPublics(lines.mid(byValue, firstLines - byValue));
    index->BuildLines(lines.mid(firstLines));
    index_ = std::move(index);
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
    if (!loaded_ || !index_ || (lastOffset_ && *lastOffset_ == offset))
        return;
    lastOffset_ = offset;
    ResetResults();
    unit_ = index_->Unit(offset);
    index_->Procedure(offset, procedure_, procedureOffset_);
    if (unit_ != Unknown)
        line_ = index_->Line(unit_, offset);
}
