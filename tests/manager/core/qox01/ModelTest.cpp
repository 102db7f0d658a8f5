// The QOX01 model end to end: the real channel over a pseudo-terminal to the
// simulated QOX01, identified by the device change first, then the kernel
// operations, the hybrid-head hold, the kernel writer and the area transfers.
#include "tests/manager/core/qox01/Qox01Fixture.h"

#include "manager/ui/dialogs/progress/ProgressWindow.h"

#include <QFile>
#include <QProgressBar>
#include <QTimer>

namespace {

using namespace kavor::test;

// The length comes from the digits, so zero bytes stay in the result, where a QByteArray built
// from a plain literal would end at the first zero. QByteArray::fromHex skips characters that are
// not hex digits, and adjacent literals are split only to show the fields.
QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The tests match a window by its whole text, line break included, so this must equal the text of
// the hybrid-head window exactly.
const QString kHeadsText = QStringLiteral("Probíhá komunikace s hybridními hlavicemi\r\nMoment, prosím ...");

class Qox01Ops : public Qox01Fixture {
protected:
    // The areas must be filled before OpenAndIdentify, because the identification reads them. The
    // message, error box and window records are cleared afterwards so that a test sees only its
    // own; the calls recorded by the view and the displays are kept.
    void SetUp() override
    {
        // The device's own information block and restart reasons, laid out here.
        QByteArray block(100, '\0');
        // Each replace swaps exactly as many bytes as it inserts, which keeps the block at 100
        // bytes and the later offsets 25, 45 and 51 valid.
        block.replace(0, 9, "Stanice 1");
        block.replace(25, 5, "Kavor");
        // Plain binary in the order year, month, day, hour, minute, second: 09 03 05 0e 07 02 is
        // shown as 05.03.09 - 14:07:02.
        block.replace(45, 6, H("0903050e0702"));
        block.replace(51, 3, "PC1");
        qox.areas[3] = block;
        // Ten bytes and 21 zeros make 31. Unlike the block above, the date digits here are read as
        // they stand in hex, time first: 14 07 02 05 03 09 becomes 05.03.2009 14:07:02.
        qox.areas[6] = H("00" "0001" "01140702050309") + QByteArray(21, '\0');
        OpenAndIdentify();
        messagePane.Clear();
        errorBoxes.clear();
        windowTexts.clear();
    }
    // Every call writes the same path, so a later file replaces the earlier one. The local QFile
    // closes on return, which puts the contents on disk before the writer opens the path. The open
    // is checked with EXPECT because gtest's ASSERT macros need a void function.
    QString KernelFile(const QList<QByteArray> &lines)
    {
        const QString path = dir.root() + QStringLiteral("/kernel.s19");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n") + "\r\n");
        return path;
    }
    // A kernel of n records of 16 bytes from 0xC000.
    QString Kernel(int n)
    {
        // Record i lies at 0xC000 + 16 * i and is filled with the byte i + 1, so a swapped or
        // misplaced record shows in the image. With n = 15 the last one is at 0xC0E0, filled with
        // 0x0F.
        QList<QByteArray> lines{"S00600004844521B"};
        for (int i = 0; i < n; ++i)
            lines.append(S1Line(quint16(0xC000 + 16 * i), QByteArray(16, char(i + 1))));
        lines.append("S9030000FC");
        return KernelFile(lines);
    }
};

TEST_F(Qox01Ops, FoundIdentifiedWithItsInformation)
{
    EXPECT_TRUE(q().IsPresent());
    EXPECT_TRUE(q().KernelRunning());
    EXPECT_EQ(q().Identification().IdentificationText, QStringLiteral("SN-0001"));
    EXPECT_EQ(q().Identification().KernelVersion, QStringLiteral("1.07"));
    const TQOX01_Informations &i = q().Informations();
    EXPECT_TRUE(i.IsLoaded());
    EXPECT_EQ(i.DeviceName, QStringLiteral("Stanice 1"));
    EXPECT_EQ(i.Company, QStringLiteral("Kavor"));
    EXPECT_EQ(i.KernelDate, QStringLiteral("05.03.09 - 14:07:02"));
    EXPECT_EQ(i.KernelComputer, QStringLiteral("PC1"));
    // SetUp leaves the unnamed bytes of the block zero, and a date that is not filled in is
    // expected as question marks.
    EXPECT_EQ(i.CfgDate, QStringLiteral("??.??.???? - ??:??:??"));
    EXPECT_EQ(i.Restarts.count, 1);
    EXPECT_EQ(i.Restarts.records[0].reason, QStringLiteral("Ztráta napětí"));
    EXPECT_EQ(i.Restarts.records[0].date, QStringLiteral("05.03.2009 14:07:02"));
    // SetUp does not clear the view's calls, so this one from the identification can still be
    // found.
    EXPECT_TRUE(view.calls.contains("ShowInformations"));
    EXPECT_TRUE(view.mainEnabled);
    ASSERT_TRUE(q().TempProject());
    EXPECT_TRUE(q().TempProject()->ConfigFile().endsWith(QStringLiteral("$CFG$.TMP")));
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST_F(Qox01Ops, KernelStopAndStartThroughTheToggle)
{
    ASSERT_TRUE(q().StopKernel());
    EXPECT_FALSE(qox.kernelRunning);
    EXPECT_FALSE(q().KernelRunning());
    // The simulator counts toggles, which tells one switch from several that happen to end in the
    // same state.
    EXPECT_EQ(qox.toggles, 1);
    EXPECT_TRUE(Logged("Zahájeno zastavení JÁDRA ..."));
    EXPECT_TRUE(Logged("Jádro bylo úspěšně zastaveno"));
    // The number of tries must be back at 4 once the operation is over, or later requests would
    // run with the operation's own setting.
    EXPECT_EQ(devices.Channel().MaxTries(), 4);

    ASSERT_TRUE(q().StartKernel());
    EXPECT_TRUE(qox.kernelRunning);
    EXPECT_EQ(qox.toggles, 2);
    EXPECT_TRUE(Logged("Jádro bylo úspěšně spuštěno"));
    EXPECT_TRUE(windowTexts.contains(QStringLiteral("Spouští se jádro ...")));

    // A start of a running kernel must not toggle it off.
    ASSERT_TRUE(q().StartKernel());
    EXPECT_TRUE(qox.kernelRunning);
    EXPECT_EQ(qox.toggles, 2);
    EXPECT_FALSE(q().IsBusy());
    EXPECT_FALSE(q().KernelOperation());
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST_F(Qox01Ops, RefusedToggleFails)
{
    qox.refuseToggle = true;
    EXPECT_FALSE(q().StopKernel());
    // Comparing the whole list also proves that the refusal is reported once and by no second box.
    // The model must go on showing the kernel as running, since the device never switched.
    EXPECT_EQ(errorBoxes, QStringList{"Jádro se nepodařilo zastavit"});
    EXPECT_TRUE(q().KernelRunning());
    EXPECT_FALSE(q().IsBusy());
}

TEST_F(Qox01Ops, RestartIsQuietAndNeedsARunningKernel)
{
    ASSERT_TRUE(q().Restart());
    // A restart is a stop followed by a start, hence two toggles.
    EXPECT_EQ(qox.toggles, 2);
    EXPECT_TRUE(Logged("Zahájen restart QOX01 ..."));
    EXPECT_TRUE(Logged("QOX01 byl úspěšně restartován"));
    EXPECT_FALSE(Logged("Zahájeno zastavení JÁDRA ...")) << "the operations are quiet";

    ASSERT_TRUE(q().StopKernel());
    // The periodic query has to be stopped and the channel drained first; otherwise a poll could
    // raise the request count and spoil the "nothing sent" check below.
    devices.COM_PeriodQuery.Stop();
    ASSERT_TRUE(Eventually([&] { return devices.Channel().IsIdle(); }));
    messagePane.Clear();
    errorBoxes.clear();
    const int before = qox.RequestCount();
    EXPECT_FALSE(q().Restart());
    EXPECT_EQ(Messages(), (QStringList{"Zahájen restart QOX01 ...", "QOX01 se nepodařilo restartovat"}));
    EXPECT_EQ(qox.RequestCount(), before) << "nothing sent";
}

TEST_F(Qox01Ops, AnotherIdentificationDuringAKernelOperationKeepsPresence)
{
    // The hook runs when the stop window opens, so the serial number changes after the operation
    // has begun. The identification read during the operation then brings SN-0002, which must
    // replace the old text without being taken for the loss of the device.
    onWindow = [&](ITaskWaitWindow *w) {
        if (w->Text() == QStringLiteral("Zastavuje se jádro ..."))
            qox.serial = "SN-0002";
    };
    EXPECT_TRUE(q().StopKernel());
    EXPECT_TRUE(q().IsPresent());
    EXPECT_EQ(q().Identification().IdentificationText, QStringLiteral("SN-0002"));
}

TEST_F(Qox01Ops, HybridHeadsHoldTheChannelUntilTheEnd)
{
    bool held = false, busy = false;
    // Stays at -1 until the timer below has sampled the hold. The final wait asks for 0 or more,
    // so it cannot be met before the sample was taken.
    int sentDuringHold = -1;
    onWindow = [&](ITaskWaitWindow *w) {
        if (w->Text() != kHeadsText)
            return;
        const int before = qox.RequestCount();
        // A second announcement, and an unasked status record, while held.
        qox.SendUnasked(H("8045ff"), 50);
        // The record carries 0x80, 128 in decimal, and must light StatLED_St1_128 although the
        // channel is held.
        qox.SendUnasked(H("10" "80" "00" "00000000"), 100);
        // The count is captured by value because the hook has returned by the time the timer
        // fires. The window's context object cancels the timer if it is destroyed first. The
        // samples are taken before 8046ff goes out, thus still within the hold.
        QTimer::singleShot(600, w->Context(), [&, before] {
            held = devices.Channel().IsHeld();
            busy = q().IsBusy();
            sentDuringHold = qox.RequestCount() - before;
            qox.SendUnasked(H("8046ff"));
        });
    };
    qox.SendUnasked(H("8045ff"));
    ASSERT_TRUE(Eventually([&] { return sentDuringHold >= 0 && !q().WaitingForHybridHeads(); }));
    EXPECT_TRUE(held);
    EXPECT_TRUE(busy);
    EXPECT_EQ(sentDuringHold, 0);
    EXPECT_EQ(windowTexts.count(kHeadsText), 1) << "a second announcement opens no window";
    EXPECT_TRUE(displays.leds.value("StatLED_St1_128")) << "unasked frames are decoded while held";
    EXPECT_FALSE(devices.Channel().IsHeld());
    const int after = qox.RequestCount();
    // Asking for more than two further requests shows continued polling, not just one request left
    // over from the hold.
    EXPECT_TRUE(Eventually([&] { return qox.RequestCount() > after + 2; })) << "polling resumes";
    EXPECT_TRUE(q().IsPresent());
}

TEST_F(Qox01Ops, AnnouncementWithoutAnEndIsReleasedAtItsTime)
{
    // Shortens the limit so that the test does not wait out the normal one; 8046ff is never sent
    // here.
    q().HybridHeadsMs = 300;
    qox.SendUnasked(H("8045ff"));
    // The window text has to be part of the condition: before the announcement arrives the model
    // is not waiting either, and the second half alone would be true at once.
    ASSERT_TRUE(Eventually([&] { return windowTexts.contains(kHeadsText) && !q().WaitingForHybridHeads(); }));
    EXPECT_FALSE(devices.Channel().IsHeld());
    const int after = qox.RequestCount();
    EXPECT_TRUE(Eventually([&] { return qox.RequestCount() > after; }));
}

TEST_F(Qox01Ops, AnnouncementDuringAKernelStartIsReleased)
{
    ASSERT_TRUE(q().StopKernel());
    // Drops the window texts of the stop, so the checks below concern the start alone.
    windowTexts.clear();
    onWindow = [&](ITaskWaitWindow *w) {
        if (w->Text() != QStringLiteral("Spouští se jádro ..."))
            return;
        // Both the announcement and its end are sent from the hook of the start window, so they
        // belong to the running operation. Neither may leave the channel held or the model waiting
        // once StartKernel returns.
        qox.SendUnasked(H("8045ff"), 10);
        qox.SendUnasked(H("8046ff"), 500);
    };
    EXPECT_TRUE(q().StartKernel());
    EXPECT_FALSE(windowTexts.contains(kHeadsText)) << "the kernel window stands for it";
    EXPECT_FALSE(devices.Channel().IsHeld());
    EXPECT_FALSE(q().WaitingForHybridHeads());
    const int after = qox.RequestCount();
    EXPECT_TRUE(Eventually([&] { return qox.RequestCount() > after; })) << "polling resumes";
}

TEST_F(Qox01Ops, KernelWrittenAndVerifiedInTheImage)
{
    // The erase takes 1200 ms against the fixture's reply time-out of 300 ms, so the writer has to
    // wait longer for it. The check of ReplyTimeout further down proves that the 300 ms are put
    // back.
    qox.eraseDelayMs = 1200; // beyond the normal reply time-out, within the erase's
    // Holds the distance from each reported value to the bar's maximum at that moment; a negative
    // entry would mean that the bar ran past its end.
    QList<int> maxima;
    q().KernelWriter().OnProgressWindow = [&](IProgressWindow *pw) {
        auto *w = dynamic_cast<TDlg_ProgressWindow *>(pw);
        // A failure here leaves only this lambda, before the null pointer could be used in the
        // connection below.
        ASSERT_TRUE(w);
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w,
                         [&, w](int v) { maxima.append(w->ProgressBar1->maximum() - v); });
    };
    ASSERT_TRUE(q().KernelWriter().WriteKernel(Kernel(15)));
    EXPECT_EQ(qox.erases, 1);
    // The 15 records, 240 bytes in all, go out in 3 batches.
    EXPECT_EQ(qox.batches, 3);
    ASSERT_EQ(qox.kernelImage.size(), 15);
    // The image is looked up by address, and value() gives an empty array for a missing one, so a
    // lost record fails the comparison for its own index.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(qox.kernelImage.value(quint16(0xC000 + 16 * i)), QByteArray(16, char(i + 1))) << i;
    EXPECT_EQ(devices.Channel().ReplyTimeout(), ReplyTimeoutMs);
    EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Zápis Jádra byl úspěšně dokončen za ")));
    EXPECT_TRUE(windowTexts.contains(QStringLiteral("Probíhá mazání Jádra v QOX01 ...")));
    for (int left : maxima)
        EXPECT_GE(left, 0) << "the bar stays within its maximum";
    EXPECT_FALSE(q().KernelWriter().IsBusy());
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST_F(Qox01Ops, KernelErrorAnswersAreBounded)
{
    struct Row {
        const char *name;
        std::function<void()> fault;
    } rows[] = {
        {"erase never done", [&] { qox.eraseNeverEnds = true; }},
        {"batches refused", [&] { qox.batchesAlwaysRefused = true; }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The faults and counters of the previous row are undone before the new fault is set, so
        // each row counts from zero with a single fault active.
        qox.eraseNeverEnds = qox.batchesAlwaysRefused = false;
        qox.erases = qox.batches = 0;
        errorBoxes.clear();
        r.fault();
        EXPECT_FALSE(q().KernelWriter().WriteKernel(Kernel(3)));
        EXPECT_EQ(errorBoxes, QStringList{"Při zápisu Jádra nastala chyba"});
        // One first attempt plus MaxErrorAnswers repeats. If the erase never ends, no batch is
        // sent and the erases alone make up 1 + MaxErrorAnswers. If the batches are refused, the
        // one successful erase comes on top, which the last term adds.
        EXPECT_EQ(qox.erases + qox.batches, 1 + TWriteKernelQOX01::MaxErrorAnswers + (qox.batches ? 1 : 0));
        EXPECT_EQ(devices.Channel().ReplyTimeout(), ReplyTimeoutMs);
        EXPECT_FALSE(q().KernelWriter().IsBusy());
    }
}

TEST_F(Qox01Ops, BadOrEmptyKernelFilesEraseNothing)
{
    QByteArray bad = S1Line(0xC000, "ab");
    // Changes the last checksum digit to one that surely differs. For "ab" at 0xC000 the line ends
    // in 77, so it becomes 70.
    bad.back() = bad.back() == '0' ? '1' : '0';
    // The bad line follows a good one, so the writer must check the whole file before it erases
    // anything.
    EXPECT_FALSE(q().KernelWriter().WriteKernel(KernelFile({S1Line(0xC000, "xy"), bad, "S9030000FC"})));
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_TRUE(errorBoxes[0].startsWith(QStringLiteral("Chybný S- kód.")));
    errorBoxes.clear();
    // The file has a header, an S2 line and an end line but no S1 record, and it counts as empty.
    const QString empty = KernelFile({"S00600004844521B", "S2050100000102F6", "S9030000FC"});
    EXPECT_FALSE(q().KernelWriter().WriteKernel(empty));
    EXPECT_EQ(errorBoxes, QStringList{"Zapisovaný soubor: \"" + empty + "\" je prázdný! V zápisu nelze pokračovat."});
    EXPECT_EQ(qox.erases, 0);
    EXPECT_EQ(Requests(H("80b6ff")), 0);
}

TEST_F(Qox01Ops, AreaWrittenReadBackAndErased)
{
    QByteArray data;
    // The factor 13 is odd, so the first 256 bytes take every value from 0 to 255 once. The
    // transfer is thus also tried with data equal to bytes that the frames use, such as 0x80 and
    // 0xFF.
    for (int i = 0; i < 300; ++i)
        data += char(i * 13);
    ASSERT_TRUE(q().Area().WriteArea(5, data));
    EXPECT_EQ(qox.areas.value(5), data);
    EXPECT_EQ(qox.badWrites, 0);
    EXPECT_TRUE(Logged("Ukončen zápis: ZÁLOHOVANÝCH DAT"));
    // Forgets the pages read so far, so the list below belongs to this read alone: 300 bytes take
    // three pages, numbered from 1.
    qox.pagesRead.clear();
    EXPECT_EQ(q().Area().ReadArea(5), std::optional(data));
    EXPECT_EQ(qox.pagesRead, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(Logged("Ukončeno vyčtení: ZÁLOHOVANÝCH DAT"));
    ASSERT_TRUE(q().Area().ClearArea(5));
    EXPECT_FALSE(qox.areas.contains(5));
    // ReadArea tells the two cases apart by its optional: an empty array for an erased area, no
    // value for a failed read.
    EXPECT_EQ(q().Area().ReadArea(5), std::optional(QByteArray())) << "an empty area is read, not failed";
    EXPECT_TRUE(windowTexts.contains(QStringLiteral("Probíha vymazání:\r\nZÁLOHOVANÝCH DAT")));
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST_F(Qox01Ops, AreaReadFailures)
{
    qox.areas[4] = QByteArray(20, 'g');
    // The fault applies to one read only; the last read of this test relies on that.
    qox.corruptNextRead = true;
    EXPECT_FALSE(q().Area().ReadArea(4).has_value());
    EXPECT_EQ(errorBoxes, QStringList{"Nastala chyba při čtení: KONFIGURACE GSM"});
    errorBoxes.clear();
    qox.otherAreaAnswers = 1;
    EXPECT_FALSE(q().Area().ReadArea(4).has_value());
    // An answer for another area gives two boxes in this order: the cause first, then the general
    // failure of the read.
    EXPECT_EQ(errorBoxes, (QStringList{"Chyba při čtení dat: Přijato jiné číslo oblasti.",
                                       "Nastala chyba při čtení: KONFIGURACE GSM"}));
    errorBoxes.clear();
    EXPECT_EQ(q().Area().ReadArea(4), std::optional(QByteArray(20, 'g'))) << "the next read succeeds";
    EXPECT_FALSE(q().Area().IsBusy());
}

TEST_F(Qox01Ops, ClearAllStopsAtTheFirstRefusal)
{
    qox.areas[2] = "p";
    qox.areas[4] = "g";
    qox.areas[5] = "b";
    qox.refusedErases = {3};
    // Area 2 goes first, then 3 is refused, so 4 and 5 keep their data and a single box names the
    // area that failed. Area 3 comes from SetUp.
    EXPECT_FALSE(q().Area().ClearAll());
    EXPECT_FALSE(qox.areas.contains(2));
    EXPECT_TRUE(qox.areas.contains(3));
    EXPECT_TRUE(qox.areas.contains(4));
    EXPECT_TRUE(qox.areas.contains(5));
    EXPECT_EQ(errorBoxes, QStringList{"Nastala chyba při mazání: INFORMACÍ"});
}

TEST_F(Qox01Ops, InformationSavedOnlyOverARealBlock)
{
    const QByteArray original = qox.areas.value(3);
    // After the reset the model holds no block, so setting the name has to read it from the device
    // first. That read is corrupted, and writing anyway would put empty defaults over the real
    // data.
    q().Informations().Reset();
    qox.corruptNextRead = true;
    EXPECT_FALSE(q().Informations().SetDeviceName(QStringLiteral("Nové jméno")));
    EXPECT_EQ(qox.areas.value(3), original) << "no defaults over the device's block";

    // The company and computer names are taken from these sources when the kernel date is saved,
    // while the device name read from the block stays as it was.
    q().Informations().SetCompanyNameSource([] { return QStringLiteral("Servis s.r.o."); });
    q().Informations().SetComputerNameSource([] { return QStringLiteral("DILNA"); });
    ASSERT_TRUE(q().Informations().SetKernelDate(QStringLiteral("06.04.10 - 08:09:10")));
    const QByteArray block = qox.areas.value(3);
    EXPECT_EQ(block.left(9), QByteArray("Stanice 1"));
    EXPECT_EQ(block.mid(25, 13), QByteArray("Servis s.r.o."));
    // 06.04.10 - 08:09:10 in the block's binary order: year 0a, month 04, day 06, then 08 09 0a.
    EXPECT_EQ(block.mid(45, 6), H("0a040608090a"));
    // The explicit length 6 includes the closing zero, which must end the new name in the block.
    EXPECT_EQ(block.mid(51, 6), QByteArray("DILNA\0", 6));
}

// A status query on its way when the kernel is toggled: its answer, and the
// answer to the state check, still tell the state from before the toggle.
// Whether the device switches before or after answering the toggle's own
// frame, the operation reads the state after it and reports what the device
// did.
TEST_F(Qox01Ops, KernelToggleWithAStatusQueryInFlight)
{
    const QByteArray status("\x80\x60\xFF\x80\x54\x56\xFF", 7);
    for (bool afterReply : {false, true}) {
        SCOPED_TRACE(afterReply ? "switches after its answer" : "switches at once");
        qox.toggleAfterReply = afterReply;
        errorBoxes.clear();
        // The simulator's counter runs on through both rounds, so each round compares with its own
        // starting value.
        const int toggles = qox.toggles;
        // With the periodic query stopped and the channel idle, the status query queued next is
        // the only one in flight when the toggle starts.
        devices.COM_PeriodQuery.Stop();
        ASSERT_TRUE(Eventually([&] { return devices.Channel().IsIdle(); }));
        ASSERT_TRUE(devices.Channel().Enqueue('F', status));
        ASSERT_TRUE(q().StopKernel());
        EXPECT_FALSE(qox.kernelRunning);
        EXPECT_FALSE(q().KernelRunning());
        EXPECT_EQ(qox.toggles, toggles + 1);
        // Shows that the toggle frame was really seen, without which the zero count at the end of
        // the test would prove nothing.
        EXPECT_TRUE(Requests(QByteArray("\x80\xB4\xFF", 3)) > 0);

        ASSERT_TRUE(devices.Channel().Enqueue('F', QByteArray("\x80\x60\xFF", 3)));
        ASSERT_TRUE(q().StartKernel());
        EXPECT_TRUE(qox.kernelRunning);
        EXPECT_TRUE(q().KernelRunning());
        EXPECT_EQ(qox.toggles, toggles + 2);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
        EXPECT_FALSE(q().KernelOperation());
        // Stopped at the top of the round; polling runs again before the next round begins.
        devices.COM_PeriodQuery.Start();
    }
    // The toggle goes out on its own, never in one frame with the identification.
    EXPECT_EQ(Requests(QByteArray("\xB4\xFF\x80\x60", 4)), 0);
}

// A reply that the device sends twice in one piece during an area transfer:
// the copy answers nothing, the transfer goes on at once and ends with the
// right bytes, and the periodic query keeps going afterwards.
TEST_F(Qox01Ops, DoubledRepliesDuringAreaTransfers)
{
    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data += char(i * 7 + 1);
    // Picks the area request, first, second or third, whose reply is doubled. A transfer with
    // fewer requests than that runs without a doubled reply.
    for (int which = 1; which <= 3; ++which) {
        SCOPED_TRACE(which);
        int seen = 0;
        // Counts only requests whose second byte is one of the three area codes, so periodic
        // queries in between do not shift the choice. The size check keeps p[1] within a short
        // payload.
        auto c = QObject::connect(&qox, &sim::Device::RequestReceived, &qox, [&](int index) {
            const QByteArray p = qox.Received()[index].payload;
            if (p.size() > 1 && (p[1] == 'p' || p[1] == 'q' || p[1] == 'r') && ++seen == which)
                qox.faults().duplicateReplies = 1;
        });
        errorBoxes.clear();
        // Removing the area first makes the comparison after the write prove this round's data,
        // not that of the round before.
        qox.areas.remove(5);
        EXPECT_TRUE(q().Area().WriteArea(5, data));
        EXPECT_EQ(qox.areas.value(5), data);
        // Each transfer counts its own requests from zero, so the read and the erase get their
        // doubled reply too.
        seen = 0;
        EXPECT_EQ(q().Area().ReadArea(5), data);
        seen = 0;
        EXPECT_TRUE(q().Area().ClearArea(5));
        EXPECT_FALSE(qox.areas.contains(5));
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
        // The lambda refers to the loop's local variables and must not outlive the round.
        QObject::disconnect(c);
        const int before = qox.RequestCount();
        ASSERT_TRUE(Eventually([&] { return qox.RequestCount() > before; })) << "the periodic query stopped";
        EXPECT_TRUE(q().IsPresent());
    }
}

// An area transfer on a QOX01 already marked absent fails at once and sends
// nothing; one whose device is lost meanwhile ends with the loss; once the
// device answers again the transfers work.
TEST_F(Qox01Ops, AreaTransfersOnAnAbsentDevice)
{
    qox.areas[5] = "zaloha";
    qox.faults().lost = true;
    ASSERT_TRUE(Eventually([&] { return !q().IsPresent(); }));
    errorBoxes.clear();
    // The identification in SetUp has already read areas, so the checks compare with this count
    // instead of with zero.
    const int areaRequests = Requests(QByteArray("\x80\x72", 2)) + Requests(QByteArray("\x80\x70", 2))
        + Requests(QByteArray("\x80\x71", 2));
    EXPECT_FALSE(q().Area().ClearArea(5));
    EXPECT_TRUE(!q().Area().ReadArea(5).has_value());
    EXPECT_FALSE(q().Area().WriteArea(5, "nova"));
    EXPECT_EQ(Requests(QByteArray("\x80\x72", 2)) + Requests(QByteArray("\x80\x70", 2))
                  + Requests(QByteArray("\x80\x71", 2)),
              areaRequests)
        << "nothing sent to an absent device";
    // The boxes follow the order of the calls above: erase, read, write, one for each.
    EXPECT_EQ(errorBoxes, (QStringList{"Nastala chyba při mazání: ZÁLOHOVANÝCH DAT",
                                       "Nastala chyba při čtení: ZÁLOHOVANÝCH DAT",
                                       "Nastala chyba při zápisu: ZÁLOHOVANÝCH DAT"}));
    EXPECT_EQ(qox.areas.value(5), QByteArray("zaloha"));
    EXPECT_FALSE(q().Area().IsBusy());

    qox.faults().lost = false;
    ASSERT_TRUE(Eventually([&] { return q().IsPresent(); }, 20000));
    // Lost in the middle of a read: the read ends with the loss.
    errorBoxes.clear();
    // The device falls silent as the window of the read opens, when the transfer has passed its
    // presence check.
    onWindow = [&](ITaskWaitWindow *) { qox.faults().lost = true; };
    EXPECT_TRUE(!q().Area().ReadArea(5).has_value());
    // The hook must go before the device returns, or the next window to open would lose it again.
    onWindow = nullptr;
    EXPECT_FALSE(q().IsPresent());
    EXPECT_TRUE(errorBoxes.contains("Nastala chyba při čtení: ZÁLOHOVANÝCH DAT"));
    qox.faults().lost = false;
    // Waits for the identification to finish as well as for presence, so that the read below does
    // not run in the middle of it.
    ASSERT_TRUE(Eventually([&] { return q().IsPresent() && !devices.IdentifyingDevice(); }, 20000));
    EXPECT_EQ(q().Area().ReadArea(5), QByteArray("zaloha"));
}

// The device answers the last try of a page request only after the channel
// has given it up: the read ends with the lost connection, the late reply
// answers nothing, and the device is found again and read.
TEST_F(Qox01Ops, ReplyLateAfterTheLastTry)
{
    qox.areas[5] = QByteArray(200, 'L');
    onWindow = [&](ITaskWaitWindow *) {
        // With N tries the first N - 1 get no reply, and the last is answered after 300 + 200 =
        // 500 ms, when its 300 ms have already run out.
        qox.faults().silentRequests = TSendData::DefaultMaxTries - 1;
        qox.faults().nextReplyDelayMs = ReplyTimeoutMs + 200;
    };
    EXPECT_TRUE(!q().Area().ReadArea(5).has_value());
    onWindow = nullptr;
    EXPECT_TRUE(Logged("Nastala chyba při čtení: ZÁLOHOVANÝCH DAT"));
    EXPECT_TRUE(view.calls.contains("CloseDeviceForms")) << "the device was declared lost";
    ASSERT_TRUE(Eventually([&] { return q().IsPresent() && !devices.IdentifyingDevice(); }, 20000));
    EXPECT_EQ(q().Area().ReadArea(5), qox.areas[5]);
    EXPECT_EQ(devices.Channel().MaxTries(), TSendData::DefaultMaxTries);
}

// A device that answers every request but never the area's: the transfer
// ends at its deadline with its error, and the channel goes on.
TEST_F(Qox01Ops, AreaTransferEndsAtItsDeadline)
{
    // Only the page request 'p' gets an answer without area data; everything else goes to the
    // normal handler. The link therefore never times out and the device stays present, which
    // leaves the transfer's own deadline to end the read.
    qox.SetHandler([this](const QByteArray &p) {
        return p.size() > 1 && p[1] == 'p' ? QByteArray("\x80\xFF", 2) : qox.Handle(p);
    });
    EXPECT_TRUE(!q().Area().ReadArea(3).has_value());
    EXPECT_TRUE(Logged("Nastala chyba při čtení: INFORMACÍ"));
    EXPECT_FALSE(q().Area().IsBusy());
    EXPECT_TRUE(q().IsPresent());
    // An empty handler brings back the simulator's own answers, which the last read needs.
    qox.SetHandler({});
    EXPECT_EQ(q().Area().ReadArea(3), qox.areas.value(3));
}

} // namespace

namespace {

using namespace kavor::test;

// The QOX01 branches of the connected devices: presence, the found
// sequence with the wait dialog, and the periodic request by open windows.
class Qox01Devices : public Qox01Fixture {};

TEST_F(Qox01Devices, PeriodicRequestFollowsTheOpenWindows)
{
    // This fixture has no SetUp of its own, so the test provides the areas itself, in the same
    // sizes of 100 and 31 bytes.
    qox.areas[3] = QByteArray(100, '\0');
    qox.areas[6] = QByteArray(31, '\0');
    OpenAndIdentify();
    EXPECT_TRUE(view.calls.contains("ShowWaitDialog(Čeká se na identifikaci zařízení ...)"));
    EXPECT_TRUE(view.calls.contains("RefreshBackupAreaList"));
    view.qoxTestOpen = true;
    const QByteArray test = QByteArray("\x80\x60\xFF\x80\x54\x56\xFF\x36\x80\x12\x14\x16\x22\x24\x34\x42\xFF", 17);
    // The longer request appears only while the view reports the test window as open: the seven
    // bytes of the usual status query, then ten more in the same payload.
    ASSERT_TRUE(Eventually([&] { return Requests(test) > 0; }));
    // Open starts the query at 50 ms, so the 300 ms here were set by the devices themselves.
    EXPECT_EQ(devices.COM_PeriodQuery.Interval(), 300);
    // The answers reach the test window and the clock the model.
    ASSERT_TRUE(Eventually([&] { return displays.calls.contains("Counters"); }));
    EXPECT_TRUE(displays.calls.contains("LAB_Batt=5,00"));
    EXPECT_TRUE(displays.calls.contains("Power(BIPwrStat,0)"));
    EXPECT_EQ(q().DeviceClock(), QDateTime(QDate(2009, 3, 5), QTime(14, 7)));
    view.qoxTestOpen = false;
    view.qoxActDataOpen = true;
    ASSERT_TRUE(Eventually([&] { return displays.lists.contains("List_AI"); }));
    EXPECT_EQ(displays.lists["List_AI"].size(), 3);
    EXPECT_EQ(displays.labels.value("LAB_MeasPeriod"), QStringLiteral("15 min"));
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST_F(Qox01Devices, StoppedKernelIsFoundWithoutReadingTheBlock)
{
    // Has to be set before the port opens, because the identification decides by the kernel state
    // what it reads. OpenAndIdentify still demands a successful identification.
    qox.kernelRunning = false;
    OpenAndIdentify();
    EXPECT_FALSE(q().KernelRunning());
    EXPECT_FALSE(q().Informations().IsLoaded());
    EXPECT_EQ(Requests(QByteArray("\x80\x70\x03", 3)), 0) << "no read of the information block";
    EXPECT_EQ(Requests(QByteArray("\x80\x54\x56\xFF", 4)), 0) << "no GSM request without a kernel";
}

TEST_F(Qox01Devices, LostDeviceEndsEverything)
{
    OpenAndIdentify();
    qox.faults().lost = true;
    // Absence is noticed only after the tries of a request have run out, so the test waits for it
    // before looking at what was cleaned up.
    ASSERT_TRUE(Eventually([&] { return !q().IsPresent(); }));
    EXPECT_TRUE(view.calls.contains("CloseDeviceForms"));
    EXPECT_FALSE(q().TempProject());
    EXPECT_TRUE(q().Identification().IdentificationText.isEmpty());
    EXPECT_TRUE(view.mainEnabled);
}

} // namespace
