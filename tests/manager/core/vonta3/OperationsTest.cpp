// The model's device operations end to end: the real channel over a
// pseudo-terminal to the simulated Vonta3, identified by the device change
// first, then each operation with its success, refusal and silence.
#include "tests/manager/core/devices/DevicesFixture.h"

namespace {

using kavor::test::DevicesFixture;
using kavor::test::Eventually;

// Each test starts with a device that is connected and identified. The messages, error boxes and
// recorded commands of that phase are cleared, so later counts cover only the operation under
// test. Results are checked on both sides: v() is the model and vonta the simulated device.
class Operations : public DevicesFixture {
protected:
    void SetUp() override
    {
        OpenAndIdentify();
        messagePane.Clear();
        errorBoxes.clear();
        vonta.ClearCommands();
    }
    TVonta3 &v() { return devices.Vonta3(); }
};

TEST_F(Operations, KernelStopAndStart)
{
    vonta.busyReplies = 2; // the busy-wait sees the device busy first
    ASSERT_TRUE(v().StopKernel());
    EXPECT_FALSE(v().KernelRunning());
    EXPECT_FALSE(vonta.kernelRunning);
    EXPECT_TRUE(Logged("Zahájeno zastavení JÁDRA ..."));
    EXPECT_TRUE(Logged("Jádro bylo úspěšně zastaveno"));
    EXPECT_EQ(vonta.CommandCount("r"), 1);
    // Three idle answers in a row are needed after the two busy ones, so at least five polls. Only
    // a lower bound is checked, because more polls do no harm.
    EXPECT_GE(vonta.CommandCount("g"), 5) << "two busy and three idle polls";
    EXPECT_FALSE(v().IsBusy());

    ASSERT_TRUE(v().StartKernel());
    EXPECT_TRUE(v().KernelRunning());
    EXPECT_TRUE(Logged("Jádro bylo úspěšně spuštěno"));
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

// A refusal has to be reported once and leave the model idle. The kernel is really stopped in
// between, since a refused start needs a stopped kernel.
TEST_F(Operations, RefusedKernelStartAndStopReportFailure)
{
    vonta.refuseKernelStop = true;
    EXPECT_FALSE(v().StopKernel());
    EXPECT_EQ(errorBoxes, QStringList{"Jádro se nepodařilo zastavit"});
    vonta.refuseKernelStop = false;
    ASSERT_TRUE(v().StopKernel());
    errorBoxes.clear();
    vonta.refuseKernelStart = true;
    EXPECT_FALSE(v().StartKernel());
    EXPECT_EQ(errorBoxes, QStringList{"Jádro se nepodařilo spustit"});
    EXPECT_FALSE(v().IsBusy());
}

// With the periodic query stopped, StartKernel must ask for the kernel state itself, or it would
// never learn that the start succeeded.
TEST_F(Operations, StartKernelEndsWithThePeriodicQueryOff)
{
    ASSERT_TRUE(v().StopKernel());
    devices.COM_PeriodQuery.Stop();
    EXPECT_TRUE(v().StartKernel());
}

TEST_F(Operations, PlcStartStopAndRestart)
{
    ASSERT_TRUE(v().StopPlc());
    EXPECT_FALSE(vonta.plcRunning);
    EXPECT_TRUE(Logged("PLC bylo zastaveno"));
    ASSERT_TRUE(v().StartPlc());
    EXPECT_TRUE(v().PlcRunning());
    EXPECT_TRUE(Logged("PLC bylo úspěšně spuštěno"));
    // The length is given because of the zero byte in the command; without it only "V" would be
    // compared.
    EXPECT_EQ(vonta.CommandCount(QByteArray("V\x00\x20", 3)), 1);
    ASSERT_TRUE(v().Restart());
    EXPECT_EQ(vonta.restarts, 1);
    EXPECT_TRUE(Logged("VONTA03 byl úspěšně restartován"));

    // Affects starting only, so the stop that follows still succeeds and leaves a stopped PLC to
    // start.
    vonta.refusePlcStart = true;
    ASSERT_TRUE(v().StopPlc());
    EXPECT_FALSE(v().StartPlc());
    EXPECT_TRUE(errorBoxes.contains("PLC se nepodařilo spustit"));
}

// A restart counts only when the device reports its kernel or boot mode
// again, each report within the limit; the bootloader's report counts too.
TEST_F(Operations, RestartWaitsForTheKernelModeReport)
{
    // A short limit, because the failing waits below run until it expires.
    v().SetKernelModeWaitSource([] { return 400; });
    vonta.SetRecord('s', QByteArray(1, '\x7F')); // the state is never reported
    EXPECT_FALSE(v().Restart());
    // The device did carry out the restart; what failed is only the confirmation.
    EXPECT_EQ(vonta.restarts, 1);
    EXPECT_TRUE(errorBoxes.contains("VONTA03 se nepodařilo restartovat"));
    EXPECT_FALSE(Logged("VONTA03 byl úspěšně restartován"));
    EXPECT_FALSE(v().IsBusy());

    vonta.SetRecord('s', QByteArray("s\x01", 2));
    EXPECT_TRUE(v().Restart());
    EXPECT_TRUE(Logged("VONTA03 byl úspěšně restartován"));
    vonta.ClearRecord('s');
    EXPECT_TRUE(v().WaitKernelMode());
    vonta.SetRecord('s', QByteArray(1, '\x7F'));
    EXPECT_FALSE(v().WaitKernelMode());
}

// A silent device must not leave the model busy for good. The operation fails, the busy state ends
// and the device is marked absent.
TEST_F(Operations, SilenceMidOperationFailsAndLeavesTheModelIdle)
{
    // The device answers the busy-wait, then falls silent.
    vonta.busyReplies = 1;
    // StopKernel does not return until it is done, so the fault has to be switched on from inside,
    // when the wait window appears.
    v().WindowHost().OnWindow = [this](ITaskWaitWindow *) { vonta.faults().lost = true; };
    EXPECT_FALSE(v().StopKernel());
    EXPECT_FALSE(v().IsBusy());
    EXPECT_FALSE(v().IsPresent());
    EXPECT_TRUE(errorBoxes.contains("Jádro se nepodařilo zastavit"));
}

TEST_F(Operations, EraseAreaAndEraseAll)
{
    // Filled beforehand, so that finding the area empty proves the erase.
    vonta.areas[10] = QByteArray(64, 'c');
    ASSERT_TRUE(v().EraseArea(10));
    EXPECT_TRUE(vonta.areas[10].isEmpty());
    EXPECT_TRUE(Logged("Zahájeno mazání KONFIGURACE v VONTA03"));
    EXPECT_TRUE(Logged("Mazání KONFIGURACE bylo úspěšně dokončeno"));

    vonta.eraseFails = true;
    EXPECT_FALSE(v().EraseArea(4));
    EXPECT_TRUE(errorBoxes.contains("Při mazání PLC nastala chyba!"));
    // Must be off again, or the full erase below would fail as well.
    vonta.eraseFails = false;

    ASSERT_TRUE(v().EraseAll());
    EXPECT_FALSE(vonta.kernelRunning) << "the kernel is stopped first";
    EXPECT_EQ(vonta.CommandCount(QByteArray("m\x02\x00", 3)), 1);
    EXPECT_EQ(vonta.CommandCount(QByteArray("m\x03\x00", 3)), 1);
    EXPECT_TRUE(Logged("VONTA03 byl úspěšně vymazán"));
}

// When an erase fails, the full erase returns false and reports its own error text, not only that
// of a single area.
TEST_F(Operations, EraseAllFailureIsAnError)
{
    vonta.eraseFails = true;
    EXPECT_FALSE(v().EraseAll());
    EXPECT_TRUE(errorBoxes.contains("Chyba při mazání VONTA03 !"));
}

// Every retry asks the device again instead of reusing the last answer: Retry and Abort give two
// questions and two "p" commands. With the jumper in place no question appears.
TEST_F(Operations, JumperCheckRetriesAndGivesUp)
{
    vonta.jumperJ1 = false;
    answers = {CzMrRetry, CzMrAbort};
    EXPECT_FALSE(v().CheckJumperJ1());
    EXPECT_EQ(questions.count("Pro tuto akci musí být jumper J1 zasunut!"), 2);
    EXPECT_EQ(vonta.CommandCount("p"), 2);

    questions.clear();
    vonta.jumperJ1 = true;
    EXPECT_TRUE(v().CheckJumperJ1());
    EXPECT_TRUE(questions.isEmpty());

    // Erase all stops before anything when the jumper is missing.
    vonta.jumperJ1 = false;
    answers = {CzMrAbort};
    EXPECT_FALSE(v().EraseAll());
    // "r" is the command that stops the kernel, so its absence shows that the erase ended before
    // its first step.
    EXPECT_EQ(vonta.CommandCount("r"), 0);
}

// Answering No must leave the kernel stopped; the second call relies on that, because a running
// kernel would raise no question.
TEST_F(Operations, EnsureKernelRunningAsksFirst)
{
    ASSERT_TRUE(v().StopKernel());
    questions.clear();
    answers = {CzMrNo};
    EXPECT_FALSE(v().EnsureKernelRunning());
    EXPECT_EQ(questions, QStringList{"Pro tuto operaci musí být spuštěné JÁDRO !\r\nPřejete si je spustit nyní ?"});
    answers = {CzMrYes};
    EXPECT_TRUE(v().EnsureKernelRunning());
    EXPECT_TRUE(v().KernelRunning());
}

TEST_F(Operations, CommitToEeprom)
{
    EXPECT_TRUE(v().CommitToEeprom(8));
    EXPECT_EQ(vonta.CommandCount(QByteArray("o\x08\x40", 3)), 1);
    // This command may reach the simulator only after CommitToEeprom has returned, so the test
    // waits for it instead of counting at once.
    EXPECT_TRUE(Eventually([&] { return vonta.CommandCount(QByteArray("y\x08\x00\x00", 4)) == 1; }));
}

} // namespace
