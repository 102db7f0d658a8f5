/*
 * Lays out a new project's folder from the templates of its device family and prepares the project
 * object that refers to the files. LayOutNewProject checks the names, creates the folder, deals
 * with an existing project and then lets TLayout run the steps the family's table row asks for.
 * The steps share one result, which collects target paths, missing templates and errors.
 * SetUpNewProject then takes the paths from that result and saves the project, so it has to come
 * after the layout. The remaining functions supply the choices and checks for a request: default
 * folder names, kernel versions found among the templates, and name rules.
 */
#include "manager/core/newproject/NewProjectLayout.h"

#include "manager/core/project/KernelVersions.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/text/Cp1250.h"
#include "platform/text/UpperCaseCz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace {

// What a family's new project is made of. Template paths are stored paths
// below the Data folder, project paths stored paths below the project folder.
struct TFamily {
    const char16_t *DefaultFolder;
    const char16_t *TemplateFolder;  // "Vonta3", holding "Jadro_*.<ext>"
    const char16_t *KernelExt;       // of the templates
    const char16_t *KernelTarget;    // in the project
    const char16_t *VersionList;     // empty: no configuration
    const char16_t *CfgTarget;
    const char16_t *PlcBase;         // empty: no PLC
    const char16_t *PlcBinaryExt;    // template and project
    bool BckData;
};

// The row index is the device type, in the same order as the names from NewProjectDeviceTypeNames.
// Both lists and the range check in family() must change together.
const TFamily Families[3] = {
    {u"Vonta-Projekt", u"Vonta3", u"S19", u"Jadro\\Jadro.S19", u"Vonta3\\KrnlVersions.INI",
     u"Konfigurace\\Konfigurace.S19", u"Vonta3\\PLC_Template\\PLC_Vonta3", u"hex", true},
    {u"Mobr-Projekt", u"Mobr3", u"HEX", u"Jadro\\Jadro.HEX", u"", u"", u"Mobr3\\PLC_Template\\PLC_Mobr3", u"BIN",
     false},
    {u"QOX01-Projekt", u"QOX01", u"S19", u"Jadro\\Jadro.S19", u"QOX01\\KrnlVersions.INI",
     u"Konfigurace\\Konfigurace.DAT", u"", u"", true},
};

const QString BckDataTarget = QStringLiteral("ZalohovanaData\\ZalData.BDT");

const TFamily *family(int deviceType)
{
    // Guards the table index; callers take the null as an unknown device type.
    if (deviceType < 0 || deviceType > 2)
        return nullptr;
    return &Families[deviceType];
}

QString str(const char16_t *text) { return QString::fromUtf16(text); }

