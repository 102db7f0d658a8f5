/*
 * Runs the dialog that calibrates one analog module on the SPI bus of a connected Vonta3. Open
 * checks jumper J3 and the module list, sets the station's own outputs as current sources and
 * enters the modal loop; the timer started by showEvent then leads to ModuleChoice, which begins a
 * calibration in calib_ and sets QueryCodes for that module. Records come back through
 * ShowModuleChannels, which hands them to calib_ and carries out the outcome it returns. Edits go
 * the other way, through WriteConstant or OutputCurrentsChange into calib_ and out through
 * sender_. The module list has to be filled by ShowModuleList before the J3 wait ends, otherwise
 * the dialog reports that there is nothing to calibrate.
 */
#include "manager/ui/service/vonta3/Frm_Vonta3_CalibModules.h"

#include "manager/core/devices/Devices.h"
#include "manager/core/tasks/PumpWait.h"
#include "manager/ui/service/common/ServiceControls.h"
#include "shared/dialogs/Msgdlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the position of a radio button in AO_Currents, so the order must match the button
// texts in buildPanel: the fourth button, "10 mA", gives 1000.
const int kCurrents[] = {0, 100, 400, 1000, 1200, 2000}; // hundredths of a mA


} // namespace

TFrm_Vonta3_CalibModules::TFrm_Vonta3_CalibModules(TDevices &devices, QWidget *parent)
    : QDialog(parent), devices_(devices), sender_(devices.Vonta3Channel())
{
    setObjectName(QStringLiteral("Frm_Vonta3_CalibModules"));
    setWindowTitle(QStringLiteral("Vonta03 - Kalibrace modulů"));
    CBX_SPIList = new QComboBox(this);
    CBX_SPIList->setObjectName(QStringLiteral("CBX_SPIList"));
    CBX_SPIList->setMinimumWidth(140);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so refilling
    // the list in ShowModuleList does not restart a calibration.
    connect(CBX_SPIList, &QComboBox::activated, this, &TFrm_Vonta3_CalibModules::ModuleChoice);
    AI_Panel = buildPanel(false);
    AO_Panel = buildPanel(true);
    Butt_Close = new QPushButton(QStringLiteral("Zavřít"), this);
    Butt_Close->setObjectName(QStringLiteral("Butt_Close"));
    // Push buttons in a QDialog are auto-default, and Enter pressed in a spin box would otherwise
    // click one of them and close the window or write a constant.
    Butt_Close->setAutoDefault(false);
    connect(Butt_Close, &QPushButton::clicked, this, &QDialog::reject);

    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Zvolte modul, který si přejete kalibrovat:"), this));
    choice->addWidget(CBX_SPIList);
    choice->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Butt_Close);
    auto *box = new QVBoxLayout(this);
    box->addLayout(choice);
    box->addWidget(AI_Panel);
    box->addWidget(AO_Panel);
    box->addStretch();
    box->addLayout(buttons);
    // Both panels stay hidden until ModuleChoice knows which kind of module is being calibrated.
    AI_Panel->hide();
    AO_Panel->hide();
    setFixedWidth(720);

    // The short single shot lets showEvent return and the window appear before afterShow opens a
    // message box or closes the dialog.
    TimAfterShow.setSingleShot(true);
    TimAfterShow.setInterval(1);
    connect(&TimAfterShow, &QTimer::timeout, this, &TFrm_Vonta3_CalibModules::afterShow);
    // Requests still waiting in the sender belong to a station that is no longer there, so they
    // are dropped when it leaves.
    connect(&devices_.Vonta3(), &TVonta3::OnPresentChanged, this, [this](TVonta3 *, bool present) {
        if (!present)
            sender_.Clear();
    });
}

TFrm_Vonta3_CalibModules::~TFrm_Vonta3_CalibModules() = default;

