/*
 * Lets a user send single requests to the PLC by hand and see the replies as hex. Buttons build a
 * request from the fields through testpage functions and queue it in the debug session, while the
 * breakpoint buttons change the session's table and have it sent. Replies return later through a
 * hook the constructor installs in the session, and ShowTestReply puts them in the matching answer
 * field. Both periodic queries wait for a reply before their timer runs again. The session must
 * outlive the dialog, whose destructor still writes to it.
 */
#include "debugger/ui/Dlg_TestPage.h"

#include "debugger/plc/DebugSession.h"
#include "debugger/plc/TestPage.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/widgets/Led.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

namespace norvik {

namespace {

// The range goes first: a new QSpinBox allows 0 to 99, so the 100 of A3_Period would be clamped to
// 99 if it were set earlier.
QSpinBox *spin(QWidget *parent, const char *name, int lo, int hi, int value, int step = 1)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setValue(value);
    s->setSingleStep(step);
    return s;
}

QLineEdit *edit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter in one of the fields
// could then press one and send a request.
QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

TLed *led(QWidget *parent, const char *name)
{
    auto *l = new TLed(QColor(0, 220, 0), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TDlg_TestPage::TDlg_TestPage(TDebugSession &debug, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), debug_(debug)
{
    setObjectName(QStringLiteral("Dlg_TestPage"));
    setWindowTitle(QStringLiteral("Dlg_TestPage"));
    resize(536, 474);

    // --- A3 -------------------------------------------------------------
    auto *a3 = new QGroupBox(QStringLiteral("Vyčtení PLC mapy z Vonty (A3)"), this);
    A3_Typ = spin(a3, "A3_Typ", 1, 255, 1);
    A3_Idx = spin(a3, "A3_Idx", 0, 65535, 0);
    A3_Cnt = spin(a3, "A3_Cnt", 0, 65535, 1);
    A3_Send = button(a3, QStringLiteral("A3_Send"), QStringLiteral("Dotaz !"));
    A3_Answer = edit(a3, "A3_Answer");
    CheckBox1 = new QCheckBox(QStringLiteral("Periodický dotaz"), a3);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    A3_Period = spin(a3, "A3_Period", 1, 65535, 100, 10);
    A3_PeriodTim = new QTimer(this);
    A3_PeriodTim->setObjectName(QStringLiteral("A3_PeriodTim"));
    A3_PeriodTim->setInterval(100);
    auto *a3l = new QGridLayout(a3);
    a3l->addWidget(new QLabel(QStringLiteral("Typ veličiny:"), a3), 0, 0);
    a3l->addWidget(A3_Typ, 0, 1);
    a3l->addWidget(new QLabel(QStringLiteral("Index veličiny:"), a3), 0, 2);
    a3l->addWidget(A3_Idx, 0, 3);
    a3l->addWidget(new QLabel(QStringLiteral("Počet hodnot::"), a3), 0, 4);
    a3l->addWidget(A3_Cnt, 0, 5);
    a3l->addWidget(A3_Send, 0, 6);
    a3l->addWidget(new QLabel(QStringLiteral("Odpověď:"), a3), 1, 0);
    a3l->addWidget(A3_Answer, 1, 1, 1, 6);
    auto *period = new QHBoxLayout;
    period->addWidget(CheckBox1);
    period->addWidget(new QLabel(QStringLiteral("pauza"), a3));
    period->addWidget(A3_Period);
    period->addWidget(new QLabel(QStringLiteral("ms"), a3));
    period->addStretch();
    a3l->addLayout(period, 2, 0, 1, 7);

    // --- A6 -------------------------------------------------------------
    auto *a6 = new QGroupBox(QStringLiteral("Ladění Vonty (A6)"), this);
    auto *a6l = new QGridLayout(a6);
    struct Row {
        const char *label;
        int on, off;
        const char *onText, *offText;
        quint8 onCode, offCode;
        TLed **led;
        const char *ledName;
    };
    // Each row makes two buttons and a lamp. The numbers name the buttons (2 gives Button2) and
    // index Buttons. In the first row the on code is the higher one, 0x02 against 0x01; in the
    // other rows it is the lower. The lamp is given by the address of its member because the loop
    // below creates it.
    const Row rows[] = {
        {"Ladění:", 2, 3, "Zapnout", "Vypnout", 0x02, 0x01, &A6_DebugOn, "A6_DebugOn"},
        {"Vstupy:", 4, 5, "Připojit", "Odpojit", 0x03, 0x04, &A6_Inp_Connected, "A6_Inp_Connected"},
        {"Výstupy:", 6, 7, "Připojit", "Odpojit", 0x05, 0x06, &A6_Out_Connected, "A6_Out_Connected"},
        {"Breakpointy:", 8, 9, "Povolit", "Zakázat", 0x07, 0x08, &A6_Break_Enabled, "A6_Break_Enabled"},
        {"PLC:", 10, 11, "PAUSE", "RUN", 0x09, 0x0A, &A6_PLC_GO, "A6_PLC_GO"},
    };
    int r = 0;
    for (const Row &row : rows) {
        a6l->addWidget(new QLabel(QString::fromUtf8(row.label), a6), r, 0);
        for (const auto &[n, text, code] :
             {std::tuple{row.on, row.onText, row.onCode}, std::tuple{row.off, row.offText, row.offCode}}) {
            QPushButton *b = button(a6, QStringLiteral("Button%1").arg(n), QString::fromUtf8(text));
            Buttons[size_t(n)] = b;
            a6l->addWidget(b, r, n == row.on ? 1 : 2);
            // The tuple behind code lives only as long as this loop, so the click handler takes
            // its own copy of the value.
            connect(b, &QPushButton::clicked, this, [this, c = code] { queue(testpage::DebugFunction(c)); });
        }
        *row.led = led(a6, row.ledName);
        a6l->addWidget(*row.led, r, 3);
        ++r;
    }
    Buttons[12] = button(a6, QStringLiteral("Button12"), QStringLiteral("STEP"));
    connect(Buttons[12], &QPushButton::clicked, this, [this] { queue(testpage::DebugFunction(vonta3::Step)); });
    A6_PLC_Step = led(a6, "A6_PLC_Step");
    a6l->addWidget(Buttons[12], r, 1);
    a6l->addWidget(A6_PLC_Step, r, 3);
    ++r;
    Buttons[13] = button(a6, QStringLiteral("Button13"), QStringLiteral("GOTO:"));
    A6_Goto = spin(a6, "A6_Goto", 0, 65535, 1);
    connect(Buttons[13], &QPushButton::clicked, this, [this] { queue(testpage::Goto(A6_Goto->value())); });
    A6_PLC_GOTO = led(a6, "A6_PLC_GOTO");
    a6l->addWidget(Buttons[13], r, 1);
    a6l->addWidget(A6_Goto, r, 2);
    a6l->addWidget(A6_PLC_GOTO, r, 3);
    ++r;
    Buttons[14] = button(a6, QStringLiteral("Button14"), QStringLiteral("SET BREAK:"));
    A6_Break_Pos = spin(a6, "A6_Break_Pos", 0, 255, 1);
    A6_Break_Addr = spin(a6, "A6_Break_Addr", 0, 65535, 1);
    Buttons[16] = button(a6, QStringLiteral("Button16"), QStringLiteral("RES BREAK"));
    connect(Buttons[14], &QPushButton::clicked, this, &TDlg_TestPage::SetBreakClick);
    connect(Buttons[16], &QPushButton::clicked, this, &TDlg_TestPage::ResBreakClick);
    a6l->addWidget(Buttons[14], r, 1);
    a6l->addWidget(A6_Break_Pos, r, 2);
    a6l->addWidget(A6_Break_Addr, r, 3);
    a6l->addWidget(Buttons[16], r, 4);
    ++r;
    A6_PeriodCB = new QCheckBox(QStringLiteral("PeriodQuery"), a6);
    A6_PeriodCB->setObjectName(QStringLiteral("A6_PeriodCB"));
    A6_Period = new QTimer(this);
    A6_Period->setObjectName(QStringLiteral("A6_Period"));
    A6_Period->setInterval(60);
    A6_Answer = edit(a6, "A6_Answer");
    A6_PLC_PC = edit(a6, "A6_PLC_PC", true);
    a6l->addWidget(A6_PeriodCB, r, 0);
    a6l->addWidget(new QLabel(QStringLiteral("PLC_PC:"), a6), r, 1);
    a6l->addWidget(A6_PLC_PC, r, 2);
    ++r;
    a6l->addWidget(new QLabel(QStringLiteral("Odpověď:"), a6), r, 0);
    a6l->addWidget(A6_Answer, r, 1, 1, 4);

    // --- A7 -------------------------------------------------------------
    auto *a7 = new QGroupBox(QStringLiteral("Set Data (A7)"), this);
    A7_Typ = spin(a7, "A7_Typ", 0, 255, 0);
    A7_Addr = spin(a7, "A7_Addr", 0, 65535, 0);
    A7_HodnH = spin(a7, "A7_HodnH", 0, 65535, 0);
    A7_HodnL = spin(a7, "A7_HodnL", 0, 65535, 0);
    Button17 = button(a7, QStringLiteral("Button17"), QStringLiteral("Poslat !"));
    A7_Answer = edit(a7, "A7_Answer");
    auto *a7l = new QGridLayout(a7);
    // Counts grid columns: four labels and four fields take 0 to 7 and the button gets 8. The
    // answer starts at column 1 and spans 8, so it ends under the button.
    int c = 0;
    for (const auto &[text, w] : {std::pair{"Typ:", A7_Typ}, std::pair{"Adresa:", A7_Addr},
                                  std::pair{"Hodn.H:", A7_HodnH}, std::pair{"Hodn.L:", A7_HodnL}}) {
        a7l->addWidget(new QLabel(QString::fromUtf8(text), a7), 0, c++);
        a7l->addWidget(w, 0, c++);
    }
    a7l->addWidget(Button17, 0, c);
    a7l->addWidget(new QLabel(QStringLiteral("Odpověď:"), a7), 1, 0);
    a7l->addWidget(A7_Answer, 1, 1, 1, c);
    connect(Button17, &QPushButton::clicked, this, [this] {
        queue(testpage::SetData(A7_Typ->value(), A7_Addr->value(), A7_HodnH->value(), A7_HodnL->value()));
    });

    // --- custom ---------------------------------------------------------
    auto *custom = new QGroupBox(QStringLiteral("Custom Data"), this);
    Custom_Snd = edit(custom, "Custom_Snd");
    Button15 = button(custom, QStringLiteral("Button15"), QStringLiteral("Poslat !"));
    Custom_Answer = edit(custom, "Custom_Answer");
    auto *cl = new QGridLayout(custom);
    cl->addWidget(new QLabel(QStringLiteral("Data (hex):"), custom), 0, 0);
    cl->addWidget(Custom_Snd, 0, 1);
    cl->addWidget(Button15, 0, 2);
    cl->addWidget(new QLabel(QStringLiteral("Odpověď:"), custom), 1, 0);
    cl->addWidget(Custom_Answer, 1, 1, 1, 2);
    // Text that is no hex gives no request: nothing is queued.
    connect(Button15, &QPushButton::clicked, this, [this] { queue(testpage::Custom(Custom_Snd->text())); });

    auto *main = new QVBoxLayout(this);
    main->addWidget(a3);
    main->addWidget(a6);
    main->addWidget(a7);
    main->addWidget(custom);

    connect(A3_Send, &QPushButton::clicked, this, &TDlg_TestPage::A3_SendClick);
    // Ticking sends the first request, and replies then keep the cycle going. After unticking, a
    // pause already running still ends in one more request, whose reply starts no new pause.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            A3_SendClick();
    });
    // Stopping makes each start good for one tick, so the next pause begins only with a reply. A
    // changed period is picked up here: if 500 is entered during a pause of 100 ms, that pause
    // stays 100 and the next is 500.
    connect(A3_PeriodTim, &QTimer::timeout, this, [this] {
        A3_PeriodTim->stop();
        A3_PeriodTim->setInterval(A3_Period->value());
        A3_SendClick();
    });
    // Unlike the A3 box, this one drives the timer itself: the first query leaves one interval
    // after ticking, and unticking cancels a waiting tick.
    connect(A6_PeriodCB, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            A6_Period->start();
        else
            A6_Period->stop();
    });
    connect(A6_Period, &QTimer::timeout, this, [this] {
        A6_Period->stop();
        debug_.QueueRequest(testpage::DebugFunction(vonta3::Status), false);
    });
    // Both hooks capture this dialog, so the destructor has to replace them before the object is
    // gone.
    debug_.TestPageVisible = [this] { return isVisible(); };
    debug_.ShowTestReply = [this](const QByteArray &reply) { ShowTestReply(reply); };
}

