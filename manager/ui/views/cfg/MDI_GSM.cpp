/*
 * Carries a GSM configuration file between a project and the connected Vonta3. Writing has two
 * stages: ZapsatExecute checks the device, the file and its version and asks the user, then
 * ZapisSoubor transfers the file and records its date in the device's information. Reading goes
 * through the shared ReadVonta3Area, while editing changes the project's file and leaves the
 * device alone. The user's commands run under a TOperation and stop when it is refused.
 */
#include "manager/ui/views/cfg/MDI_GSM.h"

#include "manager/core/project/KernelVersions.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/ui/logic/CfgViewRules.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/Vonta3Editors.h"
#include "shared/dialogs/Msgdlg.h"

#include <QFileInfo>

namespace zambor {

namespace {

const QString kGsmWord = QStringLiteral("KONFIGURACI GSM");

} // namespace

TMDI_GSM::TMDI_GSM(ZamborSession &session, INodeViewHost &host, QWidget *parent)
    : TNodeView(session, host, TNodeViewKind::GSM, false, parent)
{
    setObjectName(QStringLiteral("MDI_GSM"));
}

void TMDI_GSM::ZapsatExecute()
{
    const TOperation operation(*this);
    if (!operation || !Node() || ChannelFamily() != TDeviceType::Vonta3)
        return;
    TVonta3 &vonta = Session().Devices().Vonta3();
    if (!vonta.EnsureKernelRunning() || !EnsureFileExists())
        return;
    const QString file = Node()->GetFileName();
    // The reader fills three values, but only structVersion takes part in the check. An unreadable
    // file ends the command here, before the user is asked and before the area is written.
    quint8 structVersion = 0, dataVersion = 0, flags = 0;
    try {
        GetGSMVersionFromS19File(file, structVersion, dataVersion, flags);
    } catch (const EZamborCommon &e) {
        CzMessageDlg(CfgVersionUnreadableText(file, e.message()), CzError, CzOk);
        return;
    }
    TIniFile &list = Session().Vonta3KrnlVersions();
    const QString kernel = vonta.CurrentKernelVersion;
    // The file's structure version is judged against the list section found for the kernel that
    // the device reports.
    const TVersionCheck check = CheckGsmCfgVersion(ReadVersionSections(list, QStringLiteral("GSM_StructVersion"), {}),
                                                   FindKernelVersionSection(kernel, list), structVersion);
    if (!check.compatible) {
        CzMessageDlg(CfgIncompatibleText(TCfgPart::GSM, FamilyUpperText(false), kernel, check), CzError, CzOk);
        return;
    }
    const TVonta3_Informations &info = vonta.Informations();
    if (ConfirmWriteToDevice(kGsmWord, info.Dates[2], info.Computers[2]))
        ZapisSoubor();
}

// Makes no version check and asks nothing, so a caller that bypasses ZapsatExecute must see to
// both. The result is true once the device has taken the file, even if the temporary copy then
// fails.
bool TMDI_GSM::ZapisSoubor()
{
    const QString file = ExistingFile();
    if (file.isEmpty())
        return false;
    // Read before the transfer, so the recorded date is that of the row selected when the write
    // began.
    const QString fileDate = SelectedRowText(1);
    TVonta3 &vonta = Session().Devices().Vonta3();
    if (!vonta.WriteArea(file, file, Vonta3AreaGsmConfiguration, QString()))
        return false;
    QString why;
    if (!prjfiles::CopyFileAtomic(file, Session().Folders().temp + QStringLiteral("$GSM$.TMP"), &why))
        error(why);
    vonta.Informations().SetGsmDate(fileDate);
    Host().ShowDeviceInformations(TDeviceType::Vonta3);
    return true;
}

void TMDI_GSM::VycistExecute() { VycistSoubor(true); }

bool TMDI_GSM::VycistSoubor(bool ask)
{
    const TOperation operation(*this);
    if (!operation)
        return false;
    return ReadVonta3Area(Vonta3AreaGsmConfiguration, ask, QStringLiteral("KONFIGURACE GSM"), kGsmWord,
                          QStringLiteral("S19"));
}

void TMDI_GSM::VymazatExecute()
{
    const TOperation operation(*this);
    if (!operation || !Node() || !AskErase())
        return;
    Session().Devices().Vonta3().EraseArea(Vonta3AreaGsmConfiguration);
}

void TMDI_GSM::EditovatExecute()
{
    const TOperation operation(*this);
    if (!operation)
        return;
    const QString file = FileFor(QStringLiteral("Konfiguraci GSM nelze editovat."));
    if (file.isEmpty())
        return;
    TProjectNode *node = Node();
    bool changed = false;
    {
        // The braces end the editor's scope before the node and the buttons are refreshed.
        const TOutsideEditorScope editor(this, &Vonta3_EditGSM_Init);
        changed = Vonta3_EditGSM(file, node->Project().Name());
    }
    if (changed && Node()) {
        node->RefreshVersion(ArchiveList);
        Host().CheckProjectButtons();
    }
}

} // namespace zambor
