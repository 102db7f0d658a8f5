/*
 * Turns the INI file of an old project into a new project folder and opens the result in a group
 * of its own. ReadOldProject gathers names and paths into a TOldProject, Check puts the questions
 * to the user, and Run does the work without asking again, so Check has to come first. Run copies
 * the parts before it touches the open group, then replaces the group, removes the files at the
 * target, builds and saves the project, and archives its parts. Failures go to the log through
 * fail() and end Run with false; steps already done are not rolled back.
 */
#include "manager/core/import/OldProjectImport.h"

#include "manager/core/log/Log.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/project/ProjectGroup.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Written to each archive and to the archive list row, so that both carry the same text.
const QString ImportComment = QStringLiteral("Projekt byl naimportován z programu \"Vonta03\"");
// Stored form with backslashes, relative to the project folder; it goes through ResolveStoredPath
// before any file access. The target name is fixed: a kernel called K7.S19 still ends up as
// Jadro.S19.
const QString KernelTarget = QStringLiteral("Jadro\\Jadro.S19");
const QString CfgTarget = QStringLiteral("Konfigurace\\Konfigurace.S19");

QString resolveOld(const QString &folder, const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const QString path = prjfiles::ResolveStoredPath(folder, stored);
    // An unresolvable path is kept as written, so the dialog can show it; the isFile tests later
    // decide whether it is usable.
    return path.isEmpty() ? stored : path;
}

bool isFile(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The old project's database beside a project file.
QString databaseOf(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    // completeBaseName cuts just the last suffix: "Line.2.PR3" gives "Line.2.MDB".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".MDB"));
}

} // namespace

TOldProject ReadOldProject(const QString &oldFile)
{
    TOldProject old;
    const QFileInfo info(oldFile);
    old.OldFile = prjfiles::FullPath(oldFile);
    old.Name = info.completeBaseName();
    // The proposed target lies beside the old file: "/data/Line.2.CFG" gives the name "Line.2" and
    // the project file "/data/Line.2.PR3".
    old.ProjectFile = QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".PR3"));
    const TIniFile ini(old.OldFile);
    const QString folder = info.absolutePath();
    const QString key = QStringLiteral("File");
    old.KernelFile = resolveOld(folder, ini.ReadString(QStringLiteral("Program"), key));
    old.CfgFile = resolveOld(folder, ini.ReadString(QStringLiteral("Konfigurace"), key));
    old.PlcFile = resolveOld(folder, ini.ReadString(QStringLiteral("PLC"), key));
    return old;
}

TOldProjectImport::TOldProjectImport(IOldProjectImportHost &host, TLog *log) : host_(host), log_(log) {}

void TOldProjectImport::fail(const QString &text) const
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

bool TOldProjectImport::Check(const TOldProject &old) const
{
    if (!isFile(old.KernelFile)) {
        CzMessageDlg(QStringLiteral("Importovaný soubor s Jádrem nebyl nalezen. Import nemůže začít!"), CzError, CzOk);
        return false;
    }
    if (!isFile(old.CfgFile)) {
        CzMessageDlg(QStringLiteral("Importovaný soubor s Konfiguraci nebyl nalezen. Import nemůže začít!"), CzError,
                     CzOk);
        return false;
    }
    // An empty path counts as not found too, so a project without a PLC also gets this question.
    // The box opens only when the file is missing, because && stops at the first false operand.
    if (!isFile(old.PlcFile)
        && CzMessageDlg(QStringLiteral("Importovaný soubor s PLC nebyl nalezen. Přejete si pokračovat v importu "
                                       "projektu ?"),
                        CzWarning, CzYesNo)
               != CzMrYes)
        return false;
    const QFileInfo target(old.ProjectFile);
    // fileName() is empty for a path that ends in a separator, and isDir() catches an existing
    // folder of that name.
    if (old.ProjectFile.isEmpty() || target.fileName().isEmpty() || target.isDir()) {
        CzMessageDlg(QStringLiteral("Umístění nového projektu \"%1\" není platný soubor projektu.").arg(old.ProjectFile),
                     CzError, CzOk);
        return false;
    }
    // No is the preset button, since agreeing lets Run delete the project file and its database.
    if (target.exists()
        && CzMessageDlg(QStringLiteral("Projekt \"%1\" již existuje.\r\nPřejete si jej nahradit importovaným projektem "
                                       "?\r\nSoubor projektu a jeho databáze budou nahrazeny.")
                            .arg(old.ProjectFile),
                        CzConfirmation, CzYesNo, 0, CzBtnNo)
               != CzMrYes)
        return false;
    return true;
}

