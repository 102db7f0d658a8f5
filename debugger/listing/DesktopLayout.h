#pragma once
// The items of the desktop file ("Norvik.dsk") that describe listing
// windows: the MDIChild section has one key per window, its slot 0 .. 15 in
// plain decimal, whose value is a double quote, the comma text of 18 items
// and a double quote: module name, window state (0 normal, 1 minimised,
// 2 maximised), left, top, height, width, the seven column widths of the
// code view, the two fold buttons ("-1" down, "0" up), two empty items and
// the current row of the code view.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace norvik {

inline constexpr int ListingWindowSlots = 16;

struct TMdiChildLayout {
    QString module;
    int state = 0;
    // Items that are missing or not numbers read as nothing: the window
    // keeps what it has.
    std::optional<int> left, top, height, width;
    std::array<std::optional<int>, 7> columnWidths;
    bool showIncs = true;
    bool showMacro = true;
    std::optional<int> row; // only when the value has more than 17 items
};

// The slot of an MDIChild key: "0" .. "15" exactly; nothing for anything else.
std::optional<int> SlotOfKey(QStringView key);
// The value as the settings file reads it (its enclosing quotes removed).
TMdiChildLayout ParseMdiChildValue(QStringView value);
// The value to write, enclosing quotes included.
QString MdiChildValue(const TMdiChildLayout &layout);

// A tool window's bounds in the desktop file (WatchWin, StackWin).
struct TWindowBounds {
    int left = 0, top = 0, height = 0, width = 0;
    bool operator==(const TWindowBounds &) const = default;
};

// Bounds read from the desktop file, brought onto a screen of that size: a
// right edge beyond the screen moves the window left to end there; with
// fitHeight, a window higher than the screen gets the screen's height less
// 25; a negative top becomes 0.
TWindowBounds BoundsOnScreen(TWindowBounds bounds, int screenWidth, int screenHeight, bool fitHeight);

// The watch lists: every section whose name, upper-cased, holds
// "WATCHWIN_VALUES" keeps one. The section of that very name (in any case)
// keeps the unnamed list, any other the list named by its characters from
// the seventeenth on.
inline const QString UnnamedWatchList = QStringLiteral("_Nepojmenovaný seznam");
std::optional<QString> WatchListOfSection(const QString &section);
// The lists of a desktop file's sections: the unnamed one first (always
// there), then the named ones in the sections' order.
QStringList WatchLists(const QStringList &sections);

} // namespace norvik
