// Writing and reading areas end to end against the simulated Vonta3: every
// write is checked against the device's memory and read back, over both
// paths, and every failure ends the run with a false result, its log line,
// the model idle and the target file untouched.
#include "tests/manager/core/vonta3transfer/TransferFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace kavor::test;

class Transfer : public TransferFixture {
protected:
    // One-based position of the line or chunk request whose reply the device holds back. The
    // counter it is compared with is incremented from 0 before the comparison, so -1 matches no
    // request and means no hold.
    int holdAt = -1;
};

struct RoundTrip {
    const char *name;
    QList<Rec> recs;
};

// The record sets cover the address widths and the joins between records. In the S2 set the first
// 64 bytes run from 0x00FFC0 to 0x00FFFF, so the second record run follows without a gap while the
// upper address byte changes. The last set reaches from 0x0000 to 0x003D with holes at
// 0x0010-0x001F and 0x0030-0x0034, so its third record also starts off a 16-byte boundary.
QList<RoundTrip> roundTrips()
{
    return {
        {"S1 at 0", records(1, 0x0000, pattern(1000, 1))},
        {"S1 at 0100", records(1, 0x0100, pattern(300, 2))},
        {"S2 with a page change", records(2, 0x00FFC0, pattern(64, 3)) + records(2, 0x010000, pattern(70, 4))},
        {"S3", records(3, 0x00100000, pattern(500, 5), 32)},
        {"S1 with gaps", {{1, 0x0000, pattern(16, 6)}, {1, 0x0020, pattern(16, 7)}, {1, 0x0035, pattern(9, 8)}}},
    };
}

// Each file through each writer, then the device's memory through each
// reader: the memory holds the file's bytes at their addresses, and the
// data read (and the file written) hold the memory's bytes.
TEST_F(Transfer, WriteThenReadBackOverBothPaths)
{
    for (const RoundTrip &c : roundTrips()) {
        for (bool rawWrite : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rawWrite ? " raw write" : " line write"));
            const QString source = WriteFile("in.s19", s19Text(c.recs));
            // An assertion rather than an expectation, because the comparisons and reads below
            // mean nothing if the area was not written.
            ASSERT_TRUE(Write(source, 4, rawWrite));
            const Image expected = imageOf(c.recs);
            EXPECT_EQ(vonta.areas[4], expected.bytes);
            // The base is checked apart from the bytes: the set at 0100 would give the same bytes
            // if its start address were lost.
            EXPECT_EQ(vonta.areaBase.value(4), expected.base);
            ExpectIdle();
            for (bool rawRead : {false, true}) {
                SCOPED_TRACE(rawRead ? "raw read" : "line read");
                const QString target = File("out.s19");
                // The file of the previous reader is removed first. Both readers must produce the
                // same content, so a run that wrote no file would otherwise pass on the old one.
                QFile::remove(target);
                const QByteArray data = Read(target, 4, rawRead);
                EXPECT_EQ(data, expected.bytes);
                EXPECT_EQ(ParseS19(ReadFile(target)).data, expected.bytes);
                EXPECT_TRUE(ReadFile(target).endsWith("\r\n"));
                ExpectIdle();
            }
        }
    }
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

