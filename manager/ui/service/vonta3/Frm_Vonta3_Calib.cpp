/*
 * Lets the user calibrate the connected Vonta3 in a dialog built around one shared table, table_.
 * LoadFromDevice or LoadFromFileClick fills the table, SetInputRaw and SetOutputRaw put live
 * values into it, and the button and focus handlers turn those values or typed numbers into
 * constants. Refresh paints the table onto the controls, on a 250 ms timer and after the handlers
 * that change it. Commands to the device leave through sender_, and SaveClick hands the table to
 * TVonta3CalibSave. The controls must be built before the first Refresh, and Open loads the device
 * before it enters the modal loop.
 */
#include "manager/ui/service/vonta3/Frm_Vonta3_Calib.h"

#include "manager/core/devices/Devices.h"
#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3service/Vonta3CalibSave.h"
#include "outside/common/ZamborCommon.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCalibFileTitle = QStringLiteral("Zvolte soubor obsahující kalib. data pro Vonta03");
const QString kCalibFileFilter = QStringLiteral("Kalibrační data VONTA03 (*.S19)");
const QString kIdnFileTitle = QStringLiteral("Zvolte soubor obsahující identif. data pro Vonta03");
const QString kIdnFileFilter = QStringLiteral("Identif data VONTA03 (*.S19)");


// Makes a list with a fixed set of rows. The rest of the window finds a row by its position, so
// the order of rows has to follow the order of the table entries.
QTreeWidget *list(QWidget *parent, const char *name, const QStringList &headers, const QStringList &rows)
{
    auto *l = new QTreeWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setHeaderLabels(headers);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setColumnWidth(0, 70);
    l->setColumnWidth(1, 95);
    l->setColumnWidth(2, 95);
    // Giving the tree as parent appends the item and makes the tree its owner, so the pointer need
    // not be kept.
    for (const QString &r : rows)
        new QTreeWidgetItem(l, {r});
    // The height is fixed to fit the rows without scrolling: the header, 22 pixels a row and 6 to
    // spare. Five input rows take the header plus 116, two output rows the header plus 50.
    l->setFixedHeight(l->header()->sizeHint().height() + 22 * int(rows.size()) + 6);
    return l;
}

} // namespace

// Leaves the dialog painted but idle: the refresh timer gets its interval here and is started only
// by a load. The table is still in its initial state when Refresh first runs.
TFrm_Vonta3_Calib::TFrm_Vonta3_Calib(TDevices &devices, TIniFile &settings, TLog *log, QWidget *parent)
    : QDialog(parent), devices_(devices), settings_(settings), log_(log), sender_(devices.Vonta3Channel())
{
    setObjectName(QStringLiteral("Frm_Vonta3_Calib"));
    setWindowTitle(QStringLiteral("Vonta03 - Kalibrace zařízení"));
    build();
    UpdateUITim.setInterval(250);
    connect(&UpdateUITim, &QTimer::timeout, this, &TFrm_Vonta3_Calib::Refresh);
    // Holds the check box for one second after the user changes it. Until this fires, the tag
    // stays 1 and CalibStatHeld() answers true to whoever brings the device's reply.
    Tim_CalibStat.setInterval(1000);
    Tim_CalibStat.setSingleShot(true);
    connect(&Tim_CalibStat, &QTimer::timeout, this, [this] {
        Tim_CalibStatTag = 0;
        Tim_CalibStat.stop();
    });
    // Only the loss of the device is acted on, by clearing the sender. A device that appears later
    // is not read until a load is asked for.
    connect(&devices_.Vonta3(), &TVonta3::OnPresentChanged, this, [this](TVonta3 *, bool present) {
        if (!present)
            sender_.Clear();
    });
    Refresh();
}

TFrm_Vonta3_Calib::~TFrm_Vonta3_Calib() = default;

// ---- Building -----------------------------------------------------------------------------

