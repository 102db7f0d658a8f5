/*
 * Answers an offset with a unit, a procedure and a line number by reading stored text lines from
 * the top, with no index. Load cuts the map into three runs of lines at its headings, and Lookup
 * reads what the last successful Load kept. Lookup passes one result through three searches: the
 * segment lines give the unit, the publics by value give the procedure, and the line number block
 * of the found unit gives the line. The line search depends on the unit search having run first.
 */
#pragma once
// The map file lookups as the reading rules state them: every search reads
// the kept lines of its section in order. The reader's index must give the
// same results; the tests and the fuzz target compare the two.
#include "shared/debug/MapFormat.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace maptest {

// A search that finds nothing leaves its field as it is, so these defaults are the answer for an
// offset the map does not cover.
struct TLinearResult {
    QString unit = QStringLiteral("<Unknown>");
    QString procedure = QStringLiteral("<Unknown>");
    qint64 procedureOffset = 0;
    QString line = QStringLiteral("<Unknown>");
};

class TMapLinearReference {
public:
    // False when a required heading is missing (the reader rejects the map).
    bool Load(const QStringList &lines)
    {
        // Each heading is sought from the line of the one before it, so they count only in this
        // order. The by-name heading may be missing; the by-value search then starts at the
        // segments heading.
        const int seg = FindFrom(lines, 0, mapformat::SegmentsHeading);
        const int byName = seg < 0 ? -1 : FindFrom(lines, seg, mapformat::PublicsByNameHeading);
        const int byValue = seg < 0 ? -1 : FindFrom(lines, byName >= 0 ? byName : seg, mapformat::PublicsByValueHeading);
        const int firstLines = byValue < 0 ? -1 : FindFrom(lines, byValue, mapformat::LineNumbersHeading);
        // Nothing is stored before this check, so a failed Load keeps the sections of an earlier
        // one.
        if (seg < 0 || byValue < 0 || firstLines < 0)
            return false;
        segments_ = lines.mid(seg, (byName >= 0 ? byName : byValue) - seg);
        publics_ = lines.mid(byValue, firstLines - byValue);
        lineNumbers_ = lines.mid(firstLines);
        return true;
    }

    TLinearResult Lookup(qint64 offset) const
    {
        TLinearResult r;
        FindUnit(offset, r);
        FindProcedure(offset, r);
        FindLine(offset, r);
        return r;
    }

private:
    // The column counts from 1: column 7 is the first character after the six of " 0001:". Eight
    // digits always fit, so FFFFFFFF gives 4294967295 and not a negative number.
    static std::optional<qint64> Hex8At(const QString &line, int column)
    {
        const QString s = line.mid(column - 1, 8);
        if (s.size() != 8)
            return std::nullopt;
        bool ok = false;
        // toLongLong alone would also take a sign, leading blanks or a 0x prefix, so each
        // character is checked first.
        for (QChar c : s)
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
                return std::nullopt;
        const qint64 v = s.toLongLong(&ok, 16);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }
    static bool InCodeSegment(const QString &line) { return line.startsWith(QStringLiteral(" 0001:")); }
    static int FindFrom(const QStringList &lines, int from, QLatin1StringView text)
    {
        for (int i = qMax(from, 0); i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return -1;
    }
    // The caller must have found the heading in the line already. The unit is the text between the
    // heading and the next bracket, or the rest of the line without one.
    static QString HeadingUnit(const QString &line)
    {
        const int at = line.indexOf(mapformat::LineNumbersHeading);
        const int from = at + mapformat::LineNumbersHeading.size();
        const int paren = line.indexOf(QLatin1Char('('), from);
        return (paren < 0 ? line.mid(from) : line.mid(from, paren - from)).trimmed();
    }

    void FindUnit(qint64 offset, TLinearResult &r) const
    {
        for (const QString &l : segments_) {
            const auto start = Hex8At(l, 7), length = Hex8At(l, 16);
            if (!InCodeSegment(l) || !start || !length)
                continue;
            // The end is exclusive: start 0x100 with length 0x80 covers 0x17F but not 0x180.
            if (*start <= offset && offset < *start + *length) {
                const int m = l.indexOf(mapformat::UnitTag);
                const int e = m < 0 ? -1 : l.indexOf(mapformat::UnitEndTag, m);
                // A covering line without both tags does not end the search, while one with a
                // blank name does and leaves the unit unknown.
                if (m < 0 || e < 0)
                    continue;
                const QString unit = l.mid(m + 2, e - m - 2).trimmed();
                if (!unit.isEmpty())
                    r.unit = unit;
                return;
            }
        }
    }

    // Relies on the entries rising by address. With publics at 0x0 and 0x100, offset 0x40 gets the
    // first name, but 0x140 gets none, because only a later entry confirms the one before it. The
    // offset returned is the procedure's start, not the distance into it.
    void FindProcedure(qint64 offset, TLinearResult &r) const
    {
        QString lastName;
        qint64 lastStart = 0;
        bool any = false;
        for (const QString &l : publics_) {
            const auto at = Hex8At(l, 7);
            if (!InCodeSegment(l) || !at)
                continue;
            const QString name = l.mid(21).trimmed();
            // Among entries at one address an exact hit takes the first, while an offset further
            // on takes the last.
            if (*at == offset) {
                r.procedure = name.isEmpty() ? QStringLiteral("<Unknown>") : name;
                r.procedureOffset = *at;
                return;
            }
            if (*at > offset) {
                if (any && !lastName.isEmpty()) {
                    r.procedure = lastName;
                    r.procedureOffset = lastStart;
                }
                return;
            }
            any = true;
            lastName = name;
            lastStart = *at;
        }
    }

    void FindLine(qint64 offset, TLinearResult &r) const
    {
        if (r.unit == QStringLiteral("<Unknown>"))
            return;
        // Only the first block with this unit name is read. Without a match i stands at the end
        // and the loop below does not run.
        int i = 0;
        for (; i < lineNumbers_.size(); ++i)
            if (lineNumbers_[i].contains(mapformat::LineNumbersHeading) && HeadingUnit(lineNumbers_[i]) == r.unit)
                break;
        std::optional<QString> remembered;
        // The entries start two lines below the heading.
        for (i += 2; i < lineNumbers_.size(); ++i) {
            const QString &l = lineNumbers_[i];
            for (int k = 0; k < mapformat::EntriesPerLine; ++k) {
                const int col = k * mapformat::EntryWidth;
                const auto at = Hex8At(l, col + 13);
                const QString number = l.mid(col, 6).trimmed();
                bool numeric = false;
                number.toUInt(&numeric);
                // The first field that is not an entry ends the block. A remembered number is
                // dropped then, so an offset past the last entry stays unknown.
                if (!at || !numeric)
                    return;
                if (*at > offset) {
                    if (remembered)
                        r.line = *remembered;
                    return;
                }
                remembered = number;
                if (*at == offset) {
                    r.line = number;
                    return;
                }
            }
        }
    }

    QStringList segments_, publics_, lineNumbers_;
};

} // namespace maptest