// Follows one line write down to the single commands: which lines arrive, how they are grouped
// into requests, and which mode bytes the open and the close carry for S1 and then for S2 records.
TEST_F(Transfer, LineWriteSendsEveryLineAndClosesWithTheMode)
{
    const QList<Rec> recs = records(1, 0, pattern(128, 9)); // S0, 8 data lines, S9
    const QString file = WriteFile("a.s19", s19Text(recs));
    ASSERT_TRUE(Write(file, 4, false, /*kernel*/ false));
    // Trimming the whole text first drops the last line end, so the split yields no empty eleventh
    // entry. The carriage returns left on the single lines are trimmed in the comparison below.
    const QList<QByteArray> lines = s19Text(recs).trimmed().split('\n');
    ASSERT_EQ(vonta.storedLines[4].size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(vonta.storedLines[4][i], lines[i].trimmed());
    // Batches of four under the bootloader: 0-3, 4-7, 8-9.
    QList<int> batches;
    // One request can carry several line commands. Counting the letter together with the area byte
    // 4 gives the number of lines in that request, so 10 lines must show up as 4, 4 and 2.
    for (const auto &r : vonta.Received())
        if (r.payload.startsWith('k'))
            batches.append(int(r.payload.count("k\x04")));
    EXPECT_EQ(batches, (QList<int>{4, 4, 2}));
    // S1 opens with 0x02 and closes with 0xA0, while the S2 file below uses 0x0A and 0xA8. Both S2
    // bytes are the S1 bytes plus 0x08. Since the bytes differ, the command log needs no clearing
    // between the two writes.
    EXPECT_EQ(vonta.CommandCount(QByteArray("o\x04\x02", 3)), 1);
    EXPECT_EQ(vonta.CommandCount(QByteArray("o\x04\xA0", 3)), 1);
    EXPECT_TRUE(Logged(QStringLiteral("Zahájen zápis PLC ze souboru: ") + file));
    EXPECT_TRUE(Logged("Zahájen výpočet kontrolního CRC ..."));
    EXPECT_TRUE(LoggedStart("Zápis PLC  byl úspěšně dokončen za "));

    const QString s2 = WriteFile("b.s19", s19Text(records(2, 0x010000, pattern(32, 9))));
    ASSERT_TRUE(Write(s2, 4, false));
    EXPECT_EQ(vonta.CommandCount(QByteArray("o\x04\x0A", 3)), 1);
    EXPECT_EQ(vonta.CommandCount(QByteArray("o\x04\xA8", 3)), 1);
}

// Compares both paths on area 2, where a raw write brings an erase with it and a line write does
// not, although each checks the jumper once.
TEST_F(Transfer, RawWriteChunksAndTheKernelArea)
{
    // 240 bytes split into chunks of 112, 112 and 16, which gives the three '{' commands expected
    // below.
    const QList<Rec> recs = records(1, 0, pattern(16 * 15, 10));
    const QString file = WriteFile("k.s19", s19Text(recs));
    // Old content of a different length and value, so the final comparison also shows that nothing
    // of it is left behind.
    vonta.areas[2] = QByteArray(8, 'x');
    ASSERT_TRUE(Write(file, 2, true, /*kernel*/ false));
    // The length is passed explicitly because the command ends in a zero byte, at which a plain C
    // string would stop.
    EXPECT_EQ(vonta.CommandCount(QByteArray("m\x02\x00", 3)), 1) << "the raw path erases the kernel area first";
    EXPECT_EQ(Executed('p'), 1) << "and checks jumper J1";
    EXPECT_EQ(Executed('{'), 3) << "112-byte chunks under the bootloader";
    EXPECT_EQ(vonta.areas[2], imageOf(recs).bytes);
    // The first chunk travels with the open.
    bool together = false;
    // The open command and the '{' of the first chunk must sit side by side at the start of one
    // payload. Finding both in separate requests would not satisfy this.
    for (const auto &r : vonta.Received())
        together |= r.payload.startsWith(QByteArray("o\x02\x02{", 4));
    EXPECT_TRUE(together);

    // Starts the counts afresh, so that the erase and the jumper check of the raw write are not
    // counted for the line write.
    vonta.ClearCommands();
    ASSERT_TRUE(Write(file, 2, false));
    EXPECT_EQ(vonta.CommandCount(QByteArray("m\x02\x00", 3)), 0) << "the line path does not erase";
    EXPECT_EQ(Executed('p'), 1);
}

TEST_F(Transfer, KernelAreaRefusals)
{
    const QString file = WriteFile("k.s19", s19Text(records(1, 0, pattern(64, 11))));
    vonta.jumperJ1 = false;
    // The answers are used one per question: the first check fails and is retried, the second
    // fails and is aborted. That is why 'p' is expected twice and no area is opened.
    answers = {CzMrRetry, CzMrAbort};
    EXPECT_FALSE(Write(file, 2, true));
    EXPECT_EQ(Executed('p'), 2);
    EXPECT_EQ(Executed('o'), 0);
    EXPECT_TRUE(Logged("Operace zrušena uživatelem"));
    ExpectIdle();

    vonta.jumperJ1 = true;
    // The jumper is in place again, so this run gets past the check and stops at the erase. Again
    // no 'o' may follow, because an area that could not be erased must not be opened for writing.
    vonta.eraseFails = true;
    EXPECT_FALSE(Write(file, 2, true));
    EXPECT_TRUE(errorBoxes.contains("Při mazání JÁDRA nastala chyba!")) << errorBoxes.join('\n').toStdString();
    EXPECT_EQ(Executed('o'), 0);
    ExpectIdle();
}

TEST_F(Transfer, BadFilesSendNothing)
{
    // The corrupt record announces 0x13, that is 19 bytes after its count, but just four follow.
    // Such a file is reported with the same message as an empty or a missing one.
    struct Case {
        const char *name;
        QByteArray text;
        bool exists;
    } cases[] = {
        {"empty", {}, true},
        {"no data records", s19Text({}), true},
        {"corrupt", "S1130000FFFF\r\n", true},
        {"missing", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errorBoxes.clear();
        // The request count at the end of the case is compared with zero, so requests of earlier
        // cases have to be dropped here.
        vonta.ClearLog();
        const QString file = c.exists ? WriteFile("bad.s19", c.text) : File("missing.s19");
        for (bool raw : {false, true}) {
            EXPECT_FALSE(Write(file, 4, raw));
            // The boxes are cleared once per case and not per path, so the message is there once
            // after the line run and twice after the raw run.
            EXPECT_EQ(errorBoxes.count(QStringLiteral("Zapisovaný soubor: \"") + file +
                                       QStringLiteral("\" je prázdný! V zápisu nelze pokračovat.")),
                      raw ? 2 : 1);
            ExpectIdle();
        }
        // With two occurrences of the known message already counted, a total of two means that
        // neither path added another box.
        EXPECT_EQ(errorBoxes.size(), 2) << "no second error line: " << errorBoxes.join('\n').toStdString();
        EXPECT_EQ(vonta.RequestCount(), 0);
    }
}

TEST_F(Transfer, RefusedOpenNamesTheArea)
{
    const QString file = WriteFile("a.s19", s19Text(records(1, 0, pattern(64, 12))));
    // The device refuses area 4 for both directions. The writes must name the area in one box and
    // report the failed operation in another.
    vonta.refusedAreas = {4};
    for (bool raw : {false, true}) {
        errorBoxes.clear();
        EXPECT_FALSE(Write(file, 4, raw));
        EXPECT_TRUE(errorBoxes.contains("Chyba komunikace: nepodařilo se otevřít stránku \"4\" pro zápis !"))
            << errorBoxes.join('\n').toStdString();
        EXPECT_TRUE(errorBoxes.contains("Při zápisu PLC  nastala chyba"));
        ExpectIdle();
    }
    for (bool raw : {false, true}) {
        errorBoxes.clear();
        // The known old content makes it visible if a refused read creates, truncates or replaces
        // the target before it has data.
        const QString target = WriteFile("keep.s19", "previous");
        EXPECT_TRUE(Read(target, 4, raw).isEmpty());
        EXPECT_TRUE(errorBoxes.contains("Chyba komunikace: nepodařilo se otevřít stránku \"4\" pro čtení !"));
        EXPECT_EQ(ReadFile(target), "previous");
        ExpectIdle();
    }
}

// Faults on the way: each write still puts exactly the file's bytes into the
// device, or says that it failed.
TEST_F(Transfer, WritesThroughFaults)
{
    const QList<Rec> recs = records(1, 0, pattern(16 * 40, 13));
    const QString file = WriteFile("a.s19", s19Text(recs));
    // The path is part of each case because a fault such as a skipped line acknowledgement has no
    // meaning for chunks. Faults set through onWindow are armed when the progress window appears,
    // not right away, so that they fall into the running transfer.
    struct Case {
        const char *name;
        std::function<void()> inject;
        bool raw;
    } cases[] = {
        {"skipped acknowledgement", [this] { vonta.skipAckOfLine = 12; }, false},
        {"skipped chunk echo", [this] { vonta.skipReplyOfChunk = 1; }, true},
        {"dropped reply, lines", [this] { onWindow = [this](auto *) { vonta.faults().silentRequests = 1; }; }, false},
        {"dropped reply, chunks", [this] { onWindow = [this](auto *) { vonta.faults().silentRequests = 1; }; }, true},
        {"corrupted acknowledgement", [this] { onWindow = [this](auto *) { vonta.faults().corruptReplies = 1; }; },
         false},
        {"corrupted chunk echo", [this] { onWindow = [this](auto *) { vonta.faults().corruptReplies = 1; }; }, true},
        // The reply comes only after the request has been repeated, in front
        // of the repeat's own reply, which the channel then takes for the
        // answer to the next request.
        {"late acknowledgement", [this] { holdAt = 3; }, false},
        {"late chunk echo", [this] { holdAt = 3; }, true},
    };
    // This local counter hides the fixture's member of the same name, which
    // LineReadOfA1024ByteArea uses.
    int transfers = 0;
    QObject::connect(&vonta, &sim::Device::RequestReceived, &vonta, [&](int index) {
        const QByteArray p = vonta.Received()[index].payload;
        // The counter moves on for line and chunk requests alone, thanks to the order of the
        // conditions. With holdAt at 3, opens, closes and status queries therefore do not shift
        // the point at which the reply is held.
        if ((p.startsWith('k') || p.startsWith('{')) && ++transfers == holdAt)
            vonta.faults().holdForNext = true;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before inject(), which sets either onWindow, holdAt or a field of
        // the device. The other way round it would wipe out the fault of the current case.
        onWindow = nullptr;
        holdAt = -1;
        transfers = 0;
        // All cases write the same file, so bytes left by the case before would make a lost write
        // look complete.
        vonta.areas.remove(4);
        c.inject();
        EXPECT_TRUE(Write(file, 4, c.raw));
        EXPECT_EQ(vonta.areas[4], imageOf(recs).bytes);
        ExpectIdle();
    }
    onWindow = nullptr;
}

TEST_F(Transfer, FailuresAreReportedAsFailures)
{
    const QList<Rec> recs = records(1, 0, pattern(16 * 30, 14));
    const QString file = WriteFile("a.s19", s19Text(recs));
    // A case sets the line and the chunk variant of its fault together, since the inner loop runs
    // it over both paths and each path meets its own variant.
    struct Case {
        const char *name;
        std::function<void()> inject;
    } cases[] = {
        {"closing check mismatch", [this] { vonta.failNextCheck = true; }},
        {"device stops taking lines", [this] { vonta.stallAtLine = 5; vonta.stallAtChunk = 1; }},
        {"'n' mid-transfer", [this] { vonta.refuseLine = 12; vonta.refuseChunk = 1; }},
    };
    for (const Case &c : cases) {
        for (bool raw : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (raw ? " raw" : " lines"));
            // The log is emptied per run, so the missing success line below speaks for this run
            // and not for an earlier one.
            messagePane.Clear();
            errorBoxes.clear();
            c.inject();
            EXPECT_FALSE(Write(file, 4, raw));
            EXPECT_FALSE(LoggedStart("Zápis PLC  byl úspěšně dokončen"));
            EXPECT_TRUE(errorBoxes.contains("Při zápisu PLC  nastala chyba")) << errorBoxes.join('\n').toStdString();
            ExpectIdle();
            // Disarms what the run did not use up, such as the chunk variant after a line write.
            // Otherwise it would strike in a later case and fail that case for the wrong reason.
            vonta.stallAtLine = vonta.stallAtChunk = vonta.refuseLine = vonta.refuseChunk = -1;
            vonta.failNextCheck = false;
        }
    }
}

TEST_F(Transfer, DeviceLostMidTransfer)
{
    const QString file = WriteFile("a.s19", s19Text(records(1, 0, pattern(16 * 60, 15))));
    // A short timeout makes the unanswered requests run out quickly once the device is gone.
    devices.Channel().SetReplyTimeout(60);
    // Captured by reference, so the handler can be switched off for the one write that has to
    // succeed and switched on again for the reads.
    bool armed = true;
    QObject::connect(&vonta, &sim::Device::RequestReceived, &vonta, [this, &armed](int index) {
        const QByteArray p = vonta.Received()[index].payload;
        for (const char *head : {"k\x04\x00\x12", "{\x04\x00\x02", "j\x04\x00\x12", "z\x04\x00\x02"})
            if (armed && p.startsWith(QByteArray(head, 4)))
            vonta.faults().lost = true;
    });
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "lines");
        // The handler left the device lost in the previous pass. It has to answer again, and the
        // manager has to settle, before the next run can begin from a working connection.
        vonta.faults().lost = false;
        ASSERT_TRUE(Eventually([this] { return Settled(); }, 20000));
        EXPECT_FALSE(Write(file, 4, raw));
        EXPECT_FALSE(v().IsPresent());
        EXPECT_TRUE(errorBoxes.contains("Při zápisu PLC  nastala chyba"));
        ExpectIdle();
    }
    vonta.faults().lost = false;
    ASSERT_TRUE(Eventually([this] { return Settled(); }, 20000));
    devices.Channel().SetReplyTimeout(ReplyTimeoutMs);
    // The reads below need a filled area, and both writes above broke off. This write runs with
    // the normal timeout and without the fault, then both are put back.
    armed = false;
    messagePane.Clear();
    ASSERT_TRUE(Write(file, 4, true)) << Messages().join('\n').toStdString();
    armed = true;
    devices.Channel().SetReplyTimeout(60);
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw read" : "line read");
        vonta.faults().lost = false;
        ASSERT_TRUE(Eventually([this] { return Settled(); }, 20000));
        const QString target = WriteFile("keep.s19", "previous");
        EXPECT_TRUE(Read(target, 4, raw).isEmpty());
        EXPECT_EQ(ReadFile(target), "previous");
        EXPECT_FALSE(v().IsPresent());
        ExpectIdle();
    }
    vonta.faults().lost = false;
}

