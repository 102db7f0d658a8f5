#pragma once
// The exception hook of Zambor and Norvik: every exception that no handler
// catches reaches ProcessException, which writes its facts into the day log
// and shows the exception dialog. Programs reach it through IJUXDebug.
#include "shared/debug/Global.h"
#include "shared/debug/MapFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

// The facts of one exception, every text "<Unknown>" until known.
struct TJUXExceptionInfos {
    QString className, parentClassName, typeText, message, address;
    QString title, programPath, version, dateTime, user, computer;
    QString unit, line, classPart, methodPart;
    QString senderClass, senderName, callStack;
    bool isAbort = false;
    bool mapLoaded = false;
    TJUXExceptionInfos();
};

// Facts of the object that was handling an event, taken where it lives.
struct TJUXSender {
    bool present = false;
    QString classChain; // "QTimer > QObject"
    QString name;
    static TJUXSender Of(const QObject *object);
};

using TJUXExceptionEvent = std::function<void(QObject *sender, const std::exception_ptr &e)>;
using TJUXBeforeExceptionEvent = std::function<void(QObject *sender, const std::exception_ptr &e, bool &show)>;
using TJUXAfterExceptionEvent = std::function<void(QObject *sender, const std::exception_ptr &e, bool show)>;

class IJUXDebug {
public:
    virtual ~IJUXDebug() = default;
    virtual TJUXMapFile &GetMapFile() = 0;
    virtual QString GetCallStack() = 0;
    virtual bool GetActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetOnShowException(TJUXExceptionEvent e) = 0;
    virtual TJUXExceptionEvent GetOnShowException() = 0;
    virtual void SetBeforeException(TJUXBeforeExceptionEvent e) = 0;
    virtual TJUXBeforeExceptionEvent GetBeforeException() = 0;
    virtual void SetOnException(TJUXExceptionEvent e) = 0;
    virtual TJUXExceptionEvent GetOnException() = 0;
    virtual void SetAfterException(TJUXAfterExceptionEvent e) = 0;
    virtual TJUXAfterExceptionEvent GetAfterException() = 0;
    virtual void GetExceptionInfos(QObject *sender, const std::exception_ptr &e, TJUXExceptionInfos &infos) = 0;
    virtual void ProcessException(QObject *sender, const std::exception_ptr &e, bool show) = 0;
    virtual void EnterProc(int mode, bool show) = 0;
    virtual void EnterProcArgs(const QList<TVarRec> &args) = 0;
    virtual void LeaveProc() = 0;
    // Inside a catch block of a traced procedure.
    virtual bool HandleProcException() = 0;
};

// The application's exception event: what the application object does with
// an exception that escaped an event handler. Returns the previous handler.
using TJUXApplicationExceptionHandler = std::function<void(QObject *receiver, const std::exception_ptr &e)>;
TJUXApplicationExceptionHandler SetApplicationExceptionHandler(TJUXApplicationExceptionHandler handler);
// Called by the application object (on any thread) for an escaped exception.
// Exceptions of other threads are handed to the main thread with their facts.
void HandleApplicationException(QObject *receiver, const std::exception_ptr &e) noexcept;

// Shows the exception dialog; installed by the dialog library. Without one
// the message goes to the error box.
using TJUXExceptionDialog = std::function<void(const TJUXExceptionInfos &infos)>;
TJUXExceptionDialog SetJUXExceptionDialog(TJUXExceptionDialog dialog);

// A mail hand-off (the report of the exception dialog).
struct TJUXMail {
    QString to, subject, body;
    QStringList attachments;
};
// Returns 0 on success (a Simple MAPI result otherwise). The default hands
// the mail to the utility routines' mail program (SendMapiMail).
using TJUXMailer = std::function<int(const TJUXMail &)>;
TJUXMailer SetJUXMailer(TJUXMailer mailer);
int SendJUXMail(const TJUXMail &mail);
// The problem-report address: the one set here, else the registry value
// "ReportAddress" of "\SOFTWARE\Kavor\Debug" (the user's, then the
// machine's); empty when neither is set. A null text goes back to the setting.
void SetJUXReportAddress(const QString &address);
QString JUXReportAddress();