void TFrm_Vonta3_Calib::build()
{
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Datum kalibrace:"), this), 0, 0);
    CalibDate = new QLabel(this);
    CalibDate->setObjectName(QStringLiteral("CalibDate"));
    CalibDate->setTextFormat(Qt::PlainText);
    CalibDate->setFrameShape(QFrame::StyledPanel);
    CalibDate->setMinimumWidth(100);
    top->addWidget(CalibDate, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Výrobní číslo:"), this), 0, 2);
    SerialNumber = new QLineEdit(this);
    SerialNumber->setObjectName(QStringLiteral("SerialNumber"));
    SerialNumber->setMaxLength(Vonta3SerialMaxLength);
    top->addWidget(SerialNumber, 0, 3);
    top->setColumnStretch(4, 1);

    CB_CalibStat = new QCheckBox(
        QStringLiteral("Zařízení je kalibrováno. Pokud chcete provést rekalibraci, zrušte tuto volbu."), this);
    CB_CalibStat->setObjectName(QStringLiteral("CB_CalibStat"));
    // The tag tells CB_CalibStatChange who moved the box: 1 means a reply from the device, another
    // value means the user, whose change is sent on as a command.
    service::SetTag(CB_CalibStat, 0);
    connect(CB_CalibStat, &QCheckBox::toggled, this, &TFrm_Vonta3_Calib::CB_CalibStatChange);

    // The panels have to exist before the loop below, which gives each of them a cover and an
    // event filter.
    AI_Panel = buildInputs();
    AO_Panel = buildOutputs();
    Batt_Panel = buildBattery();
    for (QGroupBox *panel : {AI_Panel, AO_Panel, Batt_Panel}) {
        // The cover is a plain child of the panel and is in no layout, so nothing sizes it
        // automatically. CB_CalibStatChange and the Resize branch of eventFilter keep it as large
        // as the panel.
        auto *cover = new QLabel(QStringLiteral("Před zahájením kalibrace zrušte volbu \"Zařízení je kalibrováno\"."),
                                 panel);
        cover->setAlignment(Qt::AlignCenter);
        cover->setWordWrap(true);
        cover->setAutoFillBackground(true);
        cover->setFrameShape(QFrame::Panel);
        cover->hide();
        panel->installEventFilter(this);
        CoverPanels.append(cover);
    }

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise. Without this, Enter in
        // the serial number field would press one of them, which could start a save or a load.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    Butt_Save = button("Butt_Save", QStringLiteral("Uložit ..."));
    Butt_LoadFile = button("Butt_LoadFile", QStringLiteral("Načíst ze souboru"));
    Butt_LoadDevice = button("Butt_LoadDevice", QStringLiteral("Načíst ze zařízení"));
    Butt_Close = button("Butt_Close", QStringLiteral("Zavřít"));
    connect(Butt_Save, &QPushButton::clicked, this, &TFrm_Vonta3_Calib::SaveClick);
    connect(Butt_LoadFile, &QPushButton::clicked, this, &TFrm_Vonta3_Calib::LoadFromFileClick);
    connect(Butt_LoadDevice, &QPushButton::clicked, this, [this] { LoadFromDevice(); });
    connect(Butt_Close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Butt_Save);
    buttons->addWidget(Butt_LoadFile);
    buttons->addWidget(Butt_LoadDevice);
    buttons->addStretch();
    buttons->addWidget(Butt_Close);

    auto *lower = new QHBoxLayout;
    lower->addWidget(AO_Panel, 3);
    lower->addWidget(Batt_Panel, 2);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(CB_CalibStat);
    box->addWidget(AI_Panel);
    box->addLayout(lower);
    box->addLayout(buttons);
    setFixedWidth(760);
}

// Row positions double as entry numbers here: the double-click adds CalibAI0 to the row, while
// Refresh uses the entry number itself as the row. The two agree only with CalibAI0 equal to 0.
QGroupBox *TFrm_Vonta3_Calib::buildInputs()
{
    auto *panel = new QGroupBox(QStringLiteral("Kalibrace analogových vstupů"), this);
    panel->setObjectName(QStringLiteral("AI_Panel"));
    AI_List = list(panel, "AI_List",
                   {QStringLiteral("Název"), QStringLiteral("Měřená hodn."), QStringLiteral("Kalib. hodnota"),
                    QStringLiteral("Stav")},
                   {QStringLiteral("AI0"), QStringLiteral("AI1"), QStringLiteral("AI2"), QStringLiteral("AI3"),
                    QStringLiteral("AI4")});
    connect(AI_List, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ManualConstant(CalibAI0 + AI_List->indexOfTopLevelItem(item)); });
    auto *hint = new QLabel(QStringLiteral("Postupně připojujte zdroj proudu 20 mA na  AI 0-3, resp. zdoj napětí 20 V "
                                           "na AI4.\nPo detekci zdroje stiskněte tlačítko \"Kalibrovat AI\".\n"
                                           "Poté zdroj odpojte a pokračujte dalším vstupem."),
                            panel);
    AI_Butt_Kalibrovat = new QPushButton(QStringLiteral("Kalibrovat AI"), panel);
    AI_Butt_Kalibrovat->setObjectName(QStringLiteral("AI_Butt_Kalibrovat"));
    AI_Butt_Kalibrovat->setAutoDefault(false);
    // Stays hidden until Refresh finds an input in progress, and then gets that input's number in
    // its caption.
    AI_Butt_Kalibrovat->hide();
    connect(AI_Butt_Kalibrovat, &QPushButton::clicked, this, &TFrm_Vonta3_Calib::AI_Butt_KalibrovatClick);
    auto *row = new QHBoxLayout;
    row->addWidget(hint, 1);
    row->addWidget(AI_Butt_Kalibrovat);
    auto *v = new QVBoxLayout(panel);
    v->addWidget(AI_List);
    v->addLayout(row);
    return panel;
}