TEST_F(Transfer, StornoDuringAWrite)
{
    const QString file = WriteFile("a.s19", s19Text(records(1, 0, pattern(16 * 60, 16))));
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "lines");
        messagePane.Clear();
        int seen = 0;
        auto c = QObject::connect(&vonta, &sim::Device::RequestReceived, &vonta, [&](int index) {
            const QByteArray p = vonta.Received()[index].payload;
            // The click comes from inside the device's handling of the second transfer request, so
            // the write is cancelled while that request is still under way. The window pointer is
            // tested first because the button belongs to a window that exists just during a run.
            if ((p.startsWith('k') || p.startsWith('{')) && ++seen == 2 && window)
                window->XiButton1->click();
        });
        EXPECT_FALSE(Write(file, 4, raw));
        // The handler refers to the counter of this loop pass and must be gone before that counter
        // is.
        QObject::disconnect(c);
        EXPECT_TRUE(Logged("Operace zrušena uživatelem"));
        ExpectIdle();
        // Later replies of the cancelled run change nothing; the next run works.
        ASSERT_TRUE(Eventually([this] { return devices.Channel().IsIdle(); }));
        ASSERT_TRUE(Write(file, 4, raw));
    }
}

TEST_F(Transfer, ReadChecksAndKeepsThePreviousFileOnFailure)
{
    vonta.areas[4] = pattern(1024, 17);
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "lines");
        errorBoxes.clear();
        const QString target = WriteFile("node.s19", "previous");
        // The flag is set once and not reset, yet the second read of the same area succeeds: one
        // check uses it up.
        vonta.failNextCheck = true;
        EXPECT_TRUE(Read(target, 4, raw).isEmpty());
        EXPECT_EQ(ReadFile(target), "previous");
        EXPECT_TRUE(errorBoxes.contains("Při čtení PLC  nastala chyba"));
        ExpectIdle();
        EXPECT_EQ(Read(target, 4, raw), vonta.areas[4]);
        EXPECT_TRUE(LoggedStart("Čtení PLC  bylo úspěšně dokončeno za "));
    }
    // An 'n' in the middle of a raw read ends it with its error line.
    errorBoxes.clear();
    // The refusal has its own line about the wrong length in addition to the general one, and the
    // old file must survive it as well.
    vonta.refuseBlock = 2;
    const QString target = WriteFile("node.s19", "previous");
    EXPECT_TRUE(Read(target, 4, true).isEmpty());
    EXPECT_EQ(ReadFile(target), "previous");
    EXPECT_TRUE(errorBoxes.contains("Chyba komunikace: Chybná délka při čtení dat."));
    EXPECT_TRUE(errorBoxes.contains("Při čtení PLC  nastala chyba"));
    ExpectIdle();
}

