/*
 * Has the user pick a compiled S19 file, runs the converter on it and copies the result into the
 * kernel store or over the current project's kernel file. Run ends with an empty string at the
 * first step that fails or is cancelled; a failure is logged as an error, a cancel is not. The
 * temporary file links the steps: the converter writes it, the version is read from it, and it is
 * deleted only once the copy has succeeded.
 */
#include "manager/ui/outside/KernelConversion.h"

#include "manager/core/log/Log.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/startup/ProgramFolders.h"
#include "manager/ui/logic/OutsideRules.h"
#include "outside/common/ZamborCommon.h"
#include "platform/paths/Paths.h"
#include "platform/shell/Shell.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace zambor {

QString TKernelConversion::TempFile() const
{
    return platform::ResolveStoredPath(tempFolder, QStringLiteral("$AbsKrnl$.tmp"));
}

QString TKernelConversion::Run()
{
    auto info = [this](const QString &text) {
        if (log)
            log->AddMessage(text, TLog::Info);
    };
    auto error = [this](const QString &text) {
        if (log)
            log->AddMessage(text, TLog::Error);
    };
    // 1.
    if (compiledKernel.isEmpty())
        return {};
    // A stored path that ends in a slash has a folder but no file name; the dialog then proposes
    // _Main.S19 in that folder.
    const QFileInfo initial(platform::FromStoredPath(compiledKernel));
    CzFileDialogOptions options;
    options.title = outsidetexts::ConvertDialogTitle;
    options.filter = QStringLiteral("Soubory jader (_Main.S19);;Všechny soubory S19 (*.S19)");
    options.defaultExtension = QStringLiteral("S19");
    options.folder = initial.absolutePath();
    options.fileName = initial.fileName().isEmpty() ? QStringLiteral("_Main.S19") : initial.fileName();
    const QString f = CzOpenFileName(options);
    if (f.isEmpty())
        return {};
    // 2.
    const QString converter = LocalFile(programFolder, QStringLiteral("Convert2Abs.exe"));
    if (!QFileInfo(converter).isFile()) {
        error(outsidetexts::MissingConverter(programFolder + QStringLiteral("Convert2Abs.exe")));
        return {};
    }
    // 3.
    const QString t = TempFile();
    // A leftover of an earlier run has to go first: if the converter reported success without
    // writing, step 5 would take the old file for the new result.
    if (QFileInfo::exists(t) && !QFile::remove(t)) {
        error(QStringLiteral("Soubor \"%1\" nelze smazat.").arg(t));
        return {};
    }
    info(outsidetexts::ConversionStarted(f));
    // 4. A converter that fails or runs past its deadline leaves no result.
    const bool high = CzMessageDlg(outsidetexts::BigMemoryQuestion, CzConfirmation, CzYesNo) == CzMrYes;
    // The wait runs the event loop: a project that went meanwhile is none.
    const QPointer<const QObject> projectAlive = currentProject ? currentProject->Identity() : nullptr;
    const platform::RunResult run = platform::runAndWait(
        converter, {f, t, high ? QStringLiteral("HIGH") : QStringLiteral("LOW")}, programFolder, converterTimeoutMs, true);
    // The pointer empties itself when the project's identity object is destroyed. Without this,
    // step 7 would read the name of a freed project.
    if (!projectAlive)
        currentProject = nullptr;
    // 5. 6. The version must be a version before it names a file.
    QString version;
    if (run.succeeded() && QFileInfo(t).isFile()) {
        try {
            version = GetKernelVersionFromS19File(t);
        } catch (const std::exception &) {
            version.clear();
        }
    }
    // A failed run, a missing file and an unreadable version all arrive here with an empty
    // version.
    const QString storeName = ConvertedKernelFileName(version);
    if (storeName.isEmpty()) {
        error(outsidetexts::ConversionFailed(f, t));
        return {};
    }
    // The store is the default target; only a Yes in step 7 replaces it. That question shows the
    // version with underscores, 3.12 as 3_12.
    QString target = platform::ResolveStoredPath(dataFolder, QStringLiteral("VONTA3\\") + storeName);
    // 7. The project's live kernel file, never an archive's.
    if (currentProject
        && CzMessageDlg(outsidetexts::ConvertIntoProjectQuestion(currentProject->Name(),
                                                                 QString(version).replace(QLatin1Char('.'), QLatin1Char('_'))),
                        CzConfirmation, CzYesNo)
               == CzMrYes) {
        target = currentProject->Jadro().GetCurrentFileName();
        if (target.isEmpty()) {
            error(outsidetexts::ConversionFailed(f, t));
            return {};
        }
    }
    // 8.
    if (QFileInfo::exists(target)
        && CzMessageDlg(outsidetexts::OverwriteQuestion(target, f), CzConfirmation, CzYesNo) != CzMrYes)
        return {};
    // 9. The converted file stays in the temporary folder when it cannot be copied.
    QString why;
    if (!prjfiles::CopyFileAtomic(t, target, &why)) {
        error(QStringLiteral("Konvertovaný soubor \"%1\" nelze zapsat jako \"%2\": %3").arg(t, target, why));
        return {};
    }
    // The result is not checked, since a file left here is deleted by step 3 of the next run.
    QFile::remove(t);
    info(outsidetexts::ConversionDone(f, target));
    return target;
}

} // namespace zambor
