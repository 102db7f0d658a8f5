/*
 * Reads a compiler listing into rows for the code view, together with the include modules and the
 * number of memory words the program needs. TReader takes the lines in order, splits each with
 * TFields and chooses by its first character between instruction, directive and label. Cell texts
 * are collected in one string, and the rows hold only offset and length into it. Macro state
 * carries over from line to line, and the first faulty line ends the reading.
 */
#include "debugger/listing/ListingFile.h"

#include "debugger/listing/TextLines.h"
#include "debugger/listing/VariableKey.h"
#include "platform/commatext/CommaText.h"

#include <QVarLengthArray>
#include <algorithm>
#include <vector>

namespace norvik {

QString MacroMarkerText(TMacroMarker marker)
{
    switch (marker) {
    case TMacroMarker::MacroBegin:
        return QStringLiteral("MACRO_BEGIN");
    case TMacroMarker::Macro:
        return QStringLiteral("MACRO");
    case TMacroMarker::None:
        break;
    }
    return {};
}

QStringList ListingCodeTitles()
{
    return {QString(), QStringLiteral("Návěští"), QStringLiteral("Instrukce"), QStringLiteral("Parametr1"),
            QStringLiteral("Parametr2"), QStringLiteral("Parametr3"), QStringLiteral("Komentář")};
}

// Column 0 is not stored but derived from whether the row has an instruction. The row must be in
// range, as it is not checked, and the returned view is valid only while the listing's text stays
// unchanged.
QStringView TListing::Code(int row, int col) const
{
    const TListingRow &r = rows[size_t(row)];
    if (col == 0)
        return r.HasInstruction() ? QStringView(u"o") : QStringView();
    return Text(r.code[size_t(col)]);
}

// A span is an offset and a length rather than a view, because text may move in memory as it
// grows.
TTextSpan TListing::Put(QStringView t)
{
    const TTextSpan span{qint32(text.size()), qint32(t.size())};
    text += t;
    return span;
}

namespace {

const QString MacroBegin = QStringLiteral(";#MACRO BEGIN ");
const QString MacroEnd = QStringLiteral(";#MACRO END ");
const QString IncludeBegin = QStringLiteral(";#INCLUDE BEGIN ");
const QString IncludeEnd = QStringLiteral(";#INCLUDE END ");

// The fields of one line, as views into the line or into unquoted copies.
class TFields {
public:
    explicit TFields(QStringView line)
    {
        platform::ScanDelimitedText(line, u'\t', [this](QStringView item, bool quoted) {
            // Only a quoted item that still contains a quote character needs an unquoted copy; the
            // others stay views into the line, so the line must outlive this object.
            if (quoted && item.contains(u'"')) {
                owned_.push_back(platform::UnquoteItem(item));
                fields_.append(owned_.back());
            } else {
                fields_.append(item);
            }
        });
    }
    qsizetype size() const { return fields_.size(); }
    bool has(qsizetype i) const { return i >= 0 && i < fields_.size(); }
    QStringView operator[](qsizetype i) const { return fields_[i]; }
    // The fields joined again with tabs (quoted where they need it).
    QString joined() const
    {
        // Starting from the number of fields leaves room for the tabs between them.
        qsizetype length = fields_.size();
        bool plain = true;
        for (QStringView f : fields_) {
            length += f.size();
            // A single space, control character or quote in any field sends the whole line through
            // the quoting join below.
            for (QChar c : f)
                plain &= c.unicode() > u' ' && c != u'"';
        }
        if (!plain) {
            QStringList items;
            items.reserve(fields_.size());
            for (QStringView f : fields_)
                items.append(f.toString());
            return platform::JoinDelimitedText(items, u'\t');
        }
        QString out;
        out.reserve(length);
        for (qsizetype i = 0; i < fields_.size(); ++i) {
            if (i)
                out += u'\t';
            out += fields_[i];
        }
        return out;
    }

private:
    QVarLengthArray<QStringView, 24> fields_;
    // The unquoted copies; moving a QString keeps its characters where they
    // are, so the views stay valid when the vector grows.
    std::vector<QString> owned_;
};

// Appends a number in decimal (without leading zeros).
void appendNumber(QString &out, int value)
{
    // Digits are filled in from the end, and 12 places are enough for a 32-bit int. The value must
    // not be negative. The loop body runs at least once, so 0 gives "0".
    QChar digits[12];
    int n = 12;
    do {
        digits[--n] = QChar(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    out.append(digits + n, 12 - n);
}

struct TLineError {
    QString text;
};

// Reads one listing in a single pass. It keeps a reference to the lines, so they must outlive it,
// and take moves the result out, so it can be called only once.
class TReader {
public:
    explicit TReader(const QList<QStringView> &lines) : lines_(lines)
    {
        // One row more than there are lines: line i goes to row i + 1, so a row's index is its
        // 1-based line number and row 0 stays empty.
        listing_.rows.resize(size_t(lines.size()) + 1);
        qsizetype length = 0;
        for (QStringView l : lines)
            length += l.size();
        listing_.text.reserve(length + length / 4);
        // Collected in advance and in ascending order, so that include can search the end lines by
        // bisection instead of scanning the listing for each include.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(u'#') && lines[i].contains(IncludeEnd))
                includeEndLines_.append(int(i));
    }

    TListing take()
    {
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            TListingRow &row = listing_.rows[size_t(i) + 1];
            // Set before parsing: a line that begins a macro can then overwrite the marker, and
            // the line that ends one still counts as part of it.
            if (inMacro_)
                row.marker = TMacroMarker::Macro;
            // Only instruction returns an error, and it changes nothing but the row, the text and
            // the image size, so restoring these three undoes the line completely.
            const int image = listing_.imageWords;
            const qsizetype text = listing_.text.size();
            QString error = parse(int(i), row);
            if (!error.isEmpty()) {
                // The line counts for nothing.
                row = TListingRow();
                listing_.imageWords = image;
                listing_.text.truncate(text);
                listing_.errorLine = int(i) + 1;
                listing_.errorText = error;
                break;
            }
        }
        return std::move(listing_);
    }

private:
    QString parse(int line, TListingRow &row)
    {
        const TFields f(lines_[line]);
        if (f.size() == 0)
            return {};
        const QChar first = f[0][0];
        if (first >= u'0' && first <= u'9') {
            // A numeric line with at most two fields is no instruction; it is shown as plain text
            // in the label column.
            if (f.size() > 2)
                return instruction(f, row);
            row.code[1] = put(f.joined());
            return {};
        }
        if (first == u';') {
            directive(line, f.joined().replace(u'\t', u' '), row);
            return {};
        }
        if ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'p')) {
            const QString text = f.joined();
            const qsizetype semicolon = text.indexOf(u';');
            if (semicolon < 0) {
                row.code[1] = put(text);
            } else {
                // The part before the semicolon goes to the label column as it is, tabs included;
                // the rest, semicolon included, becomes the comment with its tabs turned into
                // spaces.
                row.code[1] = put(QStringView(text).left(semicolon));
                row.code[6] = put(text.mid(semicolon).replace(u'\t', u' '));
            }
        }
        return {};
    }

