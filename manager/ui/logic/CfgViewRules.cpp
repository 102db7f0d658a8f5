/*
 * Decides whether a configuration's version numbers match those of a kernel's section and, if they
 * do not, which range of kernels would take it. CheckVersionRange walks the sections backwards
 * without sorting them, so the range is only right when the list runs from older to newer kernels.
 * Version texts become whole counts of decimal steps, which lets one hundredth be subtracted
 * without rounding. The checks for the single kinds of configuration pass their own numbers to
 * CheckVersionRange, and the bounds it returns go into the refusal text.
 */
#include "manager/ui/logic/CfgViewRules.h"

#include "platform/ini/IniFile.h"

#include <algorithm>

namespace zambor {

namespace {

// With nine digits on each side, units stay below 10^18 even after scaling to nine decimals, so a
// qint64 cannot overflow.
constexpr int MaxDigits = 9; // on each side of the point

qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The value in units of 10^-decimals.
qint64 scaled(const TVersionNumber &v, int decimals) { return v.units * power10(decimals - v.decimals); }

// The first match wins when a name occurs twice. The pointer refers into the given list and holds
// only while that list lives unchanged.
const TVersionSection *sectionNamed(const QList<TVersionSection> &sections, const QString &name)
{
    // Section names compare as the version list's INI file compares them.
    for (const TVersionSection &s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

// Digits before and after the point go into the same number, and those after it are also counted:
// "2.10" gives units 210 and decimals 2. A point before the first digit or a second point ends the
// parse without a value.
std::optional<TVersionNumber> ParseVersionNumber(const QString &text)
{
    TVersionNumber v;
    int whole = 0;
    bool point = false;
    for (const QChar c : text) {
        if (c == u'.' || c == u',') {
            if (point || whole == 0)
                return std::nullopt;
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            if ((point ? v.decimals : whole) >= MaxDigits)
                return std::nullopt;
            v.units = v.units * 10 + (c.unicode() - u'0');
            ++(point ? v.decimals : whole);
        } else {
            return std::nullopt;
        }
    }
    // Turns away the empty text and a point with nothing after it, as in "3.".
    if (whole == 0 || (point && v.decimals == 0))
        return std::nullopt;
    return v;
}

// Both values are first brought to the larger count of decimals: "2.1" (21 tenths) becomes 210
// hundredths and equals "2.10", although operator== tells the two apart.
int CompareVersionNumbers(const TVersionNumber &a, const TVersionNumber &b)
{
    const int decimals = std::max(a.decimals, b.decimals);
    const qint64 x = scaled(a, decimals), y = scaled(b, decimals);
    return x < y ? -1 : x > y ? 1 : 0;
}

std::optional<QString> VersionBelow(const QString &version)
{
    const auto v = ParseVersionNumber(version);
    if (!v)
        return std::nullopt;
    // Finer versions keep their decimals: "2.305" is 2305 thousandths, one hundredth is then 10 of
    // them, and the result is "2.295".
    const int decimals = std::max(v->decimals, 2);
    const qint64 below = scaled(*v, decimals) - power10(decimals - 2);
    if (below < 0)
        return std::nullopt;
    const qint64 unit = power10(decimals);
    // The padding keeps leading zeros of the fraction: 209 hundredths give "2.09", not "2.9".
    return QString::number(below / unit) + u'.' + QString::number(below % unit).rightJustified(decimals, u'0');
}

QList<TVersionSection> ReadVersionSections(const TIniFile &list, const QString &structKey, const QString &dataKey)
{
    QList<TVersionSection> out;
    for (const QString &name : list.ReadSections())
        out.append({name, list.ReadInteger(name, structKey, 0),
                    dataKey.isEmpty() ? 0 : list.ReadInteger(name, dataKey, 0)});
    return out;
}

TVersionCheck CheckVersionRange(const QList<TVersionSection> &sections, const QString &kernelSection,
                                int fileStruct, int fileData, bool compareData)
{
    // A section the list lacks reads as its keys' defaults.
    const TVersionSection *own = sectionNamed(sections, kernelSection);
    const int ownStruct = own ? own->structVersion : 0;
    const int ownData = own ? own->dataVersion : 0;
    if (ownStruct == fileStruct && (!compareData || ownData == fileData))
        return {true, {}, {}};

    // Example with Starsi = 1, 2.10 = 2, 2.30 = 3 and a file of structure 2: 2.30 does not match
    // and sets upper to "2.29", then 2.10 matches, so the range is 2.10 to 2.29.
    QString upper = NewestKernelText;
    for (qsizetype i = sections.size() - 1; i >= 0; --i) {
        const TVersionSection &s = sections[i];
        // Sections of kernels only: a version number, or the kernels older
        // than all others.
        const auto below = VersionBelow(s.name);
        // A version under 0.01 has nothing below it but is still a kernel, hence the second parse.
        const bool kernel = below || ParseVersionNumber(s.name)
                            || s.name.compare(QStringLiteral("Starsi"), Qt::CaseInsensitive) == 0;
        if (!kernel)
            continue;
        // Compared before upper is moved; otherwise a matching section would get an upper bound
        // below its own name.
        if (s.structVersion == fileStruct)
            return {false, s.name, upper};
        if (below)
            upper = *below;
    }
    return {false, UnknownKernelText, UnknownKernelText};
}

TVersionCheck CheckVonta3CfgVersion(const QList<TVersionSection> &sections, const QString &kernelSection,
                                    int fileStruct, int fileData)
{
    return CheckVersionRange(sections, kernelSection, fileStruct, fileData, true);
}

TVersionCheck CheckGsmCfgVersion(const QList<TVersionSection> &sections, const QString &kernelSection,
                                 int fileStruct)
{
    return CheckVersionRange(sections, kernelSection, fileStruct, 0, false);
}

TVersionCheck CheckQox01CfgVersion(const QList<TVersionSection> &sections, const QString &kernelSection,
                                   const QByteArray &data)
{
    if (data.isEmpty())
        return {false, {}, {}};
    // The cast keeps bytes from 128 up positive; a signed char would turn them negative and they
    // would never equal the list's value.
    return CheckVersionRange(sections, kernelSection, quint8(data[0]), 0, false);
}

// ---- Texts ---------------------------------------------------------------------------

QString CfgIncompatibleText(TCfgPart part, const QString &familyText, const QString &kernelVersion,
                            const TVersionCheck &range)
{
    // Czech needs two case forms: the first serves "Tato" and "nahrávání", the second the
    // accusative after "Tuto".
    const QString what = part == TCfgPart::Cfg ? QStringLiteral("KONFIGURACE") : QStringLiteral("KONFIGURACE GSM");
    const QString whom = part == TCfgPart::Cfg ? QStringLiteral("KONFIGURACI") : QStringLiteral("KONFIGURACI GSM");
    return QStringLiteral("Tato ") + what + QStringLiteral(" není kompatibilní s JÁDREM verze: ") + kernelVersion
           + QStringLiteral(", které je nahrané v ") + familyText + QStringLiteral(" !") + QStringLiteral("\r\n")
           + QStringLiteral("Není možné pokračovat v nahrávání ") + what + QStringLiteral(".") + QStringLiteral("\r\n")
           + QStringLiteral("Tuto ") + whom + QStringLiteral(" lze nahrát do ") + familyText
           + QStringLiteral(" s verzí JÁDRA od: ") + range.lower + QStringLiteral(" do verze: ") + range.upper;
}

QString CfgFileMissingText(const QString &file, const QString &what)
{
    return QStringLiteral("Soubor: ") + file + QStringLiteral(" nebyl nalezen. ") + what;
}

QString CfgVersionUnreadableText(const QString &file, const QString &reason)
{
    return QStringLiteral("Verzi konfigurace ze souboru: \"") + file + QStringLiteral("\" nelze přečíst: ") + reason;
}

QString FamilyUpperText(bool qox01) { return qox01 ? QStringLiteral("QOX01") : QStringLiteral("VONTA03"); }

} // namespace zambor
