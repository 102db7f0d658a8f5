/*
 * Turns a program's line table and symbols into the text lines of a map file. WriteMap unifies the
 * file names, lets UnitNames give them short distinct names, and converts the rows into address
 * intervals without overlaps. From these come the segments and the line entries, while the
 * symbols, shortened by ProcedureName, give the two public lists. Addresses stay absolute until
 * output, where ToOffset converts them and drops those the format can't hold.
 */
#include "shared/debug/mapgen/MapWriter.h"

#include "shared/debug/MapFormat.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <map>

namespace mapgen {

namespace {

bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Cuts each tag out, so "name[abi:cxx11]" becomes "name"; a tag without its closing bracket is cut
// to the end of the text.
QString StripAbiTags(QString part)
{
    for (int at = part.indexOf(QStringLiteral("[abi:")); at >= 0; at = part.indexOf(QStringLiteral("[abi:"))) {
        const int end = part.indexOf(QLatin1Char(']'), at);
        part.remove(at, end < 0 ? part.size() - at : end - at + 1);
    }
    return part.trimmed();
}

} // namespace

// Reduces a demangled signature to its last two name parts: "void ns::TFoo::Bar(int) const" gives
// "TFoo.Bar". Separators count only at depth 0, so "std::vector<int, A>::push_back(int)" gives
// "vector<int, A>.push_back".
QString ProcedureName(const QString &s)
{
    QStringList parts;
    QString cur;
    int depth = 0;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (depth == 0 && cur.isEmpty() && s.mid(i, 8) == QStringLiteral("operator")
            && (i + 8 >= n || !IsIdentChar(s[i + 8]))) {
            // An operator's own symbols are not brackets: take them whole.
            int j = i + 8;
            // The first pair of brackets belongs to the name of operator(), so it is skipped
            // before looking for the argument list: "TFoo::operator()(int)" gives
            // "TFoo.operator()".
            if (s.mid(j, 2) == QStringLiteral("()"))
                j += 2;
            while (j < n && s[j] != u'(')
                ++j;
            cur = s.mid(i, j - i).trimmed();
            break;
        }
        // A round bracket opening a part is a name such as "(anonymous namespace)"; after some
        // text at depth 0 it starts the arguments instead.
        if (c == u'<' || c == u'{' || c == u'[' || (c == u'(' && (depth > 0 || cur.isEmpty()))) {
            ++depth;
        } else if (c == u'(' && depth == 0) {
            break; // the argument list
        } else if (c == u'>' || c == u'}' || c == u']' || c == u')') {
            depth = qMax(0, depth - 1);
        } else if (depth == 0 && c == u':' && i + 1 < n && s[i + 1] == u':') {
            parts.append(StripAbiTags(cur));
            cur.clear();
            ++i;
            continue;
        } else if (depth == 0 && c == u' ') {
            // A return type or a prefix such as "non-virtual thunk to".
            cur.clear();
            continue;
        }
        cur.append(c);
    }
    parts.append(StripAbiTags(cur));
    parts.removeAll(QString());
    if (parts.isEmpty())
        return s.trimmed();
    if (parts.size() == 1)
        return parts.first();
    return parts[parts.size() - 2] + QLatin1Char('.') + parts.last();
}