// Builds the input or the output panel from the same code. Object names get the prefix AI or AO,
// for example AO_Offset, and the finished controls are stored in the matching members at the end.
// It is meant to run once per kind, because a second run would overwrite those pointers and append
// to AO_Currents again.
QGroupBox *TFrm_Vonta3_CalibModules::buildPanel(bool outputs)
{
    auto *panel = new QGroupBox(outputs ? QStringLiteral("Kalibrace analogových výstupů")
                                        : QStringLiteral("Kalibrace analogových vstupů"),
                                this);
    panel->setObjectName(outputs ? QStringLiteral("AO_Panel") : QStringLiteral("AI_Panel"));
    const QString kind = outputs ? QStringLiteral("AO") : QStringLiteral("AI");
    auto *list = new QTreeWidget(panel);
    list->setObjectName(kind + QStringLiteral("_List"));
    list->setHeaderLabels({QStringLiteral("Název"),
                           outputs ? QStringLiteral("Zadaná hodn.") : QStringLiteral("Měřená hodn."),
                           QStringLiteral("Offset"), QStringLiteral("Měřítko"), QStringLiteral("Stav")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setColumnWidth(0, 70);
    for (int c = 1; c <= 3; ++c)
        list->setColumnWidth(c, 85);
    // The row number is also the channel number passed to calib_.Row, so the rows must stay in
    // channel order and must not be sortable.
    const int rows = outputs ? 4 : 8;
    for (int r = 0; r < rows; ++r)
        new QTreeWidgetItem(list, {kind + QString::number(r)});
    // Gives the list a fixed height from its row count: 8 input rows take 22 * 8 + 6 = 182 pixels
    // below the header, 4 output rows take 94.
    list->setFixedHeight(list->header()->sizeHint().height() + 22 * rows + 6);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, outputs] { RowSelected(outputs); });

    // Captures kind by reference, which holds because the lambda is used only inside this
    // function. The range matters for writing too: QSpinBox clamps to it, so WriteConstant cannot
    // read a value outside lo to hi.
    auto spin = [panel, &kind](const QString &name, int lo, int hi) {
        auto *s = new QSpinBox(panel);
        s->setObjectName(kind + name);
        s->setRange(lo, hi);
        s->setEnabled(false);
        return s;
    };
    auto write = [this, panel, outputs](TModuleConstant constant) {
        auto *b = new QPushButton(QStringLiteral("Zapsat"), panel);
        b->setAutoDefault(false);
        // Starts disabled like the spin boxes; updateEditing enables them together once the
        // constants are known and a row is selected.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, outputs, constant] { WriteConstant(outputs, constant); });
        return b;
    };
    QSpinBox *offset = spin(QStringLiteral("_Offset"), 0, ModuleOffsetMax);
    QSpinBox *scale = spin(QStringLiteral("_Scale"), ModuleScaleMin, ModuleScaleMax);
    QPushButton *writeOffset = write(TModuleConstant::Offset);
    QPushButton *writeScale = write(TModuleConstant::Scale);
    writeOffset->setObjectName(kind + QStringLiteral("_Butt_WriteOffset"));
    writeScale->setObjectName(kind + QStringLiteral("_Butt_WriteScale"));

    auto label = [panel, &kind](const QString &name, const QString &text) {
        auto *l = new QLabel(text, panel);
        l->setObjectName(kind + name);
        l->setWordWrap(true);
        return l;
    };
    // The instructions of the two parts of a calibration.
    static const struct {
        // Entry 0 holds the input texts and entry 1 the output texts, so the bool outputs can
        // index the array. The literals are narrow strings with Czech letters, hence
        // QString::fromUtf8 where they are used.
        const char *main, *offset, *scale;
    } hints[2] = {
        {"Kalibrace AI vstupů na modulu VONAI je rozdělena na dvě části:\n"
         "1. offset: na vstup připojte proud 1 mA (zdroj je výstup AO0 stanice Vonta03),\n"
         "2. měřítko: na vstup připojte proud 19,5 mA (zdroj je výstup AO1 stanice Vonta03).",
         "Kalibrace OFFSETU: měňte hodnotu Offset, dokud měřená hodnota nebude 1,00 mA, a stiskněte Zapsat.",
         "Kalibrace MĚŘÍTKA: měňte hodnotu Měřítko, dokud měřená hodnota nebude 19,50 mA, a stiskněte Zapsat."},
        {"Kalibrace AO výstupů na modulu VONAO: zvolte výstup a požadovaný proud, ampérmetrem změřte proud výstupu "
         "a upravte Offset (při 1 mA) a Měřítko (při 20 mA).",
         "Kalibrace OFFSETU: měňte hodnotu Offset, dokud měřený proud nebude 1,00 mA, a stiskněte Zapsat.",
         "Kalibrace MĚŘÍTKA: měňte hodnotu Měřítko, dokud měřený proud nebude 20,00 mA, a stiskněte Zapsat."},
    };
    QLabel *main = label(QStringLiteral("_LabelHintMain"), QString::fromUtf8(hints[outputs].main));
    QLabel *hintOffset = label(QStringLiteral("_LabelHintOffset"), QString::fromUtf8(hints[outputs].offset));
    QLabel *hintScale = label(QStringLiteral("_LabelHintScale"), QString::fromUtf8(hints[outputs].scale));
    // Matches THint::Main, the state resetRows sets for both panels.
    hintOffset->hide();
    hintScale->hide();

    auto *edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("Offset:"), panel), 0, 0);
    edits->addWidget(offset, 0, 1);
    edits->addWidget(writeOffset, 0, 2);
    edits->addWidget(new QLabel(QStringLiteral("Měřítko:"), panel), 1, 0);
    edits->addWidget(scale, 1, 1);
    edits->addWidget(writeScale, 1, 2);
    edits->setColumnStretch(3, 1);
    auto *v = new QVBoxLayout(panel);
    v->addWidget(list);
    auto *row = new QHBoxLayout;
    row->addLayout(edits);
    if (outputs) {
        auto *currents = new QGroupBox(QStringLiteral("Požadovaný proud:"), panel);
        auto *cl = new QHBoxLayout(currents);
        auto *group = new QButtonGroup(currents);
        // Same order and length as kCurrents, which chosenCurrent indexes with the button's
        // position.
        const char *texts[] = {"0 mA", "1 mA", "4 mA", "10 mA", "12 mA", "20 mA"};
        for (int i = 0; i < 6; ++i) {
            auto *r = new QRadioButton(QLatin1String(texts[i]), currents);
            r->setObjectName(QStringLiteral("AO_Current%1").arg(i));
            group->addButton(r, i);
            cl->addWidget(r);
            AO_Currents.append(r);
        }
        // Checked before the connection is made, and idClicked reports clicks by the user only, so
        // choosing 0 mA here sends nothing to the module.
        AO_Currents.first()->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, [this] { OutputCurrentsChange(); });
        row->addWidget(currents);
    }
    v->addLayout(row);
    v->addWidget(main);
    v->addWidget(hintOffset);
    v->addWidget(hintScale);

    // The members are set only here, so nothing above may go through them or through listOf. The
    // AI and AO pairs let the other methods pick a control by the bool outputs.
    if (outputs) {
        AO_List = list;
        AO_Offset = offset;
        AO_Scale = scale;
        AO_Butt_WriteOffset = writeOffset;
        AO_Butt_WriteScale = writeScale;
        AO_LabelHintMain = main;
        AO_LabelHintOffset = hintOffset;
        AO_LabelHintScale = hintScale;
    } else {
        AI_List = list;
        AI_Offset = offset;
        AI_Scale = scale;
        AI_Butt_WriteOffset = writeOffset;
        AI_Butt_WriteScale = writeScale;
        AI_LabelHintMain = main;
        AI_LabelHintOffset = hintOffset;
        AI_LabelHintScale = hintScale;
    }
    return panel;
}

