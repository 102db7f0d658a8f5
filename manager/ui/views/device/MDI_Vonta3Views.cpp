/*
 * Builds the views of a connected device for two families and turns their buttons into device
 * calls. A TConnectedFamilyTexts decides the titles, object names and which rows and actions
 * exist, while the steps themselves go through Devices().Vonta3() and its presence check in both
 * families. Rename and restart update the device's information block and then ask the host to show
 * it again. The configuration and GSM views share TMDI_Vonta3_AreaEdit, where RunEdit() supplies
 * the read, edit and write hooks of a TConnectedAreaEdit, and a change of the area from elsewhere
 * invalidates the kept file.
 */
#include "manager/ui/views/device/MDI_Vonta3Views.h"

#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "outside/editors/Vonta3Editors.h"
#include "platform/paths/Paths.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zambor {

namespace {

// Shared by the configuration and GSM editor calls, so both editors get the same text for the
// connected device.
const QString kConnected = QStringLiteral("Připojený VONTA03");

} // namespace

// The static is built on the first call and lives to the end of the program, so the reference can
// serve as a default constructor argument and be held without ownership concerns.
const TConnectedFamilyTexts &TConnectedFamilyTexts::Vonta3()
{
    static const TConnectedFamilyTexts t{true, QStringLiteral("VONTA03")};
    return t;
}

const TConnectedFamilyTexts &TConnectedFamilyTexts::Mobr3()
{
    static const TConnectedFamilyTexts t{false, QStringLiteral("MOBR03")};
    return t;
}

// ---- Information ---------------------------------------------------------------------

TMDI_Vonta3Info::TMDI_Vonta3Info(ZamborSession &session, IConnectedViewHost &host,
                                 const TConnectedFamilyTexts &texts, QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("Informace o připojeném ") + texts.word, parent), texts_(texts)
{
    const QString &w = texts.word;
    setObjectName(texts.vonta3 ? QStringLiteral("MDI_Vonta3Info") : QStringLiteral("MDI_Mobr3Info"));
    AddHeading(QStringLiteral("Informace o připojeném zařízení ") + w);
    LAB_Name = AddRow(QStringLiteral("Název ") + w + QLatin1Char(':'), "LAB_Name");
    LAB_SerialNr = AddRow(QStringLiteral("Výrobní číslo:"), "LAB_SerialNr");
    LAB_KrnlVersion = AddRow(QStringLiteral("Verze jádra:"), "LAB_KrnlVersion");
    LAB_KrnlDate = AddRow(QStringLiteral("Datum jádra:"), "LAB_KrnlDate");
    // These labels exist for the VONTA03 family alone. In the Mobr3 view their pointers keep the
    // nullptr from the class, as do LAB_Company and LAB_GSMChange, so code filling the rows has to
    // test them first.
    if (texts.vonta3) {
        LAB_BootVersion = AddRow(QStringLiteral("Verze bootloader:"), "LAB_BootVersion");
        LAB_BootDate = AddRow(QStringLiteral("Datum bootloaderu:"), "LAB_BootDate");
    }
    LAB_KrnlState = AddRow(QStringLiteral("Jádro:"), "LAB_KrnlState");
    LAB_PLCState = AddRow(QStringLiteral("PLC:"), "LAB_PLCState");
    if (texts.vonta3)
        LAB_Company = AddRow(QStringLiteral("Poslední úprava byla provedena firmou:"), "LAB_Company",
                             QStringLiteral("Firma nebyla identifikována"));
    LAB_KrnlChange = AddRow(QStringLiteral("Poslední změna jádra:"), "LAB_KrnlChange");
    LAB_CfgChange = AddRow(QStringLiteral("Poslední změna konfigurace:"), "LAB_CfgChange");
    LAB_PLCChange = AddRow(QStringLiteral("Poslední změna PLC:"), "LAB_PLCChange");
    if (texts.vonta3)
        LAB_GSMChange = AddRow(QStringLiteral("Poslední změna GSM:"), "LAB_GSMChange");

    LV_Restarty = AddRestartList(QStringLiteral("Důvody restartů (vypnutí) zařízení ") + w);

    BUTT_RenameVonta03 = AddButton(QStringLiteral("Přejmenovat ") + w, "BUTT_RenameVonta03");
    Butt_ShowStatus = AddButton(QStringLiteral("Zobrazit stav zařízení"), "Butt_ShowStatus");
    RestartVonta03 = AddButton(QStringLiteral("Restartovat ") + w, "RestartVonta03");
    if (texts.vonta3) {
        // Calibration stays disabled unless the setting is present and true. It is read once,
        // here, so a changed setting shows when the view is built again.
        const bool calib =
            session.Settings().ReadBool(QStringLiteral("General"), QStringLiteral("EnableCalib"), false);
        Butt_CalibDvc = AddButton(QStringLiteral("Kalibrovat zařízení"), "Butt_CalibDvc");
        Butt_CalibModules = AddButton(QStringLiteral("Kalibrovat moduly"), "Butt_CalibModules");
        Butt_CalibDvc->setEnabled(calib);
        Butt_CalibModules->setEnabled(calib);
        connect(Butt_CalibDvc, &QPushButton::clicked, this, &TMDI_Vonta3Info::CalibRequested);
        connect(Butt_CalibModules, &QPushButton::clicked, this, &TMDI_Vonta3Info::CalibModulesRequested);
        connect(Butt_ShowStatus, &QPushButton::clicked, this, &TMDI_Vonta3Info::ShowStatusRequested);
    }
    Butt_TestHW = AddButton(QStringLiteral("Testování HW"), "Butt_TestHW");
    connect(Butt_TestHW, &QPushButton::clicked, this, &TMDI_Vonta3Info::ShowTestRequested);
    connect(BUTT_RenameVonta03, &QPushButton::clicked, this, &TMDI_Vonta3Info::BUTT_RenameVonta03Click);
    connect(RestartVonta03, &QPushButton::clicked, this, &TMDI_Vonta3Info::RestartVonta03Click);
}

