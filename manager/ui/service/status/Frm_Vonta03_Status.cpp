/*
 * Shows status bits as named lamps on one page and the GSM state on a second, with a panel that
 * can cover both. The constructor registers each lamp by name in lamps_ with its kind; states_
 * holds the logical state, and a missing entry counts as off. SetLed and ShowGsmStatus change
 * states_ and then call paint, which turns kind and state into a colour and a lit flag. Callers
 * therefore report plain on or off and need not know what a lamp looks like.
 */
#include "manager/ui/service/status/Frm_Vonta03_Status.h"

#include "shared/widgets/Led.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The lamps' labels by status byte (St1..St4) and bit value 128..1.
const char *const kNA = "N/A";
// The position in this table decides the lamp's name, and the text decides its kind: an entry
// equal to kNA gives a lamp that cannot be switched. Moving a text to another place ties it to
// another status bit.
const char *const kLabels[4][8] = {
    {kNA, kNA, kNA, kNA, kNA, "Start systému", "EEPROM Busy", "Task Busy"},
    {"Seznam IDK", "Není servis I/O", "PLC nepřekročen", "Dobrý kód PLC", "Parametrizace", "Kalibrace", "Konfigurace",
     "Identifik. data"},
    {"Parametrizace", "Zápis AO, CI", "Není chyba PLC", "Zápis AO", "Zápis CI", "Čas je synchro.",
     "Reset nedetekován", "Není vynuc. param."},
    {"Měří", "1. smyčka PLC", "PLC spuštěn", kNA, kNA, "PLC zaveden", "Solár-právě měří", "Konfigurace GSM"},
};

