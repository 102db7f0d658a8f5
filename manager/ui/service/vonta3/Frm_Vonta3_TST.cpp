/*
 * Shows the hardware state of a Vonta3 on a picture of its board and lets the user switch outputs,
 * set the clock and work with SPI modules. Replies enter through the Show and Set methods, while
 * user actions are turned into command bytes and sent through sender_. Many controls serve both
 * directions, so the handlers use keyboard focus, a tag or blocked signals to keep a displayed
 * reply from being sent back as a command. QueryCodes is the base set, extended by a slot while a
 * module window is open. BinaryOutputMask and ModuleOutputMask hold the last known outputs; a
 * click flips one bit and sends the whole mask.
 */
#include "manager/ui/service/vonta3/Frm_Vonta3_TST.h"

#include "manager/core/devices/Devices.h"
#include "manager/core/vonta3service/Vonta3TestView.h"
#include "manager/ui/service/vonta3/AiRangeWindow.h"
#include "manager/ui/service/common/ServiceControls.h"
#include "manager/ui/service/vonta3/SpiModuleWindow.h"
#include "manager/ui/service/vonta3/Vonta3Picture.h"
#include "platform/ini/IniFile.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/widgets/Led.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kGreen(40, 220, 40), kYellow(255, 210, 0), kRed(230, 20, 20);

} // namespace

TFrm_Vonta3_TST::TFrm_Vonta3_TST(TDevices &devices, TIniFile &settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), devices_(devices), settings_(settings),
      sender_(devices.Vonta3Channel())
{
    setObjectName(QStringLiteral("Frm_Vonta3_TST"));
    setWindowTitle(QStringLiteral("Vonta03 - Testování HW"));
    // The base set is kept apart from QueryCodes so that moduleWindowHidden can return to it after
    // a module window has extended the codes.
    BaseQueryCodes = Vonta3BaseQueryCodes();
    QueryCodes = BaseQueryCodes;

    // Must exist before buildPicture, which makes the lamps, jumpers and switches as its children.
    Picture = new TVonta3Picture(this);
    buildPicture();
    auto *left = new QVBoxLayout;
    left->addWidget(Picture);
    left->addWidget(buildAnalog());
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addWidget(buildSide());

    // Tool windows of the SPI modules and of the input ranges.
    WIN_SPI_VONBI = new TSpiModuleWindow(ModuleVONBI, this);
    WIN_SPI_VONBO = new TSpiModuleWindow(ModuleVONBO, this);
    WIN_SPI_VONAI = new TSpiModuleWindow(ModuleVONAI, this);
    WIN_SPI_VONAO = new TSpiModuleWindow(ModuleVONAO, this);
    // Both signals matter for the queries: Shown adds the module's slot to QueryCodes and Hidden
    // takes it away.
    for (TSpiModuleWindow *w : moduleWindows()) {
        connect(w, &TSpiModuleWindow::Shown, this, &TFrm_Vonta3_TST::moduleWindowShown);
        connect(w, &TSpiModuleWindow::Hidden, this, &TFrm_Vonta3_TST::moduleWindowHidden);
    }
    connect(WIN_SPI_VONBO, &TSpiModuleWindow::LampClicked, this, &TFrm_Vonta3_TST::ModuleOutputClick);
    // The handler takes no argument because it sends the currents of the whole module, whichever
    // field was edited.
    connect(WIN_SPI_VONAO, &TSpiModuleWindow::EditChanged, this, [this] { ModuleAnalogOutputChange(); });
    AI_Range_Win = new TAiRangeWindow(this);
    connect(AI_Range_Win, &TAiRangeWindow::Apply, this, &TFrm_Vonta3_TST::AiRangeApply);

    IDK_Code_ClearTim.setSingleShot(true);
    // A card code stays on display for 5 seconds after the last ShowIdkCode call.
    IDK_Code_ClearTim.setInterval(5000);
    connect(&IDK_Code_ClearTim, &QTimer::timeout, this, [this] { IDK_CODE->clear(); });

    // Covers the window while the kernel is stopped.
    Panel_NoKrnlRunning = new QLabel(QStringLiteral("Pro testování HW musí být spuštěné JÁDRO."), this);
    Panel_NoKrnlRunning->setObjectName(QStringLiteral("Panel_NoKrnlRunning"));
    Panel_NoKrnlRunning->setAlignment(Qt::AlignCenter);
    // A label is transparent by default, and the controls under it would show through.
    Panel_NoKrnlRunning->setAutoFillBackground(true);
    QFont big = Panel_NoKrnlRunning->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    Panel_NoKrnlRunning->setFont(big);
    Panel_NoKrnlRunning->setFrameShape(QFrame::Panel);
    Panel_NoKrnlRunning->hide();

    // The hidden cancel button: Esc hides the window.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // This is a plain QWidget, which unlike QDialog does not react to Esc by itself.
    connect(esc, &QShortcut::activated, this, &QWidget::hide);

    // Requests still held back are of no use once the device is gone.
    connect(&devices_.Vonta3(), &TVonta3::OnPresentChanged, this, [this](TVonta3 *, bool present) {
        if (!present)
            sender_.Clear();
    });

    // The size is frozen only now, when the layouts are complete and sizeHint covers them.
    adjustSize();
    setFixedSize(sizeHint());
}

