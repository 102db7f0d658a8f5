#include "debugger/listing/ListingFile.h"

#include "debugger/listing/TextLines.h"
#include "debugger/listing/VariableKey.h"
#include "platform/commatext/CommaText.h"

#include <QVarLengthArray>
#include <algorithm>
#include <deque>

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
        QStringList items;
        items.reserve(fields_.size());
        for (QStringView f : fields_)
            items.append(f.toString());
        return platform::JoinDelimitedText(items, u'\t');
    }

private:
    QVarLengthArray<QStringView, 24> fields_;
    std::deque<QString> owned_; // stable addresses for the views
};

struct TLineError {
    QString text;
};

class TReader {
public:
    explicit TReader(const QList<QStringView> &lines) : lines_(lines)
    {
        listing_.rows.resize(size_t(lines.size()) + 1);
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(IncludeEnd))
                includeEndLines_.append(int(i));
    }

    TListing take()
    {
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            TListingRow &row = listing_.rows[size_t(i) + 1];
            if (inMacro_)
                row.marker = TMacroMarker::Macro;
            const int image = listing_.imageWords;
            QString error = parse(int(i), row);
            if (!error.isEmpty()) {
                // The line counts for nothing.
                row = TListingRow();
                listing_.imageWords = image;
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
            if (f.size() > 2)
                return instruction(f, row);
            row.code[1] = f.joined();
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
                row.code[1] = text;
            } else {
                row.code[1] = text.left(semicolon);
                row.code[6] = text.mid(semicolon).replace(u'\t', u' ');
            }
        }
        return {};
    }

    // Grows the image for a word index that the row's value needs.
    QString word(QChar letter, QStringView text, int *value)
    {
        const int span = letter == u'T' ? TimerStateOffset : letter == u'D' ? 1 : 0;
        const auto v = DecimalUpTo(text, 65535 - span);
        if (!v)
            return QStringLiteral("index proměnné \"%1\" není číslo 0 až %2").arg(text.toString()).arg(65535 - span);
        listing_.imageWords = std::max(listing_.imageWords, *v + span + 1);
        *value = *v;
        return {};
    }

    QString instruction(const TFields &f, TListingRow &row)
    {
        const auto address = DecimalUpTo(f[0], 65535);
        if (!address)
            return QStringLiteral("adresa \"%1\" není číslo 0 až 65535").arg(f[0].toString());
        const auto count = DecimalUpTo(f[2], 999999999);
        if (!count)
            return QStringLiteral("počet parametrů \"%1\" není číslo").arg(f[2].toString());
        const int n = *count % 256;
        const auto missing = [](qsizetype i) { return QStringLiteral("chybí pole %1").arg(i + 1); };
        QStringView letters;
        if (n > 0) {
            if (!f.has(3))
                return missing(3);
            letters = f[3];
        }
        int p = 1;
        while (p <= n) {
            if (p - 1 >= letters.size())
                return QStringLiteral("chybí typ parametru na pozici %1").arg(p);
            const QChar letter = letters[p - 1];
            if (!f.has(p + 3))
                return missing(p + 3);
            const QStringView v = f[p + 3];
            // Value columns beyond the third parameter are not shown.
            const int column = p - 1;
            const bool shown = column < 3;
            int index = 0;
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
                        row.keys[size_t(column)] = u'B' + QString::number(index) + u'.' + QString::number(*bit);
                } else if (shown) {
                    row.values[size_t(column)] = v.toString() + second.toString();
                }
                p += 2;
            } else {
                if (shown) {
                    if (letter == u'N')
                        row.values[size_t(column)] = v.toString();
                    else
                        row.keys[size_t(column)] = letter + QString::number(index);
                }
                p += 1;
            }
        }
        const int s = n == 0 ? 0 : p;
        for (int k = 0; k <= n; ++k) {
            const qsizetype i = s + 3 + k;
            if (!f.has(i))
                return missing(i);
            // Code columns beyond the third parameter are not shown.
            if (2 + k <= 5)
                row.code[size_t(2 + k)] = f[i].toString().remove(u',');
        }
        row.code[0] = QStringLiteral("o");
        row.address = *address;
        QString comment;
        for (qsizetype i = s + n + 4; i < f.size(); ++i) {
            comment += f[i];
            comment += u' ';
        }
        row.code[6] = comment;
        return {};
    }

    void directive(int line, QString t, TListingRow &row)
    {
        if (t.contains(MacroBegin)) {
            t.remove(MacroBegin + u'"');
            t.remove(u'"');
            inMacro_ = true;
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
        row.code[6] = t;
    }

    // The first later line that ends this include; its lines become a
    // module when at least one of them is not empty.
    void include(int line, const QString &name)
    {
        const QString end = IncludeEnd + u'"' + name;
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
