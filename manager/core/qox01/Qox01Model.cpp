/*
 * Keeps the state of one connected QOX01 and runs the operations that have to wait for it. Setters
 * such as SetPresent and SetIdentificationAnswered store what was reported and emit Changed, the
 * signal waitIdentification watches while it pumps events. kernelOperation builds on this: it
 * queues requests and judges the outcome by kernelRunning_ after fresh identifications.
 * WaitForHybridHeads puts a hold on the channel, and every path that ends the hold goes through
 * releaseHeads. The information block is read, changed and written back as a whole through area_.
 */
#include "manager/core/qox01/Qox01Model.h"
#include "manager/core/vonta3/Vonta3Model.h"

#include "manager/core/tasks/PumpWait.h"
#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "shared/util/Facts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr quint8 kKindF = 'F';
const QByteArray kIdentify("\x80\x60\xFF", 3);
const QByteArray kToggle("\x80\xB4\xFF", 3);
const QString kHeadsText = QStringLiteral("Probíhá komunikace s hybridními hlavicemi\r\nMoment, prosím ...");
} // namespace

// --- information block ---------------------------------------------------------

TQOX01_Informations::TQOX01_Informations(TQox01Area &area) : area_(area)
{
    computerName_ = [] { return ComputerNameText(); };
    Reset();
}

void TQOX01_Informations::Reset()
{
    // Decoding an empty block yields the defaults, so they are defined in one place, the codec.
    take(Qox01InfoBlock::Decode({}));
    Restarts = {};
    loaded_ = false;
}

void TQOX01_Informations::take(const Qox01InfoBlock::TFields &f)
{
    DeviceName = f.deviceName;
    Company = f.company;
    KernelDate = f.kernelDate;
    KernelComputer = f.kernelComputer;
    CfgDate = f.cfgDate;
    CfgComputer = f.cfgComputer;
}

Qox01InfoBlock::TFields TQOX01_Informations::Fields() const
{
    // The order must follow the members of TFields. They are all QString, so two swapped names
    // would still compile and end up in each other's place in the block.
    return {DeviceName, Company, KernelDate, KernelComputer, CfgDate, CfgComputer};
}

bool TQOX01_Informations::Load()
{
    const std::optional<QByteArray> block = area_.ReadArea(Qox01AreaInformation);
    take(Qox01InfoBlock::Decode(block.value_or(QByteArray())));
    // Only area 3 decides whether the block counts as loaded. If its read fails, the texts fall
    // back to defaults and Save will read again first; if area 6 fails, the earlier restart
    // records stay.
    loaded_ = block.has_value();
    const std::optional<QByteArray> restarts = area_.ReadArea(Qox01AreaRestartReasons);
    if (restarts)
        Restarts = Qox01Restarts::Decode(*restarts);
    return loaded_;
}

bool TQOX01_Informations::ensureLoaded()
{
    if (loaded_)
        return true;
    // The defaults must never be written over the device's own texts.
    return Load();
}

bool TQOX01_Informations::Save()
{
    if (!ensureLoaded())
        return false;
    return area_.WriteArea(Qox01AreaInformation, Qox01InfoBlock::Encode(Fields()));
}

bool TQOX01_Informations::SetDeviceName(const QString &text)
{
    // Loading comes before the assignment, because Load overwrites every text and would wipe out
    // the new one. The same order holds in the other two setters.
    if (!ensureLoaded())
        return false;
    DeviceName = text;
    // Each change also renews the company name from its source; without a source it becomes empty.
    Company = companyName_ ? companyName_() : QString();
    return Save();
}

bool TQOX01_Informations::SetKernelDate(const QString &text)
{
    if (!ensureLoaded())
        return false;
    KernelDate = text;
    KernelComputer = computerName_ ? computerName_() : QString();
    Company = companyName_ ? companyName_() : QString();
    return Save();
}

bool TQOX01_Informations::SetCfgDate(const QString &text)
{
    if (!ensureLoaded())
        return false;
    CfgDate = text;
    CfgComputer = computerName_ ? computerName_() : QString();
    Company = companyName_ ? companyName_() : QString();
    return Save();
}

// --- model -----------------------------------------------------------------------

TQOX01::TQOX01(IQox01Channel &channel, TLog *log, QObject *parent)
    : QObject(parent), channel_(channel), log_(log), writer_(channel, host_, log), area_(channel, host_, log),
      info_(area_)
{
    // The area asks for the presence at the time it needs it, not once at construction. host_ is
    // declared before writer_ and area_, which take a reference to it, and must stay so.
    area_.SetPresenceSource([this] { return present_; });
    headTimer_.setSingleShot(true);
    connect(&headTimer_, &QTimer::timeout, this, [this] {
        // The device never announced the end of the talk.
        if (modalHeadWindow_)
            modalHeadWindow_->Finish(ITaskWindow::ResultOk);
        releaseHeads();
    });
}