// ---- Opening -----------------------------------------------------------------------------

int TFrm_Vonta3_CalibModules::Open()
{
    TVonta3 &model = devices_.Vonta3();
    if (!model.IsPresent())
        return QDialog::Rejected;
    // Clears what an earlier run of the dialog may have left behind: the close flag, the
    // calibration, the query codes and the visible panel.
    closeAfterShow_ = false;
    calib_.Clear();
    QueryCodes.clear();
    AI_Panel->hide();
    AO_Panel->hide();

    // 1. Jumper J3 of the Vonta3; no answer counts as not fitted.
    j3_ = 0;
    // j3_ must be zero before the question goes out, because the wait below takes any other value
    // as the answer. SetJ3Answer stores the reply.
    sender_.Send(QByteArrayLiteral("S"));
    TPumpWait wait([this, &model] { return j3_ != 0 || !model.IsPresent(); }, devices_.Vonta3Channel().GiveUpMs());
    // The two signals cover the two ways the condition can become true: an answer arrives or the
    // device leaves. GiveUpMs limits the wait when neither happens.
    wait.WakeOn(this, &TFrm_Vonta3_CalibModules::J3Answered);
    wait.WakeOn(&model, &TVonta3::Changed);
    wait.Run();
    // The device can disappear while the wait runs, so its presence is checked again before
    // anything is shown.
    if (!model.IsPresent())
        return QDialog::Rejected;

    // 2.
    if (j3_ != '1') {
        CzMessageDlg(QStringLiteral("Pro kalibraci modulů musí být na Vonta03 zasunuta propojka J3."), CzError, CzOk);
        // The dialog is still shown by exec below, but afterShow finds this flag and rejects it,
        // so Open returns Rejected in this case as well.
        closeAfterShow_ = true;
    } else if (CBX_SPIList->count() == 0) {
        CzMessageDlg(QStringLiteral("Nebyl detekován žádný modul VONAI nebo VONAO. Není co kalibrovat."), CzError,
                     CzOk);
        closeAfterShow_ = true;
    } else {
        // 3. The Vonta3's own outputs as the current sources of the inputs.
        AO_List->setCurrentItem(AO_List->topLevelItem(0));
        sender_.Send(QByteArray(1, '\x1D'));
        // The value follows the command byte with its high byte first: 0x0CCD is 3277 and 0xF999
        // is 63897, about 3276.75 per mA. The two currents are those the input instructions tell
        // the technician to connect.
        sender_.Send(QByteArray("\x19\x0C\xCD", 3)); // AO0 3277: 1 mA
        sender_.Send(QByteArray("\x1A\xF9\x99", 3)); // AO1 63897: 19,5 mA
    }
    return exec();
}

