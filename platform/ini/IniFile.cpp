/*
 * Reads and writes settings in an INI file through a StoredDocument that decodes and encodes it in
 * code page 1250. A read asks current() for the up-to-date document and converts the text it
 * finds. A write of values is checked by refuse first and then runs as a change function inside
 * modify, which locks, rereads and saves, so a rejected entry leaves the file untouched. A write
 * returns true also when the file already held the value and nothing had to be saved.
 */
#include "platform/ini/IniFile.h"

#include "platform/text/Cp1250.h"

using platform::IniDocument;

namespace {

// An empty file gives an empty document. Returning nothing makes the store treat the file as
// damaged, with *why as the reason; why must not be null.
std::optional<IniDocument> parseIni(const QByteArray &bytes, QString *why)
{
    if (bytes.contains('\0')) {
        *why = QStringLiteral("it contains NUL bytes");
        return std::nullopt;
    }
    return IniDocument(platform::cp1250::decode(bytes));
}

QByteArray writeIni(const IniDocument &doc) { return platform::cp1250::encode(doc.toText()); }

} // namespace

TIniFile::TIniFile(const QString &fileName) : store_(fileName, QStringLiteral("settings file"), parseIni, writeIni) {}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    // An empty value counts as present, so "Key=" gives an empty text and not the default.
    return current().value(section, ident).value_or(defaultValue);
}

// Takes an optional sign, an optional prefix, then digits up to the end. *value is set only on
// success.
bool TIniFile::ParseInteger(QStringView text, int *value)
{
    QStringView t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    } else if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        base = 16;
        t = t.mid(2);
    }
    // A sign or "$" alone ends here; a bare "0x" is too short to count as a prefix and fails at
    // its 'x'.
    if (t.isEmpty())
        return false;
    qint64 v = 0;
    for (QChar c : t) {
        int d;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        else
            return false;
        v = v * base + d;
        // Tested after each digit, so v is at most 0xFFFFFFFF before the next multiplication and a
        // long text cannot overflow the 64 bits.
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    // Hexadecimal values fill all 32 bits ("0xFFFFFFFF" is -1), as in the
    // original runtime; decimal ones must fit a signed 32-bit number.
    if (base == 16) {
        // The sign is applied in unsigned arithmetic, which wraps: "-$1" gives -1, and
        // "-$80000000" gives -2147483648 without a signed overflow.
        int r = int(quint32(v));
        *value = negative ? int(0u - quint32(r)) : r;
        return true;
    }
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    if (negative ? v > 2147483648LL : v > 2147483647LL)
        return false;
    *value = int(negative ? -v : v);
    return true;
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    const auto v = current().value(section, ident);
    int r = defaultValue;
    if (v && !ParseInteger(*v, &r))
        r = defaultValue;
    return r;
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // The number rule applies here too: "2" is true, while a word such as "true" is no integer and
    // gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSection(const QString &section) const { return current().keys(section); }

QStringList TIniFile::ReadSections() const { return current().sections(); }

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList out;
    for (const auto &[k, v] : current().entries(section))
        out.append(k + QLatin1Char('=') + v);
    return out;
}

bool TIniFile::SectionExists(const QString &section) const { return current().hasSection(section); }

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return current().value(section, ident).has_value();
}

bool TIniFile::refuse(const QString &section, const QString &ident, const QString &value)
{
    QString why = IniDocument::checkWrite(section, ident, value);
    // The three texts are tested joined, since one character outside the code page is enough to
    // refuse the entry.
    if (why.isEmpty() && !platform::cp1250::representable(section + ident + value))
        why = QStringLiteral("\"%1\" / \"%2\" = \"%3\" cannot be written in code page 1250").arg(section, ident, value);
    if (why.isEmpty())
        return false;
    store_.setError(QStringLiteral("Not written to %1: %2.").arg(store_.path(), why));
    return true;
}

bool TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    if (refuse(section, ident, value))
        return false;
    return modify([&](IniDocument &doc) { return doc.setValue(section, ident, value); });
}

bool TIniFile::WriteSection(const QString &section, const QStringList &keyValueLines)
{
    QList<std::pair<QString, QString>> entries;
    for (const QString &line : keyValueLines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        entries.append(eq < 0 ? std::pair{line, QString()} : std::pair{line.left(eq), line.mid(eq + 1)});
        // Each line is checked before modify runs, so a bad last line also keeps the earlier ones
        // from being written.
        if (refuse(section, entries.back().first, entries.back().second))
            return false;
    }
    return modify([&](IniDocument &doc) {
        bool changed = false;
        QStringList listed;
        for (const auto &[key, value] : entries) {
            // Folding lets "Key" in the file match "KEY" in the list. Of two listed lines with
            // equal names the later value wins.
            listed.append(IniDocument::foldName(key));
            changed |= doc.setValue(section, key, value);
        }
        // keys() gives a list of its own, so the removals do not disturb this loop.
        for (const QString &key : doc.keys(section))
            if (!listed.contains(IniDocument::foldName(key)))
                changed |= doc.removeKey(section, key);
        return changed;
    });
}

bool TIniFile::Apply(const TIniBatch &batch)
{
    for (const TIniBatch::Change &c : batch.ops_)
        if (c.op == TIniBatch::Op::Write && refuse(c.section, c.ident, c.value))
            return false;
    // The changes act on one document in turn: erasing A and then writing x=1 to A leaves that
    // section with this key alone, appended at the end.
    return modify([&](IniDocument &doc) {
        bool changed = false;
        for (const TIniBatch::Change &c : batch.ops_)
            changed |= c.op == TIniBatch::Op::Erase ? doc.removeSection(c.section)
                                                    : doc.setValue(c.section, c.ident, c.value);
        return changed;
    });
}

bool TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::EraseSection(const QString &section)
{
    // An absent section means no change, which modify answers with true and without writing.
    return modify([&](IniDocument &doc) { return doc.removeSection(section); });
}

bool TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    return modify([&](IniDocument &doc) { return doc.removeKey(section, ident); });
}
