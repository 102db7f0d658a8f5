// Archives of the parts and the project's archive list.
#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/Project.h"
#include "platform/commatext/CommaText.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Each dated key here holds comma text: one version per part, in the order of ArchiveListParts,
// then the comment as the last item. The key ArchiveCurrentName holds the bare comment instead,
// with no versions.
const QString ListOfArchives = QStringLiteral("ListOfArchives");

// A line break would split the INI line even inside quotes.
QString oneLine(QString text)
{
    // The pair has to go first: "a\r\nb" then becomes "a b", while replacing the single characters
    // first would leave two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Used for the times shown in messages, so that they match the archive name, which has no seconds:
// 11:03:47 is reported as 11:03:00.
QDateTime toMinute(const QDateTime &date) { return QDateTime(date.date(), QTime(date.time().hour(), date.time().minute())); }

// Pads a missing or short entry to two items, so callers may use first() and last() without a
// check. An entry holding just a version gets an empty comment behind it, so setting last() does
// not overwrite the version.
QStringList entryItems(const TIniFile &ini, const QString &section, const QString &key)
{
    QStringList items = platform::SplitCommaText(ini.ReadString(section, key));
    while (items.size() < 2)
        items.append(QString());
    return items;
}

QStandardItem *textItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// One row of an archive list: caption with image and key, then the items.
void appendRow(QStandardItemModel *list, const QString &caption, int image, const QString &key, const QStringList &items)
{
    QList<QStandardItem *> row;
    QStandardItem *first = textItem(caption);
    first->setData(image, ImageIndexRole);
    // The archive name travels with the row, so a selected row can go straight to the ByName
    // methods without its display text being parsed back.
    first->setData(key, ArchiveKeyRole);
    row.append(first);
    for (const QString &item : items)
        row.append(textItem(item));
    // From here the model owns the items.
    list->appendRow(row);
}

// Keeps the file's order and passes over keys that are not archive names. The row for the live
// state is therefore added separately by both fill methods.
QStringList archiveKeys(const TIniFile &ini, const QString &section)
{
    QStringList out;
    for (const QString &key : ini.ReadSection(section))
        if (IsArchiveName(key))
            out.append(key);
    return out;
}

// A part that is not shown counts as "Není", even when it still has a version text from before.
QString currentVersionOf(const TProjectNode *part) { return part->HasTreeNode() ? part->VersionText() : VersionNone; }

} // namespace

// ---- part archives ---------------------------------------------------------------

QString TProjectNode::ArchiveFolder(const QDateTime &date) const
{
    const QString root = GetRootDir();
    // The empty result must reach the caller as it is: the archive name alone would be a relative
    // path, resolved against whatever folder the program runs in.
    if (root.isEmpty())
        return {};
    return root + DateTimeToArchiveName(date) + u'/';
}

QStringList TProjectNode::ArchiveNames() const { return archiveKeys(ini(), ArchiveSection()); }

// Finds the newest archive by comparing names as text. This works because they run from year to
// minute with leading zeros: "2004_05_10-11_03" sorts after "2004_05_09-23_59". The order of
// entries in the file does not matter. The found flag tells an archive with an empty version from
// no archive, since both return an empty text.
QString TProjectNode::NewestArchiveVersion(bool *found) const
{
    QString newest;
    for (const QString &key : ArchiveNames())
        if (key > newest)
            newest = key;
    if (found)
        *found = !newest.isEmpty();
    if (newest.isEmpty())
        return {};
    return entryItems(ini(), ArchiveSection(), newest).first();
}

void TProjectNode::writeArchiveEntry(const QString &archiveName, QStringList items)
{
    // The list was passed by value, so the caller's texts stay as they were.
    for (QString &item : items)
        item = oneLine(item);
    // Comma text can contain quotes of its own, so another pair encloses the whole value.
    // SetArchiveListCommentByName and AddArchiveListRow build their values the same way; keep the
    // three alike, because entryItems reads them all.
    const QString value = u'"' + platform::JoinCommaText(items) + u'"';
    if (!ini().WriteString(ArchiveSection(), archiveName, value))
        throw EProjectError(QStringLiteral("Do souboru projektu \"%1\" nelze zapsat: %2")
                                .arg(project_.FileName(), ini().lastError()));
}

