#pragma once
// File and path helpers of the projects.
//
// Paths stored in project and group files are relative, with "\" between
// their components, and are resolved against the folder of the file that
// holds them (never the working directory). Each component that is missing
// exactly is matched without case (UpperCaseCz), so that projects made on
// Windows ("VONTA3\", "Jadro\jadro.s19") open here. Linux paths returned
// have "/" and no trailing "/" unless said otherwise.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <stdexcept>

// Failures the project classes raise (write errors, unsupported files).
class EProjectError : public std::runtime_error {
public:
    explicit EProjectError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

namespace prjfiles {

// True for "C:\...", "C:" and "\\server\..." forms, which cannot resolve here.
bool IsWindowsAbsolutePath(QStringView stored);
// The Linux path of a stored path seen from base: relative parts joined to
// base, "." and ".." applied, existing components found without case,
// missing ones kept as stored. Empty for a Windows drive or UNC path and for
// an empty stored path.
QString ResolveStoredPath(const QString &baseFolder, QStringView stored);
// The stored relative form ("A\x.PR3", "..\B\y.PR3") of a Linux path seen
// from the folder base.
QString ExtractRelativePath(const QString &baseFolder, const QString &target);
// An absolute, cleaned Linux path (the "full UNC form" of a file name).
QString FullPath(const QString &path);

// The folders of a folder: no names beginning with ".", no symbolic links,
// sorted by UpperCaseCz name. Files likewise (regular files and links to
// them, no folders).
QStringList SubFolders(const QString &folder);
QStringList FilesIn(const QString &folder);

// Copies source over target (overwriting) through a temporary file in the
// target's folder and a rename, so that the target is either the old or the
// new file, with the source's modification time. Copying a file onto itself
// does nothing and succeeds.
bool CopyFileAtomic(const QString &source, const QString &target, QString *error = nullptr);

// Test seam: called with the target after the temporary file is complete and
// before the rename; returning false makes the copy fail there. Returns the
// previous hook.
using CopyFaultHook = std::function<bool(const QString &target)>;
CopyFaultHook SetCopyFaultHook(CopyFaultHook hook);

// Texts of dates, fixed to the Czech formats whatever the locale:
// "dd.mm.yy - hh:nn:ss" (the version and archive display form),
// "dd.mm.yyyy hh:nn:ss" (short date and long time; the time left out at
// midnight, as the runtime's default form).
QString VersionDateText(const QDateTime &value);
QString DefaultDateTimeText(const QDateTime &value);
// Reads "dd.mm.yy hh:nn:ss" (two- or four-digit year; seconds optional) and
// the same with " - " between date and time, never by the locale. Two-digit
// years fall within 50 years of today.
std::optional<QDateTime> ParseVersionDateText(QStringView text);

} // namespace prjfiles
