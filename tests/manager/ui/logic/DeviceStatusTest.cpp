// The connected device's status display, area list, restart list and
// comparison as tables.
#include "manager/ui/logic/ChannelStatus.h"
#include "manager/ui/logic/DeviceInformation.h"

#include <gtest/gtest.h>

namespace {

using namespace zambor;

// A running, identified device with nothing left to do: the remembered state and the area list's
// state are both 1, and the list's version equals the status version "2.10". The tests copy it and
// change single fields, so a difference in the view comes from those fields.
TDeviceSnapshot vonta3Running()
{
    TDeviceSnapshot s;
    s.status.family = TDeviceType::Vonta3;
    s.status.channelOpen = true;
    s.status.present = true;
    s.status.deviceName = "Stanice 1";
    s.status.serialNumber = "0001";
    s.status.version = "2.10";
    s.status.date = "01.01.2026";
    s.status.kernelRunning = true;
    s.status.plcRunning = true;
    s.plcLoaded = true;
    s.identificationReceived = true;
    s.rememberedKernelState = 1;
    s.areaListKernelState = 1;
    s.areaListVersion = "2.10";
    s.infoAvailable = true;
    s.infoBootVersion = "1.05";
    s.infoBootDate = "02.02.2020";
    s.infoDeviceName = "Stanice 1";
    return s;
}

// The view's fields are optional: an empty one means the display is left as it is, which is not
// the same as a value of false. EXPECT_EQ with false needs a value that is set, while EXPECT_FALSE
// on such a field passes when it is empty.
TEST(ComputeDeviceStatus, WithoutADevice)
{
    TDeviceSnapshot closed;
    const TDeviceStatusView a = ComputeDeviceStatus(closed);
    EXPECT_TRUE(a.notConnected);
    EXPECT_EQ(a.notConnectedText, "Komunikační port je zavřen.");
    EXPECT_EQ(a.panels.device, "Zařízení: Nenalezeno");
    for (const std::optional<bool> &action : {a.startKernel, a.stopKernel, a.restartDevice, a.startPlc, a.stopPlc,
                                              a.restartPlc})
        EXPECT_EQ(action, false);
    EXPECT_FALSE(a.renameDevice) << "left as it is";
    EXPECT_FALSE(a.kernelVersion);

    TDeviceSnapshot open = closed;
    open.status.channelOpen = true;
    EXPECT_EQ(ComputeDeviceStatus(open).notConnectedText, "Nebylo nalezeno žádné zařízení.");

    // A lost QOX01 disables nothing of the Vonta3's.
    TDeviceSnapshot qox = open;
    // With the same open channel and no device, the family decides: for QOX01 the actions stay
    // empty, where the default snapshot above gets them set to false.
    qox.status.family = TDeviceType::QOX01;
    const TDeviceStatusView q = ComputeDeviceStatus(qox);
    EXPECT_TRUE(q.notConnected);
    EXPECT_FALSE(q.startKernel);
    EXPECT_FALSE(q.closeDeviceForms);
}

TEST(ComputeDeviceStatus, Vonta3LabelsActionsAndRememberedState)
{
    const TDeviceSnapshot run = vonta3Running();
    TDeviceSnapshot boot = run;
    // A stopped kernel as the device reports it: version and date are now those of the bootloader.
    // The list's state 0 and version "0.00" match what the view gives for a stopped kernel, so no
    // rebuild is expected for this row either.
    boot.status.kernelRunning = false;
    boot.status.plcRunning = false;
    boot.status.version = "1.05";
    boot.status.date = "02.02.2020";
    boot.rememberedKernelState = 0;
    boot.areaListKernelState = 0;
    boot.areaListVersion = "0.00";
    TDeviceSnapshot pelvak = run;
    pelvak.comm = TCommType::Pelvak;
    TDeviceSnapshot service = run;
    service.comm = TCommType::ServiceCom;
    TDeviceSnapshot noBlock = run;
    // Without the information block the bootloader version of a running device is unknown, so a
    // text takes its place, the date is empty and renaming is not offered.
    noBlock.infoAvailable = false;
    TDeviceSnapshot plcStopped = run;
    plcStopped.status.plcRunning = false;
    TDeviceSnapshot plcMissing = plcStopped;
    // Built on the stopped PLC, so both reasons show: it cannot be stopped because it does not
    // run, and cannot be started because none is loaded.
    plcMissing.plcLoaded = false;

    // One row for each snapshot. The current version is separate from the shown one: in the
    // bootloader the label reads "Není spuštěno" while the current version is "0.00", the value
    // the area list is compared with.
    struct Case {
        const char *what;
        TDeviceSnapshot in;
        QString kernelVersion, kernelDate, bootVersion, bootDate, current;
        bool startKernel, stopKernel, rename, startPlc, stopPlc;
        QString kernelState, plcState;
    };
    const Case cases[] = {
        {"running", run, "2.10", "01.01.2026", "1.05", "02.02.2020", "2.10", false, true, true, false, true,
         "Spuštěno", "Spuštěno"},
        {"bootloader", boot, "Není spuštěno", "", "1.05", "02.02.2020", "0.00", true, false, true, true, false,
         "Zastaveno", "Zastaveno"},
        {"over pelvak", pelvak, "2.10", "01.01.2026", "1.05", "02.02.2020", "2.10", false, false, true, false, true,
         "Spuštěno", "Spuštěno"},
        {"over the service server", service, "2.10", "01.01.2026", "1.05", "02.02.2020", "2.10", false, false, true,
         false, true, "Spuštěno", "Spuštěno"},
        {"no information block", noBlock, "2.10", "01.01.2026", "K dispozici pouze v režimu BootLoader", "", "2.10",
         false, true, false, false, true, "Spuštěno", "Spuštěno"},
        {"plc stopped", plcStopped, "2.10", "01.01.2026", "1.05", "02.02.2020", "2.10", false, true, true, true,
         false, "Spuštěno", "Zastaveno"},
        {"no plc", plcMissing, "2.10", "01.01.2026", "1.05", "02.02.2020", "2.10", false, true, true, false, false,
         "Spuštěno", "Zastaveno"},
    };
    for (const Case &c : cases) {
        const TDeviceStatusView v = ComputeDeviceStatus(c.in);
        EXPECT_FALSE(v.notConnected) << c.what;
        EXPECT_EQ(v.kernelVersion, c.kernelVersion) << c.what;
        EXPECT_EQ(v.kernelDate, c.kernelDate) << c.what;
        EXPECT_EQ(v.bootVersion, c.bootVersion) << c.what;
        EXPECT_EQ(v.bootDate, c.bootDate) << c.what;
        EXPECT_EQ(v.currentKernelVersion, c.current) << c.what;
        // Has no column because it holds in every row, also over the two other connections, where
        // stopping the kernel is not offered.
        EXPECT_EQ(v.restartDevice, true) << c.what;
        EXPECT_EQ(v.startKernel, c.startKernel) << c.what;
        EXPECT_EQ(v.stopKernel, c.stopKernel) << c.what;
        EXPECT_EQ(v.renameDevice, c.rename) << c.what;
        EXPECT_EQ(v.startPlc, c.startPlc) << c.what;
        EXPECT_EQ(v.stopPlc, c.stopPlc) << c.what;
        // Checked against the stopPlc column: restarting the PLC is offered exactly when stopping
        // it is.
        EXPECT_EQ(v.restartPlc, c.stopPlc) << c.what;
        EXPECT_EQ(v.kernelState, c.kernelState) << c.what;
        EXPECT_EQ(v.plcState, c.plcState) << c.what;
        EXPECT_EQ(v.serialNumber, "0001") << c.what;
        EXPECT_FALSE(v.rebuildAreaList) << c.what << ": the state is the remembered one";
        EXPECT_FALSE(v.showInformations) << c.what;
    }
    EXPECT_EQ(ComputeDeviceStatus(boot).panels.details, "Výrobní číslo: 0001; Verze BootLoader: 1.05, ze dne: 02.02.2020");

    // Busy: the first two panels and the serial number stay.
    TDeviceSnapshot busy = run;
    // The same running device, only busy. The device panel and the serial number come back empty,
    // so what is displayed stays, while the kernel panel is still given a new text.
    busy.status.busy = true;
    const TDeviceStatusView b = ComputeDeviceStatus(busy);
    EXPECT_FALSE(b.panels.device);
    EXPECT_FALSE(b.serialNumber);
    EXPECT_EQ(b.panels.kernel, "Jádro: Spuštěno");
}

// Two memories are at work. The area list follows the kernel state at once, even when busy or not
// identified; the remembered state moves only when the device is identified and not busy, and its
// change from 0 to 1 shows the information.
TEST(ComputeDeviceStatus, TheKernelComingUpRebuildsOnceAndShowsTheInformationOnce)
{
    // The statuses a kernel start and stop give: found stopped, running but
    // not yet identified, running identified, running again, stopped while
    // the model is busy, running again still busy, then settled.
    TDeviceSnapshot s = vonta3Running();
    s.status.kernelRunning = false;
    // -1 is neither stopped (0) nor running (1), so the first status differs from both memories
    // and the list is built even though the kernel is found stopped.
    s.rememberedKernelState = -1;
    s.areaListKernelState = -1;
    struct Step {
        bool running, identified, busy;
        bool rebuild, show;
        int remembered;
    };
    // In the third step the kernel runs unidentified: the list is rebuilt but the remembered state
    // stays 0. The fourth can then go from 0 to 1 and show the information. In the sixth and
    // seventh the device is busy, so the list is rebuilt for the stop and again for the start
    // while the remembered state stays 1, and the last step shows nothing a second time.
    const Step steps[] = {
        {false, true, false, true, false, 0}, // found in the bootloader
        {false, true, false, false, false, 0},
        {true, false, false, true, false, 0}, // kernel up, identification still asked
        {true, true, false, false, true, 1},
        {true, true, false, false, false, 1},
        {false, true, true, true, false, 1}, // stopped during an operation
        {true, true, true, true, false, 1},  // and started again: the list follows
        {true, true, false, false, false, 1},
    };
    int i = 0;
    for (const Step &step : steps) {
        s.status.kernelRunning = step.running;
        s.identificationReceived = step.identified;
        s.status.busy = step.busy;
        const TDeviceStatusView v = ComputeDeviceStatus(s);
        EXPECT_EQ(v.rebuildAreaList, step.rebuild) << "step " << i;
        EXPECT_EQ(v.showInformations, step.show) << "step " << i;
        EXPECT_EQ(v.rememberedKernelState, step.remembered) << "step " << i;
        // The function keeps nothing between calls, so its answer has to be fed into the next
        // snapshot. The remembered state is taken over after each step, the list's state and
        // version only after a rebuild; without this the same rebuild would be asked for again.
        s.rememberedKernelState = v.rememberedKernelState;
        if (v.rebuildAreaList) {
            s.areaListKernelState = step.running ? 1 : 0;
            // The version the list was built for, "0.00" for a stopped kernel and "2.10" for the
            // running one. The field is optional and has to be set whenever a rebuild is asked
            // for.
            s.areaListVersion = *v.currentKernelVersion;
        }
        ++i;
    }
    // The identification of the running kernel comes after its state: the
    // list is built again for its version.
    s.status.version = "2.20";
    // Running state and list state are both 1 here; only "2.20" against the list's "2.10" calls
    // for the rebuild.
    EXPECT_TRUE(ComputeDeviceStatus(s).rebuildAreaList);
    // An empty version keeps the remembered state.
    s.status.kernelRunning = false;
    s.status.version.clear();
    s.status.kernelRunning = true;
    // Running, identified and not busy would turn a remembered 0 into 1, as in the fourth step.
    // With no version it stays 0, so the change is still to come when the version arrives.
    s.rememberedKernelState = 0;
    EXPECT_EQ(ComputeDeviceStatus(s).rememberedKernelState, 0);
}

TEST(ComputeDeviceStatus, Qox01AndMobr3)
{
    TDeviceSnapshot q = vonta3Running();
    q.status.family = TDeviceType::QOX01;
    // Differs from the status name "Stanice 1", so the check of deviceName below shows that for
    // QOX01 the name comes from the information block.
    q.infoDeviceName = "Měřák";
    q.rememberedKernelState = 1;
    q.areaListKernelState = 1;
    q.areaListVersion = "2.10";
    const TDeviceStatusView run = ComputeDeviceStatus(q);
    EXPECT_EQ(run.kernelVersion, "2.10");
    EXPECT_EQ(run.bootVersion, "Není k dispozici");
    EXPECT_EQ(run.bootDate, "Není k dispozici");
    EXPECT_EQ(run.deviceName, "Měřák");
    EXPECT_EQ(run.restartDevice, true);
    EXPECT_EQ(run.startKernel, false);
    EXPECT_EQ(run.stopKernel, true);
    EXPECT_FALSE(run.closeDeviceForms);
    EXPECT_FALSE(run.rebuildAreaList);
    // The panel is set to an empty text, which clears it, while the PLC actions are not set at all
    // and stay as they are.
    EXPECT_EQ(run.panels.plc, "");
    EXPECT_FALSE(run.startPlc);

    // The remembered state and the list still say running with version "2.10". The stop gives
    // state 0 and version "0.00", so the list is rebuilt, and the version the device reports is
    // now shown as the bootloader's. Unlike a Vonta3 in its bootloader, the device cannot be
    // restarted here.
    q.status.kernelRunning = false;
    const TDeviceStatusView stop = ComputeDeviceStatus(q);
    EXPECT_EQ(stop.kernelVersion, "Není spuštěno");
    EXPECT_EQ(stop.bootVersion, "2.10");
    EXPECT_EQ(stop.currentKernelVersion, "0.00");
    EXPECT_TRUE(stop.closeDeviceForms);
    EXPECT_TRUE(stop.rebuildAreaList);
    EXPECT_EQ(stop.rememberedKernelState, 0);
    EXPECT_EQ(stop.restartDevice, false);
    EXPECT_EQ(stop.startKernel, true);
    EXPECT_EQ(stop.stopKernel, false);
    EXPECT_EQ(stop.panels.details, "Výrobní číslo: 0001; Verze BootLoader: 2.10, ze dne: 01.01.2026");

    TDeviceSnapshot m = vonta3Running();
    // For this family the name comes from the status and the PLC panel shows a fixed text although
    // plcRunning is true. The kernel version and action stay empty, yet the device counts as
    // connected.
    m.status.family = TDeviceType::Mobr3;
    m.status.deviceName = "MOBR";
    const TDeviceStatusView mobr = ComputeDeviceStatus(m);
    EXPECT_EQ(mobr.panels.device, "Zařízení: MOBR");
    EXPECT_EQ(mobr.panels.plc, "PLC: ?STAV?");
    EXPECT_FALSE(mobr.startKernel);
    EXPECT_FALSE(mobr.kernelVersion);
    EXPECT_FALSE(mobr.notConnected);
}

// A row needs a key "BDT_" with a number and a value of at least two comma-separated fields, the
// second being the name, with its quotes taken off. The number is cut to its low byte: 269 - 256 =
// 13, so two rows may share a number. The rows keep the order of the section.
TEST(BackupAreaList, RowsFromTheSectionsKeys)
{
    const QList<QPair<QString, QString>> section = {
        {"CFG_DataVersion", "3"},
        {"BDT_13", "1,\"Uživatelská data\",x"},
        {"BDT_269", "2,\"Velká oblast\""},
        {"BDT_x", "3,Chybný klíč"},
        {"BDT_16", "jediný"},
        {"BDT_11", "4,Parametrizace"},
    };
    // The names in the second argument still get a row, but with false as its last member; the
    // other rows have true.
    const QList<TBackupAreaRow> rows = BuildBackupAreaList(section, {"Parametrizace"});
    const QList<TBackupAreaRow> expected = {
        {"Uživatelská data", 13, true},
        {"Velká oblast", 13, true},
        {"Parametrizace", 11, false},
    };
    EXPECT_EQ(rows, expected);
    // A section without a usable key gives an empty list.
    EXPECT_TRUE(BuildBackupAreaList({{"CFG_DataVersion", "3"}}, {}).isEmpty());
}

TEST(BackupAreaList, EraseQuestion)
{
    EXPECT_EQ(EraseQuestion("VONTA03", "Stanice", {"A", "B"}),
              "Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v VONTA03 - Stanice ?\r\n\r\nA\r\nB\r\n");
    EXPECT_EQ(EraseQuestion("QOX01", "Q", {"A"}), "Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v QOX01 - Q ?\r\n\r\nA\r\n");
    // With nothing selected there is no question to ask, and the text is empty, without the
    // heading.
    EXPECT_EQ(EraseQuestion("QOX01", "Q", {}), "");
}

// Rows are sorted by a text key of year, month, day, hour, minute and second, so that plain text
// order is time order. A row without a usable date gets "Z", which comes after the digits, and
// such rows keep their order among themselves.
TEST(RestartRows, OldestFirstUndatedAndUnreadableLast)
{
    const std::array<TRestartInput, 4> vonta = {{
        {"Ztráta napětí", "01.01.00 - 10:00:00"},
        {"", ""},
        {"Vyvolaný uživatelem", "31.12.99 - 23:59:59"},
        {"Chybný OP kód", "32.13.99 - 25:00:00"},
    }};
    // The two-digit year is put after "20": 00 becomes 2000 and 99 becomes 2099, so the row of
    // 31.12.99 comes second. Day 32 and hour 25 make no date, and that row keeps its text but
    // sorts by "Z".
    const QList<TRestartRow> rows = RestartRows(vonta, TDeviceType::Vonta3);
    const QList<TRestartRow> expected = {
        {"20000101100000", "Ztráta napětí", "01.01.00 - 10:00:00"},
        {"20991231235959", "Vyvolaný uživatelem", "31.12.99 - 23:59:59"},
        {"Z", "", ""},
        {"Z", "Chybný OP kód", "32.13.99 - 25:00:00"},
    };
    EXPECT_EQ(rows, expected);

    // A QOX01 row counts as dated by its reason; its date is read as it stands.
    const std::array<TRestartInput, 4> qox = {{
        {"Watchdog", "05.03.2009 14:07:02"},
        {"", "05.03.2008 14:07:02"},
        {"Napájení", "04.03.2009 14:07:02"},
        {"Reset", "45.99.2009 14:07:02"},
    }};
    // The second input has a readable date but no reason, so it gets "Z" and stays before "Reset",
    // whose month 99 is no date. Both keep the date text for display.
    const QList<TRestartRow> q = RestartRows(qox, TDeviceType::QOX01);
    ASSERT_EQ(q.size(), 4);
    EXPECT_EQ(q[0].reason, "Napájení");
    EXPECT_EQ(q[0].sortKey, "20090304140702");
    EXPECT_EQ(q[1].reason, "Watchdog");
    EXPECT_EQ(q[2].sortKey, "Z");
    EXPECT_EQ(q[2].date, "05.03.2008 14:07:02");
    EXPECT_EQ(q[3].reason, "Reset");
    // Each family has its own date format; a QOX01 date read as a Vonta3 one gives no key.
    EXPECT_FALSE(RestartSortKey(TDeviceType::Vonta3, "05.03.2009 14:07:02"));
}

// The captions and the last row belong together by position. The name always makes the first row;
// after it come only the columns the device has a counterpart for, so the date, the backed-up data
// and the note are passed over.
TEST(CompareProjectDevice, ByTheProjectsOwnColumns)
{
    // In the order name, kernel, configuration, GSM, PLC, with a different date in each of the
    // last three, so that a mixed-up column would show as a difference.
    const TDeviceParts device{"Stanice", "2.10", "01.02.26 - 10:00:00", "02.02.26 - 10:00:00", "03.02.26 - 10:00:00"};
    struct Case {
        const char *what;
        QStringList captions;
        QStringList lastRow;
        QList<TDifferenceRow> expected;
    };
    // An empty project value still makes a row and differs, but a GSM of "není" drops its row
    // altogether. A project without rows has no values to compare, which leaves the name alone.
    const Case cases[] = {
        {"vonta3, equal and differing",
         {"Datum", "Jádro", "Konfigurace", "GSM", "PLC", "Zálohováná data", "Poznámka"},
         {"<Aktuální>", "2.10", "01.02.26 - 10:00:00", "xx", "03.02.26 - 10:00:00", "", ""},
         {{"Název", "Stanice", "Stanice", false},
          {"Jádro", "2.10", "2.10", false},
          {"Konfigurace", "01.02.26 - 10:00:00", "01.02.26 - 10:00:00", false},
          {"GSM", "xx", "02.02.26 - 10:00:00", true},
          {"PLC", "03.02.26 - 10:00:00", "03.02.26 - 10:00:00", false}}},
        {"vonta3 without GSM",
         {"Datum", "Jádro", "Konfigurace", "GSM", "PLC"},
         {"<Aktuální>", "2.00", "", "není", "x"},
         {{"Název", "Stanice", "Stanice", false},
          {"Jádro", "2.00", "2.10", true},
          {"Konfigurace", "", "01.02.26 - 10:00:00", true},
          {"PLC", "x", "03.02.26 - 10:00:00", true}}},
        {"qox01 project",
         {"Datum", "Jádro", "Konfigurace", "Zálohováná data", "Poznámka"},
         {"<Aktuální>", "2.10", "01.02.26 - 10:00:00", "zz", "pozn"},
         {{"Název", "Stanice", "Stanice", false},
          {"Jádro", "2.10", "2.10", false},
          {"Konfigurace", "01.02.26 - 10:00:00", "01.02.26 - 10:00:00", false}}},
        {"mobr3 project", {"Datum", "Jádro", "Konfigurace", "PLC"}, {"<Aktuální>", "1", "2", "3"},
         {{"Název", "Stanice", "Stanice", false},
          {"Jádro", "1", "2.10", true},
          {"Konfigurace", "2", "01.02.26 - 10:00:00", true},
          {"PLC", "3", "03.02.26 - 10:00:00", true}}},
        {"no rows", {"Datum", "Jádro"}, {}, {{"Název", "Stanice", "Stanice", false}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareProjectDevice("Stanice", c.captions, c.lastRow, device), c.expected) << c.what;
    EXPECT_EQ(CompareProjectDevice("Jiný", {}, {}, device).first().differs, true);
    // One row means the name only: "není" is recognised in upper and mixed case too, including its
    // accented last letter.
    EXPECT_EQ(CompareProjectDevice("S", {"Datum", "GSM"}, {"d", "NENÍ"}, device).size(), 1);
    EXPECT_EQ(CompareProjectDevice("S", {"Datum", "GSM"}, {"d", "Není"}, device).size(), 1);
}

} // namespace