// Makes a label that shows its text literally, which matters for the operator names and numbers
// set later. The object name is optional and is left unset for fixed captions.
QLabel *plain(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Builds both pages, then the covering panel, and paints the lamps last, when all of them are
// registered. The GSM page can be hidden later but is built in any case, so its widgets can be
// updated at any time.
TFrm_Vonta03_Status::TFrm_Vonta03_Status(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Vonta03_Status"));
    setWindowTitle(Caption);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl);

    // ---- Stav VONTA03 ----
    TAB_VONTA03 = new QWidget(PageControl);
    TAB_VONTA03->setObjectName(QStringLiteral("TAB_VONTA03"));
    auto *grid = new QGridLayout(TAB_VONTA03);
    grid->setHorizontalSpacing(12);
    for (int byte = 0; byte < 4; ++byte) {
        auto *title = plain(QStringLiteral("St%1").arg(byte + 1), TAB_VONTA03);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grid->addWidget(title, 0, byte * 2, 1, 2);
        for (int i = 0; i < 8; ++i) {
            // Column entry 0 is bit value 128 and entry 7 is bit value 1. The first used entry of
            // St1, at index 5, gives 128 >> 5 = 4 and so the name StatLED_St1_4, which callers of
            // SetLed must match exactly.
            const int bit = 128 >> i;
            const QString text = QString::fromUtf8(kLabels[byte][i]);
            // The N/A test comes first, because the first status byte also has unused bits; only
            // its remaining lamps become Red. Used lamps of the other three bytes stay RedGreen.
            Kind kind = Kind::RedGreen;
            if (text == QLatin1String(kNA))
                kind = Kind::NotUsed;
            else if (byte == 0)
                kind = Kind::Red;
            TLed *led = addLamp(QStringLiteral("StatLED_St%1_%2").arg(byte + 1).arg(bit), kind);
            // addLamp makes the lamp a child of the window; it is moved to the page so that it
            // hides and shows with it.
            led->setParent(TAB_VONTA03);
            auto *label = plain(text, TAB_VONTA03);
            if (kind == Kind::NotUsed)
                label->setStyleSheet(QStringLiteral("color: grey;"));
            else if (kind == Kind::Red)
                label->setStyleSheet(QStringLiteral("color: maroon;"));
            grid->addWidget(led, i + 1, byte * 2);
            grid->addWidget(label, i + 1, byte * 2 + 1);
        }
    }
    // Row 0 holds the titles and rows 1 to 8 the lamps, so row 9 takes the spare height and keeps
    // the lamps together at the top.
    grid->setRowStretch(9, 1);
    PageControl->addTab(TAB_VONTA03, QStringLiteral("Stav VONTA03"));

    // ---- Stav GSM modulu ----
    TAB_GSM = new QWidget(PageControl);
    TAB_GSM->setObjectName(QStringLiteral("TAB_GSM"));
    auto *g = new QGridLayout(TAB_GSM);
    int row = 0;
    // The row is captured by reference, so each call uses its value at that moment; two calls
    // without an increment between them put lamps side by side in columns 0 and 2.
    auto lampRow = [&](const char *name, const QString &text, Kind kind, int column) {
        TLed *led = addLamp(QString::fromLatin1(name), kind);
        led->setParent(TAB_GSM);
        g->addWidget(plain(text, TAB_GSM), row, column);
        g->addWidget(led, row, column + 1);
    };
    lampRow("StatLED_GSM_CON", QStringLiteral("Modem detekován:"), Kind::Green, 0);
    lampRow("StatLED_GSM_CFG", QStringLiteral("Konfigurace GSM:"), Kind::RedGreen, 2);
    ++row;
    lampRow("StatLED_GSM_PINOK", QStringLiteral("Správný PIN:"), Kind::Green, 0);
    lampRow("StatLED_GSM_RING", QStringLiteral("Modem\nzvoní:"), Kind::Yellow, 2);
    ++row;
    lampRow("StatLED_GSM_REGISTERED", QStringLiteral("Registrace do sítě:"), Kind::Green, 0);
    ++row;
    lampRow("StatLED_GSM_Restarting", QStringLiteral("Modem je resetován:"), Kind::Red, 0);
    ++row;
    g->addWidget(plain(QStringLiteral("Úroveň signálu:"), TAB_GSM), row, 0);
    PB_GSM_Signal = new QProgressBar(TAB_GSM);
    PB_GSM_Signal->setObjectName(QStringLiteral("PB_GSM_Signal"));
    // This range must agree with the clamp in ShowGsmStatus, because QProgressBar ignores a value
    // outside its range.
    PB_GSM_Signal->setRange(0, 31);
    PB_GSM_Signal->setValue(0);
    PB_GSM_Signal->setTextVisible(false);
    g->addWidget(PB_GSM_Signal, row, 1, 1, 2);
    LAB_GSM_Signal = plain(QString(), TAB_GSM, "LAB_GSM_Signal");
    QFont bold = LAB_GSM_Signal->font();
    bold.setBold(true);
    LAB_GSM_Signal->setFont(bold);
    g->addWidget(LAB_GSM_Signal, row, 3);
    ++row;
    g->addWidget(plain(QStringLiteral("Operátor:"), TAB_GSM), row, 0);
    LAB_GSM_Operator = plain(QString(), TAB_GSM, "LAB_GSM_Operator");
    g->addWidget(LAB_GSM_Operator, row, 1, 1, 3);
    ++row;
    g->addWidget(plain(QStringLiteral("Status:"), TAB_GSM), row, 0);
    LAB_GSM_Stat = plain(QStringLiteral("Neznámý status ..."), TAB_GSM, "LAB_GSM_Stat");
    g->addWidget(LAB_GSM_Stat, row, 1, 1, 3);
    ++row;
    g->addWidget(plain(QStringLiteral("Blokování odesílání\nSMS:"), TAB_GSM), row, 0);
    LAB_GSM_SEND_DLY = plain(QString(), TAB_GSM, "LAB_GSM_SEND_DLY");
    g->addWidget(LAB_GSM_SEND_DLY, row, 1, 1, 3);
    ++row;
    // The label pointers are passed by reference so that the two calls below fill in the members
    // that ShowGsmStatus later writes to.
    auto lastGroup = [&](const QString &title, const char *number, const char *time, QLabel *&numberLabel,
                         QLabel *&timeLabel) {
        auto *box = new QGroupBox(title, TAB_GSM);
        auto *f = new QGridLayout(box);
        numberLabel = plain(QString(), box, number);
        timeLabel = plain(QString(), box, time);
        f->addWidget(plain(QStringLiteral("Číslo:"), box), 0, 0);
        f->addWidget(numberLabel, 0, 1);
        f->addWidget(plain(QStringLiteral("Čas:"), box), 1, 0);
        f->addWidget(timeLabel, 1, 1);
        return box;
    };
    g->addWidget(lastGroup(QStringLiteral("Poslední příchozí"), "LAB_GSM_LastIn_Number", "LAB_GSM_LastIn_Time",
                           LAB_GSM_LastIn_Number, LAB_GSM_LastIn_Time),
                 row, 0, 1, 2);
    g->addWidget(lastGroup(QStringLiteral("Poslední odchozí"), "LAB_GSM_LastOut_Number", "LAB_GSM_LastOut_Time",
                           LAB_GSM_LastOut_Number, LAB_GSM_LastOut_Time),
                 row, 2, 1, 2);
    g->setRowStretch(row + 1, 1);
    PageControl->addTab(TAB_GSM, QStringLiteral("Stav GSM modulu"));

    // The panel is in no layout, because it has to lie over the tabs. SetNotConnected and
    // resizeEvent therefore give it the geometry of PageControl by hand.
    Panel_VontaNotConnected = plain(QString(), this, "Panel_VontaNotConnected");
    Panel_VontaNotConnected->setAlignment(Qt::AlignCenter);
    Panel_VontaNotConnected->setAutoFillBackground(true);
    Panel_VontaNotConnected->setStyleSheet(QStringLiteral("color: grey; font-weight: bold;"));
    Panel_VontaNotConnected->hide();

    // No state is stored yet, so this paints all lamps as off: RedGreen ones lit green, the others
    // dark.
    for (auto it = lamps_.cbegin(); it != lamps_.cend(); ++it)
        paint(it.key());
}