std::optional<double> versionValue(const QString &text)
{
    bool ok = false;
    // The C locale keeps the dot as decimal separator whatever the user's settings, so "2.10"
    // parses everywhere.
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The folder part of a stored path ("Jadro\Jadro.S19" -> "Jadro").
QString storedFolder(const QString &stored)
{
    const int cut = stored.lastIndexOf(u'\\');
    return cut < 0 ? QString() : stored.left(cut);
}

// The steps of one layout. Failures are appended to the shared result instead of being thrown, so
// a failed step does not keep the next from running. Request and result are held by reference and
// must outlive this object.
class TLayout {
public:
    TLayout(const TNewProjectRequest &request, TNewProjectResult &result)
        : request_(request), result_(result)
    {
    }

    QString dataFile(const QString &stored) const
    {
        return prjfiles::ResolveStoredPath(request_.DataDir, stored);
    }
    QString projectPath(const QString &stored) const
    {
        return prjfiles::ResolveStoredPath(result_.ProjectFolder, stored);
    }

    bool makeFolder(const QString &storedFolderName)
    {
        const QString made = platform::CreateStoredFolder(result_.ProjectFolder, storedFolderName);
        if (made.isEmpty()) {
            result_.Errors.append(QStringLiteral("Složku \"%1\" nelze vytvořit.")
                                      .arg(projectPath(storedFolderName)));
            return false;
        }
        return true;
    }

    // The template's file when it is there; otherwise noted as missing.
    QString templateFile(const QString &stored)
    {
        const QString file = dataFile(stored);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            // Notes the full path when there is one, otherwise the stored path, so the entry still
            // tells which template was wanted.
            result_.MissingTemplates.append(file.isEmpty() ? stored : file);
            return {};
        }
        return file;
    }

    // Copies a template into the project; overwrite false keeps a file there.
    void copy(const QString &storedTemplate, const QString &storedTarget, bool overwrite)
    {
        const QString target = projectPath(storedTarget);
        // Tested before the template is looked up, so a template that is missing but not needed is
        // not reported.
        if (!overwrite && QFileInfo::exists(target))
            return;
        const QString source = templateFile(storedTemplate);
        if (source.isEmpty())
            return;
        QString why;
        if (!prjfiles::CopyFileAtomic(source, target, &why))
            result_.Errors.append(why);
    }

    void writeFile(const QString &target, const QByteArray &bytes)
    {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves the earlier file as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            result_.Errors.append(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(target, out.errorString()));
    }

    void kernel(const TFamily &f)
    {
        // Set before anything can fail, so the project refers to the kernel's place even when the
        // template is missing.
        result_.KernelFile = projectPath(str(f.KernelTarget));
        if (!makeFolder(storedFolder(str(f.KernelTarget))))
            return;
        QString version = request_.KernelVersion;
        // Version "2.10" of the first family becomes "2_10", which selects Vonta3\Jadro_2_10.S19
        // and copies it to Jadro\Jadro.S19.
        version.replace(u'.', u'_');
        copy(QStringLiteral("%1\\Jadro_%2.%3").arg(str(f.TemplateFolder), version, str(f.KernelExt)),
             str(f.KernelTarget), true);
    }

    void configuration(const TFamily &f, int deviceType)
    {
        result_.CfgFile = projectPath(str(f.CfgTarget));
        const TIniFile versions(dataFile(str(f.VersionList)));
        const QString section = FindKernelVersionSection(request_.KernelVersion, versions);
        // The configuration template is chosen by the numbers listed for the kernel version, not
        // by the version itself. With a structure version 3 and a data version 12 it is
        // Vonta3\Cfg_3_12.S19, for QOX01 just QOX01\Cfg_12.DAT. A key that is not found counts as
        // 0.
        const int dataVersion = versions.ReadInteger(section, QStringLiteral("CFG_DataVersion"), 0);
        QString templ;
        if (deviceType == dtQOX01) {
            templ = QStringLiteral("QOX01\\Cfg_%1.DAT").arg(dataVersion);
        } else {
            const int structVersion = versions.ReadInteger(section, QStringLiteral("CFG_StructVersion"), 0);
            templ = QStringLiteral("Vonta3\\Cfg_%1_%2.S19").arg(structVersion).arg(dataVersion);
        }
        if (!makeFolder(storedFolder(str(f.CfgTarget))))
            return;
        copy(templ, str(f.CfgTarget), true);
    }

    void plc(const TFamily &f)
    {
        const QString base = QStringLiteral("PLC\\") + request_.FileName;
        // The extension is upper case in the project whatever its case in the template: "hex" is
        // read, "HEX" is written.
        const QString binary = str(f.PlcBinaryExt).toUpper();
        result_.PlcFile = projectPath(base + u'.' + binary);
        if (!makeFolder(QStringLiteral("PLC")))
            return;
        const QString templateBase = str(f.PlcBase);
        const std::pair<QString, QString> sources[] = {
            {QStringLiteral("awl"), QStringLiteral("AWL")},
            {QStringLiteral("sym"), QStringLiteral("SYM")},
            {str(f.PlcBinaryExt), binary},
            {QStringLiteral("LST"), QStringLiteral("LST")},
        };
        // PLC files already in the project are kept, unlike the kernel and the configuration,
        // which are overwritten. For a project file named Line1, PLC_Vonta3.awl arrives as
        // PLC\Line1.AWL.
        for (const auto &[from, to] : sources)
            copy(templateBase + u'.' + from, base + u'.' + to, false);

        // The .PPR cannot simply be copied, because its text contains the template's base name. It
        // is rewritten with the new name, and unlike the files above it replaces one already
        // there.
        const QString ppr = templateFile(templateBase + QStringLiteral(".PPR"));
        if (ppr.isEmpty())
            return;
        QFile in(ppr);
        if (!in.open(QIODevice::ReadOnly)) {
            result_.Errors.append(QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(ppr, in.errorString()));
            return;
        }
        QByteArray text;
        // Only the last part of the stored path is searched for: "Vonta3\PLC_Template\PLC_Vonta3"
        // gives "PLC_Vonta3".
        const QString templateName = templateBase.mid(templateBase.lastIndexOf(u'\\') + 1);
        if (!RewritePlcProjectText(in.readAll(), templateName, request_.FileName, text)) {
            result_.Errors.append(
                QStringLiteral("Název \"%1\" nelze zapsat v kódové stránce 1250.").arg(request_.FileName));
            return;
        }
        writeFile(projectPath(base + QStringLiteral(".PPR")), text);
    }

    void bckData()
    {
        result_.BckDataFile = projectPath(BckDataTarget);
        if (!makeFolder(storedFolder(BckDataTarget)))
            return;
        // Backed-up data already there belong to the station: never emptied.
        if (!QFileInfo::exists(result_.BckDataFile))
            writeFile(result_.BckDataFile, {});
    }

private:
    const TNewProjectRequest &request_;
    TNewProjectResult &result_;
};

} // namespace