TFrm_Vonta3_TST::~TFrm_Vonta3_TST() = default;

// ---- Building ---------------------------------------------------------------------------

TLed *TFrm_Vonta3_TST::addLamp(const QString &name, QColor colour, QPoint at, const QString &caption, bool clickable)
{
    // The lamp is a child of Picture, so its position is relative to the picture and Qt deletes it
    // together with the picture.
    auto *lamp = new TLed(colour, Picture);
    lamp->setObjectName(name);
    lamp->move(at);
    if (!caption.isEmpty())
        Picture->AddCaption(at + QPoint(-2, 18), caption);
    if (clickable) {
        lamp->setCursor(Qt::PointingHandCursor);
        connect(lamp, &TLed::clicked, this, [this, name] { LedClick(name); });
    }
    // Makes the lamp reachable by name for SetLamp, SetLed and LedClick.
    leds_.insert(name, lamp);
    return lamp;
}

void TFrm_Vonta3_TST::buildPicture()
{
    // Lamps sit 41 pixels apart: BI0 at x = 36 and BI11 at 24 + 451 + 12 = 487.
    for (int i = 0; i < 12; ++i)
        addLamp(QStringLiteral("LED_BI%1").arg(i), kGreen, QPoint(24 + 41 * i + 12, 46), QStringLiteral("BI%1").arg(i),
                false);
    for (int i = 0; i < 8; ++i) {
        // The spacing of 61.5 pixels is cut to whole pixels after multiplying, so the error does
        // not add up: BO1 is at 24 + 61 + 22 = 107 and BO7 at 24 + 430 + 22 = 476.
        const QPoint at(24 + int(61.5 * i) + 22, 320);
        addLamp(QStringLiteral("LED_BO%1").arg(i), kRed, at, QString(), true);
        // The caption goes above the lamp here, so addLamp got an empty one and drew none below
        // it.
        Picture->AddCaption(at + QPoint(-2, -16), QStringLiteral("BO%1").arg(i));
    }
    TLed *run = addLamp(QStringLiteral("LED_RUN"), kGreen, QPoint(44, 110), QStringLiteral("RUN"), true);
    run->setToolTip(QStringLiteral("Signalizuje stav programového jádra:\nKliknutím možno otestovat funkčnost LED."));
    addLamp(QStringLiteral("LED_PI0"), kGreen, QPoint(104, 110), QStringLiteral("PI0"), true);
    addLamp(QStringLiteral("LED_PI1"), kGreen, QPoint(144, 110), QStringLiteral("PI1"), true);
    const struct {
        const char *port;
        int x;
    } ports[] = {{"C0", 40}, {"C1", 180}};
    // Builds names such as LED_C0_DTR from the port. DTR and RTS can be clicked, while CTS only
    // shows its state.
    for (const auto &p : ports) {
        const QString port = QLatin1String(p.port);
        addLamp(QStringLiteral("LED_%1_DTR").arg(port), kGreen, QPoint(p.x + 4, 262), QStringLiteral("DTR"), true);
        addLamp(QStringLiteral("LED_%1_RTS").arg(port), kYellow, QPoint(p.x + 34, 262), QStringLiteral("RTS"), true);
        addLamp(QStringLiteral("LED_%1_CTS").arg(port), kYellow, QPoint(p.x + 64, 262), QStringLiteral("CTS"), false);
    }
    // Jumpers over their pins, switches in their ON place.
    auto jumper = [this](const char *name, int x, const QString &hint) {
        auto *j = new TJumperImage(TJumperImage::Jumper, Picture);
        j->setObjectName(QLatin1String(name));
        j->move(x, 244);
        j->setToolTip(hint);
        // A visible image means a fitted jumper, so it stays hidden until SetIndicatorVisible
        // reports one. The caption on the picture is there in both cases.
        j->hide();
        Picture->AddCaption(QPoint(x - 1, 276), QLatin1String(name));
        return j;
    };
    J1 = jumper("J1", 326, QStringLiteral("J1: bez zasunuté propojky nelze zapisovat jádro."));
    J2 = jumper("J2", 362, QStringLiteral("J2: zasunutá propojka nedovolí spustit jádro."));
    J3 = jumper("J3", 398, QStringLiteral("J3: PLC přenechá fyzické výstupy tomuto oknu."));
    // Besides returning the image, the lambda sets the caller's label pointer through the
    // reference, so SW0_TXT and SW1_TXT get their values here. The initial OFF agrees with the
    // hidden image.
    auto sw = [this](const char *name, int x, const QString &hint, QLabel *&text) {
        auto *s = new TJumperImage(TJumperImage::Switch, Picture);
        s->setObjectName(QLatin1String(name));
        s->move(x, 244);
        s->setToolTip(hint);
        s->hide();
        Picture->AddCaption(QPoint(x - 4, 224), QLatin1String(name));
        text = new QLabel(QStringLiteral("OFF"), Picture);
        text->setObjectName(QLatin1String(name) + QStringLiteral("_TXT"));
        text->setStyleSheet(QStringLiteral("color: white;"));
        text->move(x - 4, 276);
        return s;
    };
    SW0 = sw("SW0", 442, QStringLiteral("SW0: servisní linka na COM0."), SW0_TXT);
    SW1 = sw("SW1", 472, QStringLiteral("SW1: servisní linka na COM1."), SW1_TXT);
}