    TTextSpan put(QStringView t) { return listing_.Put(t); }
    // Writes a variable's key straight into the shared text: letter B, index 12 and bit 3 give
    // "B12.3", while a bit of -1 leaves out the dot and the bit.
    TTextSpan key(QChar letter, int index, int bit = -1)
    {
        QString &t = listing_.text;
        const qint32 offset = qint32(t.size());
        t.append(letter);
        appendNumber(t, index);
        if (bit >= 0) {
            t += u'.';
            appendNumber(t, bit);
        }
        return {offset, qint32(t.size()) - offset};
    }
    // Copies the pieces between the commas directly into the shared text, so "1,234,5" becomes
    // "12345" without a temporary string.
    TTextSpan withoutCommas(QStringView field)
    {
        QString &t = listing_.text;
        const qint32 offset = qint32(t.size());
        qsizetype comma;
        while ((comma = field.indexOf(u',')) >= 0) {
            t.append(field.left(comma));
            field = field.mid(comma + 1);
        }
        t.append(field);
        return {offset, qint32(t.size()) - offset};
    }

    // Grows the image for a word index that the row's value needs.
    QString word(QChar letter, QStringView text, int *value)
    {
        // Words needed beyond the index itself. For D it is one: D100 raises the image to at least
        // 102 words, and the highest index allowed is 65534, so that the last word still lies
        // within 65536.
        const int span = letter == u'T' ? TimerStateOffset : letter == u'D' ? 1 : 0;
        const auto v = DecimalUpTo(text, 65535 - span);
        if (!v)
            return QStringLiteral("index proměnné \"%1\" není číslo 0 až %2").arg(text.toString()).arg(65535 - span);
        listing_.imageWords = std::max(listing_.imageWords, *v + span + 1);
        *value = *v;
        return {};
    }

