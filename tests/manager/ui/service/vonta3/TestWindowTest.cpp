// The hardware-test window in the running program: what the periodic query
// asks while it is shown, the device's state in its controls, and the
// commands of its controls on the wire. A value that a reply shows sends
// nothing back.
#include "manager/core/vonta3service/Vonta3Commands.h"
#include "manager/ui/service/vonta3/AiRangeWindow.h"
#include "manager/ui/service/common/ServiceControls.h"
#include "manager/ui/service/vonta3/SpiModuleWindow.h"
#include "manager/ui/service/vonta3/Vonta3Picture.h"
#include "shared/widgets/Led.h"
#include "tests/manager/ui/service/vonta3/ServiceFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace kavor::test;

// Adds two fitted slots and a way to open the test window to the started program. SetUp has
// already identified the device and cleared the command list, so the commands a test finds were
// executed after that.
class TestWindow : public ServiceWindows {
protected:
    // SetUp calls this before it builds the StartedWindow, so the modules are in place when the
    // device is first identified.
    void BeforeStart() override
    {
        // The list later shows type 0x33 as VONAI and 0x23 as VONBO.
        vonta.SetModule(3, 0x33);
        vonta.SetModule(6, 0x23);
        // Raw currents with 4095 as 20 mA: 205 * 20 / 4095 gives the 1,00 mA expected in the VONAI
        // window.
        vonta.modules[3].current = {205, 4095, 0, 0, 0, 0, 0, 0};
    }
    // Shown through "Zobrazit" > "Testování HW".
    void ShowTest()
    {
        s->w->Action("Menu_Zobrazit_TestovaniHW")->trigger();
        ASSERT_TRUE(tst->isVisible());
    }
    // Position in the list of executed commands, or -1 if the command was not executed. The same
    // index selects the entry in CommandTimes().
    int IndexOf(const QByteArray &command, int from = 0) const { return int(vonta.Commands().indexOf(command, from)); }
};

