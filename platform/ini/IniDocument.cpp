/*
 * Holds an INI text as a list of lines and answers reads and edits from it. The raw text of a line
 * is the truth: toText joins it, while kind, name, fold and value are derived from it by reindex,
 * which an edit must run before later lookups rely on them. Lookups by name fold the asked name
 * and go through sectionRange, so reads and edits agree on which of several equal sections counts.
 * Callers run checkWrite before setValue, which itself checks nothing.
 */
#include "platform/ini/IniDocument.h"

#include "platform/text/UpperCaseCz.h"

#include <QSet>

namespace platform {

// A lone quote or an unequal pair such as "a' stays as it is; "" gives an empty text, and of
// nested pairs only the outer one goes.
QString StripEnclosingQuotes(QStringView value)
{
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == u'"' || q == u'\'') && value.back() == q)
            return value.mid(1, value.size() - 2).toString();
    }
    return value.toString();
}

namespace {

QString keyLine(QStringView key, QStringView value)
{
    return key.trimmed().toString() + QLatin1Char('=') + value.toString();
}

} // namespace

QString IniDocument::foldName(QStringView name) { return UpperCaseCzText(name.trimmed()); }

IniDocument::IniDocument(QStringView text)
{
    // A line end closes a line and does not open another: "a\r\n" gives one line and "a\r\n\r\n"
    // two, so reading and writing back adds no blank line at the end.
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        lines_.append(rawLine(text.mid(start, i - start).toString()));
        // CR LF counts as one break; without this step its LF would make an extra blank line.
        if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    reindex();
}

IniDocument::Line IniDocument::rawLine(QString raw)
{
    Line l;
    l.raw = std::move(raw);
    return l;
}

// Sorts a line by its first non-blank character. What is neither a header nor a key stays Other:
// lookups skip it, toText still writes it.
IniDocument::Line IniDocument::parseLine(const QString &raw, bool inSection)
{
    Line l = rawLine(raw);
    const QStringView t = QStringView(raw).trimmed();
    if (t.isEmpty() || t.front() == u';')
        return l;
    if (t.front() == u'[') {
        // The last ']' ends the name and what follows it is ignored. A header without ']' takes
        // the rest of the line, so "[Main" opens Main.
        const qsizetype close = t.lastIndexOf(u']');
        l.kind = Kind::Section;
        l.name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed().toString();
        l.folded = foldName(l.name);
        return l;
    }
    if (!inSection)
        return l;
    // The first '=' splits, so "a=b=c" is key a with value "b=c".
    const qsizetype eq = t.indexOf(u'=');
    l.kind = Kind::Key;
    l.name = (eq < 0 ? t : t.left(eq)).trimmed().toString();
    l.value = eq < 0 ? QString() : t.mid(eq + 1).trimmed().toString();
    l.folded = foldName(l.name);
    // A line such as "=5" has no name to look up and goes back to Other.
    if (l.name.isEmpty())
        l.kind = Kind::Other;
    return l;
}

// Runs from top to bottom because a line's meaning depends on whether a header came before it.
// Each line is rebuilt from raw, so a change made directly to a derived field is lost.
void IniDocument::reindex()
{
    bool inSection = false;
    for (Line &l : lines_) {
        l = parseLine(l.raw, inSection);
        if (l.kind == Kind::Section)
            inSection = true;
    }
}

QString IniDocument::toText() const
{
    QString out;
    qsizetype size = 0;
    for (const Line &l : lines_)
        size += l.raw.size() + 2;
    out.reserve(size);
    for (const Line &l : lines_) {
        out += l.raw;
        out += QLatin1String("\r\n");
    }
    return out;
}

int IniDocument::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

std::optional<std::pair<int, int>> IniDocument::sectionRange(const QString &folded) const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && lines_[i].folded == folded)
            return std::pair{i, sectionEnd(i)};
    return std::nullopt;
}

// A key without a value gives an empty text, not nothing, which lets callers apply a default to
// absent keys alone.
std::optional<QString> IniDocument::value(QStringView section, QStringView key) const
{
    const auto range = sectionRange(foldName(section));
    if (!range)
        return std::nullopt;
    const QString k = foldName(key);
    for (int i = range->first + 1; i < range->second; ++i)
        if (lines_[i].kind == Kind::Key && lines_[i].folded == k)
            return StripEnclosingQuotes(lines_[i].value);
    return std::nullopt;
}

bool IniDocument::hasSection(QStringView section) const { return sectionRange(foldName(section)).has_value(); }