// Builds the output list and the one edit and OK button that both outputs share. Which output they
// act on is decided by the selected row at the moment of use, through selectedOutput().
QGroupBox *TFrm_Vonta3_Calib::buildOutputs()
{
    auto *panel = new QGroupBox(QStringLiteral("Kalibrace analogových výstupů"), this);
    panel->setObjectName(QStringLiteral("AO_Panel"));
    AO_List = list(panel, "AO_List",
                   {QStringLiteral("Název"), QStringLiteral("Zadaná hodn."), QStringLiteral("Kalib. hodnota"),
                    QStringLiteral("Stav")},
                   {QStringLiteral("AO0"), QStringLiteral("AO1")});
    connect(AO_List, &QTreeWidget::itemSelectionChanged, this, &TFrm_Vonta3_Calib::AO_ListSelect);
    // Clicking the row that is already selected changes no selection, so AO_ListSelect does not
    // run. This handler brings the focus back to the edit in that case.
    connect(AO_List, &QTreeWidget::itemClicked, this, [this] {
        if (AO_Input_Val->isVisible())
            AO_Input_Val->setFocus();
    });
    connect(AO_List, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ManualConstant(CalibAO0 + AO_List->indexOfTopLevelItem(item)); });
    AO_Input_Val = new QSpinBox(panel);
    AO_Input_Val->setObjectName(QStringLiteral("AO_Input_Val"));
    // The full range of quint16, so the cast in sendOutput loses nothing.
    AO_Input_Val->setRange(0, 65535);
    AO_Input_Val->hide();
    AO_Input_Val->installEventFilter(this);
    // Sends each change made while the edit has the focus, whether typed, stepped or set by the
    // page keys. Values set by the program while the focus is elsewhere do not reach the device
    // this way.
    connect(AO_Input_Val, &QSpinBox::valueChanged, this, [this] {
        if (AO_Input_Val->hasFocus())
            sendOutput();
    });
    AO_Butt_OK = new QPushButton(QStringLiteral("OK"), panel);
    AO_Butt_OK->setObjectName(QStringLiteral("AO_Butt_OK"));
    AO_Butt_OK->setAutoDefault(false);
    AO_Butt_OK->hide();
    AO_Butt_OK->installEventFilter(this);
    connect(AO_Butt_OK, &QPushButton::clicked, this, &TFrm_Vonta3_Calib::AO_OkClick);
    AO_J3 = new QLabel(QStringLiteral("Pro kalibraci AO musí být propojka J3 nasunuta !"), panel);
    AO_J3->setObjectName(QStringLiteral("AO_J3"));
    AO_J3->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    AO_J3->hide();
    auto *hint = new QLabel(QStringLiteral("Měňte hodnotu (PgUp/PgDn po 33), dokud měřený proud výstupu\n"
                                           "nebude 20 mA, a stiskněte OK."),
                            panel);
    auto *row = new QHBoxLayout;
    row->addWidget(AO_Input_Val);
    row->addWidget(AO_Butt_OK);
    row->addStretch();
    auto *v = new QVBoxLayout(panel);
    v->addWidget(AO_List);
    v->addWidget(hint);
    v->addLayout(row);
    v->addWidget(AO_J3);
    return panel;
}