// Gives each file the shortest tail of its path that tells it apart: "/p/a/Log.cpp" and
// "/p/b/Log.cpp" become "a/Log" and "b/Log", while a file with a unique base name keeps just that.
// Results stand in the order of the input, so the file numbers index both lists.
std::vector<QString> UnitNames(const std::vector<QString> &files)
{
    std::vector<QStringList> comps;
    for (const QString &f : files) {
        QStringList c = QString(f).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (c.isEmpty())
            c.append(QStringLiteral("<Unknown>"));
        // Sources go by their base name, as units do; a header keeps its
        // extension, so that "Log.h" and "Log.cpp" stay apart.
        const QFileInfo fi(c.last());
        static const QStringList sources = {QStringLiteral("cpp"), QStringLiteral("cc"), QStringLiteral("cxx"), QStringLiteral("c")};
        if (sources.contains(fi.suffix().toLower()))
            c.last() = fi.completeBaseName();
        comps.push_back(c);
    }
    std::vector<int> depth(files.size(), 1);
    auto nameOf = [&](size_t i) { return comps[i].mid(qMax(0, int(comps[i].size()) - depth[i])).join(QLatin1Char('/')); };
    // The groups are rebuilt in each round, because a lengthened name can collide with another
    // one. The loop ends since depths only grow and stop at the full path; identical paths simply
    // keep equal names.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, std::vector<size_t>> byName;
        for (size_t i = 0; i < files.size(); ++i)
            byName[nameOf(i)].push_back(i);
        for (const auto &group : byName) {
            if (group.size() < 2)
                continue;
            for (size_t i : group)
                if (depth[i] < comps[i].size()) {
                    ++depth[i];
                    changed = true;
                }
        }
    }
    std::vector<QString> out;
    for (size_t i = 0; i < files.size(); ++i)
        out.push_back(nameOf(i));
    return out;
}

namespace {

struct Interval {
    quint64 start, end;
    int file;
    quint32 line;
};

// With a base of 0x400000, address 0x401234 gives offset 0x234. On failure the output is left
// untouched, which WriteMap relies on for its zero defaults.
bool ToOffset(const Image &img, quint64 address, quint32 *offset)
{
    if (address < img.base + mapformat::CodeBase)
        return false;
    const quint64 o = address - img.base - mapformat::CodeBase;
    if (o > 0xFFFFFFFFull)
        return false;
    *offset = quint32(o);
    return true;
}

} // namespace

