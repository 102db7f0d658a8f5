// The QOX01 hardware-test, status and actual-data windows in the running
// main window against the simulated QOX01: the commands that show them, the
// periodic query's sub-requests, lamps that change only on the device's
// report, the clock both ways with its pause, the low-power mode.
#include "manager/ui/mainwindow/HlavniDevices.h"
#include "manager/ui/views/device/MDI_QOX01Views.h"
#include "shared/widgets/Led.h"
#include "tests/manager/ui/service/qox01/WindowsOnSim.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace kavor::test;

class Qox01TestWindow : public WindowsOnSim<sim::Qox01Device> {
protected:
    bool Lit(const char *name) const { return tst->Lamp(QString::fromLatin1(name))->IsOn(); }
    // The clock commands (main record 0x20) the device received.
    QList<QByteArray> ClockCommands() const
    {
        QList<QByteArray> out;
        for (const QByteArray &p : Payloads())
            if (p.size() == 8 && quint8(p[0]) == 0x20)
                out.append(p);
        return out;
    }
};

TEST_F(Qox01TestWindow, TestingHwShowsTheWindowAndTheQueryAsksForItsItems)
{
    QAction *command = s->w->Action("Menu_Zobrazit_TestovaniHW");
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_TRUE(tst->isVisible());
    EXPECT_TRUE(command->isChecked());
    const QByteArray query = NextQuery(2);
    EXPECT_EQ(query, H("8060FF" "805456FF" "36" "8012141622243442FF"));
    EXPECT_EQ(Devices().COM_PeriodQuery.Interval(), 300);

    // What the device reports: inputs, outputs, supplies, values, clock.
    ASSERT_TRUE(Eventually([this] { return Lit("LED_BI0") && Lit("LED_BI2") && Lit("LED_BI5") && Lit("LED_BI7"); }));
    EXPECT_FALSE(Lit("LED_BI1"));
    EXPECT_TRUE(Lit("LED_BO0") && Lit("LED_BO1") && Lit("LED_BO2"));
    EXPECT_FALSE(Lit("LED_BO3"));
    EXPECT_EQ(tst->Label("LAB_AI1")->text(), "1,96"); // 200 x 10 / 1023
    EXPECT_EQ(tst->Label("LAB_EXT")->text(), "7,33");
    EXPECT_EQ(tst->Label("LAB_Batt")->text(), "5,00");
    EXPECT_EQ(tst->Date_Day->value(), 5);
    EXPECT_EQ(tst->Date_Year->value(), 2009);
    EXPECT_EQ(tst->Time_Hour->value(), 14);
    EXPECT_EQ(tst->List_CI02->topLevelItemCount(), 14); // four rows each, a gap after CI0 and CI1
    EXPECT_EQ(tst->List_CI02->topLevelItem(0)->text(0), "CI0 - Perioda");

    command->trigger();
    EXPECT_FALSE(tst->isVisible());
    EXPECT_FALSE(command->isChecked());
    EXPECT_FALSE(NextQuery(2).contains(H("8012")));
}

TEST_F(Qox01TestWindow, LampsChangeOnlyWhenTheDeviceReports)
{
    device.outputs = 0x05;
    s->w->ShowQox01Test();
    ASSERT_TRUE(Eventually([this] { return Lit("LED_BO0") && Lit("LED_BO2"); }));
    EXPECT_FALSE(Lit("LED_BO1") || Lit("LED_BO3"));

    // The device takes the command late: the lamp waits for its report.
    device.faults().replyDelayMs = 150;
    device.ClearLog();
    emit tst->Lamp("LED_BO2")->clicked();
    EXPECT_TRUE(Lit("LED_BO2"));
    ASSERT_TRUE(Eventually([this] { return Received(H("801701FF")); }));
    ASSERT_TRUE(Eventually([this] { return !Lit("LED_BO2"); }));
    EXPECT_EQ(device.outputs, 0x01);
    emit tst->Lamp("LED_BO3")->clicked();
    ASSERT_TRUE(Eventually([this] { return Lit("LED_BO3"); }));
    EXPECT_TRUE(Received(H("801709FF")));

    // The supplies: dark switches on, lit switches off.
    ASSERT_FALSE(Lit("AIPwrStat"));
    emit tst->Lamp("AIPwrStat")->clicked();
    ASSERT_TRUE(Eventually([this] { return Lit("AIPwrStat"); }));
    EXPECT_TRUE(Received(H("8021FF")));
    emit tst->Lamp("HHPwrStat")->clicked();
    ASSERT_TRUE(Eventually([this] { return Lit("HHPwrStat"); }));
    emit tst->Lamp("HHPwrStat")->clicked();
    ASSERT_TRUE(Eventually([this] { return !Lit("HHPwrStat"); }));
    EXPECT_TRUE(Received(H("8041FF")) && Received(H("8040FF")));
    emit tst->Lamp("BIPwrStat")->clicked();
    ASSERT_TRUE(Eventually([this] { return Lit("BIPwrStat") && device.biPower; }));
}