class TCallProcInfo {
public:
    QString name;
    int mode = 0;
    bool show = true;
};

class TJUXDebug final : public IJUXDebug {
public:
    TJUXDebug();
    ~TJUXDebug() override;

    // The reader, with the map file named by SetMapFilePath loaded on first
    // use (a map file that does not load leaves it unloaded).
    TJUXMapFile &GetMapFile() override;
    // The map file to load when an exception first needs it: reading it at
    // the start would cost every start what only an exception uses.
    void SetMapFilePath(const QString &path);
    QString GetCallStack() override { return QString(); }
    bool GetActive() override { return active_; }
    void SetActive(bool active) override;
    void SetOnShowException(TJUXExceptionEvent e) override { onShow_ = std::move(e); }
    TJUXExceptionEvent GetOnShowException() override { return onShow_; }
    void SetBeforeException(TJUXBeforeExceptionEvent e) override { before_ = std::move(e); }
    TJUXBeforeExceptionEvent GetBeforeException() override { return before_; }
    void SetOnException(TJUXExceptionEvent e) override { onException_ = std::move(e); }
    TJUXExceptionEvent GetOnException() override { return onException_; }
    void SetAfterException(TJUXAfterExceptionEvent e) override { after_ = std::move(e); }
    TJUXAfterExceptionEvent GetAfterException() override { return after_; }
    void GetExceptionInfos(QObject *sender, const std::exception_ptr &e, TJUXExceptionInfos &infos) override;
    void ProcessException(QObject *sender, const std::exception_ptr &e, bool show) override;
    void EnterProc(int mode, bool show) override;
    void EnterProcArgs(const QList<TVarRec> &args) override;
    void LeaveProc() override;
    bool HandleProcException() override;

    // The same with the sender's facts already taken (another thread's sender).
    void GetExceptionInfosOf(const TJUXSender &sender, const std::exception_ptr &e, quintptr raiseAddress, TJUXExceptionInfos &infos);
    void ProcessExceptionOf(const TJUXSender &sender, QObject *senderObject, const std::exception_ptr &e, quintptr raiseAddress, bool show);

    // The nine-line block of the day log.
    static QString ExceptionBlock(const TJUXExceptionInfos &infos, int indentation);

    int Indentation() const { return indentation_; }
    const QList<TCallProcInfo> &Trace() const { return trace_; }
    // True while an exception is being displayed: further ones are only logged.
    bool Displaying() const { return displaying_; }

private:
    void Display(QObject *sender, const std::exception_ptr &e, const TJUXExceptionInfos &infos);
    void PushTrace(const QString &name, int mode, bool show);
    void FlushRepeats();

    void LoadPendingMap();

    TJUXMapFile map_;
    QString pendingMap_;
    QList<TCallProcInfo> trace_;
    int indentation_ = 0;
    bool active_ = false;
    bool displaying_ = false;
    QString lastBlock_;
    int repeats_ = 0;
    TJUXApplicationExceptionHandler saved_;
    TJUXExceptionEvent onShow_, onException_;
    TJUXBeforeExceptionEvent before_;
    TJUXAfterExceptionEvent after_;
};

// Runs InitJUXSystem, creates the one TJUXDebug (naming "<program>.map" as
// its map file, read when an exception first needs it), switches the hook on, and installs the handlers of
// std::terminate and of crash signals. A second call does nothing.
void CreateJUXDebug();
// The one TJUXDebug, created on first use.
IJUXDebug &GetJUXDebug();
TJUXDebug *JUXDebugInstance();
// Frees the TJUXDebug (the hook goes back to the default handler).
void DoneJUXDebug() noexcept;