QStringList NewProjectDeviceTypeNames()
{
    return {QStringLiteral("Vonta03"), QStringLiteral("Mobr03"), QStringLiteral("QOX01")};
}

QString NewProjectDefaultFolderName(int deviceType)
{
    const TFamily *f = family(deviceType);
    return f ? str(f->DefaultFolder) : QString();
}

QStringList NewProjectKernelVersions(const QString &dataDir, int deviceType)
{
    const TFamily *f = family(deviceType);
    if (!f)
        return {};
    const QString folder = prjfiles::ResolveStoredPath(dataDir, str(f->TemplateFolder));
    // Accepts one to three digits on each side of the underscore and ignores letter case, so
    // "jadro_2_10.s19" yields version "2.10". Other files in the folder are passed over.
    const QRegularExpression shape(
        QStringLiteral("^Jadro_([0-9]{1,3})_([0-9]{1,3})\\.%1$").arg(str(f->KernelExt)),
        QRegularExpression::CaseInsensitiveOption);
    struct Entry {
        QString text;
        double value;
    };
    std::vector<Entry> found;
    for (const QString &name : prjfiles::FilesIn(folder)) {
        const QRegularExpressionMatch m = shape.match(name);
        if (!m.hasMatch())
            continue;
        const QString text = m.captured(1) + u'.' + m.captured(2);
        const auto value = versionValue(text);
        if (!value)
            continue;
        // File names that differ only in letter case can stand side by side on some file systems;
        // their version is listed once.
        if (std::none_of(found.begin(), found.end(), [&](const Entry &e) { return e.text == text; }))
            found.push_back({text, *value});
    }
    // By value as the version lists compare them; equal values ("2.1" and
    // "2.10") by their text.
    std::stable_sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) {
        // Versions compare as decimal numbers: "2.10" is 2.1 and so comes before "2.9". Of two
        // equal values the shorter text comes first, which puts "2.1" ahead of "2.10".
        if (a.value != b.value)
            return a.value < b.value;
        return a.text.size() != b.text.size() ? a.text.size() < b.text.size() : a.text < b.text;
    });
    QStringList out;
    for (const Entry &e : found)
        out.append(e.text);
    return out;
}