// A line read has to find out where the area ends. The cases vary what the device answers past the
// last line, and one repeats an entry; none of them may change the number of lines.
TEST_F(Transfer, LineReadOfA1024ByteArea)
{
    vonta.areas[4] = pattern(1024, 18);
    struct Case {
        const char *name;
        sim::Vonta3Device::PastEnd pastEnd;
        bool duplicate;
    } cases[] = {
        {"end record again", sim::Vonta3Device::PastEnd::EndAgain, false},
        {"error 41", sim::Vonta3Device::PastEnd::Error41, false},
        {"no entry", sim::Vonta3Device::PastEnd::NoEntry, false},
        {"duplicate entry", sim::Vonta3Device::PastEnd::EndAgain, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vonta.pastEnd = c.pastEnd;
        vonta.duplicateNextEntry = c.duplicate;
        vonta.ClearCommands();
        const QString target = File("r.s19");
        EXPECT_EQ(Read(target, 4, false), vonta.areas[4]);
        const QList<QByteArray> lines = ReadFile(target).trimmed().split('\n');
        EXPECT_EQ(lines.size(), 66) << "S0, 64 data lines, S9";
        EXPECT_TRUE(lines.first().startsWith("S0"));
        EXPECT_TRUE(lines.last().startsWith("S9"));
        int highest = 0;
        for (const QByteArray &cmd : vonta.Commands())
            if (cmd.startsWith('j'))
                highest = qMax(highest, quint8(cmd[2]) * 256 + quint8(cmd[3]));
        EXPECT_LE(highest, 66);
        EXPECT_EQ(transfers.Reader().S19Reader().LinesExpected(), 66);
    }
}

TEST_F(Transfer, ReadsThroughLateReplies)
{
    vonta.areas[4] = pattern(1000, 19);
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "lines");
        int seen = 0;
        // Here each request counts, the open included, because the slot takes no index and looks
        // at no payload. The reply to the fourth request is the one held back.
        auto c = QObject::connect(&vonta, &sim::Device::RequestReceived, &vonta, [&] {
            if (++seen == 4)
                vonta.faults().holdForNext = true;
        });
        const QString target = File("d.s19");
        EXPECT_EQ(Read(target, 4, raw), vonta.areas[4]);
        EXPECT_EQ(ParseS19(ReadFile(target)).data, vonta.areas[4]);
        // 1000 bytes are 62 full lines of 16 and one of 8, so 63 data lines; S0 and S9 bring the
        // file to 65 on either path.
        EXPECT_EQ(ReadFile(target).count("\n"), raw ? 65 : 65) << "no line twice";
        QObject::disconnect(c);
        ExpectIdle();
    }
}

