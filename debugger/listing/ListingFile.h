#pragma once
// The compiler's debug listing (".LST.DBG"): one row per line, line i being
// row i + 1 (row 0 is the title row). A line is split as tab-delimited text
// in its lenient form, and its first character decides what it is:
//  - a digit with more than two fields: an instruction line: address, a
//    field the debugger does not read, the number N of type positions, the
//    type letters, the parameters' words (bits, constants), then the
//    instruction and its parameters, then the comment;
//  - a digit with fewer fields: a label;
//  - ";": a comment or a directive (macro and include begin and end);
//  - "A".."Z", "a".."p": a label line, "label;comment";
//  - anything else, and an empty line: an empty row.
//
// Numbers are bounded: an address or a word index lies in 0 .. 65535 (a
// timer's state word, 256 above its value, and a double word's second word
// too), a bit in 0 .. 15, all written in decimal digits. A line that breaks
// these rules, or lacks a field it needs, ends the reading: the rows read so
// far stay, the error names the line.
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

namespace norvik {

enum class TMacroMarker : quint8 { None, MacroBegin, Macro };

// The markers' texts as the code data keeps them.
QString MacroMarkerText(TMacroMarker marker);

// A text of the listing: where it stands in the listing's one text buffer.
struct TTextSpan {
    qint32 offset = 0;
    qint32 length = 0;
};

// One row. Its texts live in the listing's buffer (one allocation for all
// of them, however long the listing); TListing reads them.
struct TListingRow {
    // 1 label; 2 instruction; 3-5 parameters; 6 comment (column 0 shows "o"
    // on an instruction row).
    std::array<TTextSpan, 7> code;
    // Shown values of parameters 1-3 that the line gives as they stand
    // (constants and literal numbers).
    std::array<TTextSpan, 3> values;
    // Variable keys of parameters 1-3 (empty where a parameter is none).
    std::array<TTextSpan, 3> keys;
    int address = -1; // -1: no instruction
    TMacroMarker marker = TMacroMarker::None;

    bool HasInstruction() const { return address >= 0; }
};

struct TListingModule {
    QString name;
    int first = 0; // rows, inclusive
    int last = 0;
};

struct TListing {
    // R + 1 rows; rows[0] is the title row.
    std::vector<TListingRow> rows;
    // The includes that hold lines, in file order.
    QList<TListingModule> includes;
    // Words the memory image needs (highest index used + 1).
    int imageWords = 0;
    // The first line that could not be read (1-based), 0 when none.
    int errorLine = 0;
    QString errorText;

    // Every row's texts, one after the other.
    QString text;

    int RowCount() const { return int(rows.size()) - 1; }
    QStringView Text(TTextSpan span) const { return QStringView(text).mid(span.offset, span.length); }
    // Code column 0 .. 6, value and key 0 .. 2 of a row 1 .. RowCount().
    QStringView Code(int row, int col) const;
    QStringView Value(int row, int i) const { return Text(rows[size_t(row)].values[size_t(i)]); }
    QStringView Key(int row, int i) const { return Text(rows[size_t(row)].keys[size_t(i)]); }
    // Adds a text to the buffer.
    TTextSpan Put(QStringView t);
};

TListing ReadListing(const QList<QStringView> &lines);

// Code columns' titles, and the value grid's.
QStringList ListingCodeTitles();

} // namespace norvik