// Fills the project folder before Run replaces the open group, so a failure here leaves that group
// open. Files copied up to then stay in the folder.
bool TOldProjectImport::copyParts(const TOldProject &old, const QString &folder)
{
    for (const char *sub : {"Jadro", "Konfigurace", "PLC", "ZalohovanaData"}) {
        if (platform::CreateStoredFolder(folder, QString::fromLatin1(sub)).isEmpty()) {
            fail(QStringLiteral("Při importu projektu nelze vytvořit složku \"%1\" !")
                     .arg(QDir(folder).filePath(QString::fromLatin1(sub))));
            return false;
        }
    }
    QString why;
    if (!prjfiles::CopyFileAtomic(old.KernelFile, prjfiles::ResolveStoredPath(folder, KernelTarget), &why)) {
        fail(QStringLiteral("Při importu projektu se nepodařilo zkopírovat soubor s jádrem: %1").arg(why));
        return false;
    }
    if (!prjfiles::CopyFileAtomic(old.CfgFile, prjfiles::ResolveStoredPath(folder, CfgTarget), &why)) {
        fail(QStringLiteral("Při importu projektu se nepodařilo zkopírovat soubor s konfigurací: %1").arg(why));
        return false;
    }
    // The whole folder of the PLC file, only when there is one.
    if (isFile(old.PlcFile)) {
        // Every file that FilesIn lists beside the PLC file is copied under its own name, not just
        // the one the old project names.
        const QString source = QFileInfo(old.PlcFile).absolutePath();
        const QString target = prjfiles::ResolveStoredPath(folder, QStringLiteral("PLC"));
        for (const QString &name : prjfiles::FilesIn(source)) {
            if (!prjfiles::CopyFileAtomic(QDir(source).filePath(name), QDir(target).filePath(name), &why)) {
                fail(QStringLiteral("Při importu projektu se nepodařilo zkopírovat soubor PLC: %1").arg(why));
                return false;
            }
        }
    }
    return true;
}