// Works in a fixed order: question, folder, files, entry. The entry comes last so that a failed
// folder or copy returns before a new archive is listed. Each result other than ArchiveDone has
// been logged here, so callers need not report it again.
int TProjectNode::CreateArchive(const QString &sourceFolder, const QString &comment, const QDateTime &date)
{
    const QString name = DateTimeToArchiveName(date);
    const QString target = ArchiveFolder(date);
    const QString when = prjfiles::DefaultDateTimeText(toMinute(date));
    if (target.isEmpty()) {
        // An empty or foreign root path has no archive folder: never archive
        // the project folder or another one instead.
        logError(QStringLiteral("Při vytváření archívu \"%1\" nastala chyba při vytváření adresáře: \"%2\" !")
                     .arg(caption_, rootPath_ + name + u'\\'));
        return ArchiveFolderFailed;
    }
    // Either trace is enough to ask: an entry whose folder is gone, or files without an entry. An
    // empty folder without an entry is simply used.
    const bool exists = ini().ValueExists(ArchiveSection(), name) ||
                        (QFileInfo(target).isDir() && !prjfiles::FilesIn(target).isEmpty());
    if (exists &&
        CzMessageDlg(QStringLiteral("Archív \"%1\" k datu: %2 již existuje.\r\nPřejete si jej nahradit ?").arg(caption_, when),
                     CzConfirmation, CzYesNo) != CzMrYes) {
        logInfo(QStringLiteral("Archivace byla ukončena uživatelem !"));
        return ArchiveDeclined;
    }
    if (!QDir().mkpath(target) || !QFileInfo(target).isDir()) {
        logError(QStringLiteral("Při vytváření archívu \"%1\" nastala chyba při vytváření adresáře: \"%2\" !")
                     .arg(caption_, target));
        return ArchiveFolderFailed;
    }
    // The root folder cannot be empty here, because an empty one would have made the target empty
    // and ended the method above.
    const QString source = sourceFolder.isEmpty() ? GetRootDir() : prjfiles::FullPath(sourceFolder) + u'/';
    for (const QString &file : prjfiles::FilesIn(source)) {
        if (!prjfiles::CopyFileAtomic(source + file, target + file)) {
            logError(QStringLiteral("Při vytváření archívu \"%1\" nastala chyba při kopírování souboru: \"%2\" !")
                         .arg(caption_, source + file));
            return ArchiveFileFailed;
        }
    }
    try {
        // Version first, comment last is the order NewestArchiveVersion and
        // SetArchiveCommentByName depend on. The version is the text the node holds now; it is not
        // read again here.
        writeArchiveEntry(name, {versionText_, comment});
    } catch (const EProjectError &e) {
        logError(e.message());
        return ArchiveFileFailed;
    }
    logInfo(QStringLiteral("Archív \"%1\" byl úspěšně vytvořen k datu: %2").arg(caption_, when));
    return ArchiveDone;
}

// Removes the files before the entry, so after a failed deletion the archive is still listed and
// the call can be repeated. Without deleteFiles just the entry goes and the folder is not touched.
int TProjectNode::DeleteArchive(bool deleteFiles, const QDateTime &date)
{
    const QString name = DateTimeToArchiveName(date);
    if (deleteFiles) {
        const QString folder = ArchiveFolder(date);
        if (folder.isEmpty()) {
            logError(QStringLiteral("Při odstraňování archívu \"%1\" nastala chyba při mazání adresáře: \"%2\" !")
                         .arg(caption_, rootPath_ + name + u'\\'));
            return ArchiveFolderFailed;
        }
        // A folder that no longer exists is no error; the entry is still removed.
        if (QFileInfo(folder).isDir()) {
            for (const QString &file : prjfiles::FilesIn(folder))
                if (!QFile::remove(folder + file)) {
                    logError(QStringLiteral("Při odstraňování archívu \"%1\" nastala chyba při mazání souboru: \"%2\" !")
                                 .arg(caption_, folder + file));
                    return ArchiveFileFailed;
                }
            // rmdir removes only an empty folder, so a subfolder inside the archive ends the call
            // here with ArchiveFolderFailed and the entry kept.
            if (!QDir().rmdir(folder)) {
                logError(QStringLiteral("Při odstraňování archívu \"%1\" nastala chyba při mazání adresáře: \"%2\" !")
                             .arg(caption_, folder));
                return ArchiveFolderFailed;
            }
        }
    }
    if (!ini().DeleteKey(ArchiveSection(), name)) {
        logError(QStringLiteral("Do souboru projektu \"%1\" nelze zapsat: %2").arg(project_.FileName(), ini().lastError()));
        return ArchiveFileFailed;
    }
    logInfo(QStringLiteral("Archív \"%1\" k datu: %2 byl úspěšně odstraněn")
                .arg(caption_, prjfiles::DefaultDateTimeText(toMinute(date))));
    return ArchiveDone;
}

void TProjectNode::SetArchiveComment(const QString &displayText, const QString &comment)
{
    SetArchiveCommentByName(ArchiveDisplayToName(displayText), comment);
}

