/*
 * Shows the inputs, outputs, supplies, counters and clock of a QOX01 and turns the user's actions
 * into commands. Reports come in through the Set and Show methods, which find lamps and labels by
 * object name. Commands from lamp clicks, the clock setter and the low power button all leave
 * through send(). A click only asks for a change, built from the state last reported; the lamp
 * follows when a report says so. The clock edits serve both directions: they show the device's
 * time and take the user's, with focus deciding which changes count as the user's.
 */
#include "manager/ui/service/qox01/Frm_QOX01_TST.h"

#include "manager/core/devices/Devices.h"
#include "manager/core/qox01service/Qox01ClockSetter.h"
#include "manager/core/qox01service/Qox01Commands.h"
#include "manager/ui/service/qox01/Qox01Controls.h"
#include "manager/ui/service/qox01/Qox01FrontPanel.h"
#include "shared/widgets/Led.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0x20, 0xC0, 0x20);
const QColor kRed(0xE0, 0x20, 0x20);
const QColor kYellow(0xF0, 0xD0, 0x20);

const QString kSupplyHint = QStringLiteral("Stav napájení, pro změnu klikněte.");

// Ties a lamp's object name to the supply it stands for. buildFront() makes the lamps from this
// table and lampClicked() searches it by name, so a new supply needs only a new line here.
struct TSupplyLamp {
    const char *name;
    const char16_t *caption;
    TQox01Supply supply;
};
const TSupplyLamp kSupplies[] = {
    {"AIPwrStat", u"Napájení čidel AI", TQox01Supply::AI},
    {"BIPwrStat", u"Napájení BI vstupů", TQox01Supply::BI},
    {"HHPwrStat", u"Napájení HH", TQox01Supply::HH},
};

