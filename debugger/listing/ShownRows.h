#pragma once
// What a listing window shows of the listing, and the small decisions of
// the listing windows that need no window: the rows of a module with its
// macros and includes folded or not, the editing of the breakpoint list,
// stepping over a macro, the scroll that brings a row into view, the
// bookmark digit of a key press and the colour rules of the cells.
#include "debugger/listing/ListingFile.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <optional>
#include <vector>

namespace norvik {

struct TShownRows {
    std::vector<int> rows;          // model rows, in order
    QHash<int, QString> comments;   // shown row index (0-based) -> folded include's comment
    QList<QPair<QString, int>> labels; // label, grid row (1-based)
};

// The model rows first .. last: with showMacro off the rows inside macro
// expansions are left out; with showIncs off an include's begin row stands
// for the include ("#Include \"name\"") and its rows up to its end row are
// left out.
TShownRows BuildShownRows(const TListing &listing, int first, int last, bool showMacro, bool showIncs);

// A module range "first-last"; nothing when it does not read.
std::optional<QPair<int, int>> ParseModuleRange(QStringView range);

// --- breakpoints -----------------------------------------------------------

enum class TAddRemResult { Added, Removed, Full };
// Toggles the address in the list (-1 is an empty entry): an entry with the
// address is emptied; otherwise the first empty entry takes it (Full when
// there is none, and nothing changes). Then one pass moves each address
// that follows an empty entry up into it.
TAddRemResult AddRemBreak(QList<int> &entries, int address);

// --- the program counter -----------------------------------------------------

// Stepping over a macro: when the program counter stands on a row inside a
// macro expansion, the address of the first instruction row after it that
// is outside every macro (the PLC runs there instead of showing this
// step); nothing otherwise.
std::optional<int> StepOverTarget(const TListing &listing, int pc);

// The top row that brings a grid row into view when it lies more than
// (visible - 8) rows below the top row: row + 7 - visible, kept within
// 1 .. rowCount - visible (1 when the grid holds fewer rows than it shows);
// nothing when the row is near enough.
std::optional<int> ScrollTopFor(int row, int top, int visible, int rowCount);

// --- keys ----------------------------------------------------------------------

// The digit of a bookmark shortcut (Ctrl+digit, Ctrl+Shift+digit) whatever
// the keyboard layout: the digit keys themselves, the symbols that Shift
// gives on them on an English layout, the letters of the Czech layout's
// digit row, and the X11 key codes of that row.
std::optional<int> BookmarkDigit(int key, quint32 nativeScanCode);

// --- colours ---------------------------------------------------------------

// The class library's colours are BGR integers; a cell's font takes the
// integer of its background divided by 65535 (aqua $FFFF00 gives 256, that
// is green 1; sky blue $F0CAA6 gives 240, red 240).
quint32 ColorToBgr(const QColor &color);
QColor BgrToColor(quint32 bgr);
QColor FontColorOnBackground(const QColor &background);

// How a value cell writes its text (the listing windows' value grid and the
// watch window): bold where the cell has a key, fuchsia where it has none;
// "TRUE" green bold, "FALSE" black, other texts beginning with T red bold
// and with F navy, a text ending in a blank (a real value) maroon bold.
struct TValueLook {
    QColor color;
    bool bold = false;
};
TValueLook ValueTextLook(const QString &text, bool hasKey, const QColor &defaultColor);

} // namespace norvik
