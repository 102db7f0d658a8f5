#pragma once
// The model of the QOX01 on the device channel: presence with its temporary
// project, what the device reported about itself (identification, kernel
// state, clock), kernel start, stop and restart, the hold of the channel
// while the device talks to its hybrid heads, and the information block
// with the restart reasons. Every wait ends on its condition, when the
// device is lost, or at a deadline.
#include "manager/core/qox01/Qox01Area.h"
#include "manager/core/qox01/Qox01Channel.h"
#include "manager/core/qox01/Qox01InfoBlock.h"
#include "manager/core/qox01/Qox01Kernel.h"
#include "manager/core/vonta3/Vonta3Tasks.h"
#include "manager/core/vonta3/Vonta3TempProject.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class TLog;

// The five identification texts of a connected QOX01.
struct TQOX01_IDN {
    QString DeviceName;
    QString SecondText;
    QString IdentificationText; // the serial number
    QString KernelVersion;
    QString KernelDate;
    bool operator==(const TQOX01_IDN &) const = default;
};

// The information block (area 3) and the restart reasons (area 6) as texts.
// The block is written back only after it has been read from the device, so
// that a failed read never puts default texts and zero dates over it.
class TQOX01_Informations {
public:
    using TextSource = std::function<QString()>;

    explicit TQOX01_Informations(TQox01Area &area);

    // Every text at its default, no restarts, not loaded.
    void Reset();
    // Reads and decodes area 3 and area 6; false when area 3 could not be read.
    bool Load();
    // Writes the block into area 3; loads it first when it has not been read.
    bool Save();
    bool SetDeviceName(const QString &text);
    bool SetKernelDate(const QString &text);
    bool SetCfgDate(const QString &text);

    // This computer's name (ComputerNameText by default) and the company
    // name setting (empty by default).
    void SetComputerNameSource(TextSource source) { computerName_ = std::move(source); }
    void SetCompanyNameSource(TextSource source) { companyName_ = std::move(source); }
    bool IsLoaded() const { return loaded_; }
    Qox01InfoBlock::TFields Fields() const;

    QString DeviceName;
    QString KernelDate;
    QString CfgDate;
    QString Company;
    QString KernelComputer;
    QString CfgComputer;
    Qox01Restarts::TRestarts Restarts;

private:
    bool ensureLoaded();
    void take(const Qox01InfoBlock::TFields &f);

    TQox01Area &area_;
    bool loaded_ = false;
    TextSource computerName_;
    TextSource companyName_;
};

class TQOX01 : public QObject {
    Q_OBJECT
public:
    // The longest the device may talk to its hybrid heads.
    static constexpr int DefaultHybridHeadsMs = 40000;
    int HybridHeadsMs = DefaultHybridHeadsMs;

    TQOX01(IQox01Channel &channel, TLog *log, QObject *parent = nullptr);
    ~TQOX01() override;

    // --- state -------------------------------------------------------------
    bool IsPresent() const { return present_; }
    void SetPresent(bool present);
    // The kernel writer is busy, the kernel is being stopped, or the device
    // talks to its hybrid heads: the periodic query sends nothing.
    bool IsBusy() const;
    bool KernelRunning() const { return kernelRunning_; }
    void SetKernelRunning(bool running);
    void SetIdentification(const TQOX01_IDN &idn);
    const TQOX01_IDN &Identification() const { return idn_; }
    bool IdentificationAnswered() const { return identAnswered_; }
    void SetIdentificationAnswered(bool on);
    // The device's date, hour and minute from its clock record; invalid
    // until the first one.
    QDateTime DeviceClock() const { return clock_; }
    void SetDeviceClock(const QDateTime &clock) { clock_ = clock; }
    bool KernelOperation() const { return kernelOperation_; }
    bool WaitingForHybridHeads() const { return waitingHeads_; }
    // Written by the status display: the reported version while the kernel
    // runs, "0.00" otherwise.
    QString CurrentKernelVersion = QStringLiteral("0.00");

    // --- operations --------------------------------------------------------
    bool StartKernel();
    bool StopKernel();
    bool Restart();
    void WaitForHybridHeads(bool on);
    // Cancels a running area transfer (the device's 0xFE).
    void CancelWaits();

    // --- parts -------------------------------------------------------------
    TQOX01_Informations &Informations() { return info_; }
    TWriteKernelQOX01 &KernelWriter() { return writer_; }
    TQox01Area &Area() { return area_; }
    IQox01Channel &Channel() { return channel_; }
    TTaskWindowHost &WindowHost() { return host_; }
    // The window of the kernel operations and of the hybrid-head wait while shown.
    ITaskWaitWindow *HeadWindow() const { return headWindow_; }
    IVonta3TempProject *TempProject() const { return project_.get(); }
    void SetTempProjectFactory(TVonta3TempProjectFactory factory) { projectFactory_ = std::move(factory); }
    // "Temp\$QOX01$.PR3" beside the program.
    static QString TempProjectFile();
    // Deadline of one wait for an identification: the channel's give-up
    // time, plus a hold for the hybrid heads that may come meanwhile.
    int StatusWaitMs() const { return channel_.GiveUpMs() + HybridHeadsMs; }

signals:
    void OnPresentChanged(TQOX01 *sender, bool present);
    // Any field that a wait may be watching has changed.
    void Changed();

private:
    bool kernelOperation(bool start);
    bool waitIdentification();
    bool send(const QByteArray &payload);
    void showKernelWindow(const QString &text);
    void closeKernelWindow();
    void releaseHeads();
    void info(const QString &text);
    void error(const QString &text);

    IQox01Channel &channel_;
    TLog *log_;
    TTaskWindowHost host_;
    TWriteKernelQOX01 writer_;
    TQox01Area area_;
    TQOX01_Informations info_;
    TVonta3TempProjectFactory projectFactory_;
    std::unique_ptr<IVonta3TempProject> project_;
    TQOX01_IDN idn_;
    QDateTime clock_;
    std::unique_ptr<ITaskWaitWindow> kernelWindow_;
    ITaskWaitWindow *headWindow_ = nullptr;
    ITaskWaitWindow *modalHeadWindow_ = nullptr;
    QTimer headTimer_;

    bool present_ = false;
    bool kernelStopping_ = false;
    bool kernelRunning_ = false;
    bool identAnswered_ = false;
    bool kernelOperation_ = false;
    bool waitingHeads_ = false;
    bool quiet_ = false;
    quint64 toggle_ = 0; // the kernel toggle on its way
};
