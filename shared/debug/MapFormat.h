#pragma once
// The text layout of a program's map file, shared by the build step that
// writes it (mapgen) and the reader that the exception hook uses.
//
// Columns count from 1:
//   segment line   " 0001:" start (7-14) " " length (16-23) ... "M=" unit " ACBP=" ...
//   public line    " 0001:" offset (7-14), seven blanks, name from 22 on
//   line entry     20 characters: line number right-aligned in 1-6, " 0001:",
//                  offset in 13-20; up to four entries on a line
// Offsets are 8 upper-case hex digits: load-relative address minus 0x1000.
#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>

namespace mapformat {

inline constexpr QLatin1StringView SegmentsHeading{"Detailed map of segments"};
inline constexpr QLatin1StringView PublicsByNameHeading{"  Address             Publics by Name"};
inline constexpr QLatin1StringView PublicsByValueHeading{"  Address             Publics by Value"};
inline constexpr QLatin1StringView LineNumbersHeading{"Line numbers for "};
inline constexpr QLatin1StringView CodeSegment{"0001"};
inline constexpr QLatin1StringView UnitTag{"M="};
inline constexpr QLatin1StringView UnitEndTag{"ACBP="};

// Start of the code section in the map file's numbering.
inline constexpr quint64 CodeBase = 0x1000;
inline constexpr int EntryWidth = 20;
inline constexpr int EntriesPerLine = 4;

inline QString Hex8(quint32 v) { return QString::asprintf("%08X", v); }

inline QString SegmentLine(quint32 start, quint32 length, const QString &unit)
{
    return QStringLiteral(" 0001:") + Hex8(start) + QLatin1Char(' ') + Hex8(length)
        + QStringLiteral(" C=CODE     S=.text    G=(none)   M=") + unit.leftJustified(9)
        + QStringLiteral(" ACBP=A9");
}

inline QString PublicLine(quint32 offset, const QString &name)
{
    return QStringLiteral(" 0001:") + Hex8(offset) + QStringLiteral("       ") + name;
}

inline QString LineEntry(quint32 line, quint32 offset)
{
    return QString::number(line).rightJustified(6) + QStringLiteral(" 0001:") + Hex8(offset);
}

inline QString LineNumbersTitle(const QString &unit, const QString &file)
{
    return LineNumbersHeading + unit + QLatin1Char('(') + file + QStringLiteral(") segment .text");
}

} // namespace mapformat