QWidget *TFrm_Vonta3_TST::buildAnalog()
{
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);

    auto *inputs = new QGroupBox(QStringLiteral("Analog. vstupy"), row);
    auto *ig = new QGridLayout(inputs);
    // The range labels cover inputs 0 to 4; input 5 is the battery voltage, which has a label of
    // its own and no range to click.
    for (int i = 0; i < 5; ++i) {
        auto *label = new service::TClickLabel(QStringLiteral("AI %1: ").arg(i), inputs);
        label->setObjectName(QStringLiteral("LAB_AI%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QStringLiteral("Kliknutím lze nastavit meze zobrazené hodnoty."));
        label->setMinimumWidth(140);
        service::SetTag(label, i);
        connect(label, &service::TClickLabel::clicked, this, [this, i] { AnalogLabelClick(i); });
        // Fills the grid by columns: AI 3 lands in row 0 and AI 4 in row 1 of the second column,
        // which leaves row 2 there for the battery voltage.
        ig->addWidget(label, i % 3, i / 3);
        LAB_AI[i] = label;
    }
    auto *battery = new QHBoxLayout;
    battery->addWidget(new QLabel(QStringLiteral("Napětí baterie"), inputs));
    LAB_AI5 = new QLabel(QStringLiteral(" "), inputs);
    LAB_AI5->setObjectName(QStringLiteral("LAB_AI5"));
    LAB_AI5->setTextFormat(Qt::PlainText);
    LAB_AI5->setFrameShape(QFrame::StyledPanel);
    LAB_AI5->setMinimumWidth(70);
    battery->addWidget(LAB_AI5);
    battery->addStretch();
    ig->addLayout(battery, 2, 1);
    h->addWidget(inputs, 3);

    auto *outputs = new QGroupBox(QStringLiteral("Analog. výstupy"), row);
    auto *og = new QGridLayout(outputs);
    auto ao = [this, outputs, og](int n) {
        auto *spin = new QDoubleSpinBox(outputs);
        spin->setObjectName(QStringLiteral("EDIT_AO%1").arg(n));
        service::SetupMilliampSpin(spin);
        // valueChanged also fires when ShowAnalogOutput displays a reply; AnalogOutputChange tells
        // the two apart by focus.
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, n] { AnalogOutputChange(n); });
        og->addWidget(new QLabel(QStringLiteral("AO%1 [mA]:").arg(n), outputs), n, 0);
        og->addWidget(spin, n, 1);
        return spin;
    };
    EDIT_AO0 = ao(0);
    EDIT_AO1 = ao(1);
    h->addWidget(outputs, 2);
    return row;
}

