/*
 * Saves a calibration in two stages of the same pattern: build a record, write it to an S19 file,
 * ask, write that file to its device area, ask again, commit to EEPROM. Before the second stage
 * builds its record the kernel must be stopped and a new identification received, because the
 * version and date in the record come from that answer. Run drives both stages and ends at the
 * first failed step. A declined question is no failure; it only skips its own write or commit.
 */
#include "manager/core/vonta3service/Vonta3CalibSave.h"

#include "manager/core/devices/DeviceFlags.h"
#include "manager/core/log/Log.h"
#include "manager/core/tasks/PumpWait.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3/Vonta3Model.h"
#include "manager/core/vonta3service/Vonta3CalibSteps.h"
#include "outside/common/ZamborCommon.h"
#include "platform/paths/Paths.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

const QString TVonta3CalibSave::CalibTitle = QStringLiteral("Zvolte soubor, do kterého budou uložena kalib. data");
const QString TVonta3CalibSave::CalibFilter = QStringLiteral("Kalibrační data VONTA03 (*.S19)");
const QString TVonta3CalibSave::IdnTitle = QStringLiteral("Zvolte soubor, do kterého budou uložena identif. data");
const QString TVonta3CalibSave::IdnFilter = QStringLiteral("Identifikační data VONTA03 (*.S19)");

namespace {

const QString kMemory = QStringLiteral("Paměť");

bool yes(const QString &question)
{
    return CzMessageDlg(question, CzConfirmation, CzYesNo) == CzMrYes;
}

// Starts the kernel again when the scope ends, once it has been stopped,
// unless the device is gone or the kernel already runs.
class TKernelRunsAgain {
public:
    explicit TKernelRunsAgain(TVonta3 &model) : model_(model) {}
    ~TKernelRunsAgain()
    {
        // This runs after Run has fixed its return value, so the outcome of the restart does not
        // change the reported result.
        if (armed && model_.IsPresent() && !model_.KernelRunning())
            model_.StartKernel();
    }
    // A copy would have its own destructor and could ask for the start a second time.
    TKernelRunsAgain(const TKernelRunsAgain &) = delete;
    TKernelRunsAgain &operator=(const TKernelRunsAgain &) = delete;
    bool armed = false;

private:
    TVonta3 &model_;
};

} // namespace

TVonta3CalibSave::TVonta3CalibSave(TVonta3 &model, IVonta3Channel &channel, TDeviceFlags &flags, TLog *log)
    : CalibTempFile(platform::writableProgramPath(u"Zambor", u"Temp\\$CAL$.TMP")),
      IdnTempFile(platform::writableProgramPath(u"Zambor", u"Temp\\$IDN$.TMP")), model_(model), channel_(channel),
      flags_(flags), log_(log)
{
}