// Builds the battery panel. Unlike the analog channels it has no list: the voltage is typed in,
// and the converter value derived from it is shown in a label that can be clicked to change it by
// hand.
QGroupBox *TFrm_Vonta3_Calib::buildBattery()
{
    auto *panel = new QGroupBox(QStringLiteral("Kalibrace napětí záložní baterie"), this);
    panel->setObjectName(QStringLiteral("Batt_Panel"));
    auto *hint = new QLabel(QStringLiteral("Zadejte změřené napětí větve 5 V\na stiskněte OK."), panel);
    Batt_Input_Val = new QDoubleSpinBox(panel);
    Batt_Input_Val->setObjectName(QStringLiteral("Batt_Input_Val"));
    // Makes the edit show and read a decimal comma whatever the system locale is.
    Batt_Input_Val->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    Batt_Input_Val->setDecimals(2);
    Batt_Input_Val->setRange(0.0, 10.0);
    Batt_Input_Val->setSuffix(QStringLiteral(" V"));
    Batt_Input_Val->installEventFilter(this);
    Batt_Butt_OK = new QPushButton(QStringLiteral("OK"), panel);
    Batt_Butt_OK->setObjectName(QStringLiteral("Batt_Butt_OK"));
    Batt_Butt_OK->setAutoDefault(false);
    Batt_Butt_OK->installEventFilter(this);
    connect(Batt_Butt_OK, &QPushButton::clicked, this, &TFrm_Vonta3_Calib::Batt_OkClick);
    Batt_Prevodnik = new service::TClickLabel(QStringLiteral("0"), panel);
    Batt_Prevodnik->setObjectName(QStringLiteral("Batt_Prevodnik"));
    Batt_Prevodnik->setCursor(Qt::PointingHandCursor);
    Batt_Prevodnik->setToolTip(QStringLiteral("Kliknutím lze hodnotu převodníku změnit ručně."));
    connect(Batt_Prevodnik, &service::TClickLabel::clicked, this, [this] { ManualConstant(CalibBattery); });
    Batt_Status = new QLabel(panel);
    Batt_Status->setObjectName(QStringLiteral("Batt_Status"));
    Batt_Status->setWordWrap(true);
    // The three icons stand side by side in one grid cell and start hidden. Refresh then shows
    // exactly one of them.
    auto image = [panel](int kind, const char *name) {
        auto *l = new QLabel(panel);
        l->setObjectName(QLatin1String(name));
        l->setPixmap(service::StatusIcon(kind).pixmap(16, 16));
        l->hide();
        return l;
    };
    Batt_ImgOK = image(0, "Batt_ImgOK");
    Batt_ImgBad = image(1, "Batt_ImgBad");
    Batt_ImgBusy = image(2, "Batt_ImgBusy");
    auto *grid = new QGridLayout(panel);
    grid->addWidget(hint, 0, 0, 1, 3);
    grid->addWidget(Batt_Input_Val, 1, 0);
    grid->addWidget(Batt_Butt_OK, 1, 1);
    auto *images = new QHBoxLayout;
    images->addWidget(Batt_ImgOK);
    images->addWidget(Batt_ImgBad);
    images->addWidget(Batt_ImgBusy);
    grid->addLayout(images, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Převodník:"), panel), 2, 0);
    grid->addWidget(Batt_Prevodnik, 2, 1);
    grid->addWidget(Batt_Status, 3, 0, 1, 3);
    return panel;
}

// ---- Opening ---------------------------------------------------------------------------------

int TFrm_Vonta3_Calib::Open()
{
    // False here means that the device is absent, so the dialog is not run at all. A device that
    // is present but could not be read still opens the window, with the table marked as not
    // loaded.
    if (!LoadFromDevice())
        return QDialog::Rejected;
    // The zero timer fires once exec() runs its event loop, so the focus is set after the window
    // is shown and not overridden by the showing.
    QTimer::singleShot(0, CB_CalibStat, [this] { CB_CalibStat->setFocus(); });
    return exec();
}

// The result says whether the device is still present, not whether its data was read. Presence is
// tested again after the read and after the serial number question, because the device can be lost
// during either.
bool TFrm_Vonta3_Calib::LoadFromDevice()
{
    TVonta3 &model = devices_.Vonta3();
    if (!model.IsPresent())
        return false;
    const QString file = platform::writableProgramPath(u"Zambor", u"Temp\\$CAL$.TMP");
    // The file is in a Temp subdirectory that may not exist yet. mkpath does nothing if it is
    // already there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray data;
    const bool read = model.ReadArea(file, QStringLiteral("Paměť"), data, Vonta3AreaCalibration, QString());
    if (!model.IsPresent())
        return false; // lost during the read: the window is being closed
    if (read) {
        ParseVonta3CalibRecord(data, table_);
    } else {
        // Not an uncalibrated device: a table that nothing may be written from.
        table_.loaded = false;
        table_.date.clear();
        // Step 0 together with loaded == false is what makes Refresh show a row as not read.
        // Constants and live values are left as they were.
        for (TVonta3CalibEntry &e : table_.entries)
            e.step = 0;
        if (log_)
            log_->AddMessage(QStringLiteral("Kalibrační data nebyla ze zařízení načtena; uložit je lze až po jejich "
                                            "úspěšném načtení ze zařízení nebo ze souboru."),
                             TLog::Info);
    }
    showSerial(SerialShownAtOpening(model.Identification().IdentificationText));
    // Cancelling the question does not stop the load; the serial number field then keeps what
    // showSerial put there.
    if (NeedsSerialQuestion(SerialNumber->text()))
        askSerial();
    if (!model.IsPresent())
        return false;
    Refresh();
    // Refresh only resumes a timer that was running when it was called, so the first start has to
    // be made here, after it.
    UpdateUITim.start();
    // Selecting a different row runs AO_ListSelect, which fills the output edit with the start
    // value for that output's constant and shows it with its OK button.
    AO_List->setCurrentItem(AO_List->topLevelItem(0));
    sender_.Send(QByteArray(1, '\x1D'));
    // AO_ListSelect may just have moved the focus to the output edit, where a key press would
    // change the output. Put it back on the check box, which has to be cleared first anyway.
    CB_CalibStat->setFocus();
    return model.IsPresent();
}

// Puts a serial number from the device or a file into the field. The limit is measured on the
// CP1250 bytes, not on the QString; a longer text is reported and the field emptied instead of
// cut, so that no shortened number passes for the real one.
void TFrm_Vonta3_Calib::showSerial(const QString &text)
{
    if (platform::cp1250::encode(text).size() > Vonta3SerialMaxLength) {
        CzMessageDlg(QStringLiteral("Výrobní číslo \"") + text + QStringLiteral("\" je delší než %1 znaků.").arg(
                                                                   Vonta3SerialMaxLength),
                     CzError, CzOk);
        SerialNumber->clear();
        return;
    }
    SerialNumber->setText(text);
}

// Repeats the question until the answer fits the limit in CP1250 bytes or the user cancels.
// Cancelling returns false and leaves the field alone; an empty answer passes the length test.
bool TFrm_Vonta3_Calib::askSerial()
{
    for (;;) {
        QString value;
        if (!CzInputQuery(QStringLiteral("Detekován Vonta03 bez výrobního čísla"),
                          QStringLiteral("Zadejte nové výrobní číslo:"), value))
            return false;
        if (platform::cp1250::encode(value).size() <= Vonta3SerialMaxLength) {
            SerialNumber->setText(value);
            return true;
        }
        CzMessageDlg(QStringLiteral("Výrobní číslo může mít nejvýše %1 znaků.").arg(Vonta3SerialMaxLength), CzError,
                     CzOk);
    }
}

void TFrm_Vonta3_Calib::hideEvent(QHideEvent *event)
{
    // A hidden window needs no repainting. The next successful opening starts the timer again in
    // LoadFromDevice.
    UpdateUITim.stop();
    QDialog::hideEvent(event);
}

// ---- Display ---------------------------------------------------------------------------------

void TFrm_Vonta3_Calib::Refresh()
{
    // The timer rests while the controls are painted and is resumed at the end only if it was
    // running and the window is visible. A call made with the timer off therefore leaves it off.
    const bool running = UpdateUITim.isActive();
    UpdateUITim.stop();
    const bool loaded = table_.loaded;
    // A table that was not loaded shows its rows as not read only while they are at step 0. Once
    // work on a channel has begun, its own state is shown, so the user can follow it even without
    // loaded data.
    auto rowText = [loaded](const TVonta3CalibEntry &e, const QString &text) {
        return !loaded && e.step == 0 ? CalibNotLoadedText : text;
    };
    auto rowImage = [loaded](const TVonta3CalibEntry &e) {
        return !loaded && e.step == 0 ? 1 : CalibRowImage(e);
    };
    auto showRow = [&](QTreeWidgetItem *item, const TVonta3CalibEntry &e, const QString &state) {
        service::ShowImage(item, rowImage(e));
        service::ShowText(item, 1, QString::number(e.live));
        service::ShowText(item, 2, QString::number(e.constant));
        service::ShowText(item, 3, rowText(e, state));
    };
    for (int i = CalibAI0; i <= CalibAI4; ++i)
        showRow(AI_List->topLevelItem(i), table_.entries[i], InputStateText(i, table_.entries[i]));
    // One button serves all five inputs, so it is offered for a single input at a time. With 2
    // returned it reads "Kalibrovat AI2"; a negative result means that no input is in progress and
    // hides it.
    const int last = LastInputInProgress(table_);
    service::SetVisibleIfChanged(AI_Butt_Kalibrovat, last >= 0);
    if (last >= 0 && AI_Butt_Kalibrovat->text() != QStringLiteral("Kalibrovat AI%1").arg(last))
        AI_Butt_Kalibrovat->setText(QStringLiteral("Kalibrovat AI%1").arg(last));

    const TVonta3CalibEntry &b = table_.entries[CalibBattery];
    service::ShowText(Batt_Status, rowText(b, BatteryStateText(b)));
    // Steps 1 and 2 are those in which the user is working with the battery edit or its OK button.
    const bool busy = b.step == 1 || b.step == 2;
    service::SetVisibleIfChanged(Batt_ImgBusy, busy);
    service::SetVisibleIfChanged(Batt_ImgOK, !busy && loaded && b.calibrated);
    service::SetVisibleIfChanged(Batt_ImgBad, !busy && !(loaded && b.calibrated));
    // While the user is busy the edit must not be touched, or the next tick would replace a
    // half-typed voltage with the stored one. Otherwise it follows the constant: 512 hundredths
    // are shown as 5.12 V.
    if (!busy)
        service::ShowValue(Batt_Input_Val, BatteryHundredths(b.constant) / 100.0);
    service::ShowText(Batt_Prevodnik, QString::number(b.constant));

    for (int i = CalibAO0; i <= CalibAO1; ++i)
        showRow(AO_List->topLevelItem(i - CalibAO0), table_.entries[i], OutputStateText(table_.entries[i]));
    service::ShowText(CalibDate, loaded ? table_.date : QString());
    if (running && isVisible())
        UpdateUITim.start();
}

// Stores a live input value and lets StepInput move the entry on from its present step. Nothing is
// painted here; the change shows at the next Refresh. An index outside the five inputs is ignored.
void TFrm_Vonta3_Calib::SetInputRaw(int index, quint16 value)
{
    if (index < CalibAI0 || index > CalibAI4)
        return;
    TVonta3CalibEntry &e = table_.entries[index];
    e.live = value;
    e.liveKnown = true;
    e.step = StepInput(e.step, value);
}

// Takes the output number 0 or 1 and shifts it to the table entry. The step is left alone, since
// for outputs it is driven by focus and by OK. Setting liveKnown is what lets AO_OkClick accept
// the value.
void TFrm_Vonta3_Calib::SetOutputRaw(int index, quint16 value)
{
    if (index < 0 || index > 1)
        return;
    TVonta3CalibEntry &e = table_.entries[CalibAO0 + index];
    e.live = value;
    e.liveKnown = true;
}

void TFrm_Vonta3_Calib::SetCalibStat(bool on)
{
    service::SetCheckedByReply(CB_CalibStat, on);
}

void TFrm_Vonta3_Calib::SetAoJ3Visible(bool visible)
{
    service::SetVisibleIfChanged(AO_J3, visible);
}

// ---- Calibration ------------------------------------------------------------------------------

void TFrm_Vonta3_Calib::AI_Butt_KalibrovatClick()
{
    // Works on the whole table without naming an input, just as the button's caption is derived
    // from the table. The Refresh after it updates the row and the button without waiting for a
    // tick.
    CalibrateInput(table_);
    Refresh();
}

// Returns an index into table_.entries, not a row number. Callers must test for -1 before they
// index with it.
int TFrm_Vonta3_Calib::selectedOutput() const
{
    const QList<QTreeWidgetItem *> items = AO_List->selectedItems();
    if (items.isEmpty())
        return -1;
    return CalibAO0 + AO_List->indexOfTopLevelItem(items.first());
}

void TFrm_Vonta3_Calib::AO_ListSelect()
{
    const int out = selectedOutput();
    if (out < 0) {
        AO_Input_Val->hide();
        AO_Butt_OK->hide();
        return;
    }
    {
        // Without the block, a setValue on a focused edit would send the start value from inside
        // this change. It is sent by the FocusIn that follows when the edit takes the focus.
        const QSignalBlocker block(AO_Input_Val);
        AO_Input_Val->setValue(OutputEditStart(table_.entries[out].constant));
    }
    // Shown before setFocus, because a hidden widget cannot take the keyboard focus.
    AO_Input_Val->show();
    AO_Butt_OK->show();
    AO_Input_Val->setFocus();
}

void TFrm_Vonta3_Calib::sendOutput()
{
    const int out = selectedOutput();
    if (out < 0)
        return;
    const quint16 value = quint16(AO_Input_Val->value());
    // The first byte selects the output and the value follows with its high byte first. For AO0
    // and 1000, which is 0x03E8, the payload is 19 03 E8 in hexadecimal.
    QByteArray payload(1, out == CalibAO0 ? '\x19' : '\x1A');
    payload += char(value >> 8);
    payload += char(value & 0xFF);
    sender_.Send(payload);
}

// Passes a focus change of an edit or its OK button to the step logic of one entry. The entry is
// negative when no output is selected, and the event then has no effect on the table.
void TFrm_Vonta3_Calib::focusEvent(int entry, TCalibFocus focus)
{
    if (entry < 0)
        return;
    TVonta3CalibEntry &e = table_.entries[entry];
    e.step = StepFocus(e.step, focus);
}

// Accepts the value last reported by the device, not the number in the edit. If the edit shows
// 33000 and the device last reported 32990, the constant becomes 32990. With no value reported yet
// there is nothing to accept, and the entry stays unchanged.
void TFrm_Vonta3_Calib::AO_OkClick()
{
    const int out = selectedOutput();
    if (out < 0)
        return;
    TVonta3CalibEntry &e = table_.entries[out];
    if (!e.liveKnown) {
        CzMessageDlg(QStringLiteral("Hodnota výstupu AO%1 zatím nebyla ze zařízení přečtena, nelze ji uložit jako "
                                    "kalibrační.")
                         .arg(out - CalibAO0),
                     CzError, CzOk);
        return;
    }
    e.calibrated = true;
    e.constant = e.live;
    e.step = 3;
    Refresh();
}

// Derives the constant from the typed voltage; no live value is involved, so liveKnown is not
// asked for. A voltage that BatteryConstant refuses leaves the entry as it was.
void TFrm_Vonta3_Calib::Batt_OkClick()
{
    TVonta3CalibEntry &e = table_.entries[CalibBattery];
    const std::optional<quint16> constant = BatteryConstant(Batt_Input_Val->value());
    if (!constant) {
        CzMessageDlg(QStringLiteral("Napětí baterie musí být v rozsahu 0 až 10 V."), CzError, CzOk);
        return;
    }
    e.calibrated = true;
    e.constant = *constant;
    // Step 3 is outside the busy steps 1 and 2, so the Refresh below replaces the busy icon and
    // rewrites the edit from the new constant.
    e.step = 3;
    Refresh();
}

// Replaces the constant of any entry with a typed number. It touches neither the calibrated flag
// nor the step, so a channel does not become calibrated by this alone. Cancelling or entering an
// invalid number changes nothing.
void TFrm_Vonta3_Calib::ManualConstant(int entry)
{
    if (entry < 0 || entry >= CalibEntries)
        return;
    TVonta3CalibEntry &e = table_.entries[entry];
    QString value;
    if (!CzInputQueryDefault(QStringLiteral("Ruční změna kalibrační hodnoty"),
                             QStringLiteral("Zadejte novou kalibrační hodnotu:"), QString::number(e.constant), value))
        return;
    const std::optional<quint16> constant = ParseManualConstant(value);
    if (!constant) {
        CzMessageDlg(QStringLiteral("Kalibrační hodnota musí být celé číslo od 0 do 65535."), CzError, CzOk);
        return;
    }
    e.constant = *constant;
    // Refresh skips the voltage edit while the battery is at step 1 or 2, so it is set here to
    // match the new constant in those steps too.
    if (entry == CalibBattery) {
        const QSignalBlocker block(Batt_Input_Val);
        Batt_Input_Val->setValue(BatteryHundredths(e.constant) / 100.0);
    }
    Refresh();
}

// Runs for the user's clicks and for changes made by a reply. Both lock or unlock the panels, but
// only the user's goes on to send a command; otherwise every state reported by the device would be
// sent back to it.
void TFrm_Vonta3_Calib::CB_CalibStatChange()
{
    const bool checked = CB_CalibStat->isChecked();
    for (QGroupBox *panel : {AI_Panel, AO_Panel, Batt_Panel})
        panel->setEnabled(!checked);
    for (QLabel *cover : CoverPanels) {
        // The panel may have changed size since the cover was last placed. Raising puts the cover
        // above the panel's other children.
        cover->setGeometry(cover->parentWidget()->rect());
        cover->raise();
        cover->setVisible(checked);
    }
    Batt_Butt_OK->setVisible(!checked);
    if (service::Tag(CB_CalibStat) == 1)
        return; // set by a reply
    // Checked sends the single byte "L", cleared sends "M". The hold starts with it, and a further
    // click within the second starts the full second again.
    sender_.Send(QByteArray(checked ? "L" : "M"));
    Tim_CalibStatTag = 1;
    Tim_CalibStat.start();
}

// Follows the focus and keys of the edits and OK buttons without subclassing them. Focus and
// resize events are only observed and still reach the widget; the keys handled here are consumed.
bool TFrm_Vonta3_Calib::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        for (QLabel *cover : CoverPanels)
            if (cover->parentWidget() == watched)
                cover->setGeometry(cover->parentWidget()->rect());
        return false;
    }
    if (watched == AO_Input_Val) {
        // Entering the edit sends its value at once, so the output is driven to the number shown
        // even before the user changes it.
        if (type == QEvent::FocusIn) {
            focusEvent(selectedOutput(), TCalibFocus::EditEnter);
            sendOutput();
        } else if (type == QEvent::FocusOut) {
            focusEvent(selectedOutput(), TCalibFocus::EditLeave);
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The page keys are consumed so that the spin box does not add its own page step.
            // setValue on the focused edit emits valueChanged, which sends the new value.
            if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                const quint16 v = quint16(AO_Input_Val->value());
                AO_Input_Val->setValue(key == Qt::Key_PageUp ? OutputPageUp(v) : OutputPageDown(v));
                return true;
            }
            // click() runs AO_OkClick without moving the focus, so the user can stay in the edit.
            // Consuming the key keeps it from the spin box and the dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                AO_Butt_OK->click();
                return true;
            }
        }
    } else if (watched == AO_Butt_OK) {
        if (type == QEvent::FocusIn)
            focusEvent(selectedOutput(), TCalibFocus::OkEnter);
        else if (type == QEvent::FocusOut)
            focusEvent(selectedOutput(), TCalibFocus::OkLeave);
    } else if (watched == Batt_Input_Val) {
        if (type == QEvent::FocusIn) {
            focusEvent(CalibBattery, TCalibFocus::EditEnter);
        } else if (type == QEvent::FocusOut) {
            focusEvent(CalibBattery, TCalibFocus::EditLeave);
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // As with the outputs, Enter confirms from within the edit and goes no further.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Batt_Butt_OK->click();
                return true;
            }
        }
    } else if (watched == Batt_Butt_OK) {
        if (type == QEvent::FocusIn)
            focusEvent(CalibBattery, TCalibFocus::OkEnter);
        else if (type == QEvent::FocusOut)
            focusEvent(CalibBattery, TCalibFocus::OkLeave);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Files and the device ----------------------------------------------------------------------

void TFrm_Vonta3_Calib::SaveClick()
{
    TVonta3CalibSave save(devices_.Vonta3(), devices_.Vonta3Channel(), devices_.Flags(), log_);
    // The saving code is in the core and asks for a file name through this hook, so it has to be
    // set before Run.
    save.AskFileName = service::SaveS19File;
    const QString company =
        settings_.ReadString(QStringLiteral("General"), QStringLiteral("IdnCompanyName"), Vonta3IdnCompanyDefault);
    save.Run(table_, SerialNumber->text(), company, QDate::currentDate());
}

// Offers two files in turn, calibration and then identification. They are independent: cancelling
// the first or choosing a bad one still leads to the second.
void TFrm_Vonta3_Calib::LoadFromFileClick()
{
    const QString proposed = QStringLiteral("Kalibrace_") + SerialForFileName(SerialNumber->text()) +
                             QStringLiteral(".S19");
    const QString file = service::OpenS19File(kCalibFileTitle, kCalibFileFilter, proposed);
    if (!file.isEmpty()) {
        QByteArray data;
        QString why;
        // A file that parses but yields no bytes is refused too. The table is replaced only after
        // this test, so a bad file leaves the present data in place.
        if (!TryGetDataFromS19File(file, data, &why) || data.isEmpty()) {
            CzMessageDlg(QStringLiteral("Soubor \"") + file + QStringLiteral("\" neobsahuje platná kalibrační data.") +
                             (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why),
                         CzError, CzOk);
        } else {
            ParseVonta3CalibRecord(data, table_);
            Refresh();
            // Needed for the same reason as in LoadFromDevice: Refresh does not start a timer that
            // was stopped.
            UpdateUITim.start();
            AO_List->setCurrentItem(AO_List->topLevelItem(0));
        }
    }
    // The identification file proposed beside it, "Kalibrace" in its name
    // becoming "IDN".
    const QFileInfo previous(file.isEmpty() ? proposed : file);
    QString idnName = previous.fileName();
    // "Kalibrace_0123.S19" becomes "IDN_0123.S19". A chosen file without "Kalibrace" in its name
    // is proposed again unchanged.
    idnName.replace(QStringLiteral("Kalibrace"), QStringLiteral("IDN"));
    // After a chosen file the proposal includes its directory; after a cancelled choice it is the
    // bare name.
    const QString idnProposed = file.isEmpty() ? idnName : previous.dir().filePath(idnName);
    const QString idn = service::OpenS19File(kIdnFileTitle, kIdnFileFilter, idnProposed);
    if (idn.isEmpty())
        return;
    QByteArray data;
    QString why;
    // The record has to reach past the offset of the serial number, so that at least one byte of
    // it is there to read.
    if (!TryGetDataFromS19File(idn, data, &why) || data.size() <= Vonta3IdnSerialOffset) {
        CzMessageDlg(QStringLiteral("Soubor \"") + idn + QStringLiteral("\" neobsahuje platná identifikační data.") +
                         (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why),
                     CzError, CzOk);
        return;
    }
    // Only the serial number is taken from the identification file, under the same length limit as
    // one read from the device. Nothing is sent to the device here.
    showSerial(Vonta3SerialFromIdnRecord(data));
}