void TProjectNode::SetArchiveCommentByName(const QString &archiveName, const QString &comment)
{
    const QString display = ArchiveNameToDisplay(archiveName);
    if (archiveName == ArchiveCurrentName) {
        // The live row stores the comment alone, without comma text, because its version comes
        // from the node when the list is filled. FillArchiveList reads it back with a plain
        // ReadString, so both sides must keep this form.
        if (!ini().WriteString(ArchiveSection(), ArchiveCurrentName, oneLine(comment)))
            throw EProjectError(QStringLiteral("Do souboru projektu \"%1\" nelze zapsat: %2")
                                    .arg(project_.FileName(), ini().lastError()));
    } else {
        // Without this check, writing the comment would create an entry for an archive that does
        // not exist.
        if (!ini().ValueExists(ArchiveSection(), archiveName)) {
            logError(QStringLiteral("Archív \"%1\" z data %2 nebyl nalezen, komentář nebyl změněn.").arg(caption_, display));
            return;
        }
        QStringList items = entryItems(ini(), ArchiveSection(), archiveName);
        items.last() = comment;
        writeArchiveEntry(archiveName, items);
    }
    logInfo(QStringLiteral("Komentář pro archív \"%1\" z data %2 byl změněn.").arg(caption_, display));
}

void TProjectNode::SelectArchive(const QString &displayText) { SelectArchiveByName(ArchiveDisplayToName(displayText)); }

void TProjectNode::SelectArchiveByName(const QString &archiveName)
{
    if (archiveName.isEmpty() || archiveName == ArchiveCurrentName) {
        selectedArchive_.clear();
        return;
    }
    ArchiveNameToDateTime(archiveName); // raises for a name that is no date
    // Set only after the name has been converted, so a name that raises leaves the earlier
    // selection in place.
    selectedArchive_ = archiveName;
}

QString TProjectNode::GetArchiveDisplayName() const
{
    return selectedArchive_.isEmpty() ? ArchiveCurrentName : ArchiveNameToDisplay(selectedArchive_);
}

void TProjectNode::FillArchiveList(QStandardItemModel *list)
{
    if (!item_ || !list)
        return;
    // Removes the rows only; the column headers stay, unlike with clear() in FillArchiveListView.
    list->removeRows(0, list->rowCount());
    for (const QString &key : ArchiveNames())
        appendRow(list, ArchiveNameToDisplay(key), ProjectImages::ArchiveRow, key,
                  entryItems(ini(), ArchiveSection(), key));
    // Must remain the last row, since RefreshVersion puts the live version into the last row's
    // first sub-item. It also has to exist before that call.
    appendRow(list, ArchiveCurrentName, ProjectImages::CurrentRow, ArchiveCurrentName,
              {versionText_, ini().ReadString(ArchiveSection(), ArchiveCurrentName)});
    RefreshVersion(list);
}

// ---- the project's archive list ---------------------------------------------------

std::vector<TProjectNode *> TProject::ArchiveListParts() const
{
    // This order is also the storage order of the ListOfArchives entries. Changing it would show
    // versions already stored under the wrong parts. A hidden GSM part keeps its column and is
    // filled with "Není".
    switch (deviceType_) {
    case dtMobr3: return {jadro_.get(), plc_.get()};
    case dtQOX01: return {jadro_.get(), cfg_.get(), bckData_.get()};
    default: return {jadro_.get(), cfg_.get(), gsm_.get(), plc_.get(), bckData_.get()};
    }
}

// Records the newest archived version of each part, not the live one. A shown kernel or
// configuration part without an archive gets one first, with the user's consent; other parts
// without an archive are entered as "Není".
bool TProject::AddArchiveListRow(const QString &comment, const QDateTime &date)
{
    QStringList items;
    // Each pass either completes the row or creates one missing first archive.
    for (int pass = 0; pass <= 2; ++pass) {
        // A pass broken off at the configuration has already added the kernel's version, which
        // would otherwise appear twice.
        items.clear();
        bool restart = false;
        for (TProjectNode *part : ArchiveListParts()) {
            bool found = false;
            const QString newest = part->HasTreeNode() ? part->NewestArchiveVersion(&found) : QString();
            const bool required = part == jadro_.get() || part == cfg_.get();
            if (part->HasTreeNode() && !found && required) {
                const QString &c = part->Caption();
                const QString question =
                    QStringLiteral("Pro část \"%1\" nebyl zatím vytvořen žádný archív !\r\n"
                                   "Pro archivaci kterékoli části projektu musí existovat nejméně jeden archív pro %1\r\n"
                                   "Přejete si vytvořit archív pro \"%1\" a pokračovat ve vytváření původního archívu ?")
                        .arg(c);
                if (CzMessageDlg(question, CzError, CzYesNo) != CzMrYes) {
                    logError(QStringLiteral("Archivace byla ukončena uživatelem !"));
                    return false;
                }
                // The empty source means the part's root folder, and the shared date gives the new
                // archive the same name as the row.
                if (part->CreateArchive(QString(), QString(), date) != TProjectNode::ArchiveDone)
                    return false;
                restart = true;
                break;
            }
            items.append(found ? newest : VersionNone);
        }
        if (!restart)
            break;
    }
    items.append(oneLine(comment));
    const QString value = u'"' + platform::JoinCommaText(items) + u'"';
    // The key is the archive name, so a second row within the same minute goes to the same key.
    if (!ini_->WriteString(ListOfArchives, DateTimeToArchiveName(date), value)) {
        logError(QStringLiteral("Do souboru projektu \"%1\" nelze zapsat: %2").arg(fileName_, ini_->lastError()));
        return false;
    }
    logInfo(QStringLiteral("Seznam archívů byl úspěšně aktualizován k datu: %1")
                .arg(prjfiles::DefaultDateTimeText(toMinute(date))));
    return true;
}

