/*
 * Builds the calibration window and mirrors the state of a TQox01Calibration in its widgets.
 * Buttons, links and double clicks call that object, and Refresh() then copies its table into the
 * labels and rows, so apart from the typed serial number the widgets hold nothing of their own.
 * LoadFromDevice() and Save() end in loaded() whatever the result, LoadFromFile() only on success;
 * loaded() starts the 250 ms timer if the window is visible. Hiding the window stops the timer and
 * tells the calibration object. The check box decides whether both panels are usable or covered.
 */
#include "manager/ui/service/qox01/Frm_QOX01_Calib.h"

#include "manager/core/devices/Devices.h"
#include "manager/core/qox01service/Qox01CalSteps.h"
#include "manager/core/qox01service/Qox01Calibration.h"
#include "manager/ui/service/qox01/Qox01Controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCoverText =
    QStringLiteral("Pro provedení kalibrace nejprve zrušte volbu \"Zařízení je kalibrováno\".");

// The panel with its cover on top, shown while the device counts as calibrated.
QWidget *covered(QWidget *panel, QLabel *&cover, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *stack = new QStackedLayout(holder);
    // StackAll keeps both layers visible at once. With the default mode only the current widget
    // would show, and hiding the cover would not bring the panel back.
    stack->setStackingMode(QStackedLayout::StackAll);
    cover = qox01ui::PlainLabel(kCoverText, holder);
    cover->setAlignment(Qt::AlignCenter);
    cover->setWordWrap(true);
    cover->setAutoFillBackground(true);
    // An alpha of 225 out of 255 is about 88 % opaque, so the panel stays faintly readable under
    // the text.
    cover->setStyleSheet(QStringLiteral("background: rgba(236, 236, 236, 225); color: #7a0000; font-weight: bold;"
                                        " border: 1px solid #a0a0a0;"));
    stack->addWidget(cover);
    // The builders create the panel without a parent; adding it here makes it a child of holder,
    // so it is deleted with the window.
    stack->addWidget(panel);
    // The cover has to lie above the panel to be seen and to take the mouse clicks meant for it.
    cover->raise();
    return holder;
}

QPixmap statusPixmap(int image)
{
    return service::StatusIcon(image).pixmap(16, 16);
}

} // namespace