// A reply that arrives twice in one piece: the copy answers nothing, the
// channel sends the next request at once, and the run puts the file's bytes
// into the device or reads the area's bytes back, well before its watchdog.
TEST_F(Transfer, DuplicateRepliesEndEveryRun)
{
    const QList<Rec> recs = records(1, 0, pattern(16 * 20, 24));
    const QString file = WriteFile("a.s19", s19Text(recs));
    vonta.areas[6] = pattern(500, 25);
    // Moves the doubled reply over the first three requests of a run, so that opening and early
    // transfer are both hit.
    for (int which = 1; which <= 3; ++which) {
        for (bool raw : {false, true}) {
            SCOPED_TRACE(std::to_string(which) + (raw ? " raw" : " lines"));
            int seen = 0;
            auto c = QObject::connect(&vonta, &sim::Device::RequestReceived, &vonta, [&] {
                if (++seen == which)
                    vonta.faults().duplicateReplies = 1;
            });
            errorBoxes.clear();
            vonta.areas.remove(4);
            EXPECT_TRUE(Write(file, 4, raw)) << errorBoxes.join('\n').toStdString();
            EXPECT_EQ(vonta.areas[4], imageOf(recs).bytes);
            ExpectIdle();
            // Counting starts again, so the read gets a doubled reply of its own at the same
            // position as the write did.
            seen = 0;
            const QString target = WriteFile("keep.s19", "previous");
            const QByteArray data = Read(target, 6, raw);
            EXPECT_EQ(data, vonta.areas[6]) << errorBoxes.join('\n').toStdString();
            EXPECT_EQ(ParseS19(ReadFile(target)).data, vonta.areas[6]);
            EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
            ExpectIdle();
            QObject::disconnect(c);
            ASSERT_TRUE(Eventually([this] { return Settled(); }, 20000));
        }
    }
}

