/*
 * Shows the connected QOX01's information, kernel and configuration in three views and sends the
 * user's commands to it. Labels are created here with start texts and filled from outside; after a
 * rename, a start, a restart or a written configuration the host is asked to show the information
 * anew. Commands test that the device is present, and those that first ask the user test it again
 * afterwards, because it can be unplugged while a dialog is open. The configuration edit works on
 * a buffer in memory through TConnectedAreaEdit.
 */
#include "manager/ui/views/device/MDI_QOX01Views.h"

#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"
#include "manager/ui/views/device/MDI_DeviceBckData.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zambor {

TMDI_QOX01Info::TMDI_QOX01Info(ZamborSession &session, IConnectedViewHost &host, QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("Informace o připojeném QOX01"), parent)
{
    setObjectName(QStringLiteral("MDI_QOX01Info"));
    AddHeading(QStringLiteral("Informace o připojeném zařízení QOX01"));
    LAB_Name = AddRow(QStringLiteral("Název QOX01:"), "LAB_Name");
    LAB_SerialNr = AddRow(QStringLiteral("Výrobní číslo:"), "LAB_SerialNr");
    LAB_KrnlVersion = AddRow(QStringLiteral("Verze jádra:"), "LAB_KrnlVersion");
    LAB_KrnlDate = AddRow(QStringLiteral("Datum jádra:"), "LAB_KrnlDate");
    LAB_BootVersion = AddRow(QStringLiteral("Verze bootloader:"), "LAB_BootVersion");
    LAB_BootDate = AddRow(QStringLiteral("Datum bootloaderu:"), "LAB_BootDate");
    LAB_KrnlState = AddRow(QStringLiteral("Jádro:"), "LAB_KrnlState");
    // The start text stands until a company has been filled in.
    LAB_Company = AddRow(QStringLiteral("Poslední úprava byla provedena firmou:"), "LAB_Company",
                         QStringLiteral("Firma nebyla identifikována"));
    LAB_RestartsCnt = AddRow(QStringLiteral("Celkový počet restartů stanice:"), "LAB_RestartsCnt", QStringLiteral("??"));
    LAB_KrnlChange = AddRow(QStringLiteral("Poslední změna jádra:"), "LAB_KrnlChange");
    LAB_CfgChange = AddRow(QStringLiteral("Poslední změna konfigurace:"), "LAB_CfgChange");

    LV_Restarty = AddRestartList(QStringLiteral("Důvody restartů (vypnutí) zařízení QOX01"));

    // The action is created before its button further down, which takes its text and state from
    // it. It can also be handed to another view, as the kernel view's restart parameter allows.
    RestartQOX01 = MakeAction("RestartQOX01", QStringLiteral("Restartovat QOX01"));
    connect(RestartQOX01, &QAction::triggered, this, &TMDI_QOX01Info::RestartQOX01Execute);
    BUTT_RenameQOX01 = AddButton(QStringLiteral("Přejmenovat QOX01"), "BUTT_RenameQOX01");
    Butt_ShowStatus = AddButton(QStringLiteral("Zobrazit stav zařízení"), "Butt_ShowStatus");
    AddActionButton(RestartQOX01);
    Butt_TestHW = AddButton(QStringLiteral("Testování HW"), "Butt_TestHW");
    Butt_ActData = AddButton(QStringLiteral("Aktuální stavy vstupů"), "Butt_ActData");
    Butt_CalibDvc = AddButton(QStringLiteral("Kalibrovat zařízení"), "Butt_CalibDvc");
    // The setting is read once, at construction, and a missing entry counts as false, so
    // calibration is off unless it was enabled beforehand.
    Butt_CalibDvc->setEnabled(
        session.Settings().ReadBool(QStringLiteral("General"), QStringLiteral("EnableCalib"), false));
    connect(BUTT_RenameQOX01, &QPushButton::clicked, this, &TMDI_QOX01Info::BUTT_RenameQOX01Click);
    // These four clicks are passed on as requests, whereas renaming and restarting are carried out
    // by this class.
    connect(Butt_ShowStatus, &QPushButton::clicked, this, &TMDI_QOX01Info::ShowStatusRequested);
    connect(Butt_TestHW, &QPushButton::clicked, this, &TMDI_QOX01Info::ShowTestRequested);
    connect(Butt_ActData, &QPushButton::clicked, this, &TMDI_QOX01Info::ShowActDataRequested);
    connect(Butt_CalibDvc, &QPushButton::clicked, this, &TMDI_QOX01Info::CalibRequested);
}

void TMDI_QOX01Info::BUTT_RenameQOX01Click()
{
    TQOX01 &q = Session().Devices().Qox01();
    if (!q.IsPresent())
        return;
    // A copy of the current name prefills the dialog, so cancelling leaves the device's name as it
    // was.
    QString name = q.Informations().DeviceName;
    if (!CzInputQuery(QStringLiteral("Změna názvu QOX01"), QStringLiteral("Zadejte nový název pro připojený QOX01:"), name))
        return;
    if (!q.IsPresent())
        return;
    q.Informations().SetDeviceName(name);
    Host().ShowQOX01Informations();
}