QWidget *TFrm_Vonta3_TST::buildSide()
{
    auto *side = new QWidget(this);
    auto *v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);

    auto box = [this, side, v](const char *name, const QString &text) {
        auto *b = new QCheckBox(text, side);
        b->setObjectName(QLatin1String(name));
        // Tag 0 marks a change made by the user. CheckBoxClick ignores the toggled signal while
        // the tag is 1.
        service::SetTag(b, 0);
        connect(b, &QCheckBox::toggled, this, [this, b] { CheckBoxClick(b); });
        v->addWidget(b);
        return b;
    };
    BI_Power = box("BI_Power", QStringLiteral("Napájení BI"));
    // Hidden but still connected, and SetCheckBox can still find it by name.
    BI_Power->hide();
    AI_Power = box("AI_Power", QStringLiteral("Napájení AI / AO"));
    IDK_Power = box("IDK_Power", QStringLiteral("Napájení čtečky IDK"));
    IDK_Led = box("IDK_Led", QStringLiteral("Zapnout LED"));

    auto *idk = new QGroupBox(QStringLiteral("IDK karty"), side);
    auto *ik = new QHBoxLayout(idk);
    ik->addWidget(new QLabel(QStringLiteral("Kód protažené karty:"), idk));
    IDK_CODE = new QLabel(idk);
    IDK_CODE->setObjectName(QStringLiteral("IDK_CODE"));
    IDK_CODE->setTextFormat(Qt::PlainText);
    IDK_CODE->setFrameShape(QFrame::StyledPanel);
    IDK_CODE->setMinimumWidth(80);
    ik->addWidget(IDK_CODE, 1);
    v->addWidget(idk);

    auto *flow = new QGroupBox(QStringLiteral("Průtokoměry"), side);
    auto *fg = new QGridLayout(flow);
    // These names serve as the key in leds_ and as the source of the visible text: skipping "LED_"
    // and replacing the underscore turns "LED_PI0_1V" into "PI0 1V".
    const char *flowLamps[] = {"LED_PI0_1V", "LED_PI0_2V", "LED_PI1_1V", "LED_PI1_2V"};
    for (int i = 0; i < 4; ++i) {
        auto *lamp = new TLed(kGreen, flow);
        lamp->setObjectName(QLatin1String(flowLamps[i]));
        leds_.insert(lamp->objectName(), lamp);
        // Two lamps share a row, each followed by its text: lamp 3 goes to row 1, column 2, and
        // its text to column 3.
        fg->addWidget(lamp, i / 2, (i % 2) * 2);
        fg->addWidget(new QLabel(QString::fromLatin1(flowLamps[i] + 4).replace(QLatin1Char('_'), QLatin1Char(' ')), flow),
                      i / 2, (i % 2) * 2 + 1);
    }
    v->addWidget(flow);

    auto *clock = new QGroupBox(QStringLiteral("Datum a čas v Vonta03"), side);
    auto *cg = new QGridLayout(clock);
    auto spin = [clock](const char *name, int lo, int hi) {
        auto *s = new QSpinBox(clock);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        return s;
    };
    Date_Day = spin("Date_Day", 1, 31);
    Date_Month = spin("Date_Month", 1, 12);
    Date_Year = spin("Date_Year", 2000, 3000);
    Time_Hour = spin("Time_Hour", 0, 23);
    Time_Min = spin("Time_Min", 0, 59);
    Time_Sec = spin("Time_Sec", 0, 59);
    // Values shown from a device reply also emit valueChanged. Requiring focus in the changed
    // field limits the command to a field the user is working in.
    for (QSpinBox *s : {Date_Day, Date_Month, Date_Year})
        connect(s, &QSpinBox::valueChanged, this, [this, s] {
            if (s->hasFocus())
                DateChange();
        });
    for (QSpinBox *s : {Time_Hour, Time_Min, Time_Sec})
        connect(s, &QSpinBox::valueChanged, this, [this, s] {
            if (s->hasFocus())
                TimeChange();
        });
    cg->addWidget(new QLabel(QStringLiteral("Datum:"), clock), 0, 0);
    cg->addWidget(Date_Day, 0, 1);
    cg->addWidget(Date_Month, 0, 2);
    cg->addWidget(Date_Year, 0, 3);
    cg->addWidget(new QLabel(QStringLiteral("Čas:"), clock), 1, 0);
    cg->addWidget(Time_Hour, 1, 1);
    cg->addWidget(Time_Min, 1, 2);
    cg->addWidget(Time_Sec, 1, 3);
    Butt_PodlePC = new QPushButton(QStringLiteral("<- Podle PC"), clock);
    Butt_PodlePC->setObjectName(QStringLiteral("Butt_PodlePC"));
    connect(Butt_PodlePC, &QPushButton::clicked, this, &TFrm_Vonta3_TST::Butt_PodlePCClick);
    cg->addWidget(Butt_PodlePC, 2, 1, 1, 3);
    v->addWidget(clock);

    v->addWidget(new QLabel(QStringLiteral("Moduly SPI:"), side));
    List_SPI = new QTreeWidget(side);
    List_SPI->setObjectName(QStringLiteral("List_SPI"));
    List_SPI->setHeaderLabels({QStringLiteral("Adr."), QStringLiteral("Typ")});
    List_SPI->setRootIsDecorated(false);
    List_SPI->setColumnWidth(0, 50);
    List_SPI->setMinimumHeight(90);
    // Each double click goes to List_SPIDblClick, which reads the slot and the type back from the
    // two columns of the item.
    connect(List_SPI, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { List_SPIDblClick(item); });
    v->addWidget(List_SPI, 1);
    Butt_RefreshSPI = new QPushButton(QStringLiteral("Obnovit"), side);
    Butt_RefreshSPI->setObjectName(QStringLiteral("Butt_RefreshSPI"));
    Butt_RefreshSPI->setToolTip(QStringLiteral("Obnovit seznam modulů SPI"));
    // Stays out of sight until SetRefreshSpiVisible turns it on.
    Butt_RefreshSPI->hide();
    connect(Butt_RefreshSPI, &QPushButton::clicked, this, &TFrm_Vonta3_TST::Butt_RefreshSPIClick);
    v->addWidget(Butt_RefreshSPI);
    side->setFixedWidth(300);
    return side;
}