void TFrm_Vonta3_CalibModules::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    TimAfterShow.start();
}

void TFrm_Vonta3_CalibModules::afterShow()
{
    // Open has already told the user why calibration is not possible, so the window closes without
    // another message.
    if (closeAfterShow_) {
        reject();
        return;
    }
    // Treats the module preselected in the list as chosen, since setting the index from code does
    // not emit activated.
    ModuleChoice();
}

// Returns an empty string when nothing is selected, which ModuleChoice takes as a request to hide
// both panels.
QString TFrm_Vonta3_CalibModules::chosenItem() const
{
    return CBX_SPIList->currentIndex() < 0 ? QString() : CBX_SPIList->currentText();
}

// Starts a calibration from the beginning: shows the right panel, resets calib_ and the rows, has
// the user confirm that the module's jumper is out, and then starts the reading.
void TFrm_Vonta3_CalibModules::ModuleChoice()
{
    const QString item = chosenItem();
    if (item.isEmpty()) {
        AI_Panel->hide();
        AO_Panel->hide();
        return;
    }
    const bool inputs = item.contains(QLatin1String("AI"));
    AI_Panel->setVisible(inputs);
    AO_Panel->setVisible(item.contains(QLatin1String("AO")));
    // The item text carries both facts about the module: "3 - VONAO" gives slot 3 from the part
    // before " - " and the output panel from "AO".
    const quint8 slot = quint8(item.section(QStringLiteral(" - "), 0, 0).toInt());
    // Must come before resetRows, whose call to updateEditing reads the state of calib_.
    calib_.Begin(slot, inputs ? ModuleVONAI : ModuleVONAO);
    resetRows();
    // The message box below runs its own event loop, so the codes of the previous module must be
    // gone before it opens.
    QueryCodes.clear();
    const int answer = CzMessageDlg(QStringLiteral("Odpojte propojku na modulu: \"") + item +
                                        QStringLiteral("\"\r\nPokud by propojka zůstala zapojena, došlo by ke ztrátě "
                                                       "kalib. dat !\r\nPoté klikněte na tlačítko OK"),
                                    CzWarning, CzBtnOk | CzBtnCancel);
    // Cancel closes the whole dialog and not just the choice, because reading must not start while
    // the jumper may still be fitted.
    if (answer != CzMrOk) {
        calib_.Clear();
        reject();
        return;
    }
    sender_.Send(ModuleModeRequest(ModuleModeOffsets));
    // The code is 'Z' followed by the slot as a raw byte, so slot 3 gives 0x5A 0x03. Slot 0 adds a
    // zero byte, which still counts towards the length.
    QueryCodes = QByteArray(1, 'Z') + char(slot);
}