TDlg_TestPage::~TDlg_TestPage()
{
    debug_.TestPageVisible = [] { return false; };
    debug_.ShowTestReply = nullptr;
}

// An empty array means no request could be built. Dropping it here lets the click handlers pass on
// what testpage returns without a check of their own.
void TDlg_TestPage::queue(const QByteArray &request)
{
    if (!request.isEmpty())
        debug_.QueueRequest(request, true);
}

void TDlg_TestPage::A3_SendClick()
{
    queue(testpage::MemoryRead(A3_Typ->value(), A3_Idx->value(), A3_Cnt->value()));
}

// Puts one address at one position of the breakpoint table. TableWithEntry gives back a whole new
// table, or nothing when the position is not in it; the session's table then stays as it was. The
// position field allows 0 to 255 whatever the table's size, so the message can be reached by
// ordinary input.
void TDlg_TestPage::breakEntry(int address)
{
    const int position = A6_Break_Pos->value();
    const auto table = testpage::TableWithEntry(debug_.Breakpoints(), position, address);
    if (!table) {
        CzMessageDlg(QStringLiteral("Tabulka breakpointů PLC nemá pozici %1 (má %2 pozic).")
                         .arg(position)
                         .arg(debug_.Breakpoints().size()),
                     CzError, CzOk);
        return;
    }
    // The session must hold the new table before the send call, which is given none itself.
    debug_.SetBreakpoints(*table);
    debug_.SendBreakpointTable();
}

