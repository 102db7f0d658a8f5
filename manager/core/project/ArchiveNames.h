#pragma once
// Names of archives: the date and time of an archive cut to whole minutes as
// YYYY_MM_DD-HH_NN (also the name of its folder and its key in the project
// file), shown in the lists as "dd.mm.yy - hh:nn:ss"; the live state of a
// part or a project is "<Aktuální>".
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>
#include <stdexcept>

inline const QString ArchiveCurrentName = QStringLiteral("<Aktuální>");

// A text that is no date where a date is needed.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &text)
        : std::runtime_error(QStringLiteral("\"%1\" není platné datum a čas").arg(text).toStdString())
    {
    }
};

QString DateTimeToArchiveName(const QDateTime &date);
// Raises EConvertError for a text that is no archive name.
QDateTime ArchiveNameToDateTime(QStringView name);
// The same without raising.
std::optional<QDateTime> TryArchiveNameToDateTime(QStringView name);
bool IsArchiveName(QStringView name);

// The display form "dd.mm.yy - hh:nn:ss" of a date (seconds as they are).
QString ArchiveDisplayText(const QDateTime &date);
// The display form of an archive name; "<Aktuální>" stays as it is.
QString ArchiveNameToDisplay(QStringView name);
// Reads a display text (with or without " -"); raises EConvertError.
QDateTime ArchiveDisplayToDateTime(QStringView text);
// The archive name of a display text; "<Aktuální>" stays as it is. Raises
// EConvertError.
QString ArchiveDisplayToName(QStringView text);