bool TOldProjectImport::Run(const TOldProject &old)
{
    // Cleared first, so that Project() does not return the project of an earlier run when this one
    // stops early.
    project_ = nullptr;
    try {
        if (log_)
            log_->AddMessage(QStringLiteral("Zahájen import projektu ze souboru: ") + old.OldFile, TLog::Info);
        const QString projectFile = prjfiles::FullPath(old.ProjectFile);
        const QString folder = QFileInfo(projectFile).absolutePath();
        if (!QDir().mkpath(folder)) {
            fail(QStringLiteral("Při importu projektu nelze vytvořit složku \"%1\" !").arg(folder));
            return false;
        }
        if (!copyParts(old, folder))
            return false;

        // The open group goes first, so that a project of it at the target
        // has closed its files.
        TProjectGroup *group = host_.ReplaceByDefaultGroup();
        // A failure of the host can arrive as null or as an exception; the latter ends in the
        // handlers below.
        if (!group) {
            fail(QStringLiteral("Při importu projektu nelze vytvořit novou skupinu projektů !"));
            return false;
        }
        // The project replaced (the user agreed in Check): its file and database.
        for (const QString &file : {projectFile, databaseOf(projectFile)}) {
            // A file that does not exist is passed over. Removal comes before AddProject, so the
            // new project does not start on the old file or database.
            if (QFileInfo(file).isFile() && !QFile::remove(file)) {
                fail(QStringLiteral("Při importu projektu nelze odstranit soubor \"%1\" !").arg(file));
                return false;
            }
        }
        TProject *p = group->AddProject(projectFile);
        if (!p) {
            fail(QStringLiteral("Projekt \"%1\" nelze přidat do skupiny projektů !").arg(projectFile));
            return false;
        }
        // Set before the remaining steps, so Project() can be non-null even though Run returned
        // false.
        project_ = p;
        p->SetName(old.Name);
        p->Jadro().SetFileName(prjfiles::ResolveStoredPath(folder, KernelTarget));
        p->Cfg().SetFileName(prjfiles::ResolveStoredPath(folder, CfgTarget));
        // The same test as in copyParts, so the PLC name is set exactly when its folder was
        // copied.
        const bool withPlc = isFile(old.PlcFile);
        // The PLC file keeps its name, unlike the other two: "/old/plc/Main.S19" becomes Main.S19
        // in the project's PLC folder.
        p->PLC().SetFileName(withPlc ? QDir(prjfiles::ResolveStoredPath(folder, QStringLiteral("PLC")))
                                           .filePath(QFileInfo(old.PlcFile).fileName())
                                     : QString());
        p->Save();
        group->SetName(QStringLiteral("Nová skupina projektů"));
        if (!group->Save()) {
            fail(QStringLiteral("Skupinu projektů \"%1\" nelze uložit !").arg(group->FileName()));
            return false;
        }
        // Remembered only once the group file has been saved, so the setting does not name a group
        // whose saving failed.
        host_.StoreLastProjectGroupFile(group->FileName());
        host_.ShowProject(*p);
        host_.AddRecentProject(p->FileName());

        p->Save();
        // Taken once, so all archives and the list row share one date, however long the archiving
        // takes.
        const QDateTime date = clock_ ? clock_() : QDateTime::currentDateTime();
        std::vector<TProjectNode *> parts{&p->Jadro(), &p->Cfg()};
        if (withPlc)
            parts.push_back(&p->PLC());
        for (TProjectNode *part : p->Nodes())
            part->RefreshVersion(); // the archives carry the versions of the copied files
        for (TProjectNode *part : parts) {
            // CreateArchive logs its own failure.
            if (part->CreateArchive(QString(), ImportComment, date) != TProjectNode::ArchiveDone) {
                // The project and group are already saved and shown by now; what is lacking is the
                // rest of the archives and the list row.
                fail(QStringLiteral("Import projektu \"%1\" nebyl dokončen: archív \"%2\" nebyl vytvořen.")
                         .arg(old.Name, part->Caption()));
                return false;
            }
            host_.ProcessEvents();
        }
        // Added after the loop, so a row is written only when every part has its archive.
        if (!p->AddArchiveListRow(ImportComment, date)) {
            fail(QStringLiteral("Import projektu \"%1\" nebyl dokončen: seznam archívů nebyl aktualizován.").arg(old.Name));
            return false;
        }
        if (QStandardItemModel *list = host_.ProjectArchiveList())
            p->FillArchiveListView(list);
        // Saves again because the archiving and the new row came after the previous save.
        p->Save();
        host_.ShowProject(*p);
        if (log_)
            log_->AddMessage(QStringLiteral("Import projektu \"%1\" byl úspěšně dokončen.").arg(old.Name), TLog::Info);
        return true;
    } catch (const EProjectError &e) {
        fail(QStringLiteral("Při importu projektu došlo k neznámé chybě !\r\n") + e.message());
    } catch (const std::exception &e) {
        fail(QStringLiteral("Při importu projektu došlo k neznámé chybě !\r\n") + QString::fromUtf8(e.what()));
    }
    // Reached only from the handlers above; each path inside the try block returns by itself.
    return false;
}