TEST_F(Qox01TestWindow, TheClockIsSetOnceASecondAfterTheLastChange)
{
    s->w->ShowQox01Test();
    tst->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tst.get()));
    ASSERT_TRUE(Eventually([this] { return tst->Date_Day->value() == 5; }));
    tst->Date_Day->setFocus();
    ASSERT_TRUE(tst->Date_Day->hasFocus());
    device.ClearLog();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(tst->Date_Day, Qt::Key_Up); // 6
    ASSERT_TRUE(Eventually([&] { return clock.elapsed() >= 300; }));
    QTest::keyClick(tst->Date_Day, Qt::Key_Up); // 7
    const qint64 last = clock.elapsed();
    ASSERT_TRUE(Eventually([this] { return !ClockCommands().isEmpty(); }, 5000));
    const qint64 sent = clock.elapsed();
    EXPECT_GE(sent - last, 950); // the request left after the pause
    // 07.03.2009 14:07:02 is a Saturday.
    EXPECT_EQ(ClockCommands(), QList<QByteArray>{H("2002071407070309")});
    ASSERT_TRUE(Eventually([this] { return device.clock == H("02071407070309"); }));

    // A report spares the edit being typed in, and moves the others.
    device.clock = H("30201511101104");
    ASSERT_TRUE(Eventually([this] { return tst->Time_Min->value() == 20; }));
    EXPECT_EQ(tst->Date_Day->value(), 7);
    EXPECT_EQ(tst->Date_Month->value(), 11);
    // Leaving the edit sends a waiting change at once: the day typed with
    // the reported rest.
    QTest::keyClick(tst->Date_Day, Qt::Key_Up); // 8
    device.ClearLog();
    tst->Time_Hour->setFocus();
    ASSERT_TRUE(Eventually([this] { return !ClockCommands().isEmpty(); }, 500));
    EXPECT_EQ(ClockCommands(), QList<QByteArray>{H("2030201502081104")}); // 08.11.2004 is a Monday
    // An emptied hour left behind sends nothing.
    device.ClearLog();
    tst->Time_Hour->selectAll();
    QTest::keyClick(tst->Time_Hour, Qt::Key_Backspace);
    ASSERT_TRUE(tst->Time_Hour->cleanText().isEmpty());
    tst->Time_Min->setFocus();
    QElapsedTimer after;
    after.start();
    ASSERT_TRUE(Eventually([&] { return after.elapsed() >= 1500; }));
    EXPECT_TRUE(ClockCommands().isEmpty());
}

TEST_F(Qox01TestWindow, SetTimeFromThePcAndLowPower)
{
    s->w->ShowQox01Test();
    script->answers = {CzMrYes};
    const QDate today = QDate::currentDate();
    tst->Butt_SetTimeFromPc->click();
    EXPECT_EQ(script->boxes.last(), "Opravdu si přejete nastavit čas v QOX01 podle aktuálního času v PC ?");
    ASSERT_TRUE(Eventually([this] { return !ClockCommands().isEmpty(); }));
    EXPECT_EQ(ClockCommands().first().mid(5, 3).toHex(),
              QString::asprintf("%02d%02d%02d", today.day(), today.month(), today.year() % 100).toLatin1());

    // "Ne" sends nothing; "Ano" switches to low power and the device goes quiet.
    script->answers = {CzMrNo};
    tst->Butt_LowPower->click();
    EXPECT_FALSE(Received(H("8050FF")));
    script->answers = {CzMrYes};
    tst->Butt_LowPower->click();
    EXPECT_TRUE(script->boxes.last().endsWith("Opravdu si přejete aktivovat režim nízké spotřeby ?"));
    ASSERT_TRUE(Eventually([this] { return Received(H("8050FF")); }));
    ASSERT_TRUE(Eventually([this] { return !Devices().Qox01().IsPresent(); }, 20000));
    EXPECT_FALSE(tst->isVisible());
    EXPECT_TRUE(s->w->isEnabled());
}

