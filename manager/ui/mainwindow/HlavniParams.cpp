// The parameter text of the main window: the first command-line parameter,
// and the parameters every later start of the program hands over. Its first
// handling also finishes the start.
#include "manager/ui/mainwindow/Hlavni.h"

#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/startup/StartupRules.h"
#include "manager/ui/startup/SplashScreen.h"
#include "outside/prjmanager/PrjManager.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/CzechText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QThread>
#include <QTreeView>
#include <optional>

namespace zambor {

void THlavni::OI_TimerTimer()
{
    OI_Timer->Stop();
    OI_MemoForParams->setPlainText(FirstParameterText(context_.parameters));
}

void THlavni::OI_MemoForParamsChange()
{
    OI_Memo_ChangeTim->Start();
}

void THlavni::OpenLastProjectGroup()
{
    OpenProjectGroup(session_.LastProjectGroupFile());
}

void THlavni::OI_Memo_ChangeTimTimer()
{
    // 1.
    SetSplash(90);
    OI_Memo_ChangeTim->Stop();
    const QString text = OI_MemoForParams->toPlainText();
    if (OI_Timer->Tag != 1 || handling_) {
        // A hand-over during the start, the wizard or a box waits until the
        // running handling is done; the newest text is the one kept.
        if (!text.isEmpty())
            pendingParams_ = text;
        return;
    }
    TFlagScope busy(handling_);
    // 2.
    const TParameter p = text.isEmpty() ? TParameter{} : ClassifyParameter(text);
    std::optional<TCreateProjectFiles> createRequest;
    switch (p.kind) {
    case TParameter::CreateProject:
        createRequest = BeginCreateRequest();
        break;
    case TParameter::OpenProject:
        OpenProject(text);
        break;
    case TParameter::OpenGroup:
        OpenProjectGroup(text);
        break;
    case TParameter::FindDir:
    case TParameter::Ignore:
        break;
    }
    // 3. There is always an open group: whatever the parameter was (a log
    // switch, a file that is not there, a folder), the last one opens when
    // none is open now.
    if (!session_.ProjectGroup())
        OpenLastProjectGroup();
    // 4.
    if (!firstPass_)
        FinishStart();
    // 5.
    if (createRequest)
        FinishCreateRequest(*createRequest);
    // 6.
    if (p.kind == TParameter::FindDir)
        PrjManager_FindObjDirectory(p.folder);
    emit ParametersHandled();
    // A text that came while this one was handled (its handling starts on a timer).
    handOverPending();
}

void THlavni::FinishStart()
{
    // 4.1
    SetSplash(95);
    // 4.2 The connected devices at the top of the tree, the debugger's notifications.
    session_.StartDevices();
    QApplication::processEvents();
    ProjectGroup_TreeView->expandAll();
    // 4.3
    SndOutTim_4Visual->Start();
    UpdateDeviceStatus();
    session_.Devices().COM_PeriodQuery.Stop();
    session_.Devices().COM_PeriodQuery.Start();
    // 4.4 The group node's view comes with the node views.
    // 4.5 The communication settings, applied as "Připojit" does; the
    // channel opens only when they ask for it.
    if (commConfig_) {
        commConfig_->LoadSettings();
        commConfig_->PripojitAtStartup();
    }
    // 4.6
    firstPass_ = true;
    SetSplash(100);
    if (context_.splash) {
        context_.splash->repaint();
        QThread::msleep(100);
        context_.splash->CloseTim->Start();
    }
    SelectGroupNode();
    // 4.7
    const qint64 ms = context_.startTick ? context_.startTick->elapsed() : 0;
    info(QStringLiteral("Inicializace aplikace dokončena za: ") + StartSecondsText(ms) + QStringLiteral(" sec"));
    emit StartFinished();
    // 4.8 The what's-new dialog comes with its command.
}

std::optional<TCreateProjectFiles> THlavni::BeginCreateRequest()
{
    // The group the user had open comes back after the request.
    createRequestUserGroup_ = Settings().ReadString(QStringLiteral("General"), QStringLiteral("LastProjectGroupFile"));
    TCreateProjectFiles files(session_.Folders().temp);
    QString problem;
    // 2.1 The temporary group is set aside and a fresh one opened. When it
    // cannot be set aside, the fresh group would be made over it: the
    // request is answered "null" and nothing else happens.
    if (!files.SetAside(&problem)) {
        error(QStringLiteral("Požadavek na vytvoření projektu nelze provést: ") + problem);
        if (!files.WriteAnswer(QString(), &problem))
            error(problem);
        return std::nullopt;
    }
    session_.OpenProjectGroup(files.GroupFile());
    return files;
}

void THlavni::FinishCreateRequest(TCreateProjectFiles &files)
{
    NovyProjektTag = 1;
    Menu_Soubor_NovyProjektExecute();
    NovyProjektTag = 0;
    TProjectGroup *group = session_.ProjectGroup();
    const TProject *created = group ? group->GetCurrentProject() : nullptr;
    QString problem;
    if (!files.WriteAnswer(created ? created->FileName() : QString(), &problem))
        error(problem);
    session_.FreeProjectGroup();
    if (!files.Restore(&problem))
        error(problem);
    if (!createRequestUserGroup_.isEmpty())
        Settings().WriteString(QStringLiteral("General"), QStringLiteral("LastProjectGroupFile"),
                               createRequestUserGroup_);
    OpenLastProjectGroup();
}

void THlavni::PrjManagerCallback(const QString &text, int kind)
{
    switch (kind) {
    case 1:
        OpenProject(text);
        break;
    case 2: {
        // The question comes before the temporary group's file goes.
        TProjectGroup *group = session_.ProjectGroup();
        if (group && group->ProjectCount() > 0 && group->FindProject(text) && AskSaveChanges()) {
            QFile::remove(session_.TempGroupFile());
            openProjectGroup(session_.TempGroupFile());
        }
        break;
    }
    default:
        break;
    }
}

} // namespace zambor