// Resets both lists, not just the visible one, so that no values of the previous module remain
// when the kind changes.
void TFrm_Vonta3_CalibModules::resetRows()
{
    for (QTreeWidget *list : {AI_List, AO_List}) {
        // Without the blocker, clearing the selection would call RowSelected for each list while
        // the rows are half reset. The updateEditing call at the end does that work once.
        const QSignalBlocker block(list);
        list->clearSelection();
        list->setCurrentItem(nullptr);
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            QTreeWidgetItem *item = list->topLevelItem(r);
            for (int c = 1; c <= 3; ++c)
                service::ShowText(item, c, QStringLiteral("0"));
            service::ShowText(item, 4, ModuleWaitingText);
            service::ShowImage(item, 4);
        }
    }
    for (bool outputs : {false, true})
        showHint(outputs, TModuleCalibration::THint::Main);
    updateEditing();
}

// ---- Module data -------------------------------------------------------------------------------

void TFrm_Vonta3_CalibModules::ShowModuleList(const QByteArray &fifteenBytes)
{
    // Remembered because clearing the combo box below loses the choice.
    const QString before = CBX_SPIList->currentText();
    const QSignalBlocker block(CBX_SPIList);
    CBX_SPIList->clear();
    // Stops at slot 14 or at the end of a shorter reply.
    for (int slot = 0; slot < 15 && slot < fifteenBytes.size(); ++slot) {
        // Slots of other types are skipped, so the combo index is not the slot number and the slot
        // has to be part of the text. With '3' in slot 2 and 'C' in slot 5 the items are "2 -
        // VONAI" and "5 - VONAO".
        const char type = fifteenBytes[slot];
        if (type == '3')
            CBX_SPIList->addItem(QString::number(slot) + QStringLiteral(" - VONAI"));
        else if (type == 'C')
            CBX_SPIList->addItem(QString::number(slot) + QStringLiteral(" - VONAO"));
    }
    // An open calibration keeps its module chosen.
    const int keep = isVisible() ? CBX_SPIList->findText(before) : -1;
    // With the dialog hidden, or with the old item not found, the first module is chosen; an empty
    // list gives -1, for which chosenItem returns an empty string.
    CBX_SPIList->setCurrentIndex(keep >= 0 ? keep : (CBX_SPIList->count() > 0 ? 0 : -1));
}

void TFrm_Vonta3_CalibModules::SetJ3Answer(quint8 byte)
{
    // Stored before the signal goes out, because the wait in Open tests j3_ when it is woken.
    j3_ = byte;
    emit J3Answered();
}