// Returns the first problem found as a phrase that fits into NewProjectNameErrorText, or an empty
// string for a usable name. Both the folder name and the file name go through it, so the rules
// must suit both.
QString NewProjectNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("název je prázdný");
    // These would pass the character checks but mean the parent folder itself or the one above it.
    if (name == u"." || name == u"..")
        return QStringLiteral("název nesmí být \".\" ani \"..\"");
    for (QChar c : name) {
        if (c == u'/' || c == u'\\')
            return QStringLiteral("název nesmí obsahovat znaky \"/\" a \"\\\"");
        // Covers both control ranges and DEL; 0xA0, the no-break space, is the first character
        // above them that passes.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            return QStringLiteral("název nesmí obsahovat řídicí znaky");
        if (QStringView(u"<>:\"|?*").contains(c))
            return QStringLiteral("název nesmí obsahovat znaky < > : \" | ? *");
    }
    // RewritePlcProjectText writes the file name into a code page 1250 text, so a name outside
    // that page is refused here already.
    if (!platform::cp1250::representable(name))
        return QStringLiteral("název obsahuje znaky, které nelze zapsat v kódové stránce 1250");
    // Windows drops trailing spaces and dots from file names, so the name on disk would differ
    // from the one stored.
    if (name.endsWith(u' ') || name.endsWith(u'.'))
        return QStringLiteral("název nesmí končit mezerou ani tečkou");
    return {};
}

QString NewProjectNameErrorText(const QString &what, const QString &name, const QString &problem)
{
    // All three texts are inserted by one arg call. Chained calls would treat a "%2" typed inside
    // the name as a placeholder.
    return QStringLiteral("%1 \"%2\" není platný: %3.\r\nZadejte platný název.").arg(what, name, problem);
}

QString NewProjectFolder(const TNewProjectRequest &request)
{
    // filePath returns an absolute name unchanged, ignoring the parent; the ban on slashes in
    // NewProjectNameProblem keeps the folder below ParentFolder.
    return prjfiles::FullPath(QDir(request.ParentFolder).filePath(request.FolderName));
}

QString NewProjectFile(const TNewProjectRequest &request)
{
    return QDir(NewProjectFolder(request)).filePath(request.FileName + QStringLiteral(".PR3"));
}

QString NewProjectDatabaseFile(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    // completeBaseName removes only the last suffix, so "Line.2.PR3" leads to "Line.2.MDB" and not
    // "Line.MDB".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".MDB"));
}

namespace {

// The project file and the database at the request's place, found without
// letter case; empty when missing.
QStringList existingProjectFiles(const TNewProjectRequest &request)
{
    QStringList out;
    const QString folder = NewProjectFolder(request);
    for (const QString &stored : {request.FileName + QStringLiteral(".PR3"), request.FileName + QStringLiteral(".MDB")}) {
        const QString path = prjfiles::ResolveStoredPath(folder, stored);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            out.append(path);
    }
    return out;
}

} // namespace

bool NewProjectExists(const TNewProjectRequest &request)
{
    // Only the project file decides. A database standing alone does not count as an existing
    // project.
    const QString pr3 = prjfiles::ResolveStoredPath(NewProjectFolder(request), request.FileName + QStringLiteral(".PR3"));
    return !pr3.isEmpty() && QFileInfo(pr3).isFile();
}

TNewProjectResult LayOutNewProject(const TNewProjectRequest &request)
{
    TNewProjectResult result;
    const TFamily *f = family(request.DeviceType);
    // Names are checked before the disk is touched, since they become parts of the paths created
    // below.
    for (const QString &name : {request.FolderName, request.FileName}) {
        const QString problem = NewProjectNameProblem(name);
        if (!problem.isEmpty()) {
            result.Errors.append(NewProjectNameErrorText(QStringLiteral("Název"), name, problem));
            return result;
        }
    }
    if (!f) {
        result.Errors.append(QStringLiteral("Neznámý typ zařízení %1.").arg(request.DeviceType));
        return result;
    }
    result.ProjectFolder = NewProjectFolder(request);
    if (!QDir().mkpath(result.ProjectFolder) || !QFileInfo(result.ProjectFolder).isDir()) {
        result.Errors.append(QStringLiteral("Složku \"%1\" nelze vytvořit.").arg(result.ProjectFolder));
        return result;
    }
    // A project file that is already there keeps its path and spelling, so "LINE1.pr3" is reused
    // for the name "Line1" instead of gaining a twin where letter case matters.
    const QString found = prjfiles::ResolveStoredPath(result.ProjectFolder, request.FileName + QStringLiteral(".PR3"));
    result.ProjectFile = found.isEmpty() ? NewProjectFile(request) : found;

    const QStringList existing = existingProjectFiles(request);
    if (NewProjectExists(request)) {
        // Without permission to replace, the layout stops before any template is copied, so the
        // existing project's files stay untouched.
        if (!request.ReplaceExisting) {
            result.Errors.append(QStringLiteral("Projekt \"%1\" již existuje.").arg(result.ProjectFile));
            return result;
        }
    }
    if (request.ReplaceExisting) {
        // Old project file and database go before the new files come, and one that cannot be
        // removed ends the layout. A database left without its project file is removed here too.
        for (const QString &old : existing)
            if (!QFile::remove(old)) {
                result.Errors.append(QStringLiteral("Soubor \"%1\" nelze odstranit.").arg(old));
                return result;
            }
    }

    TLayout layout(request, result);
    // The kernel is laid out for every family, the other parts only where the table row has them.
    // Errors of a step do not stop the following ones, so the caller has to look at Errors and
    // MissingTemplates after the return.
    layout.kernel(*f);
    if (*f->VersionList)
        layout.configuration(*f, request.DeviceType);
    if (*f->PlcBase)
        layout.plc(*f);
    if (f->BckData)
        layout.bckData();
    return result;
}

