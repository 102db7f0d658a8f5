#pragma once
// What the connected device's views show of its information and data: the
// list of backed-up data areas from the kernel-versions file, the question
// before erasing some of them, the restart list in time order, and the
// comparison of a project with the connected device.
#include "manager/core/link/CommTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zambor {

// ---- Backed-up data areas -------------------------------------------------------

struct TBackupAreaRow {
    QString caption;
    int area = 0; // the key's number, its low byte
    bool checked = true;
    bool operator==(const TBackupAreaRow &) const = default;
};

// The rows of a kernel section's keys and values (in the section's order):
// each key that holds "BDT_" names an area by the number after its first
// four characters and a caption by its value's second comma element. Keys
// whose rest is no number and values without a caption give no row. A
// caption among the unchecked ones stays unchecked.
QList<TBackupAreaRow> BuildBackupAreaList(const QList<QPair<QString, QString>> &sectionEntries,
                                          const QStringList &uncheckedCaptions);

// The question before erasing the captions' areas of the named device
// (family text "VONTA03" or "QOX01"); empty when there is nothing to erase.
QString EraseQuestion(const QString &familyText, const QString &deviceName, const QStringList &captions);

// ---- Restart list -----------------------------------------------------------------

struct TRestartInput {
    QString reason;
    QString date;
};
struct TRestartRow {
    QString sortKey; // "yyyyMMddhhmmss", or "Z" without a readable date
    QString reason;
    QString date;
    bool operator==(const TRestartRow &) const = default;
};

// A restart date as a sort key: a Vonta3 writes "dd.mm.yy - hh:nn:ss"
// (20yy), a QOX01 "dd.mm.yyyy hh:nn:ss". None when the text is no valid
// date and time in the family's form.
std::optional<QString> RestartSortKey(TDeviceType family, const QString &date);
// The rows oldest first; undated ones (a Vonta3's empty date, a QOX01's
// empty reason) and unreadable dates last, in their order.
QList<TRestartRow> RestartRows(const std::array<TRestartInput, 4> &records, TDeviceType family);

// ---- Comparison of a project with the connected device ----------------------------

struct TDeviceParts {
    QString name;
    QString kernelVersion;
    QString cfgDate;
    QString gsmDate;
    QString plcDate;
};
struct TDifferenceRow {
    QString caption;
    QString project;
    QString device;
    bool differs = false;
    bool operator==(const TDifferenceRow &) const = default;
};

// "Název", then the parts of the project's archive-list columns that the
// device has ("Jádro", "Konfigurace", "GSM", "PLC"; others are left out),
// the project's side from the list's last row. The GSM row only when the
// project's text is neither empty nor "Není".
QList<TDifferenceRow> CompareProjectDevice(const QString &projectName, const QStringList &captions,
                                           const QStringList &lastRow, const TDeviceParts &device);

} // namespace zambor
