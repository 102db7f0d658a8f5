/*
 * Upper-cases Czech text through the platform layer and builds searching, replacing and
 * stored-form paths on it. FindFrom and ReplaceFrom take positions from 1 and subtract 1 for Qt,
 * whose indexes start at 0. Without regard to case they compare upper-cased copies but apply the
 * positions found to the original text, which needs upper-casing to keep the length.
 */
#include "shared/util/CzechText.h"

#include "platform/text/UpperCaseCz.h"

QByteArray UpperCaseCz(const QByteArray &cp1250) { return platform::UpperCaseCzBytes(cp1250); }

QString UpperCaseCz(const QString &text) { return platform::UpperCaseCzText(text); }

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
    // The end is inclusive: "bc" in "abcd" lies at index 1 and gives 2 and 3. Without a match
    // neither output is set.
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
        // Going on behind the match in haystack, not in out, keeps inserted text from being
        // searched: "a" to "aa" turns "aba" into "aabaa" and ends.
        from = at + needle.size();
    }
    out += QStringView(text).mid(from);
    return out;
}
