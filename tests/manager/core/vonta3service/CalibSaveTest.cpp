// Saving a calibration end to end: the real device channel over a
// pseudo-terminal to the simulated Vonta3 (identified by the device
// change), the transfers plugged into the model, the real progress
// windows offscreen, the boxes answered by script. The records are checked
// in the device's memory and its EEPROM.
#include "manager/core/vonta3service/Vonta3CalibSave.h"
#include "manager/core/vonta3transfer/Vonta3Transfers.h"
#include "manager/ui/dialogs/progress/ProgressWindow.h"
#include "outside/common/ZamborCommon.h"
#include "tests/manager/core/devices/DevicesFixture.h"

#include <QFileInfo>
#include <QLabel>

namespace {

using namespace kavor::test;

// A test scripts the boxes with Answer, runs Save once or more, and then compares the questions
// asked, the commands the simulated device received, its areas and its EEPROM.
class CalibSave : public DevicesFixture {
protected:
    void SetUp() override
    {
        OpenAndIdentify();
        // Both conditions must hold before the command list is cleared below; a command of the
        // identification still under way would otherwise be counted as one of the saving.
        ASSERT_TRUE(Eventually([this] { return !devices.IdentifyingDevice() && !devices.Vonta3().IsBusy(); }));
        // The version and the date given here are expected back in the identification record, at
        // offsets 51 and 62.
        vonta.SetBootIdentification({"VONTA3", "SIM", "0001", "Verze 1.05", "01.06.2024"});
        // Collects the file label of each progress window as it is announced. The cast yields null
        // for a null pointer or another kind of window, and both are skipped.
        transfers.SetOnWindow([this](IProgressWindow *pw) {
            if (auto *w = dynamic_cast<TDlg_ProgressWindow *>(pw))
                shownFiles.append(w->LabFileName->text());
        });
        // The table is filled by hand instead of being read from the device. Without the loaded
        // flag the saving is refused.
        table.loaded = true;
        table.entries[CalibAI0] = {true, 51000};
        table.entries[CalibAO0] = {true, 62914};
        // Cleared last, so that the counts and positions in the tests cover the saving alone and
        // not the opening and identification.
        vonta.ClearCommands();
        messagePane.Clear();
        errorBoxes.clear();
    }
    // Every box answered in turn from the list (then "Ne"), a hook first.
    void Answer(QList<int> list, std::function<void(const QString &)> hook = {})
    {
        // The lambda owns its copy of the list and is mutable, so each box takes the next answer
        // off it and a new call of Answer starts afresh.
        SetCzDialogResponder([this, list, hook](const CzDialogRequest &r) mutable {
            questions.append(r.text);
            if (hook)
                hook(r.text);
            // When the list is used up, a box with a "Ne" button gets that answer and a plain
            // message box gets OK. An unexpected question therefore does not block the test but
            // shows up in questions.
            const int answer = list.isEmpty() ? ((r.buttons & CzBtnNo) ? CzMrNo : CzMrOk) : list.takeFirst();
            return CzDialogAnswer{answer, {}};
        });
    }
    TVonta3CalibSave::TResult Save(const QString &serial = QStringLiteral("1234567"))
    {
        TVonta3CalibSave save(devices.Vonta3(), devices.Vonta3Channel(), devices.Flags(), &log);
        // Records the title and the proposed name, joined by " | ", before it cancels.
        save.AskFileName = [this](const QString &title, const QString &, const QString &proposed) {
            asked.append(title + " | " + proposed);
            return QString(); // cancelled: the temporary files
        };
        // The names are copied out because the object ends with this function, while the tests
        // read the files afterwards.
        calTemp = save.CalibTempFile;
        idnTemp = save.IdnTempFile;
        // The fixed date makes the record repeatable: a test builds the expected bytes with the
        // same table and the same date.
        return save.Run(table, serial, Vonta3IdnCompanyDefault, QDate(2026, 3, 7));
    }
    int Executed(const QByteArray &command) const { return vonta.CommandCount(command); }
    // Gives -1 for a command that did not come, so a check of order needs a check beside it that
    // the earlier command was executed.
    int IndexOf(const QByteArray &command) const { return int(vonta.Commands().indexOf(command)); }

