#pragma once
// The model of the Vonta3 on the device channel: presence with its temporary
// project, what the device reported about itself, the device operations and
// the information block. Every wait of an operation ends on its condition,
// when the device is lost, or at a deadline of the channel's give-up time.
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3/Vonta3Informations.h"
#include "manager/core/vonta3/Vonta3Tasks.h"
#include "manager/core/vonta3/Vonta3TempProject.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TLog;

// The five identification texts of a connected Vonta3.
struct TVonta3_IDN {
    QString DeviceName;
    QString Company;
    QString IdentificationText; // the serial number
    QString KernelVersion;      // the bootloader's while the bootloader runs
    QString KernelDate;
    bool operator==(const TVonta3_IDN &) const = default;
};

class TVonta3 : public QObject {
    Q_OBJECT
public:
    using TempProjectFactory = TVonta3TempProjectFactory;

    TVonta3(IVonta3Channel &channel, TLog *log, QObject *parent = nullptr);
    ~TVonta3() override;

    // --- state -------------------------------------------------------------
    bool IsPresent() const { return present_; }
    void SetPresent(bool present);
    bool KernelRunning() const { return kernelRunning_; }
    void SetKernelRunning(bool running);
    bool IsBusy() const;
    void SetIdentification(const TVonta3_IDN &idn);
    const TVonta3_IDN &Identification() const { return idn_; }
    // Hands one reply record (code byte first) to the pending information
    // request and to the running tasks.
    void HandleReply(const QByteArray &record);

    // Status fields that the decoder writes.
    bool PlcRunning() const { return plcRunning_; }
    bool PlcLoaded() const { return plcLoaded_; }
    void SetPlcStatus(bool running, bool loaded);
    bool PlcStatusAnswered() const { return plcStatusAnswered_; }
    void SetPlcStatusAnswered(bool on);
    bool KernelStatusAnswered() const { return kernelStatusAnswered_; }
    void SetKernelStatusAnswered(bool on);
    bool AreaTransferSupported() const { return areaTransfer_; }
    void SetAreaTransferSupported(bool on) { areaTransfer_ = on; }
    bool InformationRequestPending() const { return infoPending_; }
    void SetInformationRequestPending(bool on);
    // Written by the status display: the reported version while the kernel
    // runs, "0.00" otherwise.
    QString CurrentKernelVersion = QStringLiteral("0.00");

    // --- operations --------------------------------------------------------
    bool StartKernel();
    bool StopKernel();
    bool StartPlc();
    bool StopPlc();
    bool Restart();
    bool ReadArea(const QString &fileName, const QString &sourceText, QByteArray &data, int area,
                  const QString &itemText);
    bool WriteArea(const QString &fileName, const QString &sourceText, int area, const QString &itemText);
    bool EraseArea(int area);
    bool EraseAll();
    bool CheckJumperJ1();
    bool EnsureKernelRunning();
    // Asks whether the kernel answers requests for area 14; the answer ends
    // the pending request (as do a failed busy-wait and the loss of the device).
    void RequestInformations();
    bool CommitToEeprom(int area);
    QByteArray ReadInformationBlock(const QString &fileName);
    bool WriteInformationBlock(const QString &fileName);

    // --- parts -------------------------------------------------------------
    TVonta3_Informations &Informations() { return info_; }
    IVonta3TempProject *TempProject() const { return project_.get(); }
    IVonta3Channel &Channel() { return channel_; }
    TTaskWindowHost &WindowHost() { return host_; }
    TWaitUntilTaskBusy &BusyWait() { return busyWait_; }
    TClearArea &ClearTask() { return clear_; }
    TWaitForJumperJ1IsOn &JumperTask() { return jumper_; }

    // The transfer tasks of the area reader and writer (not owned).
    void SetReader(IVonta3Reader *reader) { reader_ = reader; }
    void SetWriter(IVonta3Writer *writer) { writer_ = writer; }
    bool HasAreaReader() const { return reader_ != nullptr; }
    void SetTempProjectFactory(TempProjectFactory factory) { projectFactory_ = std::move(factory); }
    // The temporary project file ("Temp\$Vonta3$.PR3" beside the program).
    static QString TempProjectFile();

    // Deadline of one wait for a status record: the channel's give-up time.
    int StatusWaitMs() const { return channel_.GiveUpMs(); }
    // The longest wait for the device to report its kernel or boot mode
    // (record 's') after a restart and before a kernel is written; the
    // source (a setting of the program) is read at each wait.
    static constexpr int DefaultKernelModeWaitMs = 20000;
    void SetKernelModeWaitSource(std::function<int()> source) { modeWait_ = std::move(source); }
    int KernelModeWaitMs() const;
    // Asks for the kernel state and waits until the device reports its
    // kernel or boot mode; false when no report came within
    // KernelModeWaitMs() or the device went.
    bool WaitKernelMode();

signals:
    void OnPresentChanged(TVonta3 *sender, bool present);
    // Any field that a wait may be watching has changed.
    void Changed();

private:
    bool waitKernelStatus();
    bool waitPlcStatus();
    bool waitStatus(bool TVonta3::*answered, int timeoutMs);
    bool send(const QByteArray &payload);
    void info(const QString &text);
    void error(const QString &text);

    IVonta3Channel &channel_;
    TLog *log_;
    TTaskWindowHost host_;
    TWaitUntilTaskBusy busyWait_;
    TClearArea clear_;
    TWaitForJumperJ1IsOn jumper_;
    IVonta3Reader *reader_ = nullptr;
    IVonta3Writer *writer_ = nullptr;
    TVonta3_Informations info_;
    TempProjectFactory projectFactory_;
    std::function<int()> modeWait_;
    std::unique_ptr<IVonta3TempProject> project_;
    TVonta3_IDN idn_;

    bool present_ = false;
    bool plcRunning_ = false;
    bool plcLoaded_ = false;
    bool plcStatusAnswered_ = false;
    bool kernelStatusAnswered_ = false;
    bool ownOperation_ = false;
    bool kernelRunning_ = false;
    bool areaTransfer_ = false;
    bool infoPending_ = false;
};

// Control characters removed (a device name becomes an INI value).
QString StripControlCharacters(const QString &text);
