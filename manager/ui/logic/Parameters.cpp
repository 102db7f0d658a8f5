/*
 * Interprets the program's start parameters and handles the group and answer files of a
 * create-project request. FirstParameterText yields one text in the form ClassifyParameter
 * expects. TCreateProjectFiles moves an existing group file away with SetAside and brings it back
 * with Restore; setAside_ links the two, while WriteAnswer does not depend on it. Deleting and
 * renaming go through the replaceable ops_, but the answer is written directly with TIniFile.
 */
#include "manager/ui/logic/Parameters.h"

#include "platform/ini/IniFile.h"
#include "shared/util/CzechText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zambor {

namespace {

const QString kFindDir = QStringLiteral("FINDDIRINPRJMANAGER");
// Must equal the length of kFindDir, or the prefix comparison fails.
constexpr int kFindDirLength = 19; // the prefix; the separator follows

// The result includes the dot; a text ending in a dot gives "." and one without a suffix gives an
// empty string.
QString extensionOf(const QString &text)
{
    const QString suffix = QFileInfo(text).suffix();
    return suffix.isEmpty() && !text.endsWith(QLatin1Char('.')) ? QString() : QLatin1Char('.') + suffix;
}

} // namespace

TParameter ClassifyParameter(const QString &text)
{
    const QString upper = UpperCaseCz(text);
    if (upper == QLatin1String("CREATEPROJECT"))
        return {TParameter::CreateProject, {}};
    // This test precedes the extension test, so a folder whose name ends in ".PR3" is not taken
    // for a project.
    if (upper.left(kFindDirLength) == kFindDir) {
        // The folder is cut from the original text to keep its case, and one separator character
        // is skipped unchecked: "FindDirInPrjManager-C:\Work" gives "C:\Work".
        const QString folder = text.mid(kFindDirLength + 1);
        if (folder.isEmpty())
            return {};
        return {TParameter::FindDir, folder};
    }
    const QString ext = extensionOf(text);
    if (ext == QLatin1String(".PR3"))
        return {TParameter::OpenProject, {}};
    if (ext == QLatin1String(".GR3"))
        return {TParameter::OpenGroup, {}};
    return {};
}

QString FirstParameterText(const QStringList &parameters)
{
    if (parameters.isEmpty())
        return kNoParams;
    const QString first = parameters.first();
    // The folder may arrive as a parameter of its own. Only a first parameter of exactly prefix
    // plus separator, 20 characters, is joined with the second; later ones are ignored.
    if (parameters.size() > 1 && first.size() == kFindDirLength + 1
        && UpperCaseCz(first.left(kFindDirLength)) == kFindDir)
        return first + parameters.at(1);
    return first;
}

// ---- Create request files -----------------------------------------------------------

TCreateProjectFiles::TFileOps TCreateProjectFiles::RealFiles()
{
    TFileOps ops;
    // A file that does not exist counts as removed, which lets SetAside and Restore delete without
    // checking first.
    ops.remove = [](const QString &f) { return !QFileInfo::exists(f) || QFile::remove(f); };
    ops.rename = [](const QString &from, const QString &to) {
        // What happens to an existing target depends on the platform, so both callers remove the
        // target before renaming.
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    ops.exists = [](const QString &f) { return QFileInfo::exists(f); };
    return ops;
}

TCreateProjectFiles::TCreateProjectFiles(QString tempFolder, TFileOps ops)
    : folder_(std::move(tempFolder)), ops_(std::move(ops))
{
    // An empty folder stays empty, which makes the file names relative to the current directory.
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

QString TCreateProjectFiles::GroupFile() const { return folder_ + QStringLiteral("$NewProjectGroup.GR3"); }
QString TCreateProjectFiles::SetAsideFile() const { return folder_ + QStringLiteral("$NewProjectGroupWux.GR3"); }
QString TCreateProjectFiles::AnswerFile() const { return folder_ + QStringLiteral("CreateNewProject.def"); }

// A leftover set-aside file is deleted first, so a second call without Restore in between would
// lose the group file kept by the first. Having no group file is a success too.
bool TCreateProjectFiles::SetAside(QString *error)
{
    // Cleared up front so that after a failure Restore does nothing and leaves the group file
    // alone.
    setAside_ = false;
    if (!ops_.remove(SetAsideFile())) {
        if (error)
            *error = QStringLiteral("Soubor \"") + SetAsideFile() + QStringLiteral("\" nelze smazat.");
        return false;
    }
    if (ops_.exists(GroupFile()) && !ops_.rename(GroupFile(), SetAsideFile())) {
        if (error)
            *error = QStringLiteral("Soubor \"") + GroupFile() + QStringLiteral("\" nelze přejmenovat na \"")
                     + SetAsideFile() + QStringLiteral("\".");
        return false;
    }
    setAside_ = true;
    return true;
}

// An empty project name is written as "null", so the reader finds a value even when no project was
// created.
bool TCreateProjectFiles::WriteAnswer(const QString &createdProject, QString *error)
{
    TIniFile answer(AnswerFile());
    if (!answer.WriteString(QStringLiteral("General"), QStringLiteral("CreatedProject"),
                            createdProject.isEmpty() ? QStringLiteral("null") : createdProject)) {
        if (error)
            *error = QStringLiteral("Soubor \"") + AnswerFile() + QStringLiteral("\" nelze zapsat.");
        return false;
    }
    return true;
}

bool TCreateProjectFiles::Restore(QString *error)
{
    // Without this check, a Restore after a failed SetAside would delete the original group file.
    if (!setAside_)
        return true;
    // The group file present now is discarded even when there was none to set aside.
    if (!ops_.remove(GroupFile())) {
        if (error)
            *error = QStringLiteral("Soubor \"") + GroupFile() + QStringLiteral("\" nelze smazat.");
        return false;
    }
    if (ops_.exists(SetAsideFile()) && !ops_.rename(SetAsideFile(), GroupFile())) {
        if (error)
            *error = QStringLiteral("Soubor \"") + SetAsideFile() + QStringLiteral("\" nelze přejmenovat na \"")
                     + GroupFile() + QStringLiteral("\".");
        return false;
    }
    // Reached only on full success; after a failure the flag stays set and Restore can be called
    // again, even if the deletion had already worked.
    setAside_ = false;
    return true;
}

} // namespace zambor