    TVonta3Transfers transfers{devices.Vonta3(), &log};
    TVonta3CalibTable table;
    QStringList shownFiles, asked;
    QString calTemp, idnTemp;
};

TEST_F(CalibSave, BothDialogsCancelledWritesTheTemporaryFilesIntoAreas8And9WithTheirCommits)
{
    // The answers follow the order of the questions: write and commit the calibration, then write
    // and commit the identification.
    Answer({CzMrYes, CzMrYes, CzMrYes, CzMrYes});
    EXPECT_EQ(Save(), TVonta3CalibSave::TResult::Saved) << Messages().join('\n').toStdString();
    EXPECT_EQ(questions, (QStringList{"Přejete zapsat kalibrační data do zařízení VONTA03?",
                                      "Přejete si zapsat kalibrační data také do EEProm ?",
                                      "Přejete zapsat identifikační data do zařízení VONTA03?",
                                      "Přejete si zapsat identifikační data také do EEProm ?"}));
    EXPECT_EQ(asked, (QStringList{TVonta3CalibSave::CalibTitle + " | Kalibrace_1234567.S19",
                                  TVonta3CalibSave::IdnTitle + " | IDN_1234567.S19"}));
    EXPECT_EQ(shownFiles, (QStringList{"Paměť", "Paměť"}));
    EXPECT_EQ(QFileInfo(calTemp).fileName(), "$CAL$.TMP");
    EXPECT_EQ(QFileInfo(idnTemp).fileName(), "$IDN$.TMP");

    // The same expected bytes are compared with the temporary file, the device's memory and its
    // EEPROM, so a change on any part of the way is noticed.
    const QByteArray calib = BuildVonta3CalibRecord(table, QDate(2026, 3, 7));
    EXPECT_EQ(GetDataFromS19File(calTemp), calib);
    EXPECT_EQ(vonta.areas[8], calib);
    EXPECT_EQ(vonta.eeprom.value(8), calib);
    const QByteArray idn = vonta.areas[9];
    ASSERT_EQ(idn.size(), Vonta3IdnRecordSize);
    // Seven digits, LF and three NULs fill the 11 bytes of the field. The length is passed
    // explicitly because the literal contains NULs, at which it would otherwise end.
    EXPECT_EQ(idn.mid(40, 11), QByteArray("1234567\n\0\0\0", 11));
    EXPECT_EQ(idn.mid(51, 11), QByteArray("Verze 1.05\n")) << "the bootloader's version, read with the kernel stopped";
    EXPECT_EQ(idn.mid(62, 11), QByteArray("01.06.2024\n"));
    EXPECT_EQ(vonta.eeprom.value(9), idn);
    EXPECT_EQ(GetDataFromS19File(idnTemp), idn);

    // The commits after their writes, the kernel stopped for the
    // identification and running again at the end.
    EXPECT_EQ(Executed(QByteArray("o\x08\x40", 3)), 1);
    EXPECT_EQ(Executed(QByteArray("o\x09\x40", 3)), 1);
    EXPECT_LT(IndexOf(QByteArray("o\x08\x40", 3)), IndexOf("r"));
    EXPECT_LT(IndexOf("r"), IndexOf(QByteArray("o\x09\x40", 3)));
    // The last "i" is taken, so that an earlier one cannot satisfy the check.
    EXPECT_LT(IndexOf(QByteArray("o\x09\x40", 3)), int(vonta.Commands().lastIndexOf("i")));
    EXPECT_TRUE(vonta.kernelRunning);
    EXPECT_TRUE(devices.Vonta3().KernelRunning());
    // The text is the serial just written, so the model holds the new identification and not the
    // one from the opening.
    EXPECT_EQ(devices.Vonta3().Identification().IdentificationText, "1234567");
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST_F(CalibSave, NoMeansNoWriteAndNoCommitButTheFilesAndTheKernelStart)
{
    // One answer for each write question. A commit question would make the count of two fail.
    Answer({CzMrNo, CzMrNo});
    EXPECT_EQ(Save(), TVonta3CalibSave::TResult::Saved);
    EXPECT_EQ(questions.size(), 2) << "no commit is offered without its write";
    EXPECT_TRUE(vonta.areas.value(8).isEmpty());
    EXPECT_TRUE(vonta.areas.value(9).isEmpty());
    EXPECT_EQ(Executed(QByteArray("o\x08\x40", 3)) + Executed(QByteArray("o\x09\x40", 3)), 0);
    EXPECT_EQ(GetDataFromS19File(calTemp), BuildVonta3CalibRecord(table, QDate(2026, 3, 7)));
    // The version is in the file although nothing was written to the device: the identification is
    // read for the file too, which is why "r" is expected once below.
    EXPECT_EQ(GetDataFromS19File(idnTemp).mid(51, 10), QByteArray("Verze 1.05"));
    EXPECT_EQ(Executed("r"), 1);
    EXPECT_TRUE(vonta.kernelRunning);
}

TEST_F(CalibSave, ARefusedWriteAsksNothingMoreAndLeavesTheKernelRunning)
{
    // The simulated device refuses the write to area 8, so the failure comes right after the first
    // "Ano".
    vonta.refusedAreas = {8};
    Answer({CzMrYes});
    EXPECT_EQ(Save(), TVonta3CalibSave::TResult::Interrupted);
    EXPECT_EQ(questions, QStringList{"Přejete zapsat kalibrační data do zařízení VONTA03?"});
    // No "r" means that the saving ended before it turned to the identification, so the kernel was
    // not stopped at all.
    EXPECT_EQ(Executed("r"), 0);
    EXPECT_EQ(Executed(QByteArray("o\x08\x40", 3)), 0);
    EXPECT_TRUE(vonta.kernelRunning);
}

TEST_F(CalibSave, AFailedCommitIsReportedAndEndsTheSaving)
{
    // Here the write to area 8 goes through, which brings the second question, and only the commit
    // is refused.
    vonta.refusedCommits = {8};
    Answer({CzMrYes, CzMrYes});
    EXPECT_EQ(Save(), TVonta3CalibSave::TResult::Interrupted);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(Logged("Při zápisu KALIBRAČNÍCH DAT do EEprom nastala chyba")) << Messages().join('\n').toStdString();
    EXPECT_EQ(Executed("r"), 0);
}

TEST_F(CalibSave, TheKernelRunsAgainWhenTheIdentificationNeverComes)
{
    // The calibration write is declined, so the missing identification is the only thing that can
    // interrupt this run.
    vonta.withholdIdentification = true;
    Answer({CzMrNo});
    EXPECT_EQ(Save(), TVonta3CalibSave::TResult::Interrupted);
    EXPECT_TRUE(Logged("Zařízení neodpovědělo na žádost o identifikaci, identifikační data nebyla uložena."))
        << Messages().join('\n').toStdString();
    EXPECT_EQ(questions.size(), 1) << "no question about the identification";
    EXPECT_TRUE(vonta.areas.value(9).isEmpty());
    // An "i" after the "r" shows that the saving still sent its closing command on this failing
    // path.
    EXPECT_GT(int(vonta.Commands().lastIndexOf("i")), IndexOf("r"));
    EXPECT_TRUE(vonta.kernelRunning);
}

TEST_F(CalibSave, TheDeviceLostDuringTheIdentificationWriteEndsTheSaving)
{
    // The hook runs while the question is being answered, before "Ano" is returned, so the write
    // that follows already meets a lost device.
    Answer({CzMrNo, CzMrYes}, [this](const QString &text) {
        if (text.startsWith("Přejete zapsat identifikační"))
            vonta.faults().lost = true;
    });
    EXPECT_EQ(Save(), TVonta3CalibSave::TResult::Interrupted);
    EXPECT_FALSE(devices.Vonta3().IsPresent());
    EXPECT_EQ(questions.size(), 2) << "no commit is offered";
    // The calibration was declined as well, so nothing at all may have reached the EEPROM.
    EXPECT_TRUE(vonta.eeprom.isEmpty());
    EXPECT_EQ(int(vonta.Commands().lastIndexOf("i")), -1) << "nothing reaches a lost device";
}

TEST_F(CalibSave, RefusalsSendNothing)
{
    // No answers are needed: the refusals are message boxes without "Ne" and get OK.
    Answer({});
    table.loaded = false;
    EXPECT_EQ(Save(), TVonta3CalibSave::TResult::Refused);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("Kalibrační data nebyla načtena"));
    table.loaded = true;
    // The serial field has 11 bytes and one of them is for the LF, hence the limit of 10.
    EXPECT_EQ(Save("12345678901"), TVonta3CalibSave::TResult::Refused) << "11 characters leave no terminator";
    EXPECT_EQ(questions.last(), "Výrobní číslo může mít nejvýše 10 znaků.");
    // Both refusals come before a file name is asked for.
    EXPECT_TRUE(asked.isEmpty());
    // Other commands may appear in the list; only those that start with 'o' and the "r" are ruled
    // out.
    for (const QByteArray &c : vonta.Commands())
        EXPECT_FALSE(c.startsWith('o') || c == "r") << c.toHex().toStdString();
}

} // namespace