void TMDI_QOX01Info::RestartQOX01Execute()
{
    TQOX01 &q = Session().Devices().Qox01();
    if (!q.IsPresent())
        return;
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete restartovat připojený QOX01 ?"), CzWarning, CzYesNo) != CzMrYes)
        return;
    // The answer may have taken any length of time, so the earlier test no longer counts.
    if (!q.IsPresent())
        return;
    q.Restart();
    Host().ShowQOX01Informations();
}

TMDI_QOX01_Jadro::TMDI_QOX01_Jadro(ZamborSession &session, IConnectedViewHost &host, QAction *restart,
                                   QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("Jádro"), parent)
{
    setObjectName(QStringLiteral("MDI_QOX01_Jadro"));
    // The placeholders stand for a version and date not yet known.
    LAB_Version = AddRow(QStringLiteral("Verze jádra:"), "LAB_Version", QStringLiteral("X.XX"));
    LAB_Date = AddRow(QStringLiteral("Datum jádra:"), "LAB_Date", QStringLiteral("XX.XX.XXXX"));
    LAB_Change = AddRow(QStringLiteral("Poslední změna jádra:"), "LAB_Change");
    LAB_State = AddRow(QStringLiteral("Stav jádra:"), "LAB_State", QStringLiteral("Zastaveno"));
    ZastavitJadro = MakeAction("ZastavitJadro", QStringLiteral("Zastavit Jádro"));
    // Starts disabled while stopping starts enabled; later changes to the two states come from
    // outside this constructor.
    SpustitJadro = MakeAction("SpustitJadro", QStringLiteral("Spustit Jádro"), false);
    connect(ZastavitJadro, &QAction::triggered, this, &TMDI_QOX01_Jadro::ZastavitJadroExecute);
    connect(SpustitJadro, &QAction::triggered, this, &TMDI_QOX01_Jadro::SpustitJadroExecute);
    // The restart action belongs to another view, and a null one only leaves its button out.
    if (restart)
        AddActionButton(restart);
    AddActionButton(ZastavitJadro);
    AddActionButton(SpustitJadro);
}

// Starting asks no confirmation, unlike stopping.
void TMDI_QOX01_Jadro::SpustitJadroExecute()
{
    TQOX01 &q = Session().Devices().Qox01();
    if (!q.IsPresent())
        return;
    q.StartKernel();
    Host().ShowQOX01Informations();
}

void TMDI_QOX01_Jadro::ZastavitJadroExecute()
{
    TQOX01 &q = Session().Devices().Qox01();
    if (!q.IsPresent())
        return;
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete zastavit Jádro v připojeném QOX01 ?"), CzWarning, CzYesNo)
        != CzMrYes)
        return;
    // The presence test is repeated after the question, since StopKernel needs a device that is
    // still there.
    if (q.IsPresent())
        q.StopKernel();
}

TMDI_QOX01_Cfg::TMDI_QOX01_Cfg(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                               QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("Konfigurace"), parent)
{
    setObjectName(QStringLiteral("MDI_QOX01_Cfg"));
    LAB_Change = AddRow(QStringLiteral("Poslední změna:"), "LAB_Change");
    Butt_Edit = AddButton(QStringLiteral("Editovat"), "Butt_Edit");
    connect(Butt_Edit, &QPushButton::clicked, this, &TMDI_QOX01_Cfg::EditovatClick);
    if (eraseAction)
        AddActionButton(eraseAction);
}

// Reads the configuration record, lets the host's single editor dialog change it and writes it
// back. No temporary file is involved, unlike in the backed-up data edit.
void TMDI_QOX01_Cfg::EditovatClick()
{
    TQOX01 &q = Session().Devices().Qox01();
    // Reset first, so the early returns below do not leave the result of a previous edit.
    last_ = TConnectedAreaEdit::TResult::NotRead;
    // Presence is tested first, so the bootloader message does not appear when no device is
    // connected.
    if (!q.IsPresent() || !Qox01KernelRunsOrSay(Session()))
        return;
    TDlg_QOX01_EditCfg *dialog = Host().Qox01CfgEditor();
    if (!dialog)
        return;
    // The one buffer shared by the steps: Read fills it, Edit passes it to the dialog and Write
    // sends it. It lives until this function returns, so Run must be done with the callables by
    // then.
    QByteArray data;
    TConnectedAreaEdit edit;
    edit.Generation = [this] { return Host().DeviceGeneration(); };
    edit.Present = [&q] { return q.IsPresent(); };
    edit.Read = [&] {
        // Read and Write must name the same area, or the edited record would land in another one.
        const std::optional<QByteArray> read = q.Area().ReadArea(Qox01AreaGsmConfiguration);
        // A missing value means the read failed; data then stays empty and must not reach the
        // editor.
        if (!read)
            return false;
        data = *read;
        return true;
    };
    edit.Edit = [&] { return ShowQox01CfgEditor(*dialog, data, QStringLiteral("Připojený QOX01")); };
    edit.Write = [&] { return q.Area().WriteArea(Qox01AreaGsmConfiguration, data); };
    edit.Written = [&] {
        // The date comes from this computer's clock, not from the device, and is set before the
        // host redraws so that the new value is shown.
        q.Informations().SetCfgDate(Vonta3InfoBlock::FormatShortDateTime(QDateTime::currentDateTime()));
        Host().ShowQOX01Informations();
    };
    last_ = edit.Run();
}

} // namespace zambor
