// The main window's side of the outside programs: their upkeep in the
// after-start timer, the kernel conversion and the start of the updater.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/core/project/ProjectGroup.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/StartupRules.h"
#include "manager/ui/logic/OutsideRules.h"
#include "manager/ui/outside/KernelConversion.h"
#include "manager/ui/outside/OutsidePrograms.h"
#include "manager/ui/outside/Updater.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>

namespace zambor {

namespace {
const QString kGeneral = QStringLiteral("General");
} // namespace

void THlavni::buildOutsideCommands()
{
    QAction *convert = Action(QStringLiteral("ConvertKrnl2Abs"));
    convert->setEnabled(true);
    connect(convert, &QAction::triggered, this, &THlavni::ConvertKrnl2AbsExecute);
    QAction *update = Action(QStringLiteral("Menu_Nastroje_VerzeNaInternetu"));
    update->setEnabled(true);
    connect(update, &QAction::triggered, this, &THlavni::Menu_Nastroje_VerzeNaInternetuExecute);
}

void THlavni::OutsideProgramsAtStart()
{
    TOutsidePrograms outside(session_.Folders().program, Settings(), session_.Log());
    if (serverRegistrar_)
        outside.SetRegistrar(serverRegistrar_);
    // 6.
    SetSplash(75);
    outside.RemoveServerFromComponents();
    outside.RegisterComServer();
    // 7. Failures are noted and the start goes on.
    SetSplash(78);
    QString why;
    if (!outside.RegisterFolderCommand(context_.executable, &why))
        info(QStringLiteral("Registrace příkazu pro složky se nepodařila: ") + why);
    // 8.
    const QString editor = TOutsidePrograms::FindEditorFolder();
    outside.WriteEditorQvtEntry(editor, Settings().ReadString(kGeneral, QStringLiteral("WebServer"), DefaultWebServer()));
    // 9.
    SetSplash(80);
    outside.UpdateEditorComponents(editor);
}

void THlavni::ConvertKrnl2AbsExecute()
{
    const TBusyScope busy(*this);
    TKernelConversion conversion;
    conversion.programFolder = session_.Folders().program;
    conversion.tempFolder = session_.Folders().temp;
    conversion.dataFolder = session_.Folders().data;
    conversion.compiledKernel = convertKernelFile_;
    conversion.log = &session_.Log();
    const TProjectGroup *group = session_.ProjectGroup();
    conversion.currentProject = group ? group->GetCurrentProject() : nullptr;
    if (!conversion.Run().isEmpty())
        RefreshFilesVersionsTimer();
}

void THlavni::Menu_Nastroje_VerzeNaInternetuExecute()
{
    // 1.
    if (CzMessageDlg(outsidetexts::UpdateQuestion, CzConfirmation, CzYesNo) != CzMrYes)
        return;
    if (!AskSaveChanges())
        return;
    // 2.
    if (!StartQvt()) {
        const QString server = Settings().ReadString(kGeneral, QStringLiteral("WebServer"), DefaultWebServer());
        CzMessageDlg(outsidetexts::QvtMissing(SoftwarePages(server)), CzError, CzOk);
    }
    // 3. The question was answered above: the close does not ask again, so
    // that it cannot be cancelled while the updater replaces the program.
    saveQuestionAnswered_ = true;
    close();
}

} // namespace zambor