// The order of steps matters: calibration_ has to exist before the Refresh() at the end, and the
// panels and covers before showPanels(). The calibration object and the timer are children of the
// window and are deleted with it.
TFrm_QOX01_Calib::TFrm_QOX01_Calib(TDevices &devices, QWidget *parent)
    : TServiceWindow(QStringLiteral("Frm_QOX01_Calib"), QStringLiteral("QOX01 - Kalibrace zařízení"), false, parent),
      devices_(devices)
{
    calibration_ = new TQox01Calibration(devices, this);

    auto *layout = new QVBoxLayout(this);
    auto *head = new QFormLayout;
    CalibDate = qox01ui::PlainLabel(QString(), this);
    CalibDate->setObjectName(QStringLiteral("CalibDate"));
    head->addRow(QStringLiteral("Datum kalibrace:"), CalibDate);
    SerialNumber = new QLineEdit(this);
    SerialNumber->setObjectName(QStringLiteral("SerialNumber"));
    // The line edit cuts typed and loaded text alike at this length, so Save() cannot pass on a
    // longer number.
    SerialNumber->setMaxLength(Qox01CalSerialLength);
    SerialNumber->setMaximumWidth(90);
    head->addRow(QStringLiteral("Výrobní číslo:"), SerialNumber);
    layout->addLayout(head);
    CB_CalibStat = new QCheckBox(
        QStringLiteral("Zařízení je kalibrováno. Pokud chcete provést rekalibraci, zrušte tuto volbu."), this);
    CB_CalibStat->setObjectName(QStringLiteral("CB_CalibStat"));
    connect(CB_CalibStat, &QCheckBox::toggled, this, &TFrm_QOX01_Calib::calibStatChanged);
    layout->addWidget(CB_CalibStat);
    layout->addWidget(covered(buildInputs(), AI_Cover, this), 1);
    layout->addWidget(covered(buildBattery(), Batt_Cover, this));

    auto *buttons = new QHBoxLayout;
    Butt_Save = new QPushButton(QStringLiteral("Uložit ..."), this);
    Butt_LoadFile = new QPushButton(QStringLiteral("Načíst ze souboru"), this);
    Butt_LoadDevice = new QPushButton(QStringLiteral("Načíst ze zařízení"), this);
    Butt_Close = new QPushButton(QStringLiteral("Zavřít"), this);
    // Enter in the serial number field must not press one of these buttons, which an auto-default
    // button in a dialog would allow.
    for (QPushButton *b : {Butt_Save, Butt_LoadFile, Butt_LoadDevice, Butt_Close})
        b->setAutoDefault(false);
    connect(Butt_Save, &QPushButton::clicked, this, &TFrm_QOX01_Calib::Save);
    connect(Butt_LoadFile, &QPushButton::clicked, this, &TFrm_QOX01_Calib::LoadFromFile);
    connect(Butt_LoadDevice, &QPushButton::clicked, this, &TFrm_QOX01_Calib::LoadFromDevice);
    connect(Butt_Close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(Butt_Save);
    buttons->addWidget(Butt_LoadFile);
    buttons->addWidget(Butt_LoadDevice);
    buttons->addStretch(1);
    buttons->addWidget(Butt_Close);
    layout->addLayout(buttons);

    // Only configured here. loaded() starts it, so a window that was never opened does not tick.
    UpdateUITim = new QTimer(this);
    UpdateUITim->setInterval(250);
    connect(UpdateUITim, &QTimer::timeout, this, &TFrm_QOX01_Calib::Refresh);
    // Called by hand because toggled() fires only on a change, and the new check box starts
    // unchecked without one. Without this call the covers would lie over the panels at first.
    showPanels(CB_CalibStat->isChecked());
    Refresh();
    resize(640, 560);
}

TFrm_QOX01_Calib::~TFrm_QOX01_Calib() = default;

QWidget *TFrm_QOX01_Calib::buildInputs()
{
    AI_Panel = new QGroupBox(QStringLiteral("Kalibrace analogových vstupů"));
    auto *v = new QVBoxLayout(AI_Panel);
    AI_List = new QTreeWidget(AI_Panel);
    AI_List->setObjectName(QStringLiteral("AI_List"));
    AI_List->setColumnCount(4);
    AI_List->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("Měřená hodn."), QStringLiteral("Kalib. hodnota"),
                              QStringLiteral("Stav")});
    AI_List->setRootIsDecorated(false);
    AI_List->setUniformRowHeights(true);
    AI_List->header()->setStretchLastSection(true);
    AI_List->setColumnWidth(0, 70);
    AI_List->setColumnWidth(1, 95);
    AI_List->setColumnWidth(2, 100);
    // Row number, input number and index in the table's entries are the same. Qox01CalBattery
    // serves as the count of inputs and as the index of the battery's entry, which directly
    // follows theirs. Refresh() relies on all these rows being there.
    for (int i = 0; i < Qox01CalBattery; ++i)
        AI_List->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("AI") + QString::number(i)}));
    AI_List->setMinimumHeight(130);
    // The row index is passed as the entry index, so the rows must stay in the order of creation;
    // sorting the list would change the wrong constant.
    connect(AI_List, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (calibration_->AskManualConstant(AI_List->indexOfTopLevelItem(item)))
            Refresh();
    });
    v->addWidget(AI_List);
    auto *row = new QHBoxLayout;
    QLabel *help = qox01ui::PlainLabel(
        QStringLiteral("Postupně připojujte zdroj napětí 10 V na  AI 0-3 a 15 V na AI 4.\n"
                       "Jakmile je napětí detekováno, stiskněte tlačítko \"Kalibrovat\".\n"
                       "Poté zdroj odpojte a pokračujte dalším vstupem."),
        AI_Panel);
    row->addWidget(help, 1);
    AI_Butt_Kalibrovat = new QPushButton(QStringLiteral("Kalibrovat AI0"), AI_Panel);
    AI_Butt_Kalibrovat->setObjectName(QStringLiteral("AI_Butt_Kalibrovat"));
    AI_Butt_Kalibrovat->setAutoDefault(false);
    // Stays hidden until Refresh() gets a caption for it; the text given above is only a start
    // value.
    AI_Butt_Kalibrovat->setVisible(false);
    // No input number is passed: the calibration object chooses the input itself, and the caption
    // that names it comes from the same object's table.
    connect(AI_Butt_Kalibrovat, &QPushButton::clicked, this, [this] {
        if (calibration_->CalibrateInput())
            Refresh();
    });
    row->addWidget(AI_Butt_Kalibrovat);
    v->addLayout(row);
    return AI_Panel;
}

