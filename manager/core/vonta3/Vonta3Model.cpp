/*
 * Runs the operations of one connected device by queuing short command records, whose first byte
 * selects the command, and blocking the caller until the outcome is known. Replies come back
 * through HandleReply, which offers them to the tasks, while the status setters store reported
 * values and emit Changed for the status waits. Starting or stopping usually means sending the
 * command, letting busyWait_ see the device idle, then asking for the state and judging the stored
 * flags. SetPresent(false) is the common way out: it cancels the tasks and makes a pending status
 * wait fail.
 */
#include "manager/core/vonta3/Vonta3Model.h"

#include "manager/core/tasks/PumpWait.h"
#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3IdnRecord.h"
#include "outside/common/ZamborCommon.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr quint8 kKindE = 'E';
const QString kSource = QStringLiteral("Paměť");
} // namespace

// Drops only characters of Unicode category Cc, so tabs and line breaks go while spaces and
// accented letters stay: "AB\r\n1" becomes "AB1".
QString StripControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out;
}

// The tasks keep references to host_, which the class declares ahead of them, so it is constructed
// before them and destroyed after them.
TVonta3::TVonta3(IVonta3Channel &channel, TLog *log, QObject *parent)
    : QObject(parent), channel_(channel), log_(log), busyWait_(channel, host_), clear_(channel, host_),
      jumper_(channel, host_)
{
    info_.SetReadCallback([this](const QString &file) { return ReadInformationBlock(file); });
    info_.SetWriteCallback([this](const QString &file) { return WriteInformationBlock(file); });
}

TVonta3::~TVonta3() = default;

QString TVonta3::TempProjectFile()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$Vonta3$.PR3");
}