void TDlg_TestPage::SetBreakClick() { breakEntry(A6_Break_Addr->value()); }

// The address field gives 0 to 65535, so -1 cannot collide with an entered address.
void TDlg_TestPage::ResBreakClick() { breakEntry(-1); }

void TDlg_TestPage::ShowTestReply(const QByteArray &reply)
{
    const testpage::TReplyShown shown = testpage::ShowTestReply(reply);
    switch (shown.field) {
    case testpage::TReplyShown::A3Answer:
        A3_Answer->setText(shown.hex);
        // The pause counts from the reply, so slow answers stretch the cycle instead of piling up
        // requests. Without a reply the cycle rests until another A3 answer arrives, for example
        // after a click on A3_Send.
        if (CheckBox1->isChecked())
            A3_PeriodTim->start();
        break;
    case testpage::TReplyShown::A6Answer:
        if (shown.isStatus) {
            if (shown.status) {
                // The lamps follow what the PLC reports, not what was clicked. A status of 0x26
                // lights A6_DebugOn (0x02), A6_Inp_Connected (0x04) and A6_PLC_GO (0x20) and turns
                // the other four off. When the reply holds no status value they stay as they were.
                const std::pair<TLed *, quint16> leds[] = {
                    {A6_DebugOn, 0x02},       {A6_Inp_Connected, 0x04}, {A6_Out_Connected, 0x08},
                    {A6_Break_Enabled, 0x10}, {A6_PLC_GO, 0x20},        {A6_PLC_Step, 0x40},
                    {A6_PLC_GOTO, 0x80},
                };
                for (const auto &[l, bit] : leds)
                    l->SetOn((*shown.status & bit) != 0);
            }
            // setText would drop a selection and move the cursor, so an unchanged value is not
            // written again.
            if (shown.pc && A6_PLC_PC->text() != QString::number(*shown.pc))
                A6_PLC_PC->setText(QString::number(*shown.pc));
            // Other A6 replies do not restart the query. The box is tested because it may have
            // been cleared while the query was under way.
            if (A6_PeriodCB->isChecked())
                A6_Period->start();
        }
        A6_Answer->setText(shown.hex);
        break;
    case testpage::TReplyShown::A7Answer:
        A7_Answer->setText(shown.hex);
        break;
    case testpage::TReplyShown::CustomAnswer:
        Custom_Answer->setText(shown.hex);
        break;
    }
}

} // namespace norvik
