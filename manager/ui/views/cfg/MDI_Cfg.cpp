/*
 * Moves a project's configuration between its file and the device, and opens it for editing or
 * viewing. Writing from the action first checks that the file's version fits the device's kernel
 * and asks the user; ZapisSoubor then does the transfer and updates the device information that
 * the host shows. Vonta3 files pass through the outside editor and also decide whether the project
 * has a GSM part, so that state is set anew after a selection, a read or an edit. QOX01 data is
 * loaded into memory, edited in a dialog and saved back.
 */
#include "manager/ui/views/cfg/MDI_Cfg.h"

#include "manager/core/project/KernelVersions.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/qox01/Qox01InfoBlock.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"
#include "manager/ui/logic/CfgViewRules.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/Vonta3Editors.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

namespace zambor {

namespace {

const QString kCfgWord = QStringLiteral("KONFIGURACI");

} // namespace

TMDI_Cfg::TMDI_Cfg(ZamborSession &session, INodeViewHost &host, QWidget *parent)
    : TNodeView(session, host, TNodeViewKind::Cfg, false, parent)
{
    setObjectName(QStringLiteral("MDI_Cfg"));
    XiButton2 = new QToolButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setText(QStringLiteral("Zob&razit konfiguraci"));
    XiButton2->hide();
    connect(XiButton2, &QToolButton::clicked, this, &TMDI_Cfg::XiButton2Click);
    // Last, because only after the base constructor can a selection reach this class's
    // AfterSelection.
    Archive_LVSelectItem();
}

// Searches the shown file for a GSM configuration and tells the project. For the other families
// the project's GSM state is left alone; VycistSoubor calls this again after a successful read.
void TMDI_Cfg::AfterSelection()
{
    // Shown only while the view shows its project's configuration.
    const TProjectNode *node = Node();
    if (node && Session().ProjectGroup() && ProjectFamily() == TDeviceType::Vonta3)
        setGsmPresent(node->GetFileName());
}

void TMDI_Cfg::setGsmPresent(const QString &cfgFile)
{
    if (TProject *project = Project())
        project->GSM().SetPresent(Vonta3_GSM_In_CFG(cfgFile));
}

// ---- Write ---------------------------------------------------------------------------

bool TMDI_Cfg::fitsVonta3Kernel(const QString &file)
{
    // Filled by reference from the file. A file whose version cannot be read is refused with a
    // message, the same as one that does not fit. The flags come with the call but take no part in
    // the check.
    quint8 structVersion = 0, dataVersion = 0, flags = 0;
    try {
        GetCfgVersionFromS19File(file, structVersion, dataVersion, flags);
    } catch (const EZamborCommon &e) {
        CzMessageDlg(CfgVersionUnreadableText(file, e.message()), CzError, CzOk);
        return false;
    }
    TIniFile &list = Session().Vonta3KrnlVersions();
    const QString kernel = Session().Devices().Vonta3().CurrentKernelVersion;
    // The kernel version selects a section of the list, and the file's structure and data versions
    // are judged against it.
    const TVersionCheck check =
        CheckVonta3CfgVersion(ReadVersionSections(list, QStringLiteral("CFG_StructVersion"), QStringLiteral("CFG_DataVersion")),
                              FindKernelVersionSection(kernel, list), structVersion, dataVersion);
    if (!check.compatible)
        CzMessageDlg(CfgIncompatibleText(TCfgPart::Cfg, FamilyUpperText(false), kernel, check), CzError, CzOk);
    return check.compatible;
}

// Works like the Vonta3 check, but asks the list only for data versions and hands over the loaded
// bytes instead of version numbers.
bool TMDI_Cfg::fitsQox01Kernel(const QString &file)
{
    QByteArray data;
    try {
        data = LoadQOX01DataFromFile(file);
    } catch (const EZamborCommon &e) {
        CzMessageDlg(CfgVersionUnreadableText(file, e.message()), CzError, CzOk);
        return false;
    }
    TIniFile &list = Session().QOX01KrnlVersions();
    const QString kernel = Session().Devices().Qox01().CurrentKernelVersion;
    const TVersionCheck check = CheckQox01CfgVersion(ReadVersionSections(list, QStringLiteral("CFG_DataVersion"), {}),
                                                     FindKernelVersionSection(kernel, list), data);
    if (!check.compatible)
        CzMessageDlg(CfgIncompatibleText(TCfgPart::Cfg, FamilyUpperText(true), kernel, check), CzError, CzOk);
    return check.compatible;
}

void TMDI_Cfg::ZapsatExecute()
{
    const TOperation operation(*this);
    if (!operation || !Node())
        return;
    TDevices &devices = Session().Devices();
    switch (ChannelFamily()) {
    case TDeviceType::Vonta3: {
        // The order counts, because || stops at the first failure: the version check gets a file
        // name only after EnsureFileExists has succeeded.
        if (!devices.Vonta3().EnsureKernelRunning() || !EnsureFileExists() || !fitsVonta3Kernel(Node()->GetFileName()))
            return;
        const TVonta3_Informations &info = devices.Vonta3().Informations();
        if (ConfirmWriteToDevice(kCfgWord, info.Dates[1], info.Computers[1]))
            ZapisSoubor();
        break;
    }
    case TDeviceType::QOX01: {
        if (!EnsureFileExists() || !fitsQox01Kernel(Node()->GetFileName()))
            return;
        const TQOX01_Informations &info = devices.Qox01().Informations();
        if (ConfirmWriteToDevice(kCfgWord, info.CfgDate, info.CfgComputer))
            ZapisSoubor();
        break;
    }
    case TDeviceType::Mobr3: break;
    }
}

// Neither asks nor checks the version; ZapsatExecute does both beforehand, and any other caller
// has to see to it. The branch goes by the project's family, whereas ZapsatExecute goes by the
// channel's.
bool TMDI_Cfg::ZapisSoubor()
{
    const QString file = ExistingFile();
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    TDevices &devices = Session().Devices();
    switch (ProjectFamily()) {
    case TDeviceType::Vonta3: {
        // Taken from the selected row before the write starts, so it belongs to the file being
        // written.
        const QString fileDate = SelectedRowText(1);
        TVonta3 &vonta = devices.Vonta3();
        // A failed write returns before the device information is touched, which then still
        // describes the former configuration.
        if (!vonta.WriteArea(file, file, Vonta3AreaConfiguration, QString()))
            return false;
        // The copy the connected device's configuration view shows.
        QString why;
        // A failed copy is reported but does not undo the success: the device already holds the
        // new configuration.
        if (!prjfiles::CopyFileAtomic(file, Session().Folders().temp + QStringLiteral("$CFG$.TMP"), &why))
            error(why);
        vonta.Informations().SetCfgDate(fileDate);
        // The device's temporary project may be absent; when there is one, its GSM node follows
        // the configuration just written.
        if (IVonta3TempProject *device = vonta.TempProject())
            device->SetGsmNode(Vonta3_GSM_In_CFG(file));
        Host().ShowDeviceInformations(TDeviceType::Vonta3);
        return true;
    }
    case TDeviceType::QOX01: {
        QByteArray data;
        try {
            data = LoadQOX01DataFromFile(file);
        } catch (const EZamborCommon &e) {
            error(e.message());
            return false;
        }
        // An empty file is refused here, before the device's area is touched.
        if (data.isEmpty()) {
            error(QStringLiteral("Zapisovaný soubor: \"") + file + QStringLiteral("\" je prázdný! V zápisu nelze pokračovat."));
            return false;
        }
        TQOX01 &qox = devices.Qox01();
        if (!qox.Area().WriteArea(Qox01AreaGsmConfiguration, data))
            return false;
        // The date shown for the device is the file's modification time, since the write does not
        // change the file.
        qox.Informations().SetCfgDate(Vonta3InfoBlock::FormatShortDateTime(info.lastModified()));
        Host().ShowDeviceInformations(TDeviceType::QOX01);
        return true;
    }
    case TDeviceType::Mobr3: break;
    }
    return false;
}

// ---- Read and erase ------------------------------------------------------------------------

void TMDI_Cfg::VycistExecute() { VycistSoubor(true); }

// Dispatches by the channel's family. A Mobr3 channel reads nothing and gives false.
bool TMDI_Cfg::VycistSoubor(bool ask)
{
    const TOperation operation(*this);
    if (!operation || !Node())
        return false;
    bool ok = false;
    switch (ChannelFamily()) {
    case TDeviceType::Vonta3:
        ok = ReadVonta3Area(Vonta3AreaConfiguration, ask, QStringLiteral("KONFIGURACE"), kCfgWord, QStringLiteral("S19"));
        break;
    case TDeviceType::QOX01: ok = readQox01(ask); break;
    case TDeviceType::Mobr3: break;
    }
    // The file read may switch the project's GSM configuration on or off.
    if (ok && Node())
        AfterSelection();
    return ok;
}

// The target is chosen before the device is read, so a cancelled choice costs no transfer, and the
// file is written only after the whole area has arrived.
bool TMDI_Cfg::readQox01(bool ask)
{
    TProjectNode *node = Node();
    const TReadTarget target =
        SelectReadTargetFile(node->GetFileName(), ask, QStringLiteral("KONFIGURACE"), kCfgWord, QStringLiteral("DAT"));
    if (target.file.isEmpty())
        return false;
    const std::optional<QByteArray> data = Session().Devices().Qox01().Area().ReadArea(Qox01AreaGsmConfiguration);
    // A failed read (or an empty area) leaves the file as it was.
    if (!data || data->isEmpty()) {
        error(QStringLiteral("Konfiguraci QOX01 se nepodařilo vyčíst, soubor \"") + target.file
              + QStringLiteral("\" zůstal beze změny."));
        return false;
    }
    try {
        SaveQOX01DataToFile(*data, target.file);
    } catch (const EZamborCommon &e) {
        error(e.message());
        return false;
    }
    // Asked again after the transfer. If the view has no node any more, the file is saved all the
    // same and the read counts as done.
    if (!(node = Node()))
        return true;
    // A new file has to become the part's file; an existing one only needs its version shown anew.
    if (target.isNew)
        TakeNewFile(target.file);
    else
        node->RefreshVersion(ArchiveList);
    return true;
}

void TMDI_Cfg::VymazatExecute()
{
    // The question comes last, so it appears only when an operation has begun and a node is shown.
    const TOperation operation(*this);
    if (!operation || !Node() || !AskErase())
        return;
    if (ChannelFamily() == TDeviceType::QOX01)
        Session().Devices().Qox01().Area().ClearArea(Qox01AreaGsmConfiguration);
    else
        Session().Devices().Vonta3().EraseArea(Vonta3AreaConfiguration);
}

// ---- Editing -----------------------------------------------------------------------------

void TMDI_Cfg::EditovatExecute()
{
    const TOperation operation(*this);
    if (!operation)
        return;
    const QString file = FileFor(QStringLiteral("Konfiguraci nelze editovat."));
    if (file.isEmpty())
        return;
    TProjectNode *node = Node();
    TProject &project = node->Project();
    switch (ProjectFamily()) {
    case TDeviceType::Vonta3: {
        // Remembered before the edit, because setGsmPresent changes the state that the comparison
        // afterwards needs.
        const bool hadGsm = project.GSM().HasTreeNode();
        bool changed = false;
        {
            const TOutsideEditorScope editor(this, &Vonta3_EditCfg_Init);
            changed = Vonta3_EditCfg(file, project.FileName(), project.Name(), 0);
        }
        // Nothing changed, or the view has lost its node: node and project are not used again.
        if (!changed || !Node())
            return;
        node->RefreshVersion(ArchiveList);
        // Must come before the comparison. If the project had no GSM node before the edit and has
        // one now, the loaded project is cleared; if it had one already, nothing more happens.
        setGsmPresent(file);
        // A GSM part just added gets its view at the next change of the tree.
        if (!hadGsm && project.GSM().HasTreeNode())
            Host().ClearLoadedProject();
        Host().CheckProjectButtons();
        break;
    }
    case TDeviceType::QOX01: {
        // The dialog belongs to the host and is only borrowed here; without one there is no
        // editing.
        TDlg_QOX01_EditCfg *dialog = Host().Qox01CfgEditor();
        if (!dialog)
            return;
        QByteArray data;
        try {
            data = LoadQOX01DataFromFile(file);
        } catch (const EZamborCommon &e) {
            error(e.message());
            return;
        }
        // The dialog works on the bytes in memory, so leaving it without acceptance keeps the file
        // as it was.
        if (!ShowQox01CfgEditor(*dialog, data, project.Name()) || !Node())
            return;
        try {
            // After a failed save the method returns early, and the archive list keeps showing the
            // former version.
            SaveQOX01DataToFile(data, file);
        } catch (const EZamborCommon &e) {
            error(e.message());
            return;
        }
        node->RefreshVersion(ArchiveList);
        Host().CheckProjectButtons();
        break;
    }
    case TDeviceType::Mobr3: break;
    }
}

void TMDI_Cfg::XiButton2Click()
{
    const TOperation operation(*this);
    if (!operation)
        return;
    const QString file = FileFor(QStringLiteral("Konfiguraci nelze zobrazit."));
    if (file.isEmpty())
        return;
    const TProjectNode *node = Node();
    const TOutsideEditorScope editor(this, &Vonta3_EditCfg_Init);
    // Uses the editor of EditovatExecute with 1 instead of 0 as last argument. The result is
    // dropped, and neither version nor GSM state is refreshed.
    Vonta3_EditCfg(file, node->Project().FileName(), node->Project().Name(), 1);
}

} // namespace zambor