QWidget *TFrm_QOX01_Calib::buildBattery()
{
    Batt_Panel = new QGroupBox(QStringLiteral("Kalibrace napětí záložní baterie"));
    auto *g = new QGridLayout(Batt_Panel);
    auto *ask = new QHBoxLayout;
    ask->addWidget(qox01ui::PlainLabel(
        QStringLiteral("Změřte napětí v měřícím bodě X405 a tuto hodnotu zapište kliknutím"), Batt_Panel));
    Batt_Link = new service::TClickLabel(QStringLiteral("zde."), Batt_Panel);
    Batt_Link->setObjectName(QStringLiteral("Batt_Link"));
    Batt_Link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Batt_Link->setCursor(Qt::PointingHandCursor);
    connect(Batt_Link, &service::TClickLabel::clicked, this, [this] {
        calibration_->CalibrateBattery();
        Refresh();
    });
    ask->addWidget(Batt_Link);
    ask->addStretch(1);
    g->addLayout(ask, 0, 0, 1, 4);
    g->addWidget(qox01ui::PlainLabel(QStringLiteral("Skutečný rozsah:"), Batt_Panel), 1, 0);
    Batt_Input_Val = qox01ui::PlainLabel(QString(), Batt_Panel);
    Batt_Input_Val->setObjectName(QStringLiteral("Batt_Input_Val"));
    Batt_Input_Val->setFrameShape(QFrame::Panel);
    Batt_Input_Val->setFrameShadow(QFrame::Sunken);
    Batt_Input_Val->setMinimumWidth(60);
    g->addWidget(Batt_Input_Val, 1, 1);
    g->addWidget(qox01ui::PlainLabel(QStringLiteral("V"), Batt_Panel), 1, 2);
    Batt_Prevodnik = new service::TClickLabel(Batt_Panel);
    Batt_Prevodnik->setObjectName(QStringLiteral("Batt_Prevodnik"));
    Batt_Prevodnik->setTextFormat(Qt::PlainText);
    Batt_Prevodnik->setCursor(Qt::PointingHandCursor);
    Batt_Prevodnik->setToolTip(QStringLiteral("Ruční změna kalibrační hodnoty"));
    // The same manual entry as a double click on an input row, but with the battery's index, as
    // the battery has no row in AI_List.
    connect(Batt_Prevodnik, &service::TClickLabel::clicked, this, [this] {
        if (calibration_->AskManualConstant(Qox01CalBattery))
            Refresh();
    });
    g->addWidget(Batt_Prevodnik, 1, 3);
    Batt_Image = new QLabel(Batt_Panel);
    Batt_Image->setObjectName(QStringLiteral("Batt_Image"));
    g->addWidget(Batt_Image, 2, 0);
    Batt_Status = qox01ui::PlainLabel(QString(), Batt_Panel);
    Batt_Status->setObjectName(QStringLiteral("Batt_Status"));
    g->addWidget(Batt_Status, 2, 1, 1, 3);
    g->setColumnStretch(3, 1);
    return Batt_Panel;
}

// The window is shown before loading because loaded() starts the timer only when visible, and
// LoadFromDevice() gives up early on a hidden window. Loading first would leave the display
// without its periodic refresh.
void TFrm_QOX01_Calib::Open()
{
    show();
    raise();
    activateWindow();
    LoadFromDevice();
}

void TFrm_QOX01_Calib::LoadFromDevice()
{
    // The window can be hidden before this call returns, so visibility is checked after it and not
    // before. A failed read still goes through loaded(), which lets the rows show the state of the
    // table as it now is.
    const bool ok = calibration_->Open();
    loaded();
    if (!isVisible())
        return; // the device went away meanwhile and the window with it
    if (ok)
        CB_CalibStat->setFocus();
    devices_.COM_PeriodQueryTimer();
}

void TFrm_QOX01_Calib::LoadFromFile()
{
    if (calibration_->LoadFromFile())
        loaded();
}

void TFrm_QOX01_Calib::Save()
{
    // The typed number is handed over because the table holds only its own copy. loaded() then
    // puts the table's number back into the field, so the field shows what the table holds after
    // the call.
    calibration_->Save(SerialNumber->text());
    loaded();
}

// Brings the window in line with the table after a load or save. The serial number is written here
// and not in Refresh(), which would otherwise overwrite the user's typing four times a second.
void TFrm_QOX01_Calib::loaded()
{
    const QString serial = calibration_->Table().serialNumber;
    // setText() moves the cursor to the end and clears the undo history, so an equal text is left
    // alone.
    if (SerialNumber->text() != serial)
        SerialNumber->setText(serial);
    Refresh();
    // On a hidden window hideEvent() has already run, and nothing would stop a timer started now.
    if (isVisible())
        UpdateUITim->start();
}