void TVonta3CalibSave::error(const QString &text)
{
    // The log may be null; the message is then dropped, while the caller still gets its failure
    // result.
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

bool TVonta3CalibSave::writeFile(const QString &file, const QByteArray &data)
{
    try {
        // The folder is created first, so that a default file in "Temp\" can be written even when
        // that folder does not exist yet.
        QDir().mkpath(QFileInfo(file).absolutePath());
        MakeS19FileOfDataNew(file, data);
        return true;
    } catch (const std::exception &e) {
        // An exception ends here as a log message and false, so Run can treat a failed file like
        // any other failed step.
        error(QStringLiteral("Soubor \"") + file + QStringLiteral("\" nelze zapsat: ") +
              QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool TVonta3CalibSave::commit(int area)
{
    const bool ok = model_.CommitToEeprom(area);
    // A lost device is not reported as an EEPROM error, but the caller still gets false and stops.
    if (!ok && model_.IsPresent())
        error(QStringLiteral("Při zápisu ") + Vonta3AreaName(area, 0) + QStringLiteral(" do EEprom nastala chyba"));
    return ok;
}

bool TVonta3CalibSave::waitIdentification()
{
    // The identification of the stopped device: asked for here, since the
    // periodic query may be switched off.
    flags_.SetIdentificationReceived(false);
    // The received flag must be cleared before this request goes out. Otherwise an identification
    // that came while the kernel was running would end the wait at once, and its version would go
    // into the record.
    channel_.Enqueue('E', QByteArrayLiteral("se"));
    // The condition covers the answer and the loss of the device; the second argument limits the
    // time. The two WakeOn calls below tie the wait to the changes that can make the condition
    // true.
    TPumpWait wait([this] { return flags_.IdentificationReceived() || !model_.IsPresent(); }, channel_.GiveUpMs());
    wait.WakeOn(&flags_, &TDeviceFlags::Changed);
    wait.WakeOn(&model_, &TVonta3::Changed);
    wait.Run();
    // The wait also ends on time-out or loss, so both facts are tested again: an answer from a
    // device that has since gone does not count.
    return flags_.IdentificationReceived() && model_.IsPresent();
}

// The checks at the start return Refused before any file is touched. From the first writeFile on,
// a failure returns Interrupted, and files or areas already written stay as they are.
TVonta3CalibSave::TResult TVonta3CalibSave::Run(const TVonta3CalibTable &table, const QString &serial,
                                                const QString &company, const QDate &today)
{
    if (!model_.IsPresent())
        return TResult::Refused;
    if (!table.loaded) {
        CzMessageDlg(QStringLiteral("Kalibrační data nebyla načtena ze zařízení ani ze souboru, nelze je uložit.\r\n"
                                    "Načtěte je tlačítkem \"Načíst ze zařízení\" nebo \"Načíst ze souboru\"."),
                     CzError, CzOk);
        return TResult::Refused;
    }
    // The limit applies to the encoded bytes, as these fill the field; one byte is left for the LF
    // that Vonta3IdnField appends.
    if (platform::cp1250::encode(serial).size() > Vonta3SerialMaxLength) {
        CzMessageDlg(QStringLiteral("Výrobní číslo může mít nejvýše %1 znaků.").arg(Vonta3SerialMaxLength), CzError,
                     CzOk);
        return TResult::Refused;
    }
    const QString fileSerial = SerialForFileName(serial);
    // The file the user chooses, or the temporary one shown as "Paměť".
    auto choose = [this](const QString &title, const QString &filter, const QString &proposed,
                         const QString &temporary, QString &shown) {
        // Without an AskFileName callback, or with a cancelled dialog, the temporary file is used.
        // The record always needs a file, because WriteArea is given a file name and not the
        // bytes.
        const QString file = AskFileName ? AskFileName(title, filter, proposed) : QString();
        shown = file.isEmpty() ? kMemory : file;
        return file.isEmpty() ? temporary : file;
    };

    // 1.-3. The calibration record.
    QString calShown;
    const QString calFile = choose(CalibTitle, CalibFilter, QStringLiteral("Kalibrace_") + fileSerial +
                                   QStringLiteral(".S19"), CalibTempFile, calShown);
    // The file is written before the question, so it exists even if the user then keeps the data
    // out of the device.
    if (!writeFile(calFile, BuildVonta3CalibRecord(table, today)))
        return TResult::Interrupted;
    if (yes(QStringLiteral("Přejete zapsat kalibrační data do zařízení VONTA03?"))) {
        if (!model_.WriteArea(calFile, calShown, Vonta3AreaCalibration, QString()))
            return TResult::Interrupted;
        // The order around && matters: commit runs only after a Yes. Answering No leaves the
        // condition false and the saving goes on.
        if (yes(QStringLiteral("Přejete si zapsat kalibrační data také do EEProm ?")) &&
            !commit(Vonta3AreaCalibration))
            return TResult::Interrupted;
    }

    // 4.-8. The identification record, with the bootloader's version.
    if (!model_.IsPresent())
        return TResult::Interrupted;
    QString idnShown;
    const QString idnFile =
        choose(IdnTitle, IdnFilter, QStringLiteral("IDN_") + fileSerial + QStringLiteral(".S19"), IdnTempFile, idnShown);
    TKernelRunsAgain kernel(model_);
    // Armed before the stop is tried, so that a stop that fails or takes effect late is also
    // followed by the check for a restart.
    kernel.armed = true;
    if (!model_.StopKernel()) {
        if (model_.IsPresent())
            error(QStringLiteral("Identifikační data nebyla uložena: jádro se nepodařilo zastavit."));
        return TResult::Interrupted;
    }
    if (!waitIdentification()) {
        if (model_.IsPresent())
            error(QStringLiteral("Zařízení neodpovědělo na žádost o identifikaci, identifikační data nebyla uložena."));
        return TResult::Interrupted;
    }
    const TVonta3_IDN &boot = model_.Identification();
    // With the kernel stopped, KernelVersion and KernelDate describe the bootloader. Building the
    // record before waitIdentification has succeeded could store the kernel's version instead.
    if (!writeFile(idnFile, BuildVonta3IdnRecord(company, serial, boot.KernelVersion, boot.KernelDate)))
        return TResult::Interrupted;
    if (yes(QStringLiteral("Přejete zapsat identifikační data do zařízení VONTA03?"))) {
        if (!model_.WriteArea(idnFile, idnShown, Vonta3AreaIdentification, QString()))
            return TResult::Interrupted;
        if (yes(QStringLiteral("Přejete si zapsat identifikační data také do EEProm ?")) &&
            !commit(Vonta3AreaIdentification))
            return TResult::Interrupted;
    }
    // Presence is tested once more because the device may have gone during the last question.
    // Saved is also returned when every question was declined, since both files were written.
    return model_.IsPresent() ? TResult::Saved : TResult::Interrupted;
}