QList<TSpiModuleWindow *> TFrm_Vonta3_TST::moduleWindows() const
{
    return {WIN_SPI_VONBI, WIN_SPI_VONBO, WIN_SPI_VONAI, WIN_SPI_VONAO};
}

// Returns null for a module type that has no window here, so the caller has to check the result.
TSpiModuleWindow *TFrm_Vonta3_TST::moduleWindow(quint8 type) const
{
    for (TSpiModuleWindow *w : moduleWindows())
        if (w->Type() == type)
            return w;
    return nullptr;
}

// ---- Window ---------------------------------------------------------------------------------

void TFrm_Vonta3_TST::showEvent(QShowEvent *event)
{
    // Placed once, over a visible parent or else in the middle of the screen. Later showings keep
    // the position the user left it in.
    if (!placed_) {
        const QRect area = parentWidget() && parentWidget()->isVisible() ? parentWidget()->frameGeometry()
                                                                         : screen()->availableGeometry();
        // rect().center() is half the window's own size: for an area centred at (960, 540) and a
        // window of 800 x 600 the corner goes to (561, 241).
        move(area.center() - rect().center());
        placed_ = true;
    }
    QWidget::showEvent(event);
    emit VisibleChanged(true);
}

void TFrm_Vonta3_TST::hideEvent(QHideEvent *event)
{
    // Its tool windows go with it (which gives back the base query codes).
    for (TSpiModuleWindow *w : moduleWindows())
        w->hide();
    AI_Range_Win->hide();
    QWidget::hideEvent(event);
    // Sent last, when the tool windows are already hidden, so a listener that reads QueryCodes
    // finds the base set.
    emit VisibleChanged(false);
}

void TFrm_Vonta3_TST::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel is in no layout, so it has to be resized here to keep covering the whole window.
    if (Panel_NoKrnlRunning)
        Panel_NoKrnlRunning->setGeometry(rect());
}

void TFrm_Vonta3_TST::SetNoKernelPanelVisible(bool visible)
{
    // Brought to the front first, because the panel is a sibling of the controls it has to cover.
    if (visible)
        Panel_NoKrnlRunning->raise();
    service::SetVisibleIfChanged(Panel_NoKrnlRunning, visible);
}

void TFrm_Vonta3_TST::SetRefreshSpiVisible(bool visible)
{
    service::SetVisibleIfChanged(Butt_RefreshSPI, visible);
}

// ---- Display methods --------------------------------------------------------------------------

void TFrm_Vonta3_TST::ShowBinaryInputs(const QByteArray &twoBytes)
{
    // Unpacks the two bytes into twelve states, where index i belongs to lamp LED_BI followed by
    // i.
    const std::array<bool, 12> lamps = BinaryInputLamps(twoBytes);
    for (int i = 0; i < 12; ++i)
        service::SetLamp(leds_.value(QStringLiteral("LED_BI%1").arg(i)), 0, lamps[i]);
}

void TFrm_Vonta3_TST::ShowBinaryOutputs(quint8 mask)
{
    // Kept because LedClick works out the next command from this mask; without it a click would
    // flip a bit of outdated state.
    BinaryOutputMask = mask;
    // Bit i belongs to output i, so the mask 0x05 lights BO0 and BO2.
    for (int i = 0; i < 8; ++i)
        service::SetLamp(leds_.value(QStringLiteral("LED_BO%1").arg(i)), 2, mask & (1 << i));
}

void TFrm_Vonta3_TST::ShowAnalogInput(int index, quint16 value)
{
    // Indexes 0 to 4 go to the range labels and 5 to the battery voltage; any other index is
    // ignored.
    QLabel *label = index >= 0 && index < 5 ? LAB_AI[index] : index == 5 ? LAB_AI5 : nullptr;
    if (!label)
        return;
    // Read at every call, so a range saved by AiRangeApply is used from the next displayed value
    // on.
    const QString entry = settings_.ReadString(AiRangeSection, AiRangeKey(index));
    service::ShowText(label, AnalogInputText(index, value, entry));
}

