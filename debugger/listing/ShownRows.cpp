/*
 * Turns a parsed listing and a few plain values into what the listing windows show and do, keeping
 * no state between calls. BuildShownRows maps model rows to grid rows and ties labels and folded
 * includes to the grid position being filled. The breakpoint list is edited in place in the
 * caller's list. Where a function returns an optional, an empty one means that the input does not
 * read or that there is nothing to do.
 */
#include "debugger/listing/ShownRows.h"

#include "debugger/listing/TextLines.h"

namespace norvik {

TShownRows BuildShownRows(const TListing &listing, int first, int last, bool showMacro, bool showIncs)
{
    TShownRows shown;
    first = std::max(first, 1);
    last = std::min(last, listing.RowCount());
    const QString begin = QStringLiteral("#INCLUDE BEGIN ");
    const QString end = QStringLiteral("#INCLUDE END ");
    for (int i = first; i <= last; ++i) {
        const TListingRow &row = listing.rows[size_t(i)];
        // The MacroBegin row stays as the visible head of the expansion. The skip comes before the
        // label step, so labels on the dropped rows are not listed either.
        if (!showMacro && row.marker == TMacroMarker::Macro)
            continue;
        const int index = int(shown.rows.size());
        shown.rows.push_back(i);
        if (const QStringView label = listing.Code(i, 1); !label.isEmpty())
            shown.labels.append({label.toString(), index + 1});
        const QStringView comment = listing.Code(i, 6);
        const qsizetype at = showIncs ? -1 : comment.indexOf(begin);
        if (at < 0)
            continue;
        const qsizetype name = comment.indexOf(QStringLiteral("BEGIN ")) + 6;
        const QString include = comment.mid(name).toString();
        shown.comments.insert(index, QStringLiteral("#Include \"%1\"").arg(include));
        const QString closing = end + include;
        // The end text must hold this include's name, so includes of other names nested inside are
        // passed over, along with their labels. Without an end row j runs past last and the rest
        // of the range is folded.
        int j = i + 1;
        while (j <= last && !listing.Code(j, 6).contains(closing))
            ++j;
        i = j; // the end row; the loop goes on after it
    }
    return shown;
}

std::optional<QPair<int, int>> ParseModuleRange(QStringView range)
{
    const qsizetype dash = range.indexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    // DecimalUpTo takes at most nine digits, so 1 << 30 lets every such number through. An empty
    // side, as in "-5", makes the whole range unreadable.
    const auto first = DecimalUpTo(range.left(dash), 1 << 30);
    const auto last = DecimalUpTo(range.mid(dash + 1), 1 << 30);
    if (!first || !last)
        return std::nullopt;
    return QPair<int, int>(*first, *last);
}

TAddRemResult AddRemBreak(QList<int> &entries, int address)
{
    TAddRemResult result = TAddRemResult::Added;
    if (const qsizetype i = entries.indexOf(address); i >= 0) {
        entries[i] = -1;
        result = TAddRemResult::Removed;
    } else if (const qsizetype free = entries.indexOf(-1); free >= 0) {
        entries[free] = address;
    } else {
        return TAddRemResult::Full;
    }
    // Removing 5 from 5, 6, 7 leaves -1, 6, 7; the pass carries the gap on through 6, -1, 7 to 6,
    // 7, -1.
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i] < 0 && entries[i + 1] >= 0) {
            entries[i] = entries[i + 1];
            entries[i + 1] = -1;
        }
    }
    return result;
}

std::optional<int> StepOverTarget(const TListing &listing, int pc)
{
    int firstAddress = -1, lastAddress = -1;
    for (int i = 1; i <= listing.RowCount(); ++i)
        if (listing.rows[size_t(i)].HasInstruction()) {
            if (firstAddress < 0)
                firstAddress = listing.rows[size_t(i)].address;
            lastAddress = listing.rows[size_t(i)].address;
        }
    // Instruction addresses start at 0, so this also turns away a negative pc, which would
    // otherwise match the rows without an instruction, whose address is -1.
    if (firstAddress < 0 || pc < firstAddress || pc > lastAddress)
        return std::nullopt;
    for (int i = 1; i <= listing.RowCount(); ++i) {
        const TListingRow &row = listing.rows[size_t(i)];
        if (row.address != pc)
            continue;
        if (row.marker == TMacroMarker::None)
            return std::nullopt;
        for (int j = i + 1; j <= listing.RowCount(); ++j) {
            const TListingRow &next = listing.rows[size_t(j)];
            if (next.HasInstruction() && next.marker == TMacroMarker::None)
                return next.address;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> ScrollTopFor(int row, int top, int visible, int rowCount)
{
    if (row - top <= visible - 8)
        return std::nullopt;
    const int highest = rowCount - visible;
    // With row 50, top 1 and visible 20 the distance 49 exceeds 12, so the top becomes 37. With a
    // rowCount of 55 the limit 35 wins instead.
    int target = row + 7 - visible;
    if (target > highest)
        target = highest;
    // This must follow the upper limit, which is zero or negative when the grid shows at least as
    // many rows as it holds.
    if (target < 1)
        target = 1;
    return target;
}

std::optional<int> BookmarkDigit(int key, quint32 nativeScanCode)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // The row 1 2 3 4 5 6 7 8 9 0.
    static const int english[10] = {Qt::Key_Exclam,    Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,
                                    Qt::Key_Percent,   Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,
                                    Qt::Key_ParenLeft, Qt::Key_ParenRight};
    // Letters beyond Latin-1 arrive as their upper-case code point.
    static const int czech[10] = {Qt::Key_Plus, 0x011A /* Ě */, 0x0160 /* Š */, 0x010C /* Č */, 0x0158 /* Ř */,
                                  0x017D /* Ž */, Qt::Key_Yacute, Qt::Key_Aacute, Qt::Key_Iacute, Qt::Key_Eacute};
    // Index 0 stands for digit 1, and the remainder turns index 9 into digit 0.
    for (int i = 0; i < 10; ++i)
        if (key == english[i] || key == czech[i])
            return (i + 1) % 10;
    // X11 key codes 10 .. 19 are the keys 1 .. 9, 0.
    if (nativeScanCode >= 10 && nativeScanCode <= 19)
        return int(nativeScanCode - 9) % 10;
    return std::nullopt;
}

quint32 ColorToBgr(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

QColor BgrToColor(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The quotient is the background's blue byte, or one more when the lower bytes are nearly full, so
// it lies in 0 .. 256: a shade of red, or green 1 at 256.
QColor FontColorOnBackground(const QColor &background) { return BgrToColor(ColorToBgr(background) / 65535u); }

TValueLook ValueTextLook(const QString &text, bool hasKey, const QColor &defaultColor)
{
    TValueLook look{hasKey ? defaultColor : QColor(255, 0, 255), hasKey};
    // The whole words go first, because the tests on the first letter would catch them too. The
    // FALSE and F cases set the colour alone and keep the boldness that hasKey gave.
    if (text == QLatin1String("TRUE"))
        look = {QColor(0, 128, 0), true};
    else if (text == QLatin1String("FALSE"))
        look.color = QColor(0, 0, 0);
    else if (text.startsWith(u'T'))
        look = {QColor(255, 0, 0), true};
    else if (text.startsWith(u'F'))
        look.color = QColor(0, 0, 128);
    else if (text.endsWith(u' '))
        look = {QColor(128, 0, 0), true};
    return look;
}

} // namespace norvik