QLabel *caption(const QString &text, QWidget *parent)
{
    QLabel *l = qox01ui::PlainLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TFrm_QOX01_TST::TFrm_QOX01_TST(TDevices &devices, QWidget *parent)
    : TServiceWindow(QStringLiteral("Frm_QOX01_TST"), QStringLiteral("QOX01 - Testování HW"), true, parent),
      devices_(devices)
{
    // The clock setter knows no widgets: the first callback gives it the texts of the edits, the
    // second sends its payload. The edits do not exist yet at this point, so neither the texts nor
    // anything that reads them may be asked for before buildClock() has run.
    clock_ = new TQox01ClockSetter(
        [this] {
            // cleanText() gives what stands in the edit at this moment, even a number the user has
            // only half typed.
            return TQox01ClockTexts{Date_Day->cleanText(), Date_Month->cleanText(), Date_Year->cleanText(),
                                    Time_Hour->cleanText(), Time_Min->cleanText(), Time_Sec->cleanText()};
        },
        [this](const QByteArray &payload) { send(payload); }, this);

    auto *layout = new QVBoxLayout(this);
    auto *front = new QGroupBox(QStringLiteral("Testování vstupů / výstupů (pohled na přední stranu konektorů)"), this);
    auto *frontLayout = new QVBoxLayout(front);
    frontLayout->addWidget(buildFront());
    layout->addWidget(front);

    auto *bottom = new QHBoxLayout;
    auto *ci02 = new QGroupBox(QStringLiteral("Stav CI (0 až 2)"), this);
    List_CI02 = qox01ui::RowList(QStringLiteral("Hodnota"), ci02);
    List_CI02->setObjectName(QStringLiteral("List_CI02"));
    (new QVBoxLayout(ci02))->addWidget(List_CI02);
    auto *ci35 = new QGroupBox(QStringLiteral("Stav CI (3 až 5)"), this);
    List_CI35 = qox01ui::RowList(QStringLiteral("Hodnota"), ci35);
    List_CI35->setObjectName(QStringLiteral("List_CI35"));
    (new QVBoxLayout(ci35))->addWidget(List_CI35);
    bottom->addWidget(ci02, 1);
    bottom->addWidget(ci35, 1);
    bottom->addWidget(buildClock());
    layout->addLayout(bottom, 1);
    resize(1100, 640);
}

TFrm_QOX01_TST::~TFrm_QOX01_TST() = default;

// Creates a lamp and enters it in lamps_, which inputs, outputs and supplies share. The names must
// differ, as a second lamp of the same name would replace the first one in the map and get its
// reports.
TLed *TFrm_QOX01_TST::addLamp(const QString &name, const QColor &colour, QWidget *parent)
{
    auto *lamp = new TLed(colour, parent);
    lamp->setObjectName(name);
    lamps_.insert(name, lamp);
    return lamp;
}

QWidget *TFrm_QOX01_TST::buildFront()
{
    auto *panel = new TQox01FrontPanel(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(28, 44, 130, 44);
    grid->setHorizontalSpacing(10);

    // Binary inputs: green lamps, written by the decoder.
    grid->addWidget(qox01ui::PlainLabel(QStringLiteral("Binární vstupy:"), panel), 0, 0);
    for (int i = 0; i < 8; ++i) {
        TLed *lamp = addLamp(QStringLiteral("LED_BI") + QString::number(i), kGreen, panel);
        grid->addWidget(lamp, 0, 1 + i, Qt::AlignHCenter);
        grid->addWidget(caption(QStringLiteral("BI") + QString::number(i), panel), 1, 1 + i);
    }
    // Binary outputs: red lamps; a click switches the output.
    grid->addWidget(qox01ui::PlainLabel(QStringLiteral("Binární výstupy:"), panel), 2, 0);
    for (int i = 0; i < 4; ++i) {
        TLed *lamp = addLamp(QStringLiteral("LED_BO") + QString::number(i), kRed, panel);
        // lampClicked() reads the output number from this property, so it need not take the object
        // name apart.
        lamp->setProperty("bit", i);
        lamp->setCursor(Qt::PointingHandCursor);
        lamp->setToolTip(QStringLiteral("Pro změnu výstupu klikněte."));
        connect(lamp, &TLed::clicked, this, [this, lamp] { lampClicked(lamp); });
        grid->addWidget(lamp, 2, 1 + i, Qt::AlignHCenter);
        grid->addWidget(caption(QStringLiteral("BO") + QString::number(i), panel), 3, 1 + i);
    }
    // Analog values in volts.
    grid->addWidget(qox01ui::PlainLabel(QStringLiteral("Analogové vstupy [V]:"), panel), 4, 0);
    // The first string is the name that SetLabel() is called with, the second the caption below
    // the field. The position gives the grid column, from 1 for AI0 to 6 for the battery.
    const QList<QPair<QString, QString>> analog = {
        {"LAB_AI0", "AI0"}, {"LAB_AI1", "AI1"}, {"LAB_AI2", "AI2"},
        {"LAB_AI3", "AI3"}, {"LAB_EXT", "Ext."}, {"LAB_Batt", "Bat."}};
    for (int i = 0; i < analog.size(); ++i) {
        QLabel *value = qox01ui::PlainLabel(QStringLiteral("0,00"), panel);
        value->setObjectName(analog[i].first);
        value->setAlignment(Qt::AlignCenter);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(48);
        value->setStyleSheet(QStringLiteral("background: white;"));
        labels_.insert(value->objectName(), value);
        grid->addWidget(value, 4, 1 + i);
        grid->addWidget(caption(analog[i].second, panel), 5, 1 + i);
    }
    // Sensor supplies; a click switches the supply.
    auto *supplies = new QHBoxLayout;
    for (const TSupplyLamp &s : kSupplies) {
        TLed *lamp = addLamp(QString::fromLatin1(s.name), kYellow, panel);
        lamp->setCursor(Qt::PointingHandCursor);
        lamp->setToolTip(kSupplyHint);
        connect(lamp, &TLed::clicked, this, [this, lamp] { lampClicked(lamp); });
        supplies->addWidget(lamp);
        QLabel *text = qox01ui::PlainLabel(QString::fromUtf16(s.caption), panel);
        text->setToolTip(kSupplyHint);
        supplies->addWidget(text);
        supplies->addSpacing(14);
    }
    supplies->addStretch(1);
    grid->addLayout(supplies, 6, 0, 1, 9);
    // Equal widths for columns 1 to 8 keep the lamps, captions and analog fields of the rows above
    // each other. The empty column 9 takes up the rest when the window grows.
    for (int column = 1; column <= 8; ++column)
        grid->setColumnMinimumWidth(column, 56);
    grid->setColumnStretch(9, 1);
    return panel;
}

QWidget *TFrm_QOX01_TST::buildClock()
{
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(QStringLiteral("Datum a čas v QOX01"), column);
    auto *g = new QGridLayout(box);
    // Made before the edits, so that the window's first focus is not in one.
    Butt_SetTimeFromPc = new QPushButton(QStringLiteral("Nastavit čas podle PC"), box);
    Butt_SetTimeFromPc->setObjectName(QStringLiteral("Butt_SetTimeFromPc"));
    connect(Butt_SetTimeFromPc, &QPushButton::clicked, this, &TFrm_QOX01_TST::SetTimeFromPc);
    // Each col stands for two grid columns, the label in col * 2 and the edit next to it. Time_Min
    // with row 1 and col 1 has its label in column 2 and its edit in column 3.
    auto spin = [&](const char *name, int from, int to, int row, int col, const QString &label) {
        auto *s = new QSpinBox(box);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(from, to);
        s->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        s->setAccelerated(false);
        g->addWidget(qox01ui::PlainLabel(label, box), row, col * 2);
        g->addWidget(s, row, col * 2 + 1);
        s->installEventFilter(this);
        // textChanged() also fires when the device's time is written into an edit. Only a change
        // in the edit that has the focus is taken as the user's and reported to the clock setter.
        connect(s, &QSpinBox::textChanged, this, [this, s] {
            if (s->hasFocus())
                clock_->EditChanged();
        });
        // eventFilter() recognises the clock edits by this list; an edit missing from it would
        // never report that the user has left it.
        clockEdits_.append(s);
        return s;
    };
    Date_Day = spin("Date_Day", 1, 31, 0, 0, QStringLiteral("Den:"));
    Date_Month = spin("Date_Month", 1, 12, 1, 0, QStringLiteral("Měsíc:"));
    Date_Year = spin("Date_Year", 2000, 3000, 2, 0, QStringLiteral("Rok:"));
    Time_Hour = spin("Time_Hour", 0, 23, 0, 1, QStringLiteral("Hodina:"));
    Time_Min = spin("Time_Min", 0, 59, 1, 1, QStringLiteral("Minuta:"));
    Time_Sec = spin("Time_Sec", 0, 59, 2, 1, QStringLiteral("Sekunda:"));
    g->addWidget(Butt_SetTimeFromPc, 3, 0, 1, 4);
    v->addWidget(box);

    auto *power = new QGroupBox(QStringLiteral("Režim spotřeby"), column);
    auto *pv = new QVBoxLayout(power);
    pv->addWidget(qox01ui::PlainLabel(QStringLiteral("Zařízení je v režimu vysoké spotřeby"), power));
    Butt_LowPower = new QPushButton(QStringLiteral("Aktivovat režim nízké spotřeby"), power);
    Butt_LowPower->setObjectName(QStringLiteral("Butt_LowPower"));
    connect(Butt_LowPower, &QPushButton::clicked, this, &TFrm_QOX01_TST::ActivateLowPower);
    pv->addWidget(Butt_LowPower);
    v->addWidget(power);
    v->addStretch(1);
    return column;
}

// The single way out for all commands of this window. Without a connected device the payload is
// dropped silently; it is not kept for a later connection.
void TFrm_QOX01_TST::send(const QByteArray &payload)
{
    if (devices_.Qox01().IsPresent())
        devices_.Qox01Channel().Enqueue('F', payload);
}

void TFrm_QOX01_TST::lampClicked(TLed *lamp)
{
    // The lamp itself changes only when the device reports the new state.
    const QString name = lamp->objectName();
    if (name.startsWith(QLatin1String("LED_BO"))) {
        // The command is built from the whole output byte last reported, the bit to switch and the
        // lamp's present state. SetLastOutputByte() therefore has to keep outputs_ current, or the
        // command would rest on old states of the other outputs.
        send(Qox01OutputCommand(outputs_, lamp->property("bit").toInt(), lamp->IsOn()));
        return;
    }
    // Compares against the names that buildFront() gave the lamps; since they differ, at most one
    // command is sent per click.
    for (const TSupplyLamp &s : kSupplies)
        if (name == QLatin1String(s.name))
            send(Qox01SupplyCommand(s.supply, lamp->IsOn()));
}

void TFrm_QOX01_TST::SetTimeFromPc()
{
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete nastavit čas v QOX01 podle aktuálního času v PC ?"),
                     CzConfirmation, CzYesNo) != CzMrYes)
        return;
    // Read once and after the question, so time spent in the dialog does not count and all six
    // fields belong to the same moment. Separate readings around midnight could join the old day
    // with hour 0 of the new one.
    const QDateTime now = QDateTime::currentDateTime();
    const QList<QPair<QSpinBox *, int>> values = {
        {Date_Day, now.date().day()},   {Date_Month, now.date().month()}, {Date_Year, now.date().year()},
        {Time_Hour, now.time().hour()}, {Time_Min, now.time().minute()},  {Time_Sec, now.time().second()}};
    for (const auto &[spin, value] : values) {
        // Keeps textChanged() from firing, so these values are not taken as typing even if one of
        // the edits has the focus. The displayed text still changes.
        const QSignalBlocker block(spin);
        spin->setValue(value);
    }
    // The edits must be filled before this call, because the clock setter gets its texts from them
    // through the callback given in the constructor.
    clock_->SendNow();
}

