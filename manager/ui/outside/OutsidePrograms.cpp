/*
 * Compares file ages with those in the settings and brings the COM server's registration and the
 * editor's components up to date when they differ. The two registry entries, for the folder
 * command and for QVT, go by no age. The editor steps take the folder that FindEditorFolder
 * returns and check for PSPad.exe in it themselves, so an empty or outdated folder is allowed. An
 * age is written after the work it stands for, which makes an interrupted or failed step due
 * again.
 */
#include "manager/ui/outside/OutsidePrograms.h"

#include "manager/core/log/Log.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/startup/ProgramFolders.h"
#include "manager/core/startup/StartupRegistry.h"
#include "manager/ui/logic/OutsideRules.h"
#include "outside/mobrplc/MobrPlcRegistration.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/registry/DesktopEntries.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shared/dialogs/Msgdlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zambor {

namespace {

// The section and keys of the stored ages. A renamed key reads as 0, so its step would run once
// more on installations that are already up to date.
const QString kVersions = QStringLiteral("Versions");
const QString kServerAge = QStringLiteral("LastAgeOfMobrPlcDll");
const QString kComponentsAge = QStringLiteral("LastAgeOfPSPad_Components");
const QString kFolderCommandKey = QStringLiteral("Directory\\Shell\\Zambor-PrjManager");
// One minute for each call; unregistering and then registering can therefore wait up to two
// minutes together.
constexpr int kRegistrationTimeoutMs = 60000;

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

qint32 FileAgeOf(const QString &file)
{
    const QFileInfo info(file);
    return info.isFile() ? PackedFileAge(info.lastModified()) : -1;
}

TServerRegistrar RegSvr32Registrar()
{
    // The registrar keeps no state. It looks for RegSvr32.exe in the library's own folder, not in
    // the search path, and runs it there.
    return [](const QString &serverFile, bool unregister, QString *error) {
        const QString folder = QFileInfo(serverFile).absolutePath();
        const QString program = LocalFile(folder, QStringLiteral("RegSvr32.exe"));
        QStringList args{serverFile};
        if (unregister)
            args << QStringLiteral("/u");
        // The silent switch suppresses the message boxes of RegSvr32, so the result is known from
        // the run alone. Unregistering passes the file, /u and /s; registering passes the file and
        // /s.
        args << QStringLiteral("/s");
        const platform::RunResult r = platform::runAndWait(program, args, folder, kRegistrationTimeoutMs, true);
        if (r.succeeded())
            return true;
        // The run's own error text comes first; without one, the exit code is the reason. The
        // caller may pass no error string.
        if (error)
            *error = !r.error.isEmpty() ? r.error
                                        : QStringLiteral("%1 skončil s kódem %2").arg(program).arg(r.exitCode);
        return false;
    };
}

TOutsidePrograms::TOutsidePrograms(const QString &programFolder, TIniFile &settings, TLog &log)
    : program_(WithTrailingSlash(programFolder)), settings_(settings), log_(log), registrar_(RegSvr32Registrar())
{
}

void TOutsidePrograms::info(const QString &text)
{
    log_.AddMessage(text, TLog::Info);
}

void TOutsidePrograms::error(const QString &text)
{
    log_.AddMessage(text, TLog::Error);
}

QString TOutsidePrograms::ComponentsFolder() const
{
    return ResolveStoredPath(program_, QStringLiteral("PSPad_Components\\"));
}

QString TOutsidePrograms::ServerFile() const
{
    if (!serverFile_.isEmpty())
        return serverFile_;
    // The library the program runs with: beside the program, or where the
    // loader found it.
    const QString beside = LocalFile(program_, QStringLiteral("MobrPlc.dll"));
    return isFile(beside) ? beside : MobrPlcLibraryFile();
}

void TOutsidePrograms::RemoveServerFromComponents()
{
    const QString components = ComponentsFolder();
    // Both the Windows and the Linux name of the library are removed. A file that cannot be
    // deleted is passed over without a message.
    for (const QString &name : {QStringLiteral("MobrPlc.dll"), QStringLiteral("libMobrPlc.so")}) {
        const QString path = platform::ResolveStoredPath(components, name);
        if (isFile(path))
            QFile::remove(path);
    }
}

bool TOutsidePrograms::RegisterComServer()
{
    const QString file = ServerFile();
    // A missing library is shown in a message box, unlike the later failures, which go to the log.
    // When no path is known at all, the text names the place beside the program.
    if (!isFile(file)) {
        CzMessageDlg(outsidetexts::MissingServerFile(file.isEmpty() ? program_ + QStringLiteral("MobrPlc.dll") : file),
                     CzError, CzOk);
        return false;
    }
    const qint32 age = FileAgeOf(file);
    // Any difference counts, so an older library put back is registered too. With nothing stored
    // the value is 0, which makes the first start register.
    if (age == settings_.ReadInteger(kVersions, kServerAge, 0))
        return true;
    info(outsidetexts::RegistrationStarted);
    // Lets the window show the message just logged before the registration begins.
    QApplication::processEvents();
    QString why;
    // The record of an older file goes first; a record that is not there is no failure.
    registrar_(file, true, &why);
    // Only this second call decides; a reason left by the unregistering is not reported.
    if (!registrar_(file, false, &why)) {
        error(QStringLiteral("Registrace modulu pro kompilaci PLC \"%1\" se nezdařila: %2").arg(file, why));
        return false;
    }
    // An age that cannot be stored is logged but does not make the step fail: the server is
    // registered, and the next start merely registers it again.
    if (!settings_.WriteInteger(kVersions, kServerAge, age))
        error(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(settings_.FileName(), settings_.lastError()));
    info(outsidetexts::RegistrationDone);
    return true;
}

bool TOutsidePrograms::RegisterFolderCommand(const QString &programFile, QString *error)
{
    bool ok = true;
    // Keeps the first reason only. When both the registry and the desktop refuse, the caller gets
    // the registry's text.
    auto fail = [&](const QString &why) {
        if (ok && error)
            *error = why;
        ok = false;
    };
    TRegistry reg(RootKey::HKEY_CLASSES_ROOT);
    // An empty value name stands for the key's default value. On this key it holds the caption of
    // the command, on the Command key below it the line to run.
    if (reg.OpenKey(kFolderCommandKey, true) && reg.WriteString(QString(), outsidetexts::FolderCommandName)) {
        reg.CloseKey();
        // Program and argument are quoted separately because either may contain spaces. For the
        // program /opt/z/M and the prefix P, the value is "/opt/z/M" "Pf" with f as the folder
        // that the shell puts in for %1.
        if (!reg.OpenKey(kFolderCommandKey + QStringLiteral("\\Command"), true)
            || !reg.WriteString(QString(), QLatin1Char('"') + programFile + QStringLiteral("\" \"")
                                               + outsidetexts::FolderCommandArgument + QStringLiteral("%1\"")))
            fail(reg.lastError());
    } else {
        fail(reg.lastError());
    }
    // The desktop hands the folder over as an argument of its own after the prefix.
    const platform::desktop::Result desk = platform::desktop::RegisterFolderCommand(
        QStringLiteral("Zambor-PrjManager"), outsidetexts::FolderCommandName, programFile,
        {outsidetexts::FolderCommandArgument});
    // The desktop entry is written even when the registry part failed, so one refusal does not
    // cost the user both.
    if (!desk.ok)
        fail(desk.error);
    return ok;
}

QString TOutsidePrograms::FindEditorFolder()
{
    QString value;
    for (RootKey root : {RootKey::HKEY_CURRENT_USER, RootKey::HKEY_LOCAL_MACHINE}) {
        TRegistry reg(root);
        if (reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\PSPad")))
            value = reg.ReadString(QStringLiteral("PSPadPath"));
        // The user's value wins. A key that exists with an empty value does not stop the search,
        // and the machine's key is read next.
        if (!value.isEmpty())
            break;
    }
    // The quotes go before the trimming, so blanks just inside them are removed as well.
    value.remove(QLatin1Char('"'));
    value = value.trimmed();
    if (value.isEmpty())
        return {};
    // The value names the editor's program or its folder.
    const QString path = platform::ResolveStoredPath(QStringLiteral("/"), value);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // Both /opt/pspad as a folder and /opt/pspad/PSPad.exe give /opt/pspad/. A path that does not
    // exist is treated as a file and gives its parent folder.
    return WithTrailingSlash(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

bool TOutsidePrograms::WriteEditorQvtEntry(const QString &editorFolder, const QString &webServer)
{
    if (editorFolder.isEmpty() || !isFile(LocalFile(editorFolder, QStringLiteral("PSPad.exe"))))
        return false;
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    // An entry that is already there is left as it is, even if it names another folder. False
    // therefore means no editor, an existing entry or a refused write, and is not by itself a
    // failure.
    if (!reg.OpenKey(QString::fromLatin1(kQvtApplicationsKey), true) || reg.ValueExists(EditorQvtValueName))
        return false;
    return reg.WriteString(EditorQvtValueName, EditorQvtEntryValue(editorFolder, webServer));
}

bool TOutsidePrograms::UpdateEditorComponents(const QString &editorFolder)
{
    const QString components = ComponentsFolder();
    const QString marker = LocalFile(components, QStringLiteral("PSPad_Components.dll"));
    // Without a delivered component set there is nothing to install.
    if (!isFile(marker))
        return true;
    // The marker library stands for the whole set: a changed component is installed only when the
    // age of this file changes too.
    const qint32 age = FileAgeOf(marker);
    if (age == settings_.ReadInteger(kVersions, kComponentsAge, 0))
        return true;
    if (editorFolder.isEmpty() || !isFile(LocalFile(editorFolder, QStringLiteral("PSPad.exe")))) {
        // The age stays: the message comes at every start until the editor is there.
        error(outsidetexts::MissingEditor(editorFolder));
        return false;
    }
    info(outsidetexts::ComponentsStarted);
    // Each pair is the name in the component folder and the name in the editor's folder.
    const std::pair<const char *, const char *> copies[] = {
        {"Context\\VERBA.DEF", "Context\\VERBA.DEF"},
        {"Syntax\\VERBA.INI", "Syntax\\VERBA.INI"},
        {"compiler.exe", "Compiler.exe"},
        {"ConsolePLCCompiler.exe", "ConsolePLCCompiler.exe"},
    };
    bool ok = true;
    // A failed file does not end the loop, so a single start reports each component that is
    // missing or cannot be written.
    for (const auto &[from, to] : copies) {
        const QString source = platform::ResolveStoredPath(components, QString::fromLatin1(from));
        // An existing file of another letter case is the one overwritten.
        const QString target = platform::ResolveStoredPath(editorFolder, QString::fromLatin1(to));
        QString why;
        if (!isFile(source)) {
            why = QStringLiteral("Soubor \"%1\" nebyl nalezen.").arg(source);
        } else if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            why = QStringLiteral("Složku \"%1\" nelze vytvořit.").arg(QFileInfo(target).absolutePath());
        } else if (prjfiles::CopyFileAtomic(source, target, &why)) {
            continue;
        }
        error(QStringLiteral("Komponentu pro PSPad nelze nainstalovat: ") + why);
        ok = false;
    }
    // The highlighter is entered only after the four files are in place, so the editor's settings
    // do not change for an incomplete set.
    if (ok)
        ok = mergeHighlighter(editorFolder);
    if (!ok)
        return false;
    // Reached only when the files and the highlighter are both installed. If the age cannot be
    // written, the result is still true and the next start installs the set again.
    if (!settings_.WriteInteger(kVersions, kComponentsAge, age))
        error(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(settings_.FileName(), settings_.lastError()));
    info(outsidetexts::ComponentsDone);
    return true;
}

bool TOutsidePrograms::mergeHighlighter(const QString &editorFolder)
{
    const QString sourceFile = platform::ResolveStoredPath(ComponentsFolder(), QStringLiteral("PSPad.ini"));
    const QString targetFile = platform::ResolveStoredPath(editorFolder, QStringLiteral("PSPad.ini"));
    if (!isFile(sourceFile)) {
        error(QStringLiteral("Komponentu pro PSPad nelze nainstalovat: Soubor \"%1\" nebyl nalezen.").arg(sourceFile));
        return false;
    }
    const TIniFile source(sourceFile);
    TIniFile target(targetFile);
    const QString config = QStringLiteral("Config");
    // The slot is chosen from the three names the editor's settings hold now, and the names of the
    // keys and of the section written below follow from it. A negative slot means that none can be
    // used, and nothing is written.
    const int slot = HighlighterSlot(target.ReadString(config, QStringLiteral("UserHighLighterName2")),
                                     target.ReadString(config, QStringLiteral("UserHighLighterName1")),
                                     target.ReadString(config, QStringLiteral("UserHighLighterName")));
    if (slot < 0) {
        error(QStringLiteral("V souboru \"%1\" není volné místo pro zvýrazňovač syntaxe %2.")
                  .arg(targetFile, HighlighterName));
        return false;
    }
    const THighlighterNames names = HighlighterNames(slot);
    // The chain stops at the first refused write, so the error text below belongs to that write.
    // Sections are merged with the lines the editor already has, not replaced by the delivered
    // ones.
    const bool ok =
        target.WriteString(config, names.configKey, HighlighterName)
        && target.WriteString(QStringLiteral("Highlighters"), names.highlightersKey, QStringLiteral("1"))
        && target.WriteSection(names.generalSection,
                               MergeSectionLines(target.ReadSectionValues(names.generalSection),
                                                 source.ReadSectionValues(QStringLiteral("General"))))
        && target.WriteSection(HighlighterName, MergeSectionLines(target.ReadSectionValues(HighlighterName),
                                                                  source.ReadSectionValues(HighlighterName)));
    if (!ok)
        error(QStringLiteral("Komponentu pro PSPad nelze nainstalovat: Soubor \"%1\" nelze zapsat: %2")
                  .arg(targetFile, target.lastError()));
    return ok;
}

} // namespace zambor