TQOX01::~TQOX01()
{
    releaseHeads();
    closeKernelWindow();
}

QString TQOX01::TempProjectFile()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$QOX01$.PR3");
}

void TQOX01::info(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

void TQOX01::error(const QString &text)
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

bool TQOX01::send(const QByteArray &payload)
{
    return channel_.Enqueue(kKindF, payload);
}

void TQOX01::SetPresent(bool present)
{
    if (!present)
        channel_.Clear();
    // An unchanged state emits no signal and keeps the temporary project.
    if (present == present_) {
        // A lost connection ends every task, also one started on a device
        // that was already marked absent.
        if (!present) {
            writer_.Cancel();
            area_.Cancel();
        }
        return;
    }
    // Changed before the windows and transfers are ended, so that a wait that wakes up meanwhile
    // already sees the device as lost.
    present_ = present;
    if (present) {
        project_ = MakeDeviceTempProject(TempProjectFile(), 2, StripControlCharacters(info_.DeviceName), projectFactory_);
    } else {
        project_.reset();
        closeKernelWindow();
        if (modalHeadWindow_)
            modalHeadWindow_->Finish(ITaskWindow::ResultCancel);
        releaseHeads();
        // With an empty text the next device's serial number has nothing to differ from, so
        // SetIdentification does not take it for a swapped device.
        idn_.IdentificationText.clear();
        writer_.Cancel();
        area_.Cancel();
    }
    emit Changed();
    emit OnPresentChanged(this, present);
}

bool TQOX01::IsBusy() const
{
    // A kernel start is not among these, so the periodic query goes on during one and its
    // identifications can serve the waits in kernelOperation.
    return writer_.IsBusy() || kernelStopping_ || waitingHeads_;
}

void TQOX01::SetKernelRunning(bool running)
{
    kernelRunning_ = running;
    emit Changed();
}

void TQOX01::SetIdentificationAnswered(bool on)
{
    // While a kernel toggle is on its way, an identification that answers a
    // request from before it tells the state from before: not taken.
    if (on && toggle_ != 0 && channel_.IsWaiting(toggle_))
        return;
    identAnswered_ = on;
    emit Changed();
}

void TQOX01::SetIdentification(const TQOX01_IDN &idn)
{
    if (!present_)
        return;
    // An empty text or a single space says nothing about which device answers. After "1234", a
    // "5678" drops the device but a " " does not.
    auto meaningful = [](const QString &t) { return !t.isEmpty() && t != QStringLiteral(" "); };
    const bool other = meaningful(idn_.IdentificationText) && meaningful(idn.IdentificationText) &&
                       idn_.IdentificationText != idn.IdentificationText;
    idn_ = idn;
    emit Changed();
    if (other && !kernelOperation_)
        SetPresent(false); // another device took the place of the old one
}

void TQOX01::CancelWaits()
{
    area_.Cancel();
}

// --- kernel operations -------------------------------------------------------------

bool TQOX01::waitIdentification()
{
    // An answer from before this call does not count. The flag is tested again after the wait,
    // which may also have ended by the deadline or by the loss of the device.
    identAnswered_ = false;
    TPumpWait::Until([this] { return identAnswered_ || !present_; }, StatusWaitMs(), this, &TQOX01::Changed);
    return identAnswered_ && present_;
}

void TQOX01::showKernelWindow(const QString &text)
{
    closeKernelWindow();
    kernelWindow_ = host_.CreateWaitWindow();
    kernelWindow_->SetText(text);
    // WaitForHybridHeads looks at this pointer to see that a window is already up. The window is
    // shown without a modal loop, so the kernel operation goes on behind it.
    headWindow_ = kernelWindow_.get();
    if (host_.OnWindow)
        host_.OnWindow(headWindow_);
    kernelWindow_->Show();
}

void TQOX01::closeKernelWindow()
{
    // A window owned by a running WaitForHybridHeads is left alone, as that call ends it itself.
    // Otherwise the pointer is cleared before the reset destroys its window.
    if (headWindow_ && headWindow_ != modalHeadWindow_)
        headWindow_->Hide();
    if (headWindow_ != modalHeadWindow_)
        headWindow_ = nullptr;
    kernelWindow_.reset();
    // A hold that an announcement took while this window was shown ends with it.
    if (!modalHeadWindow_)
        releaseHeads();
}

bool TQOX01::kernelOperation(bool start)
{
    const QString failed = start ? QStringLiteral("Jádro se nepodařilo spustit")
                                 : QStringLiteral("Jádro se nepodařilo zastavit");
    bool ok = false;
    {
        TFlagScope operation(kernelOperation_);
        TMaxTriesScope tries(channel_, 11);
        TFlagScope stopping(kernelStopping_, !start);
        showKernelWindow(start ? QStringLiteral("Spouští se jádro ...") : QStringLiteral("Zastavuje se jádro ..."));
        if (!quiet_)
            info(start ? QStringLiteral("Zahájen start JÁDRA ...") : QStringLiteral("Zahájeno zastavení JÁDRA ..."));
        // The toggle flips whatever state the kernel is in: ask for the
        // state first, so that a start never stops a running kernel.
        if (present_ && send(kIdentify) && waitIdentification()) {
            // Nothing is toggled when the kernel is already in the wanted state; the operation
            // counts as done.
            if (kernelRunning_ == start) {
                ok = true;
            } else if (send(kToggle)) {
                // Each wait takes only an identification answered after the
                // toggle, whatever status queries were on their way before it.
                toggle_ = channel_.LastQueued();
                send(kIdentify);
                const bool first = waitIdentification();
                send(kIdentify);
                ok = first && waitIdentification() && kernelRunning_ == start;
                toggle_ = 0;
            }
        }
        if (ok && start) {
            // One more identification with the kernel running (the periodic
            // query's, or this one when the query is off).
            send(kIdentify);
            ok = waitIdentification() && kernelRunning_;
        }
        closeKernelWindow();
    }
    if (!quiet_) {
        if (ok)
            info(start ? QStringLiteral("Jádro bylo úspěšně spuštěno") : QStringLiteral("Jádro bylo úspěšně zastaveno"));
        else
            error(failed);
    }
    // Read only after the block above has closed, so the operation flags and the raised number of
    // tries no longer apply to the area transfers.
    if (ok && start)
        info_.Load();
    return ok;
}

bool TQOX01::StartKernel()
{
    return kernelOperation(true);
}

bool TQOX01::StopKernel()
{
    return kernelOperation(false);
}

bool TQOX01::Restart()
{
    // Silences the messages of the stop and the start inside; the restart's own messages do not
    // depend on the flag.
    TFlagScope quiet(quiet_);
    info(QStringLiteral("Zahájen restart QOX01 ..."));
    // The chain stops at the first failure: a kernel that is not running is not started, and a
    // failed stop is not followed by a start.
    const bool ok = kernelRunning_ && present_ && StopKernel() && StartKernel();
    if (ok)
        info(QStringLiteral("QOX01 byl úspěšně restartován"));
    else
        error(QStringLiteral("QOX01 se nepodařilo restartovat"));
    return ok;
}

// --- hybrid heads ---------------------------------------------------------------------

void TQOX01::releaseHeads()
{
    // Several paths may end the same hold, such as the timer and then the returning modal window.
    // The first one releases it and the later ones do nothing.
    if (!waitingHeads_)
        return;
    waitingHeads_ = false;
    headTimer_.stop();
    channel_.SetHeld(false);
    emit Changed();
}

void TQOX01::WaitForHybridHeads(bool on)
{
    if (!on) {
        if (modalHeadWindow_)
            modalHeadWindow_->Finish(ITaskWindow::ResultOk);
        releaseHeads();
        return;
    }
    if (waitingHeads_ || !present_)
        return; // a second announcement opens no second window
    waitingHeads_ = true;
    channel_.SetHeld(true);
    headTimer_.start(HybridHeadsMs);
    emit Changed();
    if (headWindow_ && headWindow_->IsVisible())
        return; // the kernel operation's window stands for it; its close releases
    const std::unique_ptr<ITaskWaitWindow> w = host_.CreateWaitWindow();
    w->SetText(kHeadsText);
    w->SetTimedProgress(HybridHeadsMs);
    headWindow_ = w.get();
    modalHeadWindow_ = w.get();
    if (host_.OnWindow)
        host_.OnWindow(w.get());
    // The callback above may already have ended the hold, and then there is nothing left to wait
    // for.
    if (waitingHeads_)
        w->RunModal();
    modalHeadWindow_ = nullptr;
    // A kernel operation may have put its own window here during the modal loop, and that one must
    // stay. Both pointers have to let go of this window before it is destroyed at the end of the
    // function.
    if (headWindow_ == w.get())
        headWindow_ = nullptr;
    // Also covers a window the user closed: the channel is freed without waiting for the device or
    // the timer.
    releaseHeads();
}
