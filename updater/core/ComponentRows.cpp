/*
 * Builds the rows that set installed versions against those on the web. SetRowState turns each
 * comparison into a text and an image; AnyUpdateAvailable and ApplicationImage condense an
 * application's rows into one image, and TrayHint condenses those images into one text. The state
 * text doubles as data, since AnyUpdateAvailable searches for StateOlder(). The version reader is
 * passed in, so the rows do not depend on how a version is obtained.
 */
#include "updater/core/ComponentRows.h"

#include "shared/util/VersionInfoValue.h"
#include "updater/core/UpdaterPaths.h"
#include "updater/core/Versions.h"

QString StateOlder() { return QStringLiteral("Starší"); }
QString StateOk() { return QStringLiteral("OK"); }
QString StateNewer() { return QStringLiteral("Novější"); }
QString StateUnknown() { return QStringLiteral("Neznámé"); }
QString StateDownloading() { return QStringLiteral("Stahování"); }
QString StateDownloaded() { return QStringLiteral("Staženo"); }
QString StateUnpacking() { return QStringLiteral("Dekomprimace"); }
QString StateUpdated() { return QStringLiteral("Aktualizováno"); }
QString NotFoundVersion() { return QStringLiteral("Nenalezena"); }

TInstalledVersionReader DefaultVersionReader()
{
    return [](const QString &file, const QString &lang) {
        return VersionInfoValue(file, lang, QStringLiteral("FileVersion"));
    };
}

QString InstalledComponentVersion(const QString &file, const TInstalledVersionReader &reader)
{
    // The second language block is tried when the first gives nothing or only blanks.
    QString v = reader(file, QStringLiteral("040504E2")).trimmed();
    if (v.isEmpty())
        v = reader(file, QStringLiteral("000004b0")).trimmed();
    return v.isEmpty() ? NotFoundVersion() : v;
}

void SetRowState(TComponentRow &row)
{
    // The installed field may hold the text of NotFoundVersion() instead of a number. It is
    // compared as it stands, so CompareVersions decides which state a component that was not found
    // gets.
    switch (CompareVersions(row.installed, row.web)) {
    case InstalledOlder:
        row.state = StateOlder();
        row.image = ImageUpdate;
        break;
    case VersionsEqual:
        row.state = StateOk();
        row.image = ImageCurrent;
        break;
    case InstalledNewer:
        row.state = StateNewer();
        row.image = ImageNewer;
        break;
    }
}

QList<TComponentRow> BuildComponentRows(const DefinitionFile &def, const QString &appFolder,
                                        const TInstalledVersionReader &reader)
{
    QList<TComponentRow> rows;
    for (const TComponentDef &c : def.Components()) {
        TComponentRow row;
        row.number = c.number;
        row.caption = c.name;
        row.installed = InstalledComponentVersion(ResolveStoredPath(appFolder, c.verInfo), reader);
        row.web = c.currVer;
        SetRowState(row);
        row.downloadAddress = def.DownloadAddress(c);
        row.destination = ResolveStoredFolder(appFolder, c.dest);
        // The digest is empty when the definition file has none or a malformed one; it is passed
        // on unchanged, so code using the row must expect that.
        row.sha256 = c.sha256;
        rows.append(row);
    }
    return rows;
}

TComponentRow BuildQvtRow(const VersionFile &file, const QString &qvtProgramFile, const QString &downloadFolder,
                          const TInstalledVersionReader &reader)
{
    TComponentRow row;
    row.caption = QString::fromUtf8(kQvtTitle);
    // Only one language block is consulted here, unlike in InstalledComponentVersion.
    row.installed = reader(qvtProgramFile, QStringLiteral("040504E2")).trimmed();
    if (row.installed.isEmpty())
        row.installed = NotFoundVersion();
    // The early return leaves download address, destination and digest empty, so an unusable
    // version file yields a row with nothing to fetch.
    if (!file.usable()) {
        row.web = QStringLiteral("???");
        row.state = StateUnknown();
        row.image = ImageUnknown;
        return row;
    }
    row.web = file.webVersion();
    SetRowState(row);
    row.downloadAddress = file.installerAddress();
    row.destination = WithTrailingSlash(downloadFolder);
    row.sha256 = file.installerSha256();
    return row;
}

bool AnyUpdateAvailable(const QList<TComponentRow> &rows)
{
    for (const TComponentRow &r : rows) {
        // The test goes by the state text, so a row whose state has moved on, to StateUpdated()
        // for instance, no longer counts as an available update.
        if (r.state == StateOlder())
            return true;
    }
    return false;
}

int ApplicationImage(const QList<TComponentRow> &rows, bool usable)
{
    // Unusable data outranks whatever the rows say. With usable data, rows that are merely newer
    // than the web still give ImageCurrent.
    if (!usable)
        return ImageUnknown;
    return AnyUpdateAvailable(rows) ? ImageUpdate : ImageCurrent;
}

QString TrayHintInitial() { return QString::fromUtf8(kQvtTitle); }

QString TrayHint(const QList<int> &applicationImages)
{
    // A single ImageUpdate is enough: the images 0, 1, 0 give the text that reports an outdated
    // application.
    const bool anyUpdate = applicationImages.contains(int(ImageUpdate));
    return anyUpdate ? QStringLiteral("Felmora\r\nNejméně jedna aplikace firmy Kavor není aktuální!")
                     : QStringLiteral("Felmora\r\nVeškeré aplikace firmy Kavor jsou aktuální.");
}