// Asks the session afresh on each call instead of keeping a flag, because the device can come and
// go while the view stays open.
bool TMDI_Vonta3Info::vonta3Present() const
{
    return Session().Devices().Vonta3().IsPresent();
}

// Offers the present name for editing, stores the new one in the device's information block and
// has the host redraw. A cancelled dialog leaves everything as it was.
void TMDI_Vonta3Info::BUTT_RenameVonta03Click()
{
    // The steps are the Vonta3's also in the Mobr3 view: they act only on a present Vonta3.
    if (!vonta3Present())
        return;
    TVonta3 &v = Session().Devices().Vonta3();
    QString name = v.Informations().DeviceName;
    if (!CzInputQuery(QStringLiteral("Změna názvu VONTA03"), QStringLiteral("Zadejte nový název pro připojený VONTA03:"),
                      name))
        return;
    // The device may have gone while the dialog was open, so the check made before it no longer
    // counts.
    if (!vonta3Present())
        return;
    v.Informations().SetDeviceName(name);
    Host().ShowVonta3Informations();
}

// Restarts after a confirmation, then reads the information block again. Presence is checked
// before the question, after the answer and after the restart, since each of these steps can
// outlast the connection.
void TMDI_Vonta3Info::RestartVonta03Click()
{
    if (!vonta3Present())
        return;
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete restartovat připojený VONTA03 ?"), CzWarning, CzYesNo)
        != CzMrYes)
        return;
    TVonta3 &v = Session().Devices().Vonta3();
    if (!vonta3Present())
        return;
    v.Restart();
    if (!vonta3Present())
        return;
    // The block in memory dates from before the restart, so it has to be loaded again before the
    // host shows it.
    v.Informations().Load();
    Host().ShowVonta3Informations();
}

// ---- Kernel ------------------------------------------------------------------------------