TEST_F(Qox01TestWindow, StatusWindowFollowsTheStatusRecordAndTheModem)
{
    QAction *command = s->w->Action("Menu_Zobrazit_StavZarizeni");
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_TRUE(status->isVisible());
    EXPECT_TRUE(command->isChecked());
    EXPECT_TRUE(NextQuery(2).endsWith(char(0x37)));
    // St1 0x11, St2 0x90.
    ASSERT_TRUE(Eventually([this] { return status->Lamp("StatLED_St1_1")->IsOn(); }));
    EXPECT_TRUE(status->Lamp("StatLED_St1_16")->IsOn());
    EXPECT_FALSE(status->Lamp("StatLED_St1_2")->IsOn());
    EXPECT_TRUE(status->Lamp("StatLED_St2_16")->IsOn());
    EXPECT_TRUE(status->Lamp("StatLED_St2_128")->IsOn());
    EXPECT_FALSE(status->Lamp("StatLED_St2_32")->IsOn());
    EXPECT_EQ(status->Label("LAB_GSM_Signal")->text(), "-83 dBm");
    EXPECT_EQ(status->Progress_GSM_Signal->value(), 15);
    EXPECT_EQ(status->Label("LAB_GSM_Operator")->text(), "O2-CZ");
    EXPECT_TRUE(status->Lamp("StatLED_GSM_PowerON")->IsOn());
    device.st1 = 0x02;
    ASSERT_TRUE(Eventually([this] { return status->Lamp("StatLED_St1_2")->IsOn(); }));
    EXPECT_FALSE(status->Lamp("StatLED_St1_1")->IsOn());
    status->close();
    EXPECT_FALSE(command->isChecked());
}

TEST_F(Qox01TestWindow, ActualDataFillsItsLists)
{
    s->w->ShowQox01ActData();
    ASSERT_TRUE(actData->isVisible());
    const QByteArray query = NextQuery(2);
    EXPECT_EQ(query, H("8060FF" "805456FF" "36" "30"));
    EXPECT_EQ(Devices().COM_PeriodQuery.Interval(), 300);
    QTreeWidget *ai = actData->List("List_AI");
    ASSERT_TRUE(Eventually([ai] { return ai->topLevelItemCount() == 3; }));
    EXPECT_EQ(ai->topLevelItem(0)->text(0), "AI0 - VAL");
    EXPECT_EQ(ai->topLevelItem(0)->text(1), "291"); // 0x0123
    EXPECT_EQ(ai->topLevelItem(1)->text(2), "05.03.2009 14:02:00"); // 5 minutes before the clock
    EXPECT_EQ(actData->Label("LAB_NextMeasTim")->text(), "5 min");
    EXPECT_EQ(actData->Label("LAB_PrevMeasTim")->text(), "10 min");
    EXPECT_EQ(actData->Label("LAB_MeasPeriod")->text(), "15 min");
}

// The information view of the connected QOX01 shows the device's windows
// through the main window, each once.
TEST_F(Qox01TestWindow, TheInformationViewsButtonsShowTheDeviceWindows)
{
    zambor::THlavniDevices &views = s->w->DeviceViews();
    auto *info = new zambor::TMDI_QOX01Info(*s->session, views, s->w.get());
    views.Add(info);
    const struct {
        const char *button;
        QWidget *window;
    } cases[] = {
        {"Butt_ShowStatus", status.get()},
        {"Butt_TestHW", tst.get()},
        {"Butt_ActData", actData.get()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto *button = info->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_TRUE(c.window->isVisible());
        // A second click leaves it shown (the view shows, it does not toggle).
        button->click();
        EXPECT_TRUE(c.window->isVisible());
        c.window->hide();
    }
}

TEST_F(Qox01TestWindow, AStoppedKernelClosesTheWindows)
{
    s->w->ShowQox01Test();
    s->w->ShowQox01Status();
    ASSERT_TRUE(tst->isVisible() && status->isVisible());
    device.kernelRunning = false;
    ASSERT_TRUE(Eventually([this] { return !tst->isVisible() && !status->isVisible(); }));
    EXPECT_FALSE(s->w->Action("Menu_Zobrazit_TestovaniHW")->isChecked());
}

} // namespace