bool RewritePlcProjectText(const QByteArray &templateText, const QString &templateBase, const QString &newBase,
                           QByteArray &out)
{
    out.clear();
    // An unencodable name fails before any text is built, and the caller gets false with an empty
    // output.
    if (!platform::cp1250::representable(newBase))
        return false;
    QString text = platform::cp1250::decode(templateText);
    // An empty search text would match at every position without moving on, and the loop below
    // would never end.
    if (!templateBase.isEmpty()) {
        // Case-blind as the compiler sees names; only ASCII letters of the
        // template's base name fold, so every other character stays byte for byte.
        const QString wanted = platform::UpperCaseCzText(templateBase);
        // Positions found in the upper-case copy are used to cut the original text, so
        // upper-casing must not change the length.
        const QString upper = platform::UpperCaseCzText(text);
        QString rewritten;
        rewritten.reserve(text.size());
        qsizetype from = 0;
        // With base "PLC_Mobr3" and new name "Line1", "File=plc_mobr3.awl" matches at 5; "File="
        // and "Line1" are appended, from becomes 14 and the rest ".awl" follows. The search goes
        // on behind the match in the old text, so a new name that contains the template's name is
        // not replaced again.
        for (qsizetype at = upper.indexOf(wanted); at >= 0; at = upper.indexOf(wanted, from)) {
            rewritten += QStringView(text).mid(from, at - from);
            rewritten += newBase;
            from = at + wanted.size();
        }
        rewritten += QStringView(text).mid(from);
        text = rewritten;
    }
    out = platform::cp1250::encode(text);
    return true;
}

void SetUpNewProject(TProject &project, const TNewProjectResult &result, const QString &name, int deviceType)
{
    project.SetName(name);
    // Takes over just the paths; errors and missing templates in the result are not looked at
    // here. A part the family lacks passes its path on as the layout left it, unset.
    project.Jadro().SetFileName(result.KernelFile);
    project.Cfg().SetFileName(result.CfgFile);
    project.PLC().SetFileName(result.PlcFile);
    project.BckData().SetFileName(result.BckDataFile);
    project.SetDeviceType(deviceType);
    // A failed save is thrown, unlike the layout's errors, which are collected in the result.
    if (!project.Save())
        throw EProjectError(QStringLiteral("Projekt \"%1\" nelze uložit.").arg(project.FileName()));
}

TCreateProjectRequest ReadCreateProjectRequest(const QString &defFile)
{
    TCreateProjectRequest r;
    const TIniFile def(defFile);
    const QString general = QStringLiteral("General");
    r.ProjectName = def.ReadString(general, QStringLiteral("ProjectName"));
    r.ProjectPath = def.ReadString(general, QStringLiteral("ProjectPath"));
    r.DeviceType = def.ReadInteger(general, QStringLiteral("DeviceType"), 0);
    // A number outside the family table falls back to 0, the same as a missing one: 7 is read as
    // Vonta03. Name and path are passed on as read, without the checks of NewProjectNameProblem.
    if (r.DeviceType < 0 || r.DeviceType > 2)
        r.DeviceType = 0;
    return r;
}