// Copies one row of calib_ into the list. The list holds no state of its own, so a change in
// calib_ becomes visible only through this call.
void TFrm_Vonta3_CalibModules::showRow(int row)
{
    const bool outputs = calib_.Type() == ModuleVONAO;
    QTreeWidget *list = listOf(outputs);
    if (row < 0 || row >= list->topLevelItemCount())
        return;
    const TModuleCalibration::TRow &r = calib_.Row(row);
    QTreeWidgetItem *item = list->topLevelItem(row);
    // Until a current is known the column keeps its earlier text, "0" after resetRows.
    if (r.currentKnown)
        service::ShowText(item, 1, HundredthsText(r.hundredths));
    service::ShowText(item, 2, QString::number(r.offset));
    service::ShowText(item, 3, QString::number(r.scale));
    service::ShowText(item, 4, r.state.text);
    service::ShowImage(item, r.state.image);
}

void TFrm_Vonta3_CalibModules::ShowModuleChannels(const QByteArray &thirtyFourBytes)
{
    // A record that arrives while the dialog is closed must not change calib_ or cause requests to
    // be sent.
    if (!isVisible())
        return;
    const std::optional<TModuleChannels> record = ParseModuleChannels(thirtyFourBytes);
    if (!record)
        return;
    // Take decides what follows from the record; the rest of this method only carries out the
    // outcome.
    const TModuleCalibration::TOutcome out = calib_.Take(*record, AO_Panel->isVisible());
    for (int row : out.changedRows)
        showRow(row);
    const bool outputs = calib_.Type() == ModuleVONAO;
    // A negative selectRow leaves the selection alone. Otherwise setCurrentItem runs RowSelected
    // at once when the selection changes, and that fills the spin boxes from the values Take has
    // just stored.
    if (out.selectRow >= 0) {
        QTreeWidget *list = listOf(outputs);
        list->setCurrentItem(list->topLevelItem(out.selectRow));
        list->setFocus();
    }
    if (out.hint)
        showHint(outputs, *out.hint);
    for (const QByteArray &request : out.requests)
        sender_.Send(request);
    if (out.readingFinished) {
        // Reading() is one of the conditions for editing, so the controls have to be evaluated
        // again when the reading ends, even if the selected row did not change.
        updateEditing();
        // Shown once the decoder has finished with this record.
        const QString item = chosenItem();
        // The text is captured by value because the choice may change before the timer fires. With
        // this as the context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [item] {
            CzMessageDlg(QStringLiteral("Zastrčte propojku do modulu: \"") + item +
                             QStringLiteral("\"\r\nPoté klikněte na tlačítko OK a zahajte kalibraci modulu.\r\n"
                                            "Po dokončení kalibrace propojku odpojte! Jinak může dojít ke ztrátě "
                                            "kalib. dat v modulu."),
                         CzInformation, CzOk);
        });
    }
}

// Compares the one wanted hint with each label, so showing one hides the other two of that panel.
void TFrm_Vonta3_CalibModules::showHint(bool outputs, TModuleCalibration::THint hint)
{
    QLabel *main = outputs ? AO_LabelHintMain : AI_LabelHintMain;
    QLabel *offset = outputs ? AO_LabelHintOffset : AI_LabelHintOffset;
    QLabel *scale = outputs ? AO_LabelHintScale : AI_LabelHintScale;
    service::SetVisibleIfChanged(main, hint == TModuleCalibration::THint::Main);
    service::SetVisibleIfChanged(offset, hint == TModuleCalibration::THint::Offset);
    service::SetVisibleIfChanged(scale, hint == TModuleCalibration::THint::Scale);
}

// ---- Rows, currents and constants --------------------------------------------------------------

int TFrm_Vonta3_CalibModules::selectedRow(bool outputs) const
{
    // The list allows a single selection, so the first item is the selected one; -1 means none.
    const QList<QTreeWidgetItem *> items = listOf(outputs)->selectedItems();
    return items.isEmpty() ? -1 : listOf(outputs)->indexOfTopLevelItem(items.first());
}