// The command is sent only on an explicit yes, since the service connection is lost once the
// device changes over.
void TFrm_QOX01_TST::ActivateLowPower()
{
    const QString text =
        QStringLiteral("Jakmile bude aktivován režim nízké spotřeby, bude ztraceno servisní spojení se zařízením.") +
        QStringLiteral("\r\n\r\nOpravdu si přejete aktivovat režim nízké spotřeby ?");
    if (CzMessageDlg(text, CzWarning, CzYesNo) == CzMrYes)
        send(Qox01LowPowerCommand());
}

void TFrm_QOX01_TST::SetLed(const QString &name, bool on)
{
    if (TLed *lamp = lamps_.value(name))
        qox01ui::ShowLamp(lamp, on);
}

// Supply lamps are in the same map as the others, so the lamp is found in the same way under names
// such as AIPwrStat.
void TFrm_QOX01_TST::SetPowerStat(const QString &name, bool on)
{
    SetLed(name, on);
}

// Only remembers the byte for the next output command; the lamps are not touched here and are
// switched through SetLed().
void TFrm_QOX01_TST::SetLastOutputByte(quint8 value)
{
    outputs_ = value;
}

// The text is shown as it comes, so the caller does the formatting. A name that buildFront() did
// not register is ignored.
void TFrm_QOX01_TST::SetLabel(const QString &name, const QString &text)
{
    if (QLabel *l = labels_.value(name))
        service::ShowText(l, text);
}