void TFrm_Vonta3_TST::ShowAnalogOutput(int index, quint16 value)
{
    QDoubleSpinBox *spin = index == 0 ? EDIT_AO0 : index == 1 ? EDIT_AO1 : nullptr;
    // The conversion gives hundredths of a mA and the field shows mA, so 1950 appears as 19.5.
    if (spin)
        service::ShowValue(spin, AnalogOutputHundredths(value) / 100.0);
}

void TFrm_Vonta3_TST::SetLamp(const QString &name, bool on)
{
    // A name that is not in leds_ gives null and the call has no effect.
    if (TLed *lamp = leds_.value(name))
        service::SetLamp(lamp, 0, on);
}

void TFrm_Vonta3_TST::SetLed(const QString &name, int colour, bool on)
{
    if (TLed *lamp = leds_.value(name))
        service::SetLamp(lamp, colour, on);
}

void TFrm_Vonta3_TST::ShowIdkCode(const QString &text)
{
    // Starts the five seconds afresh, so a card read shortly after another one is shown for the
    // full time.
    IDK_Code_ClearTim.stop();
    IDK_Code_ClearTim.start();
    service::ShowText(IDK_CODE, text);
}

void TFrm_Vonta3_TST::ShowDeviceTime(const QString &text)
{
    // A text that cannot be parsed leaves the fields as they were. The three numbers are taken as
    // hours, minutes and seconds.
    const std::optional<std::array<int, 3>> t = ParseDeviceClock(text);
    if (!t)
        return;
    service::ShowValue(Time_Hour, (*t)[0]);
    service::ShowValue(Time_Min, (*t)[1]);
    service::ShowValue(Time_Sec, (*t)[2]);
}

void TFrm_Vonta3_TST::ShowDeviceDate(const QString &text)
{
    const std::optional<std::array<int, 3>> d = ParseDeviceClock(text);
    if (!d)
        return;
    service::ShowValue(Date_Day, (*d)[0]);
    service::ShowValue(Date_Month, (*d)[1]);
    // The device gives the year counted from 2000, so 7 is shown as 2007. The other two numbers
    // are day and month.
    service::ShowValue(Date_Year, (*d)[2] + 2000);
}

void TFrm_Vonta3_TST::SetCheckBox(const QString &name, bool on)
{
    // The box is found by its object name, so name must be one of these four; any other is
    // ignored.
    for (QCheckBox *box : {BI_Power, AI_Power, IDK_Power, IDK_Led})
        if (box->objectName() == name)
            service::SetCheckedByReply(box, on);
}