TEST_F(Transfer, SmallAndEmptyAreas)
{
    // The sizes lie at and just past the 16 bytes of a line and the 240 bytes of a raw block,
    // where an extra or missing last piece would show. Size 0 must give a readable file without
    // data.
    for (int size : {0, 3, 16, 17, 240, 241}) {
        for (bool raw : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (raw ? " raw" : " lines"));
            vonta.areas[10] = pattern(size, size);
            vonta.rawBlockSize = 240;
            const QString target = File("s.s19");
            QFile::remove(target);
            const QByteArray data = Read(target, 10, raw);
            EXPECT_EQ(data, vonta.areas[10]);
            EXPECT_EQ(ParseS19(ReadFile(target)).data, vonta.areas[10]);
            ExpectIdle();
        }
    }
    // The area use of a write into an area whose size is unknown.
    vonta.areaCapacity[10] = 0;
    const QString file = WriteFile("a.s19", s19Text(records(1, 0, pattern(32, 20))));
    QString use;
    onWindow = [&](TDlg_ProgressWindow *w) {
        // The window is the context object, so the connection ends with it and its label is not
        // read afterwards. The pointer is captured by value because the outer parameter is gone
        // when the signal comes. Each request overwrites the text, and the last one is compared.
        QObject::connect(&vonta, &sim::Device::RequestReceived, w, [&, w] { use = w->LABVyuziti->text(); });
    };
    EXPECT_TRUE(Write(file, 10, true));
    EXPECT_EQ(use, "? %");
    onWindow = nullptr;
}