QStringList WriteMap(const Image &img)
{
    // The line table names a unit's own file relative to its build folder and
    // the same file elsewhere by its full path: take the full path when just
    // one full path ends in the relative name.
    QStringList absolute;
    for (const LineRow &r : img.rows)
        if (r.file.startsWith(QLatin1Char('/')) && !absolute.contains(r.file))
            absolute.append(r.file);
    QHash<QString, QString> canonical;
    auto canon = [&](const QString &file) {
        auto it = canonical.find(file);
        if (it != canonical.end())
            return *it;
        QString result = file;
        if (!file.startsWith(QLatin1Char('/'))) {
            // The leading slash makes the match start at a folder boundary: "./src/A.cpp" finds
            // "/p/src/A.cpp" but not "/p/mysrc/A.cpp". With two or more matches the relative name
            // stays.
            const QString tail = QLatin1Char('/') + (file.startsWith(QStringLiteral("./")) ? file.mid(2) : file);
            QStringList matches;
            for (const QString &a : absolute)
                if (a.endsWith(tail))
                    matches.append(a);
            if (matches.size() == 1)
                result = matches.first();
        }
        canonical.insert(file, result);
        return result;
    };

    // Source files, numbered in order of appearance.
    std::vector<QString> files;
    QHash<QString, int> fileIndex;
    for (const LineRow &r : img.rows) {
        const QString f = canon(r.file);
        if (!r.endSequence && !fileIndex.contains(f)) {
            fileIndex.insert(f, int(files.size()));
            files.push_back(f);
        }
    }
    const std::vector<QString> units = UnitNames(files);

    // Every row covers the addresses up to the next row of its sequence.
    std::vector<Interval> intervals;
    // Relies on the rows keeping their sequence order. An end row only closes the interval before
    // it, and of several rows at one address just the last gets an interval.
    for (size_t i = 0; i + 1 < img.rows.size(); ++i) {
        const LineRow &r = img.rows[i];
        const LineRow &next = img.rows[i + 1];
        if (r.endSequence || next.address <= r.address)
            continue;
        intervals.push_back({r.address, next.address, fileIndex.value(canon(r.file)), r.line});
    }
    // Stable, so that among intervals with the same start the earlier row comes first and wins the
    // overlap below.
    std::stable_sort(intervals.begin(), intervals.end(), [](const Interval &a, const Interval &b) { return a.start < b.start; });

    // Runs of one file make the segments; overlapping sequences are cut.
    struct Run { quint64 start, end; int file; };
    std::vector<Run> runs;
    std::vector<std::map<quint64, quint32>> entries(files.size());
    quint64 covered = 0;
    for (Interval iv : intervals) {
        if (iv.end <= covered)
            continue;
        // Cuts off what earlier intervals already cover: after 100-120, an interval 110-130
        // becomes 120-130. This keeps the starts strictly rising and the runs disjoint.
        iv.start = qMax(iv.start, covered);
        covered = iv.end;
        if (!runs.empty() && runs.back().file == iv.file && runs.back().end == iv.start)
            runs.back().end = iv.end;
        else
            runs.push_back({iv.start, iv.end, iv.file});
        entries[iv.file][iv.start] = iv.line;
    }
    // Each run ends with an entry at its end address, so that an address in
    // the last lines of a run still finds an entry above it.
    for (const Run &r : runs) {
        auto &e = entries[r.file];
        auto last = e.lower_bound(r.end);
        if (last != e.begin() && !e.count(r.end))
            e[r.end] = std::prev(last)->second;
    }

    QStringList out;
    quint32 codeLen = 0;
    quint32 endOffset = 0;
    if (ToOffset(img, img.codeEnd, &endOffset))
        codeLen = endOffset;
    out << QString() << QStringLiteral(" Start         Length     Name                   Class")
        << QStringLiteral(" 0001:00000000 %1H .text                   CODE").arg(mapformat::Hex8(codeLen)) << QString()
        << QString() << mapformat::SegmentsHeading << QString();
    for (const Run &r : runs) {
        quint32 s, e;
        if (!ToOffset(img, r.start, &s) || !ToOffset(img, r.end, &e))
            continue;
        out << mapformat::SegmentLine(s, e - s, units[r.file]);
    }

    // Code publics only, one name per address.
    std::map<quint32, QString> byValue;
    for (const CodeSymbol &sym : img.symbols) {
        quint32 o;
        // Where several symbols share an address, the first one in the image gives the name.
        if (ToOffset(img, sym.address, &o) && !byValue.count(o))
            byValue[o] = ProcedureName(sym.demangled);
    }
    // A closing entry at the end of the code bounds the last procedure. It is left out when a
    // symbol already lies at or past the end, or when the end has no valid offset.
    if (!byValue.empty() && endOffset > byValue.rbegin()->first)
        byValue[endOffset] = QStringLiteral("<Unknown>");
    std::vector<std::pair<QString, quint32>> byName;
    for (const auto &[o, name] : byValue)
        byName.emplace_back(name, o);
    // Pairs compare by name and then by offset, so overloads sharing a name still come out in a
    // fixed order.
    std::sort(byName.begin(), byName.end());

    out << QString() << QString() << mapformat::PublicsByNameHeading << QString();
    for (const auto &[name, o] : byName)
        out << mapformat::PublicLine(o, name);
    out << QString() << QString() << mapformat::PublicsByValueHeading << QString();
    for (const auto &[o, name] : byValue)
        out << mapformat::PublicLine(o, name);
    out << QString();

    for (size_t f = 0; f < files.size(); ++f) {
        if (entries[f].empty())
            continue;
        out << QString() << mapformat::LineNumbersTitle(units[f], files[f]) << QString();
        QString line;
        int count = 0;
        // The map iterates by rising address, so the entries of a file are sorted even when its
        // runs are scattered.
        for (const auto &[address, number] : entries[f]) {
            quint32 o;
            if (!ToOffset(img, address, &o))
                continue;
            line += mapformat::LineEntry(number, o);
            if (++count == mapformat::EntriesPerLine) {
                out << line;
                line.clear();
                count = 0;
            }
        }
        // Writes the last, partly filled line: six entries give one line of four and one of two.
        if (!line.isEmpty())
            out << line;
    }
    out << QString();
    return out;
}

} // namespace mapgen