// Safe to call before anything is loaded: the constants are then blank and the state reads as not
// loaded, while the measured values in column 1 are shown all the same.
void TFrm_QOX01_Calib::Refresh()
{
    const TQox01CalTable &t = calibration_->Table();
    const bool loaded = calibration_->Loaded();
    for (int i = 0; i < Qox01CalBattery; ++i) {
        QTreeWidgetItem *row = AI_List->topLevelItem(i);
        const TQox01CalEntry &e = t.entries[i];
        service::ShowImage(row, loaded ? Qox01CalRowImage(e) : 1);
        service::ShowText(row, 1, QString::number(e.live));
        service::ShowText(row, 2, loaded ? QString::number(e.constant) : QString());
        service::ShowText(row, 3, loaded ? Qox01InputStateText(e) : Qox01CalNotLoadedText);
    }
    // An empty caption means there is nothing to offer: the button is hidden and keeps its last
    // text.
    const QString caption = Qox01CalibrateButtonText(t);
    if (!caption.isEmpty() && AI_Butt_Kalibrovat->text() != caption)
        AI_Butt_Kalibrovat->setText(caption);
    // isVisibleTo() asks whether the button would show if the panel did. isVisible() would be
    // false whenever the window is hidden and give a wrong comparison.
    if (AI_Butt_Kalibrovat->isVisibleTo(AI_Panel) != !caption.isEmpty())
        AI_Butt_Kalibrovat->setVisible(!caption.isEmpty());

    const TQox01CalEntry &b = t.entries[Qox01CalBattery];
    service::ShowText(Batt_Status, loaded ? Qox01BatteryStateText(b) : Qox01CalNotLoadedText);
    // Steps 1 and 2 show image 2 and leave the voltage field as it was. In any other step the
    // image is 0 for a loaded and calibrated battery, otherwise 1, and the voltage is rewritten
    // from the constant.
    int image = 2;
    if (b.step != 1 && b.step != 2) {
        image = loaded && b.calibrated ? 0 : 1;
        service::ShowText(Batt_Input_Val, loaded ? Qox01BatteryVoltsText(b.constant) : QString());
    }
    // The property stores image + 1 because a property not yet set reads as 0. If the first image
    // is 0, the test is 0 against 1 and the pixmap is set; storing the plain number would give 0
    // against 0 and leave the label empty.
    if (Batt_Image->property("image").toInt() != image + 1) {
        Batt_Image->setProperty("image", image + 1);
        Batt_Image->setPixmap(statusPixmap(image));
    }
    service::ShowText(Batt_Prevodnik, loaded ? QString::number(b.constant) : QString());
    service::ShowText(CalibDate, t.date);
}

// Cover and enabled state change together: the cover stops the mouse, and disabling also keeps the
// keyboard from reaching the controls beneath.
void TFrm_QOX01_Calib::showPanels(bool calibrated)
{
    AI_Panel->setEnabled(!calibrated);
    Batt_Panel->setEnabled(!calibrated);
    AI_Cover->setVisible(calibrated);
    Batt_Cover->setVisible(calibrated);
}

void TFrm_QOX01_Calib::calibStatChanged(bool checked)
{
    // A state that a report sets switches the panels and sends nothing.
    showPanels(checked);
    // toggled() fires for a click and for a change made by code alike, so the tag is what tells
    // them apart.
    if (service::Tag(CB_CalibStat) != 1)
        calibration_->UserSetCalibStat(checked);
}

// Nothing is redrawn here; the new value appears with the next Refresh().
void TFrm_QOX01_Calib::SetChannelRaw(int channel, quint16 raw)
{
    calibration_->SetChannelRaw(channel, raw);
}

bool TFrm_QOX01_Calib::CalibStatHeld() const
{
    return calibration_->CalibStatHeld();
}

// Goes through the helper instead of a plain setChecked(), so that calibStatChanged() does not
// take the device's report for a user's choice.
void TFrm_QOX01_Calib::SetCalibStat(bool on)
{
    service::SetCheckedByReply(CB_CalibStat, on);
}

// Escape takes the same way out as the close button and so ends in hideEvent(). Other keys go
// straight to QWidget, past any handling in TServiceWindow.
void TFrm_QOX01_Calib::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A spontaneous hide comes from the window system, as when the window is minimised; the timer and
// the calibration then carry on. Only a hide by the program itself ends them.
void TFrm_QOX01_Calib::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        UpdateUITim->stop();
        calibration_->Hidden();
    }
    TServiceWindow::hideEvent(event);
}