TEST_F(TestWindow, TheMenuShowsItAndTheQueryAsksForWhatItShows)
{
    QAction *action = s->w->Action("Menu_Zobrazit_TestovaniHW");
    ASSERT_TRUE(action->isEnabled());
    // Bits 0, 7 and 11, so the lamps BI0, BI7 and BI11 must be lit and BI1 dark.
    vonta.binaryInputs = 0x0881;
    // Inputs run to 65535 for 20 units: 32768 * 20 / 65535 is 10,00 mA, and 23593 on input 5 gives
    // 7,20 V.
    vonta.analogInputs[0] = 32768;
    vonta.analogInputs[5] = 23593;
    vonta.switchSW0 = true;
    vonta.com0Rts = true;
    vonta.lampRun = true;
    // 19660 * 20 / 65535 is 5.9998, which the edit must show as exactly 6.0.
    vonta.analogOutputs[1] = 19660;
    vonta.clockTime = "08:09:10";
    vonta.clockDate = "31.12.24";
    vonta.flowMeters = 0x04;
    ShowTest();
    EXPECT_TRUE(action->isChecked());
    // An exact comparison: with no module window open, nothing may follow the base codes.
    EXPECT_EQ(NextQuery(), QByteArray("seg") + Vonta3BaseQueryCodes());
    // A query on the wire does not mean that its reply is already shown, hence the wait. The
    // checks below do not wait again and count on the controls being filled by then.
    ASSERT_TRUE(Eventually([this] { return tst->LAB_AI[0]->text() == "AI 0: 10,00 mA"; })) << tst->LAB_AI[0]->text().toStdString();
    EXPECT_EQ(tst->LAB_AI5->text(), " 7,20 V ");
    EXPECT_TRUE(tst->Led("LED_BI0")->IsOn());
    EXPECT_TRUE(tst->Led("LED_BI7")->IsOn());
    EXPECT_FALSE(tst->Led("LED_BI1")->IsOn());
    EXPECT_TRUE(tst->Led("LED_BI11")->IsOn());
    EXPECT_TRUE(service::LampShows(tst->Led("LED_C0_RTS"), 1)) << "RTS lamps are yellow";
    EXPECT_TRUE(service::LampShows(tst->Led("LED_RUN"), 0));
    EXPECT_TRUE(tst->Led("LED_PI0_1V")->IsOn());
    EXPECT_FALSE(tst->Led("LED_PI0_2V")->IsOn());
    EXPECT_FALSE(tst->SW0->isHidden());
    EXPECT_EQ(tst->SW0_TXT->text(), "ON");
    EXPECT_TRUE(tst->SW1->isHidden());
    EXPECT_DOUBLE_EQ(tst->EDIT_AO1->value(), 6.0);
    EXPECT_EQ(tst->Time_Min->value(), 9);
    EXPECT_EQ(tst->Date_Year->value(), 2024);
    EXPECT_TRUE(tst->Panel_NoKrnlRunning->isHidden());
    // The fixture writes SPIRefreshSupported=1 under [2.00] and 0 under [Starsi], so a visible
    // button also proves which section was read.
    EXPECT_FALSE(tst->Butt_RefreshSPI->isHidden()) << "the kernel's section has SPIRefreshSupported";
    // Nothing the window showed went back to the device.
    for (const QByteArray &c : Commands())
        EXPECT_TRUE(c.size() == 1 || c.startsWith('g') || c.startsWith('s') || c.startsWith('e'))
            << "unexpected command " << c.toHex().toStdString();

    action->trigger();
    EXPECT_FALSE(tst->isVisible());
    EXPECT_FALSE(action->isChecked());
    // With the window hidden the query goes on, but without the window's codes.
    EXPECT_EQ(NextQuery(), QByteArray("seg"));

    // Without a device the command shows nothing.
    s->w->Action("Menu_Nastaveni_PripojitOdpojit")->trigger();
    ASSERT_TRUE(Eventually([this] { return !Devices().IsDevicePresent(); }));
    action->trigger();
    EXPECT_FALSE(tst->isVisible());
    EXPECT_FALSE(action->isChecked());
}

TEST_F(TestWindow, ACheckBoxSetByAReplySendsNothingAndAClickPausesTheNextCommand)
{
    vonta.supplyAI = true;
    vonta.lampIDK = true;
    ShowTest();
    ASSERT_TRUE(Eventually([this] { return tst->AI_Power->isChecked() && tst->IDK_Led->isChecked(); }));
    // Two further queries give a command wrongly caused by the reply time to reach the device.
    // Checked at once, the absence would prove little.
    NextQuery(2);
    for (const char c : {'\x1D', '\x1E', '"', '#'})
        EXPECT_FALSE(Executed(QByteArray(1, c))) << "a reply-set box sent " << int(c);
    EXPECT_EQ(service::Tag(tst->AI_Power), 0);

    // The user switches the supply off, then an output at once: the output
    // reaches the device only after the supply's pause.
    tst->AI_Power->click();
    // The box was set by the reply, so this click clears it and sends '\x1E'. No wait follows, so
    // that the output click falls into the pause.
    tst->LedClick("LED_BO3");
    // The command is 0x12 followed by the output mask; output 3 is 1 << 3 = 0x08.
    ASSERT_TRUE(Eventually([this] { return Executed(QByteArray("\x12\x08", 2)); }));
    const int off = IndexOf(QByteArray(1, '\x1E'));
    const int out = IndexOf(QByteArray("\x12\x08", 2));
    // A missing command has index -1, which would satisfy the order check below, so it is ruled
    // out first.
    ASSERT_GE(off, 0);
    ASSERT_GT(out, off);
    EXPECT_GE(vonta.CommandTimes()[out] - vonta.CommandTimes()[off], Vonta3SupplyHoldMs);
    EXPECT_FALSE(vonta.supplyAI);
}

