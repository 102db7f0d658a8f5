/*
 * Turns section entries, device records and project texts into rows and a question ready for
 * display, without keeping data between calls. Unusable entries are either skipped or sorted last,
 * so one bad text does not spoil the rest. RestartRows relies on RestartSortKey for its order; the
 * other functions stand alone.
 */
#include "manager/ui/logic/DeviceInformation.h"

#include "platform/commatext/CommaText.h"
#include "platform/text/UpperCaseCz.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace zambor {

QList<TBackupAreaRow> BuildBackupAreaList(const QList<QPair<QString, QString>> &sectionEntries,
                                          const QStringList &uncheckedCaptions)
{
    QList<TBackupAreaRow> rows;
    for (const auto &[key, value] : sectionEntries) {
        if (!key.contains(QLatin1String("BDT_")))
            continue;
        bool ok = false;
        // The low byte is taken only after the range check, so "BDT_258" gives area 2, while
        // "BDT_-1" gives no row.
        const int number = key.mid(4).trimmed().toInt(&ok);
        if (!ok || number < 0)
            continue;
        const QStringList items = platform::SplitCommaText(value);
        if (items.size() < 2)
            continue;
        TBackupAreaRow row;
        row.caption = items[1];
        row.area = number & 0xFF;
        // The match is by exact caption, so two areas with the same caption are unchecked
        // together.
        row.checked = !uncheckedCaptions.contains(row.caption);
        rows.append(row);
    }
    return rows;
}

QString EraseQuestion(const QString &familyText, const QString &deviceName, const QStringList &captions)
{
    if (captions.isEmpty())
        return {};
    QString list;
    for (const QString &c : captions)
        list += c + QStringLiteral("\r\n");
    return QStringLiteral("Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v ") + familyText + QStringLiteral(" - ")
           + deviceName + QStringLiteral(" ?") + QStringLiteral("\r\n\r\n") + list;
}

std::optional<QString> RestartSortKey(TDeviceType family, const QString &date)
{
    static const QRegularExpression vonta(QStringLiteral(R"(^(\d{2})\.(\d{2})\.(\d{2}) - (\d{2}):(\d{2}):(\d{2})$)"));
    static const QRegularExpression qox(QStringLiteral(R"(^(\d{2})\.(\d{2})\.(\d{4}) (\d{2}):(\d{2}):(\d{2})$)"));
    // Trimming comes first because both patterns are anchored at their ends; a text in the other
    // family's form does not match.
    const QRegularExpressionMatch m = (family == TDeviceType::QOX01 ? qox : vonta).match(date.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    auto n = [&](int i) { return m.captured(i).toInt(); };
    const int year = family == TDeviceType::QOX01 ? n(3) : 2000 + n(3);
    const QDate d(year, n(2), n(1));
    const QTime t(n(4), n(5), n(6));
    // The patterns check digits only, so a text such as "31.02.21 - 10:00:00" passes them and is
    // refused here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    // Fixed width with the year first makes text order equal time order: "05.03.21 - 14:07:09"
    // becomes "20210305140709".
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", year, n(2), n(1), n(4), n(5), n(6));
}

QList<TRestartRow> RestartRows(const std::array<TRestartInput, 4> &records, TDeviceType family)
{
    QList<TRestartRow> rows;
    for (const TRestartInput &r : records) {
        const bool dated = family == TDeviceType::QOX01 ? !r.reason.isEmpty() : !r.date.isEmpty();
        std::optional<QString> key;
        if (dated)
            key = RestartSortKey(family, r.date);
        rows.append({key.value_or(QStringLiteral("Z")), r.reason, r.date});
    }
    // "Z" sorts after the digits that start every real key, and the stable sort keeps rows with
    // equal keys in record order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TRestartRow &a, const TRestartRow &b) { return a.sortKey < b.sortKey; });
    return rows;
}

QList<TDifferenceRow> CompareProjectDevice(const QString &projectName, const QStringList &captions,
                                           const QStringList &lastRow, const TDeviceParts &device)
{
    QList<TDifferenceRow> rows;
    auto add = [&](const QString &caption, const QString &project, const QString &dev) {
        rows.append({caption, project, dev, project != dev});
    };
    add(QStringLiteral("Název"), projectName, device.name);
    const struct {
        const char *caption;
        const QString *device;
    } parts[] = {
        {"Jádro", &device.kernelVersion},
        {"Konfigurace", &device.cfgDate},
        {"GSM", &device.gsmDate},
        {"PLC", &device.plcDate},
    };
    for (const auto &part : parts) {
        const QString caption = QString::fromUtf8(part.caption);
        // The column position in captions also selects the cell of lastRow, so both lists must
        // have the same column order. A caption not found gives -1, and a short last row ends
        // before the column; both leave the part out.
        const int column = int(captions.indexOf(caption));
        if (column < 0 || column >= lastRow.size())
            continue;
        const QString project = lastRow[column];
        if (caption == QLatin1String("GSM")
            && (project.isEmpty() || platform::UpperCaseCzText(project) == platform::UpperCaseCzText(u"Není")))
            continue;
        add(caption, project, *part.device);
    }
    return rows;
}

} // namespace zambor
