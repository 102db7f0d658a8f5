/*
 * Orders version texts and checks the addresses and names used for downloads. CompareVersions
 * splits both texts, turns each pair of pieces into a Part and stops at the first pair that
 * differs. The address helpers work on the text alone and touch neither disk nor network.
 */
#include "updater/core/Versions.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

struct Part {
    QString digits; // leading digits without leading zeros; empty for zero
    bool hasDigits = false;
    bool hasSuffix = false;
};

// "007b" gives digits "7" with both flags set. "0" gives empty digits with hasDigits set, which
// keeps zero apart from a piece that has no digits.
Part parsePart(const QString &text)
{
    Part p;
    int i = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    p.hasDigits = i > 0;
    p.hasSuffix = i < text.size();
    int first = 0;
    while (first < i && text[first] == QLatin1Char('0'))
        ++first;
    p.digits = text.mid(first, i - first);
    return p;
}

// -1, 0, 1 as a < b, a == b, a > b.
int compareParts(const Part &a, const Part &b)
{
    if (a.hasDigits != b.hasDigits)
        return a.hasDigits ? 1 : -1; // no digits: below every number
    // Without leading zeros the longer number is the larger, so "10" beats "9" with no conversion
    // that could overflow.
    if (a.digits.size() != b.digits.size())
        return a.digits.size() < b.digits.size() ? -1 : 1;
    // At equal length, text order is number order.
    const int c = QString::compare(a.digits, b.digits);
    if (c != 0)
        return c < 0 ? -1 : 1;
    if (a.hasSuffix != b.hasSuffix)
        return a.hasSuffix ? -1 : 1;
    return 0;
}

QStringList splitVersion(const QString &text)
{
    // A run of separators counts as one, so "2. 1,,0" gives 2, 1 and 0.
    static const QRegularExpression separators(QStringLiteral("[.,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

TVersionOrder CompareVersions(const QString &installed, const QString &web)
{
    const QString trimmed = installed.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QStringLiteral("Nenalezena"), Qt::CaseInsensitive) == 0)
        return InstalledOlder;
    const QStringList a = splitVersion(trimmed);
    const QStringList b = splitVersion(web);
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int c = compareParts(parsePart(a[i]), parsePart(b[i]));
        if (c < 0)
            return InstalledOlder;
        if (c > 0)
            return InstalledNewer;
    }
    return a.size() == b.size() ? VersionsEqual : InstalledOlder;
}

QString ExtractUrlFileName(const QString &address)
{
    // A query stays in the result: "a/b.zip?x=1" gives "b.zip?x=1".
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : address.mid(slash + 1);
}

bool IsSafeLocalFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool IsWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