// Only registers the lamp; the red given here is provisional, and paint must run before the lamp
// shows its kind.
TLed *TFrm_Vonta03_Status::addLamp(const QString &name, Kind kind)
{
    auto *led = new TLed(Qt::red, this);
    led->setObjectName(name);
    lamps_.insert(name, {led, kind});
    return led;
}

// Applies the stored state to the lamp. The name must be registered, since the lamp pointer is
// used without a test; SetLed checks this first, and the other callers pass names the constructor
// has added.
void TFrm_Vonta03_Status::paint(const QString &name)
{
    const Lamp lamp = lamps_.value(name);
    const bool on = states_.value(name, false);
    switch (lamp.kind) {
    // This kind is lit in both states and tells them apart by colour: on is red, off is green. The
    // other kinds keep one colour.
    case Kind::RedGreen:
        lamp.led->SetColor(on ? Qt::red : QColor(0, 170, 0));
        lamp.led->SetOn(true);
        break;
    case Kind::Red:
        lamp.led->SetColor(Qt::red);
        lamp.led->SetOn(on);
        break;
    case Kind::Green:
        lamp.led->SetColor(QColor(0, 170, 0));
        lamp.led->SetOn(on);
        break;
    case Kind::Yellow:
        lamp.led->SetColor(Qt::yellow);
        lamp.led->SetOn(on);
        break;
    case Kind::NotUsed:
        lamp.led->SetColor(Qt::blue);
        lamp.led->SetOn(false);
        break;
    }
}

void TFrm_Vonta03_Status::SetLed(const QString &name, bool on)
{
    const auto it = lamps_.constFind(name);
    if (it == lamps_.cend() || it->kind == Kind::NotUsed)
        return;
    // A lamp never switched counts as off, which is how the constructor painted it, so a first
    // report of off needs no repaint.
    if (states_.value(name, false) == on)
        return;
    states_.insert(name, on);
    // Both lamps start as off, so passing on only the changes keeps them equal. ShowGsmStatus does
    // not set this one.
    paint(name);
    // The GSM page's lamp follows the St4 lamp of bit value 1.
    if (name == QLatin1String("StatLED_St4_1"))
        setGsmLamp(QStringLiteral("StatLED_GSM_CFG"), on);
}

// Same change test as in SetLed but without the lookup in lamps_, so only registered names may be
// passed.
void TFrm_Vonta03_Status::setGsmLamp(const QString &name, bool on)
{
    if (states_.value(name, false) == on)
        return;
    states_.insert(name, on);
    paint(name);
}