void TFrm_Vonta3_TST::SetIndicatorVisible(const QString &name, bool visible)
{
    for (TJumperImage *image : {J1, J2, J3, SW0, SW1}) {
        if (image->objectName() != name)
            continue;
        // Visible means fitted for a jumper and ON for a switch. For the two switches the text
        // beside the image has to follow as well.
        service::SetVisibleIfChanged(image, visible);
        if (image == SW0)
            service::ShowText(SW0_TXT, visible ? QStringLiteral("ON") : QStringLiteral("OFF"));
        else if (image == SW1)
            service::ShowText(SW1_TXT, visible ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
}

void TFrm_Vonta3_TST::ShowModuleList(const QByteArray &fifteenBytes)
{
    // The list is rebuilt from scratch. Column 0 must hold the bare slot number and column 1 the
    // type name, because List_SPIDblClick reads both back from the item.
    List_SPI->clear();
    for (const TModuleListRow &row : ModuleListRows(fifteenBytes)) {
        auto *item = new QTreeWidgetItem(List_SPI);
        item->setText(0, QString::number(row.slot));
        item->setText(1, row.name);
    }
}

void TFrm_Vonta3_TST::ShowModuleData(const QByteArray &thirtyFourBytes)
{
    if (!isVisible())
        return;
    const std::optional<TModuleData> data = ModuleData(thirtyFourBytes);
    if (!data)
        return;
    // Only the window that shows this very module: a late record of the
    // module shown before must not become this one's state.
    TSpiModuleWindow *w = moduleWindow(data->type);
    // The type selects the window and Tag holds the slot it was opened for; both must match the
    // record.
    if (!w || !w->isVisible() || w->Tag != data->slot)
        return;
    switch (data->type) {
    case ModuleVONBI:
        // Bit i drives lamp i, so bits 0x8001 light the first and the last of the sixteen.
        for (int i = 0; i < 16; ++i)
            service::SetLamp(w->Lamps[i], 0, data->bits & (1 << i));
        break;
    case ModuleVONBO:
        // Takes over the module's real outputs, so that ModuleOutputClick flips a bit of the
        // current state.
        ModuleOutputMask = data->bits;
        for (int i = 0; i < 16; ++i)
            service::SetLamp(w->Lamps[i], 2, data->bits & (1 << i));
        break;
    case ModuleVONAI:
        // Eight currents in hundredths of a mA, one for each label.
        for (int k = 0; k < 8; ++k)
            service::ShowText(w->Labels[k], QStringLiteral("AI%1: ").arg(k) + HundredthsText(data->hundredths[k]) +
                                                QStringLiteral(" mA"));
        break;
    case ModuleVONAO:
        // Hundredths become mA for the field, so 400 is shown as 4.0.
        for (int k = 0; k < 4; ++k)
            service::ShowValue(w->Edits[k], data->hundredths[k] / 100.0);
        break;
    default:
        break;
    }
}

// ---- Commands ---------------------------------------------------------------------------------

void TFrm_Vonta3_TST::LedClick(const QString &name)
{
    if (name.startsWith(QLatin1String("LED_BO"))) {
        // The last character of the name is the output number, so "LED_BO3" gives bit 3 and turns
        // the mask 0x05 into 0x0D.
        const int bit = name.right(1).toInt();
        // The mask is changed at once and not on the reply, so two quick clicks on different lamps
        // both end up in the second command.
        BinaryOutputMask = quint8(BinaryOutputMask ^ (1 << bit));
        sender_.Send(BinaryOutputCommands(BinaryOutputMask));
        return;
    }
    TLed *lamp = leds_.value(name);
    const int colour = LampColour(name);
    // A negative colour means that the lamp has no colour to test, and then no command can be
    // chosen.
    if (!lamp || colour < 0)
        return;
    if (const std::optional<TVonta3Commands> c = LampClickCommands(name, service::LampShows(lamp, colour)))
        sender_.Send(*c);
}

void TFrm_Vonta3_TST::CheckBoxClick(QCheckBox *box)
{
    if (service::Tag(box) == 1)
        return; // set by a reply
    // An empty result means that the box has no command, and nothing is sent.
    if (const std::optional<TVonta3Commands> c = CheckBoxCommands(box->objectName(), box->isChecked()))
        sender_.Send(*c);
}

void TFrm_Vonta3_TST::AnalogOutputChange(int output)
{
    QDoubleSpinBox *spin = output == 0 ? EDIT_AO0 : EDIT_AO1;
    if (!spin->hasFocus())
        return; // a value a reply shows
    // AI_Power is labelled as the supply of both the analog inputs and outputs, so its state is
    // passed along with the new current.
    sender_.Send(AnalogOutputCommands(output, spin->value(), AI_Power->isChecked()));
}

void TFrm_Vonta3_TST::TimeChange()
{
    // The command carries the whole time, so editing one field also sends the other two as they
    // are displayed.
    sender_.Send(TimeCommand(Time_Hour->value(), Time_Min->value(), Time_Sec->value()));
}

void TFrm_Vonta3_TST::DateChange()
{
    // The day field allows 31 in any month, so the three fields can form a date that does not
    // exist. Nothing is sent when DateCommand returns no command.
    if (const std::optional<QByteArray> c = DateCommand(Date_Day->value(), Date_Month->value(), Date_Year->value()))
        sender_.Send(*c);
}

// Takes the date as an argument and not from the fields, so one reading of the PC clock supplies
// both the display and the command.
void TFrm_Vonta3_TST::sendDate(const QDate &date)
{
    if (const std::optional<QByteArray> c = DateCommand(date.day(), date.month(), date.year()))
        sender_.Send(*c);
}

void TFrm_Vonta3_TST::sendTime(const QTime &time)
{
    sender_.Send(TimeCommand(time.hour(), time.minute(), time.second()));
}

void TFrm_Vonta3_TST::Butt_PodlePCClick()
{
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete nastavit čas v Vonta03 podle aktuálního času v PC ?"),
                     CzConfirmation, CzYesNo) != CzMrYes)
        return;
    // Read after the question is answered, so time spent in the message box does not make it late.
    // One reading serves date and time, which therefore belong together even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    {
        // Setting the fields one by one would emit valueChanged after each, and a field with focus
        // would then send a mixture of old and new values.
        const QSignalBlocker b1(Date_Day), b2(Date_Month), b3(Date_Year), b4(Time_Hour), b5(Time_Min), b6(Time_Sec);
        Date_Day->setValue(now.date().day());
        Date_Month->setValue(now.date().month());
        Date_Year->setValue(now.date().year());
        Time_Hour->setValue(now.time().hour());
        Time_Min->setValue(now.time().minute());
        Time_Sec->setValue(now.time().second());
    }
    // Sent after the block has ended, as one date command and one time command for the complete
    // values.
    sendDate(now.date());
    sendTime(now.time());
}