    // Fields are the address, one that is not examined here, the parameter count, the type letters
    // if there are parameters, the parameter values, n + 1 code columns, and then the comment. It
    // returns an empty string on success, otherwise the error text.
    QString instruction(const TFields &f, TListingRow &row)
    {
        const auto address = DecimalUpTo(f[0], 65535);
        if (!address)
            return QStringLiteral("adresa \"%1\" není číslo 0 až 65535").arg(f[0].toString());
        const auto count = DecimalUpTo(f[2], 999999999);
        if (!count)
            return QStringLiteral("počet parametrů \"%1\" není číslo").arg(f[2].toString());
        // Only the low byte counts: 258 means two parameters.
        const int n = *count % 256;
        const auto missing = [](qsizetype i) { return QStringLiteral("chybí pole %1").arg(i + 1); };
        QStringView letters;
        if (n > 0) {
            if (!f.has(3))
                return missing(3);
            letters = f[3];
        }
        // p counts value fields, not parameters: B and C take two, and the letter at the second
        // position is never read. With n = 3 and the letters "BxN", B uses fields 4 and 5 and
        // fills column 0, then N uses field 6 and fills column 2.
        int p = 1;
        while (p <= n) {
            if (p - 1 >= letters.size())
                return QStringLiteral("chybí typ parametru na pozici %1").arg(p);
            const QChar letter = letters[p - 1];
            if (!IsKeyLetter(letter))
                return QStringLiteral("typ parametru \"%1\" není písmeno").arg(letter);
            if (!f.has(p + 3))
                return missing(p + 3);
            const QStringView v = f[p + 3];
            // Value columns beyond the third parameter are not shown.
            const int column = p - 1;
            const bool shown = column < 3;
            int index = 0;
            // N and C are shown as written; they name no memory word and so do not enlarge the
            // image.
            if (letter != u'N' && letter != u'C') {
                if (QString e = word(letter, v, &index); !e.isEmpty())
                    return e;
            }
            if (letter == u'B' || letter == u'C') {
                if (!f.has(p + 4))
                    return missing(p + 4);
                const QStringView second = f[p + 4];
                if (letter == u'B') {
                    const auto bit = DecimalUpTo(second, 15);
                    if (!bit)
                        return QStringLiteral("bit \"%1\" není číslo 0 až 15").arg(second.toString());
                    if (shown)
                        row.keys[size_t(column)] = key(u'B', index, *bit);
                } else if (shown) {
                    row.values[size_t(column)] = put(v);
                    // The second part is put directly behind the first, so lengthening the span
                    // covers both. Nothing else may be appended to the text between the two calls.
                    row.values[size_t(column)].length += put(second).length;
                }
                p += 2;
            } else {
                if (shown) {
                    if (letter == u'N')
                        row.values[size_t(column)] = put(v);
                    else
                        row.keys[size_t(column)] = key(letter, index);
                }
                p += 1;
            }
        }
        // After the loop p is one more than the number of value fields used, which can exceed n
        // when the last parameter takes two. With three value fields p is 4, so the code starts at
        // field 7; without parameters there is no letter field and it starts at 3.
        const int s = n == 0 ? 0 : p;
        for (int k = 0; k <= n; ++k) {
            const qsizetype i = s + 3 + k;
            if (!f.has(i))
                return missing(i);
            // Code columns beyond the third parameter are not shown.
            if (2 + k <= 5)
                row.code[size_t(2 + k)] = withoutCommas(f[i]);
        }
        row.address = *address;
        QString &t = listing_.text;
        const qint32 offset = qint32(t.size());
        // What follows the code columns is the comment, its fields joined by spaces, with one also
        // after the last.
        for (qsizetype i = s + n + 4; i < f.size(); ++i) {
            t += f[i];
            t += u' ';
        }
        row.code[6] = {offset, qint32(t.size()) - offset};
        return {};
    }

    // t is a working copy that the steps below cut down in turn; what is left of it becomes the
    // comment cell.
    void directive(int line, QString t, TListingRow &row)
    {
        if (!t.contains(u'#')) {
            row.code[6] = put(t);
            return;
        }
        if (t.contains(MacroBegin)) {
            t.remove(MacroBegin + u'"');
            t.remove(u'"');
            inMacro_ = true;
            // The name runs from the "@", or from the start if there is none, up to the "(":
            // "@Pump(1,2)" gives "@Pump". Without a parenthesis it runs to the end of the text.
            const qsizetype at = std::max<qsizetype>(t.indexOf(u'@'), 0);
            const qsizetype paren = t.indexOf(u'(');
            if (paren < 0)
                macroName_ = t.mid(at);
            else
                macroName_ = paren - at > 0 ? t.mid(at, paren - at) : QString();
            row.marker = TMacroMarker::MacroBegin;
        }
        if (t.contains(MacroEnd)) {
            t.remove(MacroEnd);
            // What remains after removing the marker must equal the stored name exactly; an end
            // with another name leaves the macro open. Either way the line shows no comment.
            if (t == macroName_)
                inMacro_ = false;
            t.clear();
        }
        if (t.contains(IncludeBegin)) {
            t.remove(0, 1);
            const QString begin = QStringLiteral("BEGIN ");
            const QString name = t.mid(t.indexOf(begin) + begin.size());
            include(line, name);
        }
        if (t.contains(IncludeEnd))
            t.remove(0, 1);
        row.code[6] = put(t);
    }

    // The first later line that ends this include; its lines become a
    // module when at least one of them is not empty.
    void include(int line, const QString &name)
    {
        const QString end = IncludeEnd + u'"' + name;
        // Finds the first end line strictly after this one; ends that belong to other names are
        // passed over in the loop.
        auto it = std::upper_bound(includeEndLines_.begin(), includeEndLines_.end(), line);
        for (; it != includeEndLines_.end(); ++it) {
            if (!lines_[*it].contains(end))
                continue;
            bool holdsLines = false;
            for (int i = line + 1; i < *it && !holdsLines; ++i)
                holdsLines = !lines_[i].trimmed().isEmpty();
            if (holdsLines)
                listing_.includes.append({name, line + 2, *it});
            return;
        }
    }

    const QList<QStringView> &lines_;
    QList<int> includeEndLines_;
    TListing listing_;
    bool inMacro_ = false;
    QString macroName_;
};

} // namespace

TListing ReadListing(const QList<QStringView> &lines) { return TReader(lines).take(); }

} // namespace norvik
