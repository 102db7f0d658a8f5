/*
 * Converts between the texts of the desktop file and window layouts, and finds the watch lists
 * among its sections. ParseMdiChildValue and MdiChildValue must agree on the item positions: 0 to
 * 5 for module, state and bounds, 6 to 12 for column widths, 13 and 14 for the fold buttons, 17
 * for the row.
 */
#include "debugger/listing/DesktopLayout.h"

#include "platform/commatext/CommaText.h"
#include "platform/ini/IniFile.h"
#include "platform/text/UpperCaseCz.h"

namespace norvik {

std::optional<int> SlotOfKey(QStringView key)
{
    // Comparing with the number's own decimal text, rather than parsing the key, rejects spellings
    // such as "07" or "+7".
    for (int slot = 0; slot < ListingWindowSlots; ++slot)
        if (key == QString::number(slot))
            return slot;
    return std::nullopt;
}

namespace {

std::optional<int> number(const QStringList &items, int i)
{
    int v = 0;
    if (i >= items.size() || !TIniFile::ParseInteger(items[i], &v))
        return std::nullopt;
    return v;
}

QString boolean(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

QString text(const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("0"); }

} // namespace

TMdiChildLayout ParseMdiChildValue(QStringView value)
{
    const QStringList items = platform::SplitCommaText(value);
    TMdiChildLayout layout;
    layout.module = items.value(0);
    layout.state = number(items, 1).value_or(0);
    layout.left = number(items, 2);
    layout.top = number(items, 3);
    layout.height = number(items, 4);
    layout.width = number(items, 5);
    for (int c = 0; c < 7; ++c)
        layout.columnWidths[size_t(c)] = number(items, 6 + c);
    // A missing item counts as on, and so does any text other than "0".
    layout.showIncs = items.value(13, QStringLiteral("-1")) != QLatin1String("0");
    layout.showMacro = items.value(14, QStringLiteral("-1")) != QLatin1String("0");
    if (items.size() > 17)
        layout.row = number(items, 17);
    return layout;
}

QString MdiChildValue(const TMdiChildLayout &layout)
{
    QStringList items{layout.module,       QString::number(layout.state), text(layout.left),
                      text(layout.top),    text(layout.height),           text(layout.width)};
    for (const auto &w : layout.columnWidths)
        items.append(text(w));
    // The two empty strings fill positions 15 and 16, so that the row lands at 17, where the
    // parser looks for it. A layout without a row is written as row 1.
    items << boolean(layout.showIncs) << boolean(layout.showMacro) << QString() << QString()
          << text(layout.row.value_or(1));
    return u'"' + platform::JoinCommaText(items) + u'"';
}

TWindowBounds BoundsOnScreen(TWindowBounds b, int screenWidth, int screenHeight, bool fitHeight)
{
    // With left 1800 and width 300 on a screen 1920 wide, left becomes 1620.
    if (b.left + b.width > screenWidth)
        b.left = screenWidth - b.width;
    if (fitHeight && b.height > screenHeight)
        b.height = screenHeight - 25;
    if (b.top < 0)
        b.top = 0;
    return b;
}

std::optional<QString> WatchListOfSection(const QString &section)
{
    static const QString values = QStringLiteral("WATCHWIN_VALUES");
    const QString upper = platform::UpperCaseCzText(section);
    if (!upper.contains(values))
        return std::nullopt;
    if (upper == values)
        return UnnamedWatchList;
    // The marker has 15 characters and one separator follows, so "WATCHWIN_VALUES_Pump" gives
    // "Pump". The cut is made in the original section, not in upper, to keep the name's case.
    return section.mid(16);
}

QStringList WatchLists(const QStringList &sections)
{
    QStringList lists{UnnamedWatchList};
    // Sections that lead to a name already in the list, the unnamed one included, add nothing.
    for (const QString &section : sections)
        if (const auto name = WatchListOfSection(section); name && !lists.contains(*name))
            lists.append(*name);
    return lists;
}

} // namespace norvik