void TFrm_QOX01_TST::ShowDeviceClock(const QByteArray &sevenBytes)
{
    // A record that forms no date and time (cut short, not BCD) shows nothing.
    const std::optional<TQox01Clock> c = DecodeQox01Clock(sevenBytes);
    if (!c)
        return;
    service::ShowValue(Time_Sec, c->second);
    service::ShowValue(Time_Min, c->minute);
    service::ShowValue(Time_Hour, c->hour);
    service::ShowValue(Date_Day, c->day);
    service::ShowValue(Date_Month, c->month);
    service::ShowValue(Date_Year, c->year);
}

void TFrm_QOX01_TST::SetCounterLists(const QList<TQox01Row> &ci02, const QList<TQox01Row> &ci35)
{
    qox01ui::ShowRows(List_CI02, ci02);
    qox01ui::ShowRows(List_CI35, ci35);
}

bool TFrm_QOX01_TST::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested first, and the cast pointer is only compared with the list's
    // entries, not used to reach into the object, so another watched object would do no harm.
    if (event->type() == QEvent::FocusOut && clockEdits_.contains(static_cast<QSpinBox *>(watched))) {
        // Leaving the edit for another control of the window; switching
        // windows or a menu is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Tab, Shift+Tab and a mouse click on another control carry other reasons and so end the
        // entry.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            clock_->EditLeft();
    }
    // The event is passed on and not consumed. Returning true would keep the focus loss from the
    // spin box, which would go on looking focused.
    return QWidget::eventFilter(watched, event);
}

// A spontaneous show, such as a restore from the minimised state, leaves the focus where the user
// had it.
void TFrm_QOX01_TST::showEvent(QShowEvent *event)
{
    // The window opens with no clock edit focused: the device's clock shows
    // in every edit until the user enters one.
    if (!event->spontaneous())
        Butt_SetTimeFromPc->setFocus(Qt::OtherFocusReason);
    TServiceWindow::showEvent(event);
}

// Only a hide by the program cancels the clock setter. Minimising the window is spontaneous and
// leaves an entry in progress as it is.
void TFrm_QOX01_TST::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        clock_->Cancel();
    TServiceWindow::hideEvent(event);
}
