#include "shared/util/CzechText.h"

namespace {

// Lower -> upper in code page 1250, after "a".."z".
constexpr unsigned char kCp1250Pairs[15][2] = {
    {154, 138}, {157, 141}, {158, 142}, {225, 193}, {232, 200}, {233, 201}, {236, 204}, {237, 205},
    {239, 207}, {242, 210}, {243, 211}, {248, 216}, {249, 217}, {250, 218}, {253, 221},
};

// The same pairs as Unicode code points.
constexpr char16_t kUnicodePairs[15][2] = {
    {u'š', u'Š'}, {u'ť', u'Ť'}, {u'ž', u'Ž'}, {u'á', u'Á'}, {u'č', u'Č'}, {u'é', u'É'}, {u'ě', u'Ě'}, {u'í', u'Í'},
    {u'ď', u'Ď'}, {u'ň', u'Ň'}, {u'ó', u'Ó'}, {u'ř', u'Ř'}, {u'ů', u'Ů'}, {u'ú', u'Ú'}, {u'ý', u'Ý'},
};

unsigned char upperByte(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    for (const auto &p : kCp1250Pairs)
        if (p[0] == c)
            return p[1];
    return c;
}

char16_t upperChar(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return c - u'a' + u'A';
    if (c < 0x80)
        return c;
    for (const auto &p : kUnicodePairs)
        if (p[0] == c)
            return p[1];
    return c;
}

} // namespace

QByteArray UpperCaseCz(const QByteArray &cp1250)
{
    QByteArray out = cp1250;
    for (char &c : out)
        c = char(upperByte(static_cast<unsigned char>(c)));
    return out;
}

QString UpperCaseCz(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = QChar(upperChar(c.unicode()));
    return out;
}

QString AddTrailingBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('\\');
}

bool FindFrom(int start, const QString &text, const QString &part, bool caseSensitive, int &foundStart,
              int &foundEnd)
{
    if (start < 1)
        start = 1;
    if (part.isEmpty() || start > text.size())
        return false;
    const qsizetype at = caseSensitive ? text.indexOf(part, start - 1)
                                       : UpperCaseCz(text).indexOf(UpperCaseCz(part), start - 1);
    if (at < 0)
        return false;
    foundStart = int(at) + 1;
    foundEnd = foundStart + int(part.size()) - 1;
    return true;
}

QString ReplaceFrom(int start, const QString &text, const QString &oldPart, const QString &newPart,
                    bool caseSensitive)
{
    if (start < 1)
        start = 1;
    if (oldPart.isEmpty() || start > text.size())
        return text;
    const QString haystack = caseSensitive ? text : UpperCaseCz(text);
    const QString needle = caseSensitive ? oldPart : UpperCaseCz(oldPart);
    QString out = text.left(start - 1);
    qsizetype from = start - 1;
    for (;;) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += newPart;
        from = at + needle.size();
    }
    out += QStringView(text).mid(from);
    return out;
}
