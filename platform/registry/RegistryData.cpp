/*
 * Holds one registry root in memory and converts it to and from its text form. Keys are a flat
 * list of full paths, each with its own values; there is no tree, and a parent exists as soon as
 * some stored path begins with it. Lookups normalize and fold the path, then scan the list, while
 * stored spellings stay untouched. List order is creation order and also file order. parse builds
 * the list through createKey and serialize writes what parse accepts, so the two must be changed
 * together.
 */
#include "platform/registry/RegistryData.h"

#include "platform/text/UpperCaseCz.h"

#include <QStringDecoder>

namespace platform {

namespace {

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// Escaping keeps each value on one line, which parse relies on when it splits the text at line
// breaks. Character 0x1B becomes \x1b; two digits are enough, as the highest control character
// here is 0x7F.
QString quote(QStringView s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (isControl(c))
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[*pos] == '"'; moves *pos behind it.
std::optional<QString> unquote(QStringView s, qsizetype *pos)
{
    // Works on a local index, so *pos moves only on success. A missing quote at either end or an
    // unknown escape gives nullopt.
    qsizetype i = *pos;
    if (i >= s.size() || s[i] != u'"')
        return std::nullopt;
    ++i;
    QString out;
    while (i < s.size()) {
        const QChar c = s[i++];
        if (c == u'"') {
            *pos = i;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i >= s.size())
            return std::nullopt;
        const QChar e = s[i++];
        switch (e.unicode()) {
        case u'\\': out += u'\\'; break;
        case u'"': out += u'"'; break;
        case u'r': out += u'\r'; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'x': {
            // Two digits must follow; this also keeps s[i + 1] inside the text.
            if (i + 1 >= s.size())
                return std::nullopt;
            const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // For \x1b the digits are 1 and 11, so the result is 1 * 16 + 11 = 27.
            out += QChar(char16_t(hi * 16 + lo));
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

// "\A\\B\" becomes "A\B", and "\" alone becomes the empty path, which stands for the root. Spaces
// are kept.
QString RegistryData::normalizePath(QStringView path)
{
    QStringList parts;
    for (QStringView part : path.split(u'\\', Qt::SkipEmptyParts))
        parts.append(part.toString());
    return parts.join(u'\\');
}

QString RegistryData::fold(QStringView nameOrPath) { return UpperCaseCzText(nameOrPath); }

// Returns the reason for refusal, empty when the name is acceptable. A backslash passes, so whole
// paths can be checked as well.
QString RegistryData::checkName(QStringView name)
{
    for (QChar c : name)
        if (isControl(c))
            return QStringLiteral("the name \"%1\" contains a control character").arg(name);
    return {};
}

const RegistryValue *RegistryKeyData::value(QStringView name) const
{
    const QString f = RegistryData::fold(name);
    for (const RegistryValue &v : values)
        if (RegistryData::fold(v.name) == f)
            return &v;
    return nullptr;
}

// Returns whether anything changed, so storing an equal value reports false. With "Port" = 1
// stored, setting "PORT" to 2 leaves one value, "Port" = 2.
bool RegistryKeyData::setValue(const RegistryValue &value)
{
    const QString f = RegistryData::fold(value.name);
    for (RegistryValue &v : values) {
        if (RegistryData::fold(v.name) == f) {
            RegistryValue n = value;
            n.name = v.name; // the first spelling stays
            if (n == v)
                return false;
            v = n;
            return true;
        }
    }
    values.append(value);
    return true;
}

bool RegistryKeyData::removeValue(QStringView name)
{
    const QString f = RegistryData::fold(name);
    return values.removeIf([&](const RegistryValue &v) { return RegistryData::fold(v.name) == f; }) > 0;
}

// Expects a path already normalized and folded; anything else would simply not be found.
int RegistryData::indexOf(const QString &folded) const
{
    for (int i = 0; i < keys_.size(); ++i)
        if (fold(keys_[i].path) == folded)
            return i;
    return -1;
}

// Null does not prove that the key is absent, since an implied parent has no entry; keyExists
// answers that question. The pointer is good until the list changes.
const RegistryKeyData *RegistryData::findKey(QStringView path) const
{
    const int i = indexOf(fold(normalizePath(path)));
    return i < 0 ? nullptr : &keys_[i];
}

// Adds a single entry even for a deep path; the parents need none. The reference may dangle once
// another key is added or removed. Callers keep the empty path out, as it would be written as
// "[]", which parse rejects.
RegistryKeyData &RegistryData::createKey(QStringView path)
{
    const QString norm = normalizePath(path);
    const int i = indexOf(fold(norm));
    if (i >= 0)
        return keys_[i];
    keys_.append(RegistryKeyData{norm, {}});
    return keys_.back();
}

bool RegistryData::keyExists(QStringView path) const
{
    const QString f = fold(normalizePath(path));
    if (f.isEmpty())
        return true; // the root
    // The added backslash keeps "A\BC" from counting as a child of "A\B".
    const QString prefix = f + u'\\';
    for (const RegistryKeyData &k : keys_) {
        const QString kf = fold(k.path);
        if (kf == f || kf.startsWith(prefix))
            return true;
    }
    return false;
}

QStringList RegistryData::childNames(QStringView path) const
{
    const QString f = fold(normalizePath(path));
    // Position where the child's name begins: 0 at the root, else behind the parent and its
    // backslash. For "A" that is 2.
    const qsizetype skip = f.isEmpty() ? 0 : f.size() + 1;
    QStringList out, seen;
    for (const RegistryKeyData &k : keys_) {
        const QString kf = fold(k.path);
        // The length test drops the key itself and guarantees that kf[f.size()] exists.
        if (kf.size() <= skip || (skip > 0 && !(kf.startsWith(f) && kf[f.size()] == u'\\')))
            continue;
        const qsizetype end = kf.indexOf(u'\\', skip);
        const qsizetype len = (end < 0 ? kf.size() : end) - skip;
        // For "A", the stored key "A\B\C" gives "B" and a later "A\b" is the same child, so the
        // first spelling is reported once. Positions found in the folded path are used on the
        // stored one, so fold must not change the length of a text.
        const QString foldedChild = kf.mid(skip, len);
        if (!seen.contains(foldedChild)) {
            seen.append(foldedChild);
            out.append(k.path.mid(skip, len));
        }
    }
    return out;
}

bool RegistryData::removeKey(QStringView path)
{
    const QString f = fold(normalizePath(path));
    // Removing the root empties the list; TRegistry::DeleteKey refuses that before it gets here.
    if (f.isEmpty()) {
        const bool any = !keys_.isEmpty();
        keys_.clear();
        return any;
    }
    const QString prefix = f + u'\\';
    return keys_.removeIf([&](const RegistryKeyData &k) {
               const QString kf = fold(k.path);
               return kf == f || kf.startsWith(prefix);
           }) > 0;
}

std::optional<RegistryData> RegistryData::parse(QByteArrayView bytes, QString *error)
{
    auto fail = [&](int line, const QString &why) -> std::optional<RegistryData> {
        if (error)
            *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(why) : why;
        return std::nullopt;
    };
    // Tested on the raw bytes because NUL is valid UTF-8 and the decoder would let it through.
    if (bytes.contains('\0'))
        return fail(0, QStringLiteral("the file contains NUL bytes"));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(0, QStringLiteral("the file is not UTF-8 text"));
    RegistryData data;
    int current = -1;
    int lineNo = 0;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        ++lineNo;
        // Trimming also removes the "\r" of files with Windows line ends. Blanks inside quoted
        // texts are not affected.
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            // A lone "[" fails here too, being its own last character, so the length below is
            // never negative.
            if (line.back() != u']')
                return fail(lineNo, QStringLiteral("a key header without ']'"));
            const QString path = normalizePath(line.mid(1, line.size() - 2));
            if (path.isEmpty())
                return fail(lineNo, QStringLiteral("an empty key path"));
            data.createKey(path);
            // An index is kept, not a reference, because adding further keys may move the list. A
            // repeated header leads back to the first entry and its values are joined.
            current = data.indexOf(fold(path));
            continue;
        }
        if (current < 0)
            return fail(lineNo, QStringLiteral("a value outside any key"));
        RegistryValue v;
        qsizetype pos = 0;
        if (line.front() == u'@') {
            pos = 1;
        } else {
            auto name = unquote(line, &pos);
            // The default value has one spelling, "@", so a quoted empty name is an error.
            if (!name || name->isEmpty())
                return fail(lineNo, QStringLiteral("a value name that is not a quoted text"));
            v.name = *name;
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != u'=')
            return fail(lineNo, QStringLiteral("'=' expected after the value name"));
        ++pos;
        const QStringView rest = line.mid(pos).trimmed();
        if (rest.startsWith(u"dword:")) {
            bool ok = false;
            const QStringView hex = rest.mid(6);
            const uint n = hex.size() == 8 ? hex.toUInt(&ok, 16) : 0;
            if (!ok)
                return fail(lineNo, QStringLiteral("a dword value that is not 8 hexadecimal digits"));
            v.type = RegistryValue::Type::Integer;
            // The 32 bits are taken as signed: ffffffff is read as 4294967295 and becomes -1.
            v.number = qint32(n);
        } else {
            qsizetype p = 0;
            auto s = unquote(rest, &p);
            // The closing quote must end the line, so text behind it is an error and is not
            // silently dropped.
            if (!s || p != rest.size())
                return fail(lineNo, QStringLiteral("a value that is neither a quoted text nor a dword"));
            v.text = *s;
        }
        RegistryKeyData &key = data.keys_[current];
        // setValue is not used here, as it would let the last duplicate win.
        if (!key.value(v.name))
            key.values.append(v); // the first of duplicate values wins
    }
    return data;
}

QByteArray RegistryData::serialize(const QString &rootName) const
{
    // The title begins with ";", so parse skips it. Other comments of a file are not kept when it
    // is written again.
    QString out = QStringLiteral("; Kavor registry: %1\n").arg(rootName);
    for (const RegistryKeyData &k : keys_) {
        // Written even for a key without values, since its header is all that records it.
        out += QStringLiteral("\n[%1]\n").arg(k.path);
        for (const RegistryValue &v : k.values) {
            out += v.name.isEmpty() ? QStringLiteral("@") : quote(v.name);
            out += u'=';
            // The cast makes -1 come out as ffffffff, and the zero fill turns 5 into 00000005, the
            // 8 digits parse requires.
            if (v.type == RegistryValue::Type::Integer)
                out += QStringLiteral("dword:%1").arg(quint32(v.number), 8, 16, QLatin1Char('0'));
            else
                out += quote(v.text);
            out += u'\n';
        }
    }
    return out.toUtf8();
}

} // namespace platform