TMDI_Vonta3_Jadro::TMDI_Vonta3_Jadro(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                                     const TConnectedFamilyTexts &texts, QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("Jádro"), parent)
{
    setObjectName(texts.vonta3 ? QStringLiteral("MDI_Vonta3_Jadro") : QStringLiteral("MDI_Mobr3_Jadro"));
    LAB_Version = AddRow(QStringLiteral("Verze jádra:"), "LAB_Version", QStringLiteral("X.XX"));
    // One lambda serves both actions: true starts the kernel, false stops it. It is copied into
    // each connection and looks the device up when triggered, so a device absent at construction
    // is no obstacle later.
    auto kernel = [this](bool start) {
        TVonta3 &v = Session().Devices().Vonta3();
        if (!v.IsPresent())
            return;
        start ? v.StartKernel() : v.StopKernel();
    };
    // The Mobr3 view ends here with the version row and one action. LAB_Date, LAB_Change,
    // LAB_State and ZastavitJadro stay null, and eraseAction is not looked at.
    if (!texts.vonta3) {
        SpustitJadro = MakeAction("SpustitJadro", QStringLiteral("Restartovat Jádro"), false);
        connect(SpustitJadro, &QAction::triggered, this, [kernel] { kernel(true); });
        AddActionButton(SpustitJadro);
        return;
    }
    LAB_Date = AddRow(QStringLiteral("Datum jádra:"), "LAB_Date");
    LAB_Change = AddRow(QStringLiteral("Poslední změna jádra:"), "LAB_Change");
    LAB_State = AddRow(QStringLiteral("Stav jádra:"), "LAB_State", QStringLiteral("Zastaveno"));
    SpustitJadro = MakeAction("SpustitJadro", QStringLiteral("Spustit Jádro"));
    ZastavitJadro = MakeAction("ZastavitJadro", QStringLiteral("Zastavit Jádro"));
    connect(SpustitJadro, &QAction::triggered, this, [kernel] { kernel(true); });
    connect(ZastavitJadro, &QAction::triggered, this, [kernel] { kernel(false); });
    AddActionButton(SpustitJadro);
    AddActionButton(ZastavitJadro);
    if (eraseAction)
        AddActionButton(eraseAction);
}

// ---- Configuration and GSM -------------------------------------------------------------

TMDI_Vonta3_AreaEdit::TMDI_Vonta3_AreaEdit(ZamborSession &session, IConnectedViewHost &host, const QString &caption,
                                           int area, QAction *eraseAction, QWidget *parent)
    : TConnectedView(session, host, caption, parent), area_(area)
{
    // The part common to both area views: the rows, the edit button and the hooks that hold for
    // the whole life of the view. The derived constructor still has to set editor_ before an edit
    // can run.
    LAB_Change = AddRow(QStringLiteral("Poslední změna:"), "LAB_Change");
    Butt_Edit = AddButton(QStringLiteral("Editovat"), "Butt_Edit");
    // EditovatClick() is pure virtual in this class. The lambda calls it on a click, when the
    // derived view is complete, so the call reaches the configuration or the GSM version.
    connect(Butt_Edit, &QPushButton::clicked, this, [this] { EditovatClick(); });
    if (eraseAction)
        AddActionButton(eraseAction);
    // A write or erase of the area by anyone else makes the kept file stale.
    TVonta3 &v = session.Devices().Vonta3();
    // Changes of other areas are ignored: a report for area 15 leaves the configuration view,
    // which edits area 10, with its kept file. Reports that arrive while writing_ is set are
    // ignored too, because the file then already holds what is being written.
    connect(&v, &TVonta3::AreaChanged, this, [this](int changed) {
        if (changed == area_ && !writing_)
            edit_.Invalidate();
    });
    // Generation and Present do not depend on the file being edited, so they are set once. The
    // hooks that refer to the locals of one run are set in RunEdit().
    edit_.Generation = [this] { return Host().DeviceGeneration(); };
    edit_.Present = [this] { return Session().Devices().Vonta3().IsPresent(); };
}