TEST_F(TestWindow, AnOutputClickedTwiceRestoresTheMask)
{
    ShowTest();
    tst->LedClick("LED_BO3");
    // The lamp must show the first click's result before the second click, which is expected to
    // undo it.
    ASSERT_TRUE(Eventually([this] { return tst->Led("LED_BO3")->IsOn(); }));
    EXPECT_EQ(vonta.binaryOutputs, 0x08);
    tst->LedClick("LED_BO3");
    ASSERT_TRUE(Eventually([this] { return !tst->Led("LED_BO3")->IsOn(); }));
    EXPECT_EQ(vonta.binaryOutputs, 0x00);
    QList<QByteArray> outputs;
    for (const QByteArray &c : Commands())
        if (c.startsWith('\x12') || c == "H")
            outputs.append(c);
    // The explicit length keeps the zero mask byte, which would otherwise end the literal. Just
    // the first four entries are compared, so later ones do not matter.
    EXPECT_EQ(outputs.mid(0, 4), (QList<QByteArray>{QByteArray("\x12\x08", 2), "H", QByteArray("\x12\x00", 2), "H"}));
    // A lamp switches by its colour: dark -> the "on" command, then lit -> "off".
    tst->LedClick("LED_C1_DTR");
    ASSERT_TRUE(Eventually([this] { return service::LampShows(tst->Led("LED_C1_DTR"), 0); }));
    tst->LedClick("LED_C1_DTR");
    ASSERT_TRUE(Eventually([this] { return !tst->Led("LED_C1_DTR")->IsOn(); }));
    // Both lamp changes have been awaited above, so only the order of the two commands is left to
    // check.
    EXPECT_LT(IndexOf("("), IndexOf(")"));
}

TEST_F(TestWindow, ModulesAreListedByTheirTypesAndAModuleWindowAddsItsSlotToTheQuery)
{
    // Three slots now have a type, yet the list must hold two entries.
    vonta.modules[9].type = 0x99; // none of the four
    ShowTest();
    NextQuery();
    tst->Butt_RefreshSPI->click();
    ASSERT_TRUE(Eventually([this] { return tst->List_SPI->topLevelItemCount() == 2; }));
    EXPECT_LT(IndexOf("]"), IndexOf("X")) << "the device's ']' makes the decoder ask for the list";
    EXPECT_EQ(tst->List_SPI->topLevelItem(0)->text(0), "3");
    EXPECT_EQ(tst->List_SPI->topLevelItem(0)->text(1), "VONAI");
    EXPECT_EQ(tst->List_SPI->topLevelItem(1)->text(1), "VONBO");

    tst->List_SPIDblClick(tst->List_SPI->topLevelItem(0));
    ASSERT_TRUE(tst->WIN_SPI_VONAI->isVisible());
    EXPECT_EQ(tst->WIN_SPI_VONAI->windowTitle(), "3 - VONAI");
    // The first query counted may have been put together before the window opened, so the second
    // is examined. It ends in 'Z' and the slot number.
    EXPECT_TRUE(NextQuery(2).endsWith(QByteArray("Z\x03", 2)));
    ASSERT_TRUE(Eventually([this] { return tst->WIN_SPI_VONAI->Labels[1]->text() == "AI1: 20,00 mA"; }));
    EXPECT_EQ(tst->WIN_SPI_VONAI->Labels[0]->text(), "AI0: 1,00 mA");

    // The VONBO window: a click switches the module's output.
    tst->List_SPIDblClick(tst->List_SPI->topLevelItem(1));
    // Opening one module window hides the other, so the query carries a single slot.
    EXPECT_FALSE(tst->WIN_SPI_VONAI->isVisible());
    ASSERT_TRUE(tst->WIN_SPI_VONBO->isVisible());
    EXPECT_TRUE(NextQuery(2).endsWith(QByteArray("Z\x06", 2)));
    tst->ModuleOutputClick(15);
    // Output 15 is 1 << 15 = 0x8000. The device is checked first, then the lamp, which follows
    // once the new state has been read back.
    ASSERT_TRUE(Eventually([this] { return vonta.modules[6].outputs == 0x8000; }));
    ASSERT_TRUE(Eventually([this] { return tst->WIN_SPI_VONBO->Lamps[15]->IsOn(); }));

    tst->WIN_SPI_VONBO->hide();
    // Hiding the window is enough to take the slot out; the codes must be back to the base at
    // once, before a query goes out.
    EXPECT_EQ(tst->QueryCodes, tst->BaseQueryCodes);
    EXPECT_EQ(NextQuery(2), QByteArray("seg") + Vonta3BaseQueryCodes());
}