void TVonta3::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TVonta3::error(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

bool TVonta3::send(const QByteArray &payload)
{
    return channel_.Enqueue(kKindE, payload);
}

// --- state -------------------------------------------------------------------

void TVonta3::SetPresent(bool present)
{
    // Queued traffic is dropped on every call with false, even when the device already counts as
    // absent and the rest is skipped.
    if (!present)
        channel_.Clear();
    if (present == present_)
        return;
    // Set before the cancels and the Changed signal below, because waitStatus tests this flag to
    // notice that the device has gone.
    present_ = present;
    if (present) {
        project_ = MakeDeviceTempProject(TempProjectFile(), 0, StripControlCharacters(info_.DeviceName), projectFactory_);
    } else {
        // Clearing the identification text along with the project lets the next device identify
        // itself without being compared with the old one.
        project_.reset();
        idn_.IdentificationText.clear();
        // A pending information request can never be answered now.
        infoPending_ = false;
        if (writer_)
            writer_->Cancel();
        if (reader_)
            reader_->Cancel();
        // Cancelling closes any open wait window with abort, so the operation blocked behind it
        // returns false to its caller.
        busyWait_.Cancel();
        clear_.Cancel();
        jumper_.Cancel();
    }
    emit Changed();
    emit OnPresentChanged(this, present);
}

void TVonta3::SetKernelRunning(bool running)
{
    kernelRunning_ = running;
    info_.KernelRunning = running;
    emit Changed();
}

void TVonta3::SetPlcStatus(bool running, bool loaded)
{
    plcRunning_ = running;
    plcLoaded_ = loaded;
    emit Changed();
}

// plcRunning_ must already hold the reported value when this turns true, since StartPlc and
// StopPlc read it as soon as their wait ends.
void TVonta3::SetPlcStatusAnswered(bool on)
{
    plcStatusAnswered_ = on;
    emit Changed();
}

void TVonta3::SetKernelStatusAnswered(bool on)
{
    kernelStatusAnswered_ = on;
    emit Changed();
}

void TVonta3::SetInformationRequestPending(bool on)
{
    infoPending_ = on;
    emit Changed();
}

// ownOperation_ covers the stretches of an operation in which no task is busy, such as the status
// waits that follow a finished busyWait_.
bool TVonta3::IsBusy() const
{
    return (writer_ && writer_->IsBusy()) || (reader_ && reader_->IsBusy()) || busyWait_.IsBusy() || ownOperation_;
}

void TVonta3::SetIdentification(const TVonta3_IDN &idn)
{
    if (!present_)
        return;
    // An empty text or a single blank counts as no identification, so going from "" to "123" is
    // accepted, while "123" to "456" means another device.
    auto meaningful = [](const QString &t) { return !t.isEmpty() && t != QStringLiteral(" "); };
    const bool other = meaningful(idn_.IdentificationText) && meaningful(idn.IdentificationText) &&
                       idn_.IdentificationText != idn.IdentificationText;
    idn_ = idn;
    emit Changed();
    // This also clears the text just stored, so once presence is set again the new device's next
    // identification is taken as a first one.
    if (other)
        SetPresent(false); // another device took the place of the old one
}

void TVonta3::HandleReply(const QByteArray &record)
{
    if (record.isEmpty())
        return;
    // Either code settles the request, 'o' as supported and 'n' as not supported. The record still
    // goes on to the tasks below.
    if (infoPending_ && (record[0] == 'o' || record[0] == 'n')) {
        info_.Supported = record[0] == 'o';
        SetInformationRequestPending(false);
    }
    // Every task sees the record, and those of this model ignore it unless they are waiting and
    // its first byte concerns them.
    busyWait_.HandleReply(record);
    if (writer_)
        writer_->HandleReply(record);
    if (reader_)
        reader_->HandleReply(record);
    clear_.HandleReply(record);
    jumper_.HandleReply(record);
}

// --- waits -------------------------------------------------------------------

bool TVonta3::waitStatus(bool TVonta3::*answered, int timeoutMs)
{
    // Only an answer arriving after this point counts. Callers queue their request first, so the
    // answer has to come later from the event loop and not from inside Enqueue.
    this->*answered = false;
    TPumpWait::Until([this, answered] { return this->*answered || !present_; }, timeoutMs, this,
                     &TVonta3::Changed);
    // Presence is tested again because an answer may have been followed by the loss of the device
    // before the wait returned.
    return this->*answered && present_;
}

bool TVonta3::waitKernelStatus()
{
    return waitStatus(&TVonta3::kernelStatusAnswered_, StatusWaitMs());
}

bool TVonta3::waitPlcStatus()
{
    return waitStatus(&TVonta3::plcStatusAnswered_, StatusWaitMs());
}

int TVonta3::KernelModeWaitMs() const
{
    const int ms = modeWait_ ? modeWait_() : DefaultKernelModeWaitMs;
    // Zero and negative settings fall back to the default: 5000 stays 5000, while 0 or -1 gives
    // 20000.
    return ms > 0 ? ms : DefaultKernelModeWaitMs;
}

bool TVonta3::WaitKernelMode()
{
    // Leaving early when the device is absent or the request cannot be queued avoids sitting out
    // the long kernel-mode limit for nothing.
    if (!present_ || !send(QByteArrayLiteral("s")))
        return false;
    return waitStatus(&TVonta3::kernelStatusAnswered_, KernelModeWaitMs());
}

// --- operations --------------------------------------------------------------

bool TVonta3::StartKernel()
{
    bool ok = false;
    {
        TFlagScope own(ownOperation_);
        info(QStringLiteral("Zahájen start JÁDRA ..."));
        if (send(QByteArrayLiteral("i")) && busyWait_.Wait(QStringLiteral("Spouští se jádro ..."), 1)) {
            send(QByteArrayLiteral("s"));
            const bool first = waitKernelStatus();
            send(QByteArrayLiteral("s"));
            // The verdict rests on the second report. A wait that timed out leaves the old value
            // in kernelRunning_, so the flag is trusted only after both answers came.
            ok = first && waitKernelStatus() && kernelRunning_;
        }
    }
    if (ok) {
        // One more kernel state with the own-operation flag clear: from the
        // periodic query, or asked for here when the query is off.
        send(QByteArrayLiteral("s"));
        ok = waitKernelStatus() && kernelRunning_;
    }
    if (ok)
        info(QStringLiteral("Jádro bylo úspěšně spuštěno"));
    else
        error(QStringLiteral("Jádro se nepodařilo spustit"));
    return ok;
}

bool TVonta3::StopKernel()
{
    TFlagScope own(ownOperation_);
    info(QStringLiteral("Zahájeno zastavení JÁDRA ..."));
    bool ok = false;
    if (send(QByteArrayLiteral("r")) && busyWait_.Wait(QStringLiteral("Zastavuje se jádro ..."), 1)) {
        send(QByteArrayLiteral("s"));
        const bool first = waitKernelStatus();
        send(QByteArrayLiteral("s"));
        // Mirrors StartKernel with the opposite expectation; without the two answers, a stale
        // false in kernelRunning_ would pass for a successful stop.
        ok = first && waitKernelStatus() && !kernelRunning_;
    }
    if (ok)
        info(QStringLiteral("Jádro bylo úspěšně zastaveno"));
    else
        error(QStringLiteral("Jádro se nepodařilo zastavit"));
    return ok;
}

bool TVonta3::StartPlc()
{
    TFlagScope own(ownOperation_);
    info(QStringLiteral("Zahájen start PLC ..."));
    bool ok = false;
    // The length is given because the literal holds a zero byte; measured as a C string it would
    // shrink to "V". The third byte is 0x20 here and 0 in StopPlc.
    if (send(QByteArray("V\x00\x20", 3)) && busyWait_.Wait(QStringLiteral("Spouští se PLC ..."), 1)) {
        send(QByteArrayLiteral("g"));
        ok = waitPlcStatus() && plcRunning_;
    }
    if (ok)
        info(QStringLiteral("PLC bylo úspěšně spuštěno"));
    else
        error(QStringLiteral("PLC se nepodařilo spustit"));
    return ok;
}

bool TVonta3::StopPlc()
{
    TFlagScope own(ownOperation_);
    bool ok = false;
    // No busy wait follows this command. Two 'g' requests take its place, and the state stored by
    // the time the second is answered decides.
    if (send(QByteArray("V\x00\x00", 3))) {
        send(QByteArrayLiteral("g"));
        const bool first = waitPlcStatus();
        send(QByteArrayLiteral("g"));
        ok = first && waitPlcStatus() && !plcRunning_;
    }
    if (ok)
        info(QStringLiteral("PLC bylo zastaveno"));
    else
        error(QStringLiteral("PLC se nepodařilo zastavit"));
    return ok;
}

bool TVonta3::Restart()
{
    TFlagScope own(ownOperation_);
    info(QStringLiteral("Zahájen restart VONTA03 ..."));
    bool ok = false;
    if (send(QByteArrayLiteral("f")) && busyWait_.Wait(QStringLiteral("Restartuje se VONTA03 ..."), 1)) {
        // The device has restarted only when it reports its kernel or boot
        // mode again, twice, each within the limit.
        const bool first = WaitKernelMode();
        // Either mode is accepted, so kernelRunning_ is not examined. With the default limit the
        // two waits can last up to 40 seconds together, but a failed first one skips the second.
        ok = first && WaitKernelMode() && present_;
    }
    if (ok)
        info(QStringLiteral("VONTA03 byl úspěšně restartován"));
    else
        error(QStringLiteral("VONTA03 se nepodařilo restartovat"));
    return ok;
}

bool TVonta3::ReadArea(const QString &fileName, const QString &sourceText, QByteArray &data, int area,
                       const QString &itemText)
{
    // Cleared up front so that the caller never sees old bytes when no reader is set.
    data.clear();
    if (!reader_)
        return false;
    return reader_->Read(fileName, sourceText, data, areaTransfer_, kernelRunning_, area, itemText);
}

bool TVonta3::WriteArea(const QString &fileName, const QString &sourceText, int area, const QString &itemText)
{
    if (area == Vonta3AreaIdentification) {
        // Keep the identification text the file will give the device, so
        // that it is not taken for another device at its next identification.
        QByteArray bytes;
        // The record must reach past the serial offset to hold any of the serial. A file that
        // cannot be parsed or is too short leaves the text unchanged, and the write still goes
        // ahead.
        if (TryGetDataFromS19File(fileName, bytes) && bytes.size() > Vonta3IdnSerialOffset)
            idn_.IdentificationText = Vonta3SerialFromIdnRecord(bytes);
    }
    if (!writer_)
        return false;
    return writer_->Write(fileName, sourceText, areaTransfer_, kernelRunning_, area, itemText);
}

bool TVonta3::EraseArea(int area)
{
    const QString name = Vonta3AreaName(area, 0);
    info(QStringLiteral("Zahájeno mazání ") + name + QStringLiteral(" v VONTA03"));
    const bool ok = clear_.Clear(area);
    if (ok)
        info(QStringLiteral("Mazání ") + name + QStringLiteral(" bylo úspěšně dokončeno"));
    else
        error(QStringLiteral("Při mazání ") + name + QStringLiteral(" nastala chyba!"));
    return ok;
}

bool TVonta3::EraseAll()
{
    // The jumper is checked before anything is changed, so refusing here leaves the kernel running
    // and the memory intact.
    if (!jumper_.Check())
        return false;
    info(QStringLiteral("Zahájeno mazání celé paměti v VONTA03"));
    if (kernelRunning_)
        StopKernel();
    bool ok = false;
    // The flags decide, not the result of StopKernel, which also covers a kernel that was already
    // stopped. Area 3 is left alone when erasing area 2 fails.
    if (!kernelRunning_ && present_) {
        ok = EraseArea(2);
        if (ok)
            ok = EraseArea(3);
    }
    if (ok)
        info(QStringLiteral("VONTA03 byl úspěšně vymazán"));
    else
        error(QStringLiteral("Chyba při mazání VONTA03 !"));
    return ok;
}

bool TVonta3::CheckJumperJ1()
{
    return jumper_.Check();
}

bool TVonta3::EnsureKernelRunning()
{
    if (kernelRunning_)
        return true;
    const int answer =
        CzMessageDlg(QStringLiteral("Pro tuto operaci musí být spuštěné JÁDRO !\r\nPřejete si je spustit nyní ?"),
                     CzError, CzYesNo);
    // Declining the question and a failed start both give false; a true result means StartKernel
    // has already confirmed the running kernel.
    return answer == CzMrYes && StartKernel();
}

void TVonta3::RequestInformations()
{
    SetInformationRequestPending(true);
    // Kind 0 needs just one idle reply. If the wait or the send fails, the pending flag is lowered
    // again, as no answer to this request would ever clear it.
    if (!busyWait_.Wait(QStringLiteral("Čeká se na dokončení předchozí úlohy..."), 0) ||
        !send(QByteArray("o\x0E\x01", 3))) {
        SetInformationRequestPending(false);
        return;
    }
    // Same layout as the check record in CommitToEeprom: 'y', the area (0x0E is 14) and two zero
    // bytes, which is why the length is explicit.
    send(QByteArray("y\x0E\x00\x00", 4));
}

// For area 14 this sends 6F 0E 40, waits for three idle replies, then sends 79 0E 00 00. The check
// goes out even after a failed wait, and its answer does not affect the result.
bool TVonta3::CommitToEeprom(int area)
{
    QByteArray open("o");
    open += char(area);
    open += char(0x40);
    send(open);
    const bool ok = busyWait_.Wait(QStringLiteral("Zapisuje se do EEprom ..."), 1);
    QByteArray check("y");
    check += char(area);
    // Built by count, because a literal of zero bytes would be taken as an empty string.
    check += QByteArray(2, '\0');
    send(check);
    return ok;
}

// The result of the read is not passed on: an empty array stands for a failed read as well as for
// an empty area.
QByteArray TVonta3::ReadInformationBlock(const QString &fileName)
{
    QByteArray data;
    ReadArea(fileName, kSource, data, Vonta3AreaInformation, QString());
    return data;
}

bool TVonta3::WriteInformationBlock(const QString &fileName)
{
    return WriteArea(fileName, kSource, Vonta3AreaInformation, QString());
}