// Sets the hooks for one run, lets edit_.Run() call them and keeps its outcome in last_. The
// caller checks beforehand that the device is present and passes in written what has to follow a
// write, such as storing the new date. With disableMainWindow the host's main window is disabled
// around the editor call.
void TMDI_Vonta3_AreaEdit::RunEdit(const QString &file, bool disableMainWindow,
                                   const std::function<void(const QString &)> &written)
{
    TVonta3 &v = Session().Devices().Vonta3();
    QDateTime before;
    // This hook and those below capture the locals and parameters of this call by reference, so
    // they are valid just while the call is running.
    edit_.Read = [&] {
        QByteArray data;
        // A false result, empty data and a standard exception all end as a failed read, so edit_
        // has one kind of failure to deal with.
        try {
            return v.ReadArea(file, QStringLiteral("Paměť"), data, area_, QString()) && !data.isEmpty();
        } catch (const std::exception &) {
            return false;
        }
    };
    edit_.Edit = [&] {
        // The time is taken right before the editor opens and compared right after it. A file
        // stamped 10:00 and saved at 10:05 counts as edited, one closed without saving does not.
        // The comparison is for inequality, so an older time counts as a change as well.
        before = TConnectedAreaEdit::FileTime(file);
        if (disableMainWindow) {
            // The guard's scope is this block, so it covers the editor call and ends with it,
            // before the file time is compared.
            TMainWindowDisabled disabled(Host());
            editor_(file);
        } else {
            editor_(file);
        }
        return TConnectedAreaEdit::FileTime(file) != before;
    };
    edit_.Write = [&] {
        // Tells the AreaChanged handler that the change is this view's own. Without the flag a
        // report during the write would invalidate the file that was just sent.
        writing_ = true;
        const bool ok = v.WriteArea(file, file, area_, QString());
        writing_ = false;
        return ok;
    };
    edit_.Written = [&] { written(file); };
    last_ = edit_.Run();
    // Emptied because their captured references end with this call. Generation and Present stay in
    // place for the next run.
    edit_.Read = nullptr;
    edit_.Edit = nullptr;
    edit_.Write = nullptr;
    edit_.Written = nullptr;
}

namespace {

// Gives the file's time in the information block's own short format, so the stored change date can
// be set from the file that was written.
QString fileTimeText(const QString &file)
{
    return Vonta3InfoBlock::FormatShortDateTime(TConnectedAreaEdit::FileTime(file));
}

} // namespace

TMDI_Vonta3_Cfg::TMDI_Vonta3_Cfg(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                                 QWidget *parent)
    : TMDI_Vonta3_AreaEdit(session, host, QStringLiteral("Konfigurace"), 10, eraseAction, parent)
{
    setObjectName(QStringLiteral("MDI_Vonta3_Cfg"));
    // The default editor. SetEditor() can replace it later, and RunEdit() calls whichever is set
    // at that moment.
    editor_ = [](const QString &file) { Vonta3_EditCfg(file, QString(), kConnected, 0); };
}

// The name is fixed, so each edit finds the same file again, which is what lets a copy already
// read be used a second time.
QString TMDI_Vonta3_Cfg::TempFile()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$CFG$.TMP");
}

// Edits the configuration through the temporary file, with the main window disabled. After a write
// it stores the new date, updates the temporary project's GSM node and refreshes the information
// shown.
void TMDI_Vonta3_Cfg::EditovatClick()
{
    TVonta3 &v = Session().Devices().Vonta3();
    if (!v.IsPresent())
        return;
    const QString file = TempFile();
    // Done before RunEdit(), and just when no valid copy is held: the temporary project is given
    // the path of the file that the coming read is to fill. A missing temporary project does not
    // prevent the edit.
    if (!AlreadyRead() && v.TempProject())
        v.TempProject()->SetConfigFile(file);
    RunEdit(file, true, [this, &v](const QString &f) {
        v.Informations().SetCfgDate(fileTimeText(f));
        // Derived from the configuration just written. TMDI_Vonta3_GSM::EditovatClick() returns at
        // once when the project has no GSM node, so this value decides whether the GSM area can be
        // edited next.
        if (v.TempProject())
            v.TempProject()->SetGsmNode(Vonta3_GSM_In_CFG(f));
        Host().ShowVonta3Informations();
    });
}