// Works the colour out again from kind and state instead of asking the lamp, so its cases must be
// kept in step with paint. An unknown name gives an invalid colour.
QColor TFrm_Vonta03_Status::LedColor(const QString &name) const
{
    const TLed *led = lamps_.value(name).led;
    if (!led)
        return {};
    const Kind kind = lamps_.value(name).kind;
    const bool on = states_.value(name, false);
    switch (kind) {
    case Kind::RedGreen: return on ? QColor(Qt::red) : QColor(0, 170, 0);
    case Kind::Red: return Qt::red;
    case Kind::Green: return QColor(0, 170, 0);
    case Kind::Yellow: return Qt::yellow;
    case Kind::NotUsed: return Qt::blue;
    }
    return {};
}

// Tells whether the lamp shines, which is not the same as LedState: a RedGreen lamp that is off is
// still lit, in green. An unknown name gives false.
bool TFrm_Vonta03_Status::LedLit(const QString &name) const
{
    const TLed *led = lamps_.value(name).led;
    return led && led->IsOn();
}

// Writes the whole GSM state at once, but touches only the widgets whose content differs, so a
// repeated equal status causes no repainting.
void TFrm_Vonta03_Status::ShowGsmStatus(const TVonta3GsmStatus &s)
{
    // The noSignal flag wins over the number, which is then not used. Otherwise the level is held
    // within the bar: 40 becomes 31 and -5 becomes 0.
    const int level = s.noSignal ? PB_GSM_Signal->minimum() : std::clamp(s.signal, 0, 31);
    if (PB_GSM_Signal->value() != level)
        PB_GSM_Signal->setValue(level);
    auto text = [](QLabel *l, const QString &t) {
        if (l->text() != t)
            l->setText(t);
    };
    text(LAB_GSM_Signal, s.signalText);
    text(LAB_GSM_Operator, s.operatorName);
    text(LAB_GSM_Stat, s.registration);
    text(LAB_GSM_SEND_DLY, s.sendDelay);
    text(LAB_GSM_LastIn_Number, s.lastInNumber);
    text(LAB_GSM_LastIn_Time, s.lastInTime);
    text(LAB_GSM_LastOut_Number, s.lastOutNumber);
    text(LAB_GSM_LastOut_Time, s.lastOutTime);
    setGsmLamp(QStringLiteral("StatLED_GSM_CON"), s.connected);
    setGsmLamp(QStringLiteral("StatLED_GSM_PINOK"), s.pinOk);
    setGsmLamp(QStringLiteral("StatLED_GSM_REGISTERED"), s.registered);
    setGsmLamp(QStringLiteral("StatLED_GSM_Restarting"), s.restarting);
    setGsmLamp(QStringLiteral("StatLED_GSM_RING"), s.ring);
}

void TFrm_Vonta03_Status::SetGsmPageVisible(bool visible)
{
    // The index is looked up each time, so the page is found even if tabs are added or moved.
    const int index = PageControl->indexOf(TAB_GSM);
    if (PageControl->isTabVisible(index) == visible)
        return;
    // A hidden GSM page asks for no room: the window docked in the log pane
    // is only as tall as its lamps then.
    TAB_GSM->setSizePolicy(visible ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                           visible ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    PageControl->setTabVisible(index, visible);
}

void TFrm_Vonta03_Status::SetNotConnected(bool shown, const QString &text)
{
    if (Panel_VontaNotConnected->text() != text)
        Panel_VontaNotConnected->setText(text);
    // isHidden equal to shown means that the panel is in the wrong state: hidden though wanted, or
    // the reverse. The text above is updated in either case, so a new reason appears on a panel
    // already shown.
    if (Panel_VontaNotConnected->isHidden() == shown) {
        Panel_VontaNotConnected->setGeometry(PageControl->geometry());
        Panel_VontaNotConnected->setVisible(shown);
        Panel_VontaNotConnected->raise();
    }
}

bool TFrm_Vonta03_Status::NotConnectedShown() const
{
    // isHidden tells the panel's own setting; isVisible would also be false while the whole window
    // is hidden.
    return !Panel_VontaNotConnected->isHidden();
}

void TFrm_Vonta03_Status::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs whether or not the panel is shown, so it still covers the pages after a resize.
    Panel_VontaNotConnected->setGeometry(PageControl->geometry());
}