TEST_F(TestWindow, AStoppedKernelCoversTheWindow)
{
    ShowTest();
    NextQuery();
    EXPECT_TRUE(tst->Panel_NoKrnlRunning->isHidden());
    vonta.kernelRunning = false;
    ASSERT_TRUE(Eventually([this] { return !tst->Panel_NoKrnlRunning->isHidden(); }));
    // The bare "seg" still goes out while the window is covered, and the cover must go again
    // without any action by the user once the kernel runs.
    EXPECT_EQ(NextQuery(), QByteArray("seg")) << "no query codes while the kernel is stopped";
    vonta.kernelRunning = true;
    ASSERT_TRUE(Eventually([this] { return tst->Panel_NoKrnlRunning->isHidden(); }));
}

TEST_F(TestWindow, TheClockFromThePcAndARangeForAnInput)
{
    ShowTest();
    // Queued before the click, because the box is answered while it opens. With an empty list a
    // box that has "Ne" and no OK would be answered "Ne".
    answers = {CzMrYes};
    tst->Butt_PodlePC->click();
    // The time is the later of the two commands, so once it has arrived the date must be in the
    // list too.
    ASSERT_TRUE(Eventually([this] {
        for (const QByteArray &c : Commands())
            if (c.startsWith(','))
                return true;
        return false;
    }));
    int date = -1, time = -1;
    for (int i = 0; i < Commands().size(); ++i) {
        if (Commands()[i].startsWith('-'))
            date = i;
        if (Commands()[i].startsWith(','))
            time = i;
    }
    // Without this check a date that was never sent would pass as -1 < time.
    ASSERT_GE(date, 0);
    EXPECT_LT(date, time) << "the date, then the time";
    EXPECT_EQ(vonta.clockDate, QDate::currentDate().toString("dd.MM.yy").toLatin1());

    // The range window of AI 2: 4..20 mA shown as 0..100 %.
    vonta.analogInputs[2] = 13107;
    // 13107 * 20 / 65535 is 4,00 mA, the bottom of the 4..20 range, which the minimum of 0 entered
    // below turns into 0,00 %.
    ASSERT_TRUE(Eventually([this] { return tst->LAB_AI[2]->text() == "AI 2: 4,00 mA"; }));
    tst->AnalogLabelClick(2);
    TAiRangeWindow *w = tst->AI_Range_Win;
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Nastavení mezí pro: AI 2");
    EXPECT_TRUE(w->AI_Range_4_20->isChecked()) << "no entry yet";
    w->AI_Range_Min->setValue(0);
    w->AI_Range_Max->setValue(100.5);
    w->AI_Range_Unit->setText("%");
    w->AI_Range_Show->setChecked(true);
    w->Butt_OK->click();
    EXPECT_FALSE(w->isVisible());
    // The maximum is stored with a decimal point, since the comma separates the fields, although
    // the labels show a decimal comma.
    EXPECT_EQ(s->session->Settings().ReadString("TestHW_AIRanges", "LAB_AI2"), "0,100.5,%,-1,-1");
    ASSERT_TRUE(Eventually([this] { return tst->LAB_AI[2]->text() == "AI 2: 0,00 %"; }))
        << tst->LAB_AI[2]->text().toStdString();
}

} // namespace