void TFrm_Vonta3_CalibModules::updateEditing()
{
    // Editing needs a calibration in progress, a finished reading and known constants. A row must
    // also be selected, and the panel must be of the module's kind, so the controls of the other
    // panel stay disabled.
    const bool ready = calib_.Active() && !calib_.Reading() && calib_.ConstantsKnown();
    for (bool outputs : {false, true}) {
        const bool on = ready && calib_.Type() == (outputs ? ModuleVONAO : ModuleVONAI) && selectedRow(outputs) >= 0;
        for (QWidget *w : outputs ? QList<QWidget *>{AO_Offset, AO_Scale, AO_Butt_WriteOffset, AO_Butt_WriteScale}
                                  : QList<QWidget *>{AI_Offset, AI_Scale, AI_Butt_WriteOffset, AI_Butt_WriteScale})
            w->setEnabled(on);
    }
}

void TFrm_Vonta3_CalibModules::RowSelected(bool outputs)
{
    updateEditing();
    const int row = selectedRow(outputs);
    // The lists keep their items whichever module is chosen, so a selection in the list of the
    // other kind has to be ignored.
    if (row < 0 || !calib_.Active() || calib_.Type() != (outputs ? ModuleVONAO : ModuleVONAI))
        return;
    const TModuleCalibration::TRow &r = calib_.Row(row);
    QSpinBox *offset = outputs ? AO_Offset : AI_Offset;
    QSpinBox *scale = outputs ? AO_Scale : AI_Scale;
    // A constant that has not been read leaves the spin box as it was, so no made-up value is
    // shown as the module's.
    if (r.offsetKnown)
        offset->setValue(r.offset);
    if (r.scaleKnown)
        scale->setValue(r.scale);
    // Selecting another output applies the chosen current to it at once, without a new click on a
    // radio button.
    if (outputs)
        OutputCurrentsChange();
}

int TFrm_Vonta3_CalibModules::chosenCurrent() const
{
    for (int i = 0; i < AO_Currents.size(); ++i)
        if (AO_Currents[i]->isChecked())
            return kCurrents[i];
    // Reached if no button is checked, and gives 0 mA.
    return 0;
}

void TFrm_Vonta3_CalibModules::OutputCurrentsChange()
{
    if (!calib_.Active() || calib_.Type() != ModuleVONAO)
        return;
    const int row = selectedRow(true);
    // Stores the request in calib_ first, since both the column below and the requests sent
    // afterwards are built from it.
    calib_.SetRequested(row, chosenCurrent());
    // Refreshes the whole column with the requested currents, and stops at the shorter of the list
    // and the rows in calib_.
    for (int r = 0; r < AO_List->topLevelItemCount() && r < calib_.RowCount(); ++r)
        service::ShowText(AO_List->topLevelItem(r), 1, HundredthsText(calib_.Row(r).requested));
    for (const QByteArray &request : calib_.OutputCurrentRequests())
        sender_.Send(request);
}

void TFrm_Vonta3_CalibModules::WriteConstant(bool outputs, TModuleConstant kind)
{
    const int row = selectedRow(outputs);
    // The two flags pick one of four spin boxes: outputs with Scale gives AO_Scale, inputs with
    // Offset gives AI_Offset.
    QSpinBox *spin = kind == TModuleConstant::Offset ? (outputs ? AO_Offset : AI_Offset)
                                                      : (outputs ? AO_Scale : AI_Scale);
    // An empty result means that calib_ refused the change. Nothing is sent then and the row keeps
    // its values.
    const std::optional<QList<QByteArray>> requests = calib_.WriteConstant(row, kind, spin->value());
    if (!requests) {
        CzMessageDlg(QStringLiteral("Konstanty modulu ještě nebyly načteny, zapsat je nelze."), CzError, CzOk);
        return;
    }
    // Shows what calib_ now holds for the row before the requests go out, without waiting for the
    // module to reply.
    showRow(row);
    for (const QByteArray &request : *requests)
        sender_.Send(request);
}