QStringList IniDocument::sections() const
{
    QStringList out;
    QSet<QString> seen;
    for (const Line &l : lines_)
        if (l.kind == Kind::Section && !seen.contains(l.folded)) {
            seen.insert(l.folded);
            out.append(l.name);
        }
    return out;
}

QList<std::pair<QString, QString>> IniDocument::entries(QStringView section) const
{
    QList<std::pair<QString, QString>> out;
    const auto range = sectionRange(foldName(section));
    if (!range)
        return out;
    QSet<QString> seen;
    for (int i = range->first + 1; i < range->second; ++i) {
        const Line &l = lines_[i];
        if (l.kind == Kind::Key && !seen.contains(l.folded)) {
            seen.insert(l.folded);
            out.append({l.name, StripEnclosingQuotes(l.value)});
        }
    }
    return out;
}

QStringList IniDocument::keys(QStringView section) const
{
    QStringList out;
    for (const auto &e : entries(section))
        out.append(e.first);
    return out;
}

QString IniDocument::checkWrite(QStringView section, QStringView key, QStringView value)
{
    // Breaks are sought in the untrimmed texts, because trimming would hide one at either end.
    auto hasBreak = [](QStringView s) { return s.contains(u'\r') || s.contains(u'\n'); };
    const QStringView s = section.trimmed();
    const QStringView k = key.trimmed();
    if (s.isEmpty())
        return QStringLiteral("the section name is empty");
    if (hasBreak(section) || s.contains(u']'))
        return QStringLiteral("the section name \"%1\" contains a line break or ']'").arg(section);
    if (k.isEmpty())
        return QStringLiteral("the key name is empty");
    if (hasBreak(key) || k.contains(u'=') || k.front() == u'[' || k.front() == u';')
        return QStringLiteral("the key name \"%1\" contains a line break or '=', or starts with '[' or ';'").arg(key);
    if (hasBreak(value))
        return QStringLiteral("the value of \"%1\" contains a line break").arg(key);
    return {};
}

bool IniDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    const QString fs = foldName(section);
    const QString fk = foldName(key);
    auto range = sectionRange(fs);
    if (!range) {
        // A blank line sets the new section apart, unless the text is empty or already ends in
        // one.
        if (!lines_.isEmpty() && !QStringView(lines_.back().raw).trimmed().isEmpty())
            lines_.append(rawLine(QString()));
        lines_.append(rawLine(QLatin1Char('[') + section.trimmed().toString() + QLatin1Char(']')));
        lines_.append(rawLine(keyLine(key, value)));
        reindex();
        return true;
    }
    for (int i = range->first + 1; i < range->second; ++i) {
        Line &l = lines_[i];
        if (l.kind == Kind::Key && l.folded == fk) {
            // The normalised line is compared, not just the value: "Key = 1" set to 1 becomes
            // "Key=1" and counts as a change.
            const QString raw = keyLine(l.name, value);
            if (raw == l.raw)
                return false;
            l.raw = raw;
            reindex();
            return true;
        }
    }
    // Steps back over trailing blank lines. With "[A]", "x=1", "", "[B]" the range ends at 3, at
    // drops to 2, and the new key lands right below x=1 with the blank line still before [B].
    int at = range->second;
    while (at > range->first + 1 && QStringView(lines_[at - 1].raw).trimmed().isEmpty())
        --at;
    lines_.insert(at, rawLine(keyLine(key, value)));
    reindex();
    return true;
}

bool IniDocument::removeKey(QStringView section, QStringView key)
{
    const auto range = sectionRange(foldName(section));
    if (!range)
        return false;
    const QString fk = foldName(key);
    bool changed = false;
    // Runs backwards so that a removal does not shift the lines still to be checked.
    for (int i = range->second - 1; i > range->first; --i)
        if (lines_[i].kind == Kind::Key && lines_[i].folded == fk) {
            lines_.removeAt(i);
            changed = true;
        }
    if (changed)
        reindex();
    return changed;
}

bool IniDocument::removeSection(QStringView section)
{
    const QString fs = foldName(section);
    bool changed = false;
    // Takes the header with everything up to the next one, comments included, and searches again
    // until no section of the name is left. Derived fields move with their lines, so one reindex
    // afterwards is enough.
    while (auto range = sectionRange(fs)) {
        lines_.remove(range->first, range->second - range->first);
        changed = true;
    }
    if (changed)
        reindex();
    return changed;
}

} // namespace platform