void TProject::FillArchiveListView(QStandardItemModel *list)
{
    if (!list)
        return;
    // Headers are dropped too, because the number of columns depends on the device type: four for
    // dtMobr3 (date, two parts, comment), seven for the five-part default.
    list->clear();
    struct Column {
        QString caption;
        int width;
        int image;
    };
    std::vector<Column> columns{{QStringLiteral("Datum"), 133, ProjectImages::DateColumn}};
    // The node kind doubles as the image index of the column.
    for (TProjectNode *part : ArchiveListParts())
        columns.push_back({part->Caption(), part->Kind() == nkBckData ? 121 : 118, int(part->Kind())});
    columns.push_back({QStringLiteral("Poznámka"), 118, ProjectImages::CommentColumn});
    list->setColumnCount(int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i) {
        auto *header = new QStandardItem(columns[i].caption);
        header->setData(columns[i].width, ColumnWidthRole);
        header->setData(columns[i].image, ImageIndexRole);
        // True for the last column alone, the comment.
        header->setData(i + 1 == int(columns.size()), AutoWidthRole);
        list->setHorizontalHeaderItem(i, header);
    }
    for (const QString &key : archiveKeys(*ini_, ListOfArchives))
        appendRow(list, ArchiveNameToDisplay(key), ProjectImages::ArchiveRow, key, entryItems(*ini_, ListOfArchives, key));
    // Built in the same part order as the columns, with the live comment last, so each text lands
    // under its own header.
    QStringList current;
    for (TProjectNode *part : ArchiveListParts())
        current.append(currentVersionOf(part));
    current.append(ini_->ReadString(ListOfArchives, ArchiveCurrentName));
    appendRow(list, ArchiveCurrentName, ProjectImages::CurrentRow, ArchiveCurrentName, current);
}

// Expects a list filled by FillArchiveListView for the present device type: the live row last and
// the parts from column 1. For dtMobr3 it updates columns 1 and 2 and leaves the comment in column
// 3 alone. After a change of type the list has to be filled again first.
void TProject::RefreshArchiveListCurrent(QStandardItemModel *list)
{
    if (!list || list->rowCount() == 0)
        return;
    const int last = list->rowCount() - 1;
    int column = 1;
    for (TProjectNode *part : ArchiveListParts()) {
        const QString text = currentVersionOf(part);
        QStandardItem *cell = list->item(last, column);
        if (!cell)
            list->setItem(last, column, textItem(text));
        else if (cell->text() != text)
            cell->setText(text);
        ++column;
    }
}

void TProject::SetArchiveListComment(const QString &displayText, const QString &comment)
{
    SetArchiveListCommentByName(ArchiveDisplayToName(displayText), comment);
}

void TProject::SetArchiveListCommentByName(const QString &archiveName, const QString &comment)
{
    const QString display = ArchiveNameToDisplay(archiveName);
    bool ok;
    if (archiveName == ArchiveCurrentName) {
        ok = ini_->WriteString(ListOfArchives, ArchiveCurrentName, oneLine(comment));
    } else {
        if (!ini_->ValueExists(ListOfArchives, archiveName)) {
            logError(QStringLiteral("Archív projektu z data %1 nebyl nalezen, komentář nebyl změněn.").arg(display));
            return;
        }
        QStringList items = entryItems(*ini_, ListOfArchives, archiveName);
        // The comment is the last item however many versions precede it, so this works for rows of
        // every device type.
        items.last() = oneLine(comment);
        for (QString &item : items)
            item = oneLine(item);
        ok = ini_->WriteString(ListOfArchives, archiveName, u'"' + platform::JoinCommaText(items) + u'"');
    }
    // A failed write raises here, whereas AddArchiveListRow logs it and returns false. An entry
    // that was not found is only logged.
    if (!ok)
        throw EProjectError(
            QStringLiteral("Do souboru projektu \"%1\" nelze zapsat: %2").arg(fileName_, ini_->lastError()));
    logInfo(QStringLiteral("Komentář pro seznam archívů \"%1\" z data %2 byl změněn.")
                .arg(folderItem_ ? folderItem_->text() : name_, display));
}