TEST_F(Transfer, RawReadWithSmallBlocksAndTheModelsEntryPoints)
{
    vonta.areas[8] = pattern(700, 21);
    vonta.rawBlockSize = 64;
    v().SetAreaTransferSupported(true);
    devices.COM_PeriodQuery.Stop(); // its identification would set the flag from the version lists
    QByteArray data;
    EXPECT_TRUE(v().ReadArea(File("c.s19"), "Paměť", data, 8, QString()));
    EXPECT_EQ(data, vonta.areas[8]);
    // 700 bytes in blocks of 64 are ten full blocks and one of 60. The exact count also shows that
    // the entry point took the raw path and asked for no block beyond the end.
    EXPECT_EQ(Executed('z'), 11);
    const QString file = WriteFile("w.s19", s19Text(records(1, 0, pattern(100, 22))));
    EXPECT_TRUE(v().WriteArea(file, "Paměť", 8, QString()));
    // The area held 700 bytes before, so equality with 100 bytes means that the old tail is gone
    // too.
    EXPECT_EQ(vonta.areas[8], pattern(100, 22));
    EXPECT_TRUE(Logged("Zahájen zápis KALIBRAČNÍCH DAT ze souboru: Paměť"));
}

TEST_F(Transfer, ClosedChannel)
{
    const QString file = WriteFile("a.s19", s19Text(records(1, 0, pattern(32, 23))));
    const QString target = WriteFile("keep.s19", "previous");
    devices.COM_PeriodQuery.Stop();
    devices.Channel().SetChannel(TDeviceType::Vonta3, TCommType::Serial, false);
    // Cleared after the channel is closed, so that the empty log below refers to the calls under
    // test. On a closed channel these refuse quietly, without a log line or a progress window.
    messagePane.Clear();
    EXPECT_FALSE(Write(file, 4, true));
    EXPECT_TRUE(Read(target, 4, true).isEmpty()) << "the data bytes come back empty";
    EXPECT_EQ(ReadFile(target), "previous");
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(v().ClearTask().Clear(4));
    EXPECT_FALSE(v().JumperTask().Check());
    EXPECT_EQ(windows, 0);
}

} // namespace

namespace {

using namespace kavor::test;

class Auxiliary : public TransferFixture {};

// The busy-wait that a transfer starts ends on a refusal and on its
// deadline, so that no wait window stays open.
TEST_F(Auxiliary, BusyWaitEndsOnRefusalAndDeadline)
{
    devices.COM_PeriodQuery.Stop();
    // Each query with 'g' now gets a refusal, which must end the wait at once with false.
    vonta.SetRecord('g', QByteArray("n\x15", 2));
    EXPECT_FALSE(v().BusyWait().Wait("Čeká se", 0));
    vonta.ClearRecord('g');
    ExpectIdle();

    // More busy replies than the wait can use up, so the deadline of 1500 ms is what ends it. The
    // write then fails before its open, as the missing 'o' shows.
    vonta.busyReplies = 1000000;
    v().BusyWait().DeadlineMs = 1500;
    const QString file = WriteFile("a.s19", s19Text(records(1, 0, pattern(32, 40))));
    EXPECT_FALSE(Write(file, 4, true)) << "a device that stays busy";
    EXPECT_EQ(Executed('o'), 0);
    EXPECT_TRUE(errorBoxes.contains("Při zápisu PLC  nastala chyba"));
    ExpectIdle();
    vonta.busyReplies = 0;
    // The same object must work again after a refusal and a timeout, so neither may leave it in a
    // finished or waiting state.
    EXPECT_TRUE(v().BusyWait().Wait("Čeká se", 1));
}

} // namespace
