#pragma once
// The model of a connected Mobr3: presence with its temporary project, PLC
// start and stop and file loads as jobs of the service transport's worker
// thread, and the progress window of a load fed by the transport's load
// events. Every load ends: with the transport's end event, the user's
// "Storno", the loss of the transport, or a deadline without any event.
#include "manager/core/comm/ServiceComm.h"
#include "manager/core/tasks/TaskWindows.h"
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3/Vonta3TempProject.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class IDebuggerNotify;
class TLog;

struct TMobr3_Informations {
    QString DeviceName = QStringLiteral("Neznámý MOBR03");
};

// The reply rule: the status answer (0xA0 ...) stays here, every other
// reply goes to the debugger.
bool Mobr3ReplyGoesToDebugger(const QByteArray &payload);
// THlavni.DecodeMobr3Reply.
void DecodeMobr3Reply(const QByteArray &payload, IDebuggerNotify *debugger);

class TMobr3 : public QObject {
    Q_OBJECT
public:
    // Longest time a load may go without a progress or end event.
    static constexpr int DefaultLoadSilenceMs = 30000;

    TMobr3(IVonta3Channel &channel, TLog *log, QObject *parent = nullptr);
    ~TMobr3() override;

    // The service transport whose worker runs the jobs (none over Pelvak).
    void SetService(TMyServiceComm *service) { service_ = service; }
    TMyServiceComm *Service() const { return service_; }

    bool IsPresent() const { return present_; }
    void SetPresent(bool present);
    // Jobs wait on the service worker, or a file write runs.
    bool IsBusy() const;
    bool IsWriting() const { return writing_; }

    // Service jobs 2 and 3; false with an error line when no worker can take them.
    bool StartPlc();
    bool StopPlc();
    bool WriteFileToDevice(const QString &fileName, const QString &partText);
    // The load events of the service transport.
    void LoadProgress(int percent);
    void LoadDone(bool done);

    TMobr3_Informations &Informations() { return info_; }
    IVonta3TempProject *TempProject() const { return project_.get(); }
    void SetTempProjectFactory(TVonta3TempProjectFactory factory) { projectFactory_ = std::move(factory); }
    // "Temp\$Mobr3$.PR3" beside the program.
    static QString TempProjectFile();

    // The parent of the progress window.
    TTaskWindowHost &WindowHost() { return host_; }
    // The main window's reset of its two reply time-out bars.
    std::function<void()> OnResetTimeoutBars;
    // Called with the progress window before it is shown (tests answer it).
    std::function<void(IProgressWindow *)> OnProgressWindow;
    int LoadSilenceMs = DefaultLoadSilenceMs;

signals:
    void OnPresentChanged(TMobr3 *sender, bool present);

private:
    bool addJob(quint8 type, const QByteArray &data = {}, const QString &fileName = {});
    void info(const QString &text);
    void error(const QString &text);

    IVonta3Channel &channel_;
    TLog *log_;
    QPointer<TMyServiceComm> service_;
    TTaskWindowHost host_;
    IProgressWindow *window_ = nullptr;
    TMobr3_Informations info_;
    TVonta3TempProjectFactory projectFactory_;
    std::unique_ptr<IVonta3TempProject> project_;
    bool present_ = false;
    bool writing_ = false;
};