TMDI_Mobr3_Cfg::TMDI_Mobr3_Cfg(ZamborSession &session, IConnectedViewHost &host, QWidget *parent)
    : TMDI_Vonta3_Cfg(session, host, nullptr, parent)
{
    setObjectName(QStringLiteral("MDI_Mobr3_Cfg"));
    // The view keeps the layout of its base class, but an edit cannot be started from its button.
    // It also has no erase button, since the base gets nullptr for that action.
    Butt_Edit->setEnabled(false);
}

TMDI_Vonta3_GSM::TMDI_Vonta3_GSM(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                                 QWidget *parent)
    : TMDI_Vonta3_AreaEdit(session, host, QStringLiteral("Konfigurace GSM"), 15, eraseAction, parent)
{
    setObjectName(QStringLiteral("MDI_Vonta3_GSM"));
    editor_ = [](const QString &file) { Vonta3_EditGSM(file, kConnected); };
}

QString TMDI_Vonta3_GSM::TempFile()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$GSM$.TMP");
}

// Needs more than a present device: the temporary project must exist and have a GSM node. Unlike
// the configuration edit, it leaves the main window enabled and changes just the GSM date after a
// write.
void TMDI_Vonta3_GSM::EditovatClick()
{
    TVonta3 &v = Session().Devices().Vonta3();
    if (!v.IsPresent() || !v.TempProject() || !v.TempProject()->HasGsmNode())
        return;
    RunEdit(TempFile(), false, [this, &v](const QString &f) {
        v.Informations().SetGsmDate(fileTimeText(f));
        Host().ShowVonta3Informations();
    });
}

// ---- PLC -----------------------------------------------------------------------------------

TMDI_Vonta3_PLC::TMDI_Vonta3_PLC(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                                 const TConnectedFamilyTexts &texts, QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("PLC"), parent)
{
    setObjectName(texts.vonta3 ? QStringLiteral("MDI_Vonta3_PLC") : QStringLiteral("MDI_Mobr3_PLC"));
    LAB_Change = AddRow(QStringLiteral("Poslední změna PLC:"), "LAB_Change");
    LAB_State = AddRow(QStringLiteral("Stav PLC:"), "LAB_State", QStringLiteral("Zastaveno"));
    SpustitPLC = MakeAction("SpustitPLC", QStringLiteral("Spustit PLC"), texts.vonta3);
    ZastavitPLC = MakeAction("ZastavitPLC", QStringLiteral("Zastavit PLC"));
    RestartovatPLC = MakeAction("RestartovatPLC", QStringLiteral("Restartovat PLC"), texts.vonta3);
    // Both flags set means a restart, carried out as a stop followed by a start. Presence is
    // checked before each call, because the device may be lost during the stop and the start must
    // then be left out.
    auto plc = [this](bool stop, bool start) {
        TVonta3 &v = Session().Devices().Vonta3();
        if (stop && v.IsPresent())
            v.StopPlc();
        if (start && v.IsPresent())
            v.StartPlc();
    };
    connect(SpustitPLC, &QAction::triggered, this, [plc] { plc(false, true); });
    connect(ZastavitPLC, &QAction::triggered, this, [plc] { plc(true, false); });
    connect(RestartovatPLC, &QAction::triggered, this, [plc] { plc(true, true); });
    AddActionButton(SpustitPLC);
    AddActionButton(ZastavitPLC);
    AddActionButton(RestartovatPLC);
    // Null in the Mobr3 view, which therefore shows no erase button.
    if (eraseAction)
        AddActionButton(eraseAction);
}

} // namespace zambor