void TFrm_Vonta3_TST::Butt_RefreshSPIClick()
{
    sender_.Send(QByteArrayLiteral("]"));
}

void TFrm_Vonta3_TST::List_SPIDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Both columns were written by ShowModuleList, so the text converts straight back to the slot
    // number.
    const int slot = item->text(0).toInt();
    const QString name = item->text(1);
    TSpiModuleWindow *target = nullptr;
    // Matches the type name with the windows' own types. A module type without a window leaves
    // target null, and the double click does nothing.
    for (TSpiModuleWindow *w : moduleWindows())
        if (ModuleTypeName(w->Type()) == name)
            target = w;
    if (!target)
        return;
    // Hidden first, so that a window already open for another slot of the same type gives a new
    // Shown signal with the new Tag.
    target->hide();
    target->Tag = slot;
    target->setWindowTitle(QString::number(slot) + QStringLiteral(" - ") + name);
    // The others must be hidden before target is shown: their Hidden signal sets QueryCodes back
    // to the base set and would undo the codes that Shown adds.
    for (TSpiModuleWindow *w : moduleWindows())
        if (w != target)
            w->hide();
    target->show();
}

void TFrm_Vonta3_TST::moduleWindowShown(TSpiModuleWindow *window)
{
    // Built from the base set and not from the current codes, so slots of earlier windows do not
    // pile up. Tag must therefore be set before the window is shown.
    QueryCodes = Vonta3TestQueryCodes(BaseQueryCodes, quint8(window->Tag));
}

void TFrm_Vonta3_TST::moduleWindowHidden(TSpiModuleWindow *window)
{
    QueryCodes = BaseQueryCodes;
    // The four windows share one position: closing one moves the others to the same place, and the
    // next one opens where the user left the last.
    const QPoint at = window->pos();
    for (TSpiModuleWindow *w : moduleWindows()) {
        w->move(at);
        w->Placed = window->Placed;
    }
}

void TFrm_Vonta3_TST::ModuleOutputClick(int output)
{
    // A negative Tag means that no slot has been assigned to the window, so there is no module to
    // address.
    if (WIN_SPI_VONBO->Tag < 0)
        return;
    // Flips one bit and sends all sixteen outputs: a click on output 4 turns 0x0001 into 0x0011.
    // Like BinaryOutputMask, the stored value changes without waiting for a reply.
    ModuleOutputMask = quint16(ModuleOutputMask ^ (1 << output));
    sender_.Send(ModuleOutputCommand(quint8(WIN_SPI_VONBO->Tag), ModuleOutputMask));
}

void TFrm_Vonta3_TST::ModuleAnalogOutputChange()
{
    if (WIN_SPI_VONAO->Tag < 0)
        return;
    // One command carries the four currents, so the three fields that were not edited are sent
    // again with the values they show.
    std::array<int, 4> currents{};
    for (int k = 0; k < 4; ++k)
        currents[k] = MilliampHundredths(WIN_SPI_VONAO->Edits[k]->value());
    sender_.Send(ModuleOutputCurrentsCommand(quint8(WIN_SPI_VONAO->Tag), currents));
}

void TFrm_Vonta3_TST::AnalogLabelClick(int input)
{
    const QString entry = settings_.ReadString(AiRangeSection, AiRangeKey(input));
    AI_Range_Win->Fill(AiRangeForWindow(entry));
    // Tells AiRangeApply which input the range belongs to, since the same window serves the five
    // inputs.
    AI_Range_Win->Tag = input;
    // The label holds the name and the value, and its first four characters, such as "AI 2", are
    // the name.
    AI_Range_Win->setWindowTitle(QStringLiteral("Nastavení mezí pro: ") + LAB_AI[input]->text().left(4));
    // A window that is already open is only refilled for the new input; the focus moves to the
    // lower limit when it is opened.
    if (!AI_Range_Win->isVisible()) {
        AI_Range_Win->show();
        AI_Range_Win->AI_Range_Min->setFocus();
        AI_Range_Win->AI_Range_Min->selectAll();
    }
}

void TFrm_Vonta3_TST::AiRangeApply()
{
    // Saved under the same section and key that ShowAnalogInput reads, so the new range takes
    // effect there without further calls. The user is told if the settings file cannot be written.
    if (!settings_.WriteString(AiRangeSection, AiRangeKey(AI_Range_Win->Tag), FormatAiRange(AI_Range_Win->Range())))
        CzMessageDlg(QStringLiteral("Meze analogového vstupu nelze uložit do souboru ") + settings_.FileName() +
                         QStringLiteral(" !"),
                     CzError, CzOk);
}
