/*
 * Collects facts about exceptions, logs them and shows them to the user, and keeps a trace of
 * entered procedures. Exceptions arrive through the application handler that SetActive installs,
 * through HandleProcException in a traced procedure, or through OnTerminate; all end in
 * ProcessExceptionOf, which logs first and then runs the hooks and the dialog. An exception from
 * another thread is first queued to the application's thread. Crash signals take a separate path
 * that uses only buffers prepared by CreateJUXDebug. The map file reader is shared between threads
 * under mapMutex and loaded at the first lookup.
 */
#include "shared/debug/Debug.h"

#include "platform/registry/Registry.h"
#include "shared/debug/Exceptions.h"
#include "shared/debug/System.h"
#include "shared/util/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <utility>
#include <unistd.h>

namespace {

const QString Unknown = QStringLiteral("<Unknown>");
const QString NA = QStringLiteral("<N/A>");

// Null before CreateJUXDebug or GetJUXDebug and after DoneJUXDebug, so users of JUXDebugInstance
// must check the pointer.
std::unique_ptr<TJUXDebug> debugObject;
std::mutex mapMutex; // lookups from other threads share the reader

TJUXApplicationExceptionHandler &AppHandler()
{
    // Without the hook: the message in the error box, a silent abort ignored.
    static TJUXApplicationExceptionHandler h = [](QObject *, const std::exception_ptr &e) {
        const TExceptionFacts f = DescribeException(e);
        if (!f.isAbort)
            ShowJUXBox(f.message, 1);
    };
    return h;
}

TJUXExceptionDialog &DialogSeam()
{
    static TJUXExceptionDialog d;
    return d;
}

TJUXMailer &MailerSeam()
{
    static TJUXMailer m;
    return m;
}

// Without a value the registry setting applies; a value, even an empty string, overrides it.
std::optional<QString> &ReportAddress()
{
    static std::optional<QString> a;
    return a;
}

void ShowInfo(const QString &text)
{
    if (TJUXApplication *app = TJUXApplication::Instance())
        app->ShowInfo(text);
    else
        ShowJUXBox(text, 4);
}

// Exception carries its message as a QString; the what() text of other types is read as UTF-8.
QString MessageOf(const std::exception &e)
{
    if (const auto *x = dynamic_cast<const Exception *>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

// ---- Crash signals: one line into the day log, written without allocating.
char crashPath[4096];
// The text is formatted in advance, because snprintf must not be called in a signal handler.
char crashLine[256];

// Runs in a signal handler, so it must stay with async-signal-safe calls: no Qt, no allocation, no
// locks. At the end it restores the default action and raises the signal again, so that the
// process still ends with the original signal.
void OnCrashSignal(int sig)
{
    if (crashPath[0]) {
        // Without O_CREAT only a log file that already exists gets the line.
        const int fd = ::open(crashPath, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            char line[300];
            // The prepared text has at most 255 characters; three digits and the line end make
            // 260, which fits into line.
            std::size_t n = std::strlen(crashLine);
            std::memcpy(line, crashLine, n);
            // The signal number, up to three digits.
            if (sig >= 100)
                line[n++] = char('0' + sig / 100 % 10);
            if (sig >= 10)
                line[n++] = char('0' + sig / 10 % 10);
            line[n++] = char('0' + sig % 10);
            line[n++] = '\r';
            line[n++] = '\n';
            [[maybe_unused]] ssize_t w = ::write(fd, line, n);
            ::close(fd);
        }
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Prepares the buffers for OnCrashSignal while normal code may still run. Without an active log
// the path stays empty and the handler writes nothing.
void NoteCrashPath()
{
    crashPath[0] = 0;
    TJUXApplication *app = TJUXApplication::Instance();
    if (!app || !app->Log().Active())
        return;
    const QByteArray p = app->Log().FileName().toLocal8Bit();
    // Strictly less leaves room for the final zero. A longer path is not cut but left out, since a
    // cut one would name another file.
    if (p.size() < qsizetype(sizeof crashPath)) {
        std::memcpy(crashPath, p.constData(), p.size());
        crashPath[p.size()] = 0;
    }
    std::snprintf(crashLine, sizeof crashLine, "# [ VYJIMKA  ] Program ukoncen signalem ");
}

// Logs the current exception without a dialog, closes the log and aborts. SIGABRT is not among the
// signals hooked in CreateJUXDebug, so no second crash line follows.
[[noreturn]] void OnTerminate()
{
    static bool once = false;
    // If the work below itself leads to terminate, the second call goes straight to abort instead
    // of recursing.
    if (!once) {
        once = true;
        try {
            if (TJUXDebug *d = JUXDebugInstance()) {
                // Null when terminate was called with no exception in flight; then only the
                // closing line is logged.
                if (std::exception_ptr e = std::current_exception())
                    d->ProcessException(nullptr, e, false);
            }
            if (TJUXApplication *app = TJUXApplication::Instance()) {
                app->Log().Add(LogError, QStringLiteral("Program ukončen (std::terminate)"), true);
                app->Log().SetActive(false);
            }
        } catch (...) {
        }
    }
    std::abort();
}

} // namespace

// Every text starts as "<Unknown>", so whatever the collection does not reach is visible as such.
// A new text field has to be added to this list to behave the same.
TJUXExceptionInfos::TJUXExceptionInfos()
{
    for (QString *s : {&className, &parentClassName, &typeText, &message, &address, &title, &programPath, &version,
             &dateTime, &user, &computer, &unit, &line, &classPart, &methodPart, &senderClass, &senderName, &callStack})
        *s = Unknown;
}

// Reads the description out of the object at once, so that it can be used later or on another
// thread without touching the object.
TJUXSender TJUXSender::Of(const QObject *object)
{
    TJUXSender s;
    if (!object)
        return s;
    TJUXObjectInfos infos;
    infos.Fill(object);
    s.present = true;
    s.classChain = infos.Ancestry();
    s.name = infos.Name();
    return s;
}

// Hands back the previous handler so that the caller can restore it later, as SetActive does.
TJUXApplicationExceptionHandler SetApplicationExceptionHandler(TJUXApplicationExceptionHandler handler)
{
    TJUXApplicationExceptionHandler old = std::move(AppHandler());
    AppHandler() = std::move(handler);
    return old;
}

// Nothing may escape from here, as the function is noexcept. On the application's thread the
// handler runs directly; from another thread the exception is queued and this call returns before
// it is handled.
void HandleApplicationException(QObject *receiver, const std::exception_ptr &e) noexcept
{
    try {
        QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread()) {
            // The facts that only this thread knows travel with the exception.
            const TExceptionFacts facts = DescribeException(e);
            if (facts.isAbort)
                return;
            const TJUXSender sender = TJUXSender::Of(receiver);
            // The debug object is looked up when the queued call runs, because it may have been
            // removed or switched off by then. The receiver is passed only as its description,
            // with a null pointer, since the object may be gone too.
            QMetaObject::invokeMethod(app, [sender, e, address = facts.raiseAddress] {
                if (TJUXDebug *d = JUXDebugInstance(); d && d->GetActive())
                    d->ProcessExceptionOf(sender, nullptr, e, address, true);
                else
                    AppHandler()(nullptr, e);
            }, Qt::QueuedConnection);
            return;
        }
        // Setting an empty handler is allowed: exceptions on this thread are then dropped here.
        if (AppHandler())
            AppHandler()(receiver, e);
    } catch (...) {
        try {
            std::fputs("Unhandled exception in the exception hook\n", stderr);
        } catch (...) {
        }
    }
}

TJUXExceptionDialog SetJUXExceptionDialog(TJUXExceptionDialog dialog)
{
    TJUXExceptionDialog old = std::move(DialogSeam());
    DialogSeam() = std::move(dialog);
    return old;
}

TJUXMailer SetJUXMailer(TJUXMailer mailer)
{
    TJUXMailer old = std::move(MailerSeam());
    MailerSeam() = std::move(mailer);
    return old;
}

// A mailer that has been set takes over completely and its result is returned. Otherwise the
// attachments are keyed by number from 0: "attachment0", "attachment1" and so on.
int SendJUXMail(const TJUXMail &mail)
{
    if (MailerSeam())
        return MailerSeam()(mail);
    // The keyed mail request of the utility routines.
    QMap<QString, QString> request;
    request.insert(QStringLiteral("to"), mail.to);
    request.insert(QStringLiteral("subject"), mail.subject);
    request.insert(QStringLiteral("body"), mail.body);
    for (int i = 0; i < mail.attachments.size(); ++i)
        request.insert(QStringLiteral("attachment%1").arg(i), mail.attachments[i]);
    return SendMapiMail(nullptr, request);
}

// A null string removes the override, so the registry counts again; an empty but non-null string
// stays as an override.
void SetJUXReportAddress(const QString &address)
{
    if (address.isNull())
        ReportAddress().reset();
    else
        ReportAddress() = address;
}

QString JUXReportAddress()
{
    if (ReportAddress())
        return *ReportAddress();
    // The setting: the user's value first, then the machine's.
    for (platform::RootKey root : {platform::RootKey::HKEY_CURRENT_USER, platform::RootKey::HKEY_LOCAL_MACHINE}) {
        // The first root that has the value decides, even if the value is empty.
        TRegistry reg(root);
        if (reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Kavor\\Debug")) && reg.ValueExists(QStringLiteral("ReportAddress")))
            return reg.ReadString(QStringLiteral("ReportAddress"));
    }
    return QString();
}

// ---- TJUXDebug ---------------------------------------------------------------

TJUXDebug::TJUXDebug() = default;

// The installed handler captures this object, so it must be taken out before the object goes.
TJUXDebug::~TJUXDebug()
{
    try {
        SetActive(false);
    } catch (...) {
    }
}

void TJUXDebug::SetActive(bool active)
{
    // Without this check a second activation would save our own handler as the previous one, and
    // the original would be lost.
    if (active == active_)
        return;
    if (active) {
        saved_ = SetApplicationExceptionHandler([this](QObject *sender, const std::exception_ptr &e) {
            if (DescribeException(e).isAbort)
                return;
            ProcessException(sender, e, true);
        });
    } else {
        // Puts back the handler that was in place at activation.
        SetApplicationExceptionHandler(std::move(saved_));
        saved_ = nullptr;
    }
    active_ = active;
}

void TJUXDebug::GetExceptionInfos(QObject *sender, const std::exception_ptr &e, TJUXExceptionInfos &infos)
{
    GetExceptionInfosOf(TJUXSender::Of(sender), e, DescribeException(e).raiseAddress, infos);
}

// Fills infos step by step; if a step throws, the earlier facts stay. The raise address is a
// parameter because it is known only on the throwing thread, while this may run on another.
void TJUXDebug::GetExceptionInfosOf(const TJUXSender &sender, const std::exception_ptr &e, quintptr raiseAddress,
    TJUXExceptionInfos &infos)
{
    infos = TJUXExceptionInfos();
    if (!e)
        return;
    try {
        const TExceptionFacts facts = DescribeException(e);
        infos.isAbort = facts.isAbort;
        TJUXObjectInfos described;
        described.FillChain(facts.classChain);
        infos.className = described.ClassName();
        infos.parentClassName = described.ParentClassName();
        infos.typeText = infos.className + QStringLiteral(" ( ") + infos.parentClassName + QStringLiteral(" )");
        infos.message = facts.message;
        if (raiseAddress) {
            // An address inside the program is given relative to it, in eight digits: 0x1A2B
            // becomes "0x00001A2B". Any other is given as it is, in sixteen digits.
            const auto rel = TJUXMapFile::ProgramRelative(raiseAddress);
            infos.address = rel ? QStringLiteral("0x") + QString::number(*rel, 16).toUpper().rightJustified(8, u'0')
                                : QStringLiteral("0x") + QString::number(quint64(raiseAddress), 16).toUpper().rightJustified(16, u'0');
        }
        if (TJUXApplication *app = TJUXApplication::Instance()) {
            infos.title = app->title;
            infos.programPath = app->programPath;
            if (!app->version.isEmpty())
                infos.version = app->version;
        }
        infos.dateTime = TJUXLogFile::DateTimeText(QDateTime::currentDateTime());
        if (TJUXWindows *w = TJUXWindows::Instance()) {
            infos.user = w->user;
            infos.computer = w->computer;
        }
        {
            // The lock covers the lookup and the reading of its results, because Lookup leaves
            // them in map_, where another thread's lookup would replace them.
            std::lock_guard<std::mutex> lock(mapMutex);
            LoadPendingMap();
            infos.mapLoaded = map_.Loaded();
            if (map_.Loaded() && raiseAddress) {
                // The return address of the throw; one byte back is the call.
                map_.Lookup(raiseAddress - 1);
                infos.unit = map_.Unit();
                infos.line = map_.Line();
                const QString proc = map_.Procedure();
                const qsizetype dot = proc.indexOf(u'.');
                // Splits at the first dot: "TMain.Run" gives class "TMain" and method "Run"; a
                // name without a dot is a plain function, with "<N/A>" as its class.
                infos.classPart = dot < 0 ? NA : proc.left(dot);
                infos.methodPart = dot < 0 ? proc : proc.mid(dot + 1);
            }
        }
        infos.senderClass = sender.present ? sender.classChain : NA;
        infos.senderName = sender.present ? sender.name : NA;
        infos.callStack = GetCallStack();
    } catch (...) {
        // The facts gathered so far stay; the rest is "<Unknown>".
    }
}

// Builds the log text, one labelled row per fact. It contains no time, so the same fault gives the
// same text again, which the repeat check in ProcessExceptionOf relies on.
QString TJUXDebug::ExceptionBlock(const TJUXExceptionInfos &i, int indentation)
{
    const QString indent(qMax(indentation, 0), u' ');
    // 15 is the width of the labels below, so that further lines of a message start under its
    // first one.
    const QString continuation = QStringLiteral("\r\n") + indent + QString(15, u' ');
    QString message = i.message;
    // CR LF is replaced first; otherwise each pair would become two line breaks.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    message.replace(u'\n', continuation);
    const std::pair<const char *, QString> rows[] = {
        {"Typ          : ", i.typeText}, {"Soubor       : ", i.unit}, {"Radek        : ", i.line},
        {"Trida        : ", i.classPart}, {"Funkce       : ", i.methodPart}, {"Addresa      : ", i.address},
        {"Trida odesil.: ", i.senderClass}, {"Jmeno odesil.: ", i.senderName}, {"Zprava       : ", message}};
    QString block;
    for (const auto &[label, value] : rows)
        block += indent + QString::fromLatin1(label) + value + QStringLiteral("\r\n");
    return block;
}

// Writes the pending count of repeats as one line and resets it. It is called before a different
// block is logged and when the dialog closes, so the count follows the block it belongs to.
void TJUXDebug::FlushRepeats()
{
    if (repeats_ == 0)
        return;
    if (TJUXApplication *app = TJUXApplication::Instance())
        app->Log().Add(LogException,
            QStringLiteral("Tatáž výjimka nastala znovu %1krát, zatímco byl otevřen dialog výjimky.").arg(repeats_));
    repeats_ = 0;
}

void TJUXDebug::ProcessException(QObject *sender, const std::exception_ptr &e, bool show)
{
    ProcessExceptionOf(TJUXSender::Of(sender), sender, e, DescribeException(e).raiseAddress, show);
}

// Logs before any hook or dialog runs, so a failure in those cannot lose the entry. Errors in the
// handling itself are shown or dropped but never thrown on, since the callers are already dealing
// with an exception.
void TJUXDebug::ProcessExceptionOf(const TJUXSender &sender, QObject *senderObject, const std::exception_ptr &e,
    quintptr raiseAddress, bool show)
{
    try {
        TJUXExceptionInfos infos;
        GetExceptionInfosOf(sender, e, raiseAddress, infos);
        // A failure to write the log must not keep the exception from being shown.
        try {
            const QString block = ExceptionBlock(infos, indentation_);
            if (displaying_ && block == lastBlock_) {
                // The same fault again (a timer ticking under the dialog): counted.
                ++repeats_;
            } else {
                FlushRepeats();
                lastBlock_ = block;
                if (TJUXApplication *app = TJUXApplication::Instance())
                    app->Log().Add(LogException, block);
            }
        } catch (...) {
        }
        if (displaying_)
            return; // one dialog at a time: while it is open, exceptions are only logged

        // The display needs both this flag, which is handed to before_, and the caller's show.
        // after_ runs even when nothing was shown.
        bool showFlag = true;
        if (before_) {
            try {
                before_(senderObject, e, showFlag);
            } catch (const std::exception &x) {
                if (show)
                    ShowInfo(QStringLiteral("Error on BeforeException :\r\n\r\n") + MessageOf(x));
            }
        }
        if (showFlag && show)
            Display(senderObject, e, infos);
        if (after_) {
            try {
                after_(senderObject, e, showFlag);
            } catch (const std::exception &x) {
                if (show)
                    ShowInfo(QStringLiteral("Error on AfterException :\r\n\r\n") + MessageOf(x));
            }
        }
    } catch (const std::exception &x) {
        try {
            const QString m = MessageOf(x);
            ShowInfo(QStringLiteral("Error on processing Exception : \r\n\r\n") + m + QStringLiteral("\r\n\r\n(") + m + u')');
        } catch (...) {
        }
    } catch (...) {
    }
}

// Shows one exception: onException_ is told first, then exactly one means of display is used. An
// abort is silent and leaves before the guard, so it does not count as an open dialog.
void TJUXDebug::Display(QObject *sender, const std::exception_ptr &e, const TJUXExceptionInfos &infos)
{
    if (infos.isAbort)
        return;
    // Marks the dialog as open until the scope is left, by return or by exception. A dialog may
    // run an event loop, so further exceptions can arrive meanwhile; ProcessExceptionOf sees the
    // mark and only logs them. Clearing lastBlock_ at the end lets the next fault start afresh.
    struct Guard {
        TJUXDebug *d;
        explicit Guard(TJUXDebug *x) : d(x) { d->displaying_ = true; }
        ~Guard()
        {
            d->displaying_ = false;
            // An exception leaving a destructor would end the program, so a failed log write is
            // swallowed.
            try {
                d->FlushRepeats();
            } catch (...) {
            }
            d->lastBlock_.clear();
        }
    } guard(this);

    if (onException_) {
        try {
            onException_(sender, e);
        } catch (const std::exception &x) {
            ShowInfo(QStringLiteral("Error on OnException :\r\n\r\n") + MessageOf(x));
        }
    }
    // Without a live application object no regular dialog can run, so the message goes to
    // FatalBox.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        try {
            FatalBox(infos.message, false, 0);
        } catch (...) {
        }
        return;
    }
    try {
        if (onShow_)
            onShow_(sender, e);
        else if (DialogSeam())
            DialogSeam()(infos);
        else
            ShowJUXBox(infos.message, 1);
    } catch (const std::exception &x) {
        const QString m = MessageOf(x);
        ShowInfo(QStringLiteral("Error on displaying Exception :\r\n\r\n") + m + QStringLiteral("\r\n\r\n(") + m + u')');
    }
}

// Opens a trace entry, logs it at the current indentation and then moves two columns in for what
// is called inside. Each call needs one LeaveProc, or one HandleProcException, to close it.
void TJUXDebug::PushTrace(const QString &name, int mode, bool show)
{
    trace_.append(TCallProcInfo{name, mode, show});
    if (TJUXApplication *app = TJUXApplication::Instance())
        app->Log().Add(LogEnter, QString(indentation_, u' ') + name);
    indentation_ += 2;
}

void TJUXDebug::EnterProc(int mode, bool show) { PushTrace(GetCallStack(), mode, show); }

void TJUXDebug::EnterProcArgs(const QList<TVarRec> &args)
{
    QStringList texts;
    for (const TVarRec &a : args)
        texts << VarRecToText(a);
    PushTrace(GetCallStack() + QStringLiteral(" ( ") + texts.join(QStringLiteral(" , ")) + QStringLiteral(" )"), 0, true);
}

void TJUXDebug::LeaveProc()
{
    if (trace_.isEmpty())
        return; // nothing open: the indentation stays as it is
    try {
        // Goes back before logging, so the leave line stands in the same column as its enter line.
        // This uses the name stored at entry.
        indentation_ = qMax(0, indentation_ - 2);
        if (TJUXApplication *app = TJUXApplication::Instance())
            app->Log().Add(LogLeave, QString(indentation_, u' ') + trace_.last().name);
    } catch (...) {
    }
    // Outside the try block, so the entry is closed even when the log write failed.
    trace_.removeLast();
}

// Must be called from within a catch block, as it takes the exception in flight. It processes the
// exception, closes the top trace entry and answers by that entry's mode: 0 gives false, 1 gives
// true, any other value throws a silent EAbort.
bool TJUXDebug::HandleProcException()
{
    const std::exception_ptr e = std::current_exception();
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const EAbort &a) {
        // Only EAbort itself is passed on unprocessed; classes derived from it are handled as
        // ordinary exceptions. The new throw leaves the whole function, since the catch (...)
        // beside this handler does not apply to it.
        if (typeid(a) == typeid(EAbort)) {
            LeaveProc();
            throw EAbort(a.Message());
        }
    } catch (...) {
    }
    // With no open entry there is no mode to follow: the exception is logged without a dialog and
    // true is returned.
    if (trace_.isEmpty()) {
        ProcessException(nullptr, e, false);
        return true;
    }
    // A copy, because LeaveProc removes the entry before its mode is used. Processing comes before
    // leaving, so the block is indented like the inside of the procedure.
    const TCallProcInfo top = trace_.last();
    ProcessException(nullptr, e, top.show);
    LeaveProc();
    switch (top.mode) {
    case 0:
        return false;
    case 1:
        return true;
    default:
        throw EAbort(QString());
    }
}

TJUXMapFile &TJUXDebug::GetMapFile()
{
    std::lock_guard<std::mutex> lock(mapMutex);
    LoadPendingMap();
    return map_;
}

// Only notes the path; the file is read at the first lookup or GetMapFile call, so setting it
// costs nothing at start.
void TJUXDebug::SetMapFilePath(const QString &path)
{
    std::lock_guard<std::mutex> lock(mapMutex);
    pendingMap_ = path;
}

// The caller must hold mapMutex. The path is cleared before loading, so a missing or broken file
// is tried once and not again at every exception.
void TJUXDebug::LoadPendingMap()
{
    const QString path = std::exchange(pendingMap_, QString());
    try {
        if (!path.isEmpty() && QFileInfo::exists(path))
            map_.Load(path);
    } catch (...) {
        // A broken map file is as good as none.
    }
}

// Sets up the whole handling: the system objects first, as the map path and the crash path come
// from the application object, then the exception handler, and the signal handlers last, when
// their buffers are ready.
void CreateJUXDebug()
{
    InitJUXSystem();
    // An object that already exists, whichever function made it, ends the call here, before any
    // hook is installed.
    if (debugObject)
        return;
    debugObject = std::make_unique<TJUXDebug>();
    if (TJUXApplication *app = TJUXApplication::Instance()) {
        const QFileInfo fi(app->programPath);
        // The map file lies beside the program: "/opt/app/prog" and "/opt/app/prog.exe" both give
        // "/opt/app/prog.map".
        const QString map = fi.suffix().isEmpty() ? app->programPath + QStringLiteral(".map")
                                                  : fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".map");
        debugObject->SetMapFilePath(map);
    }
    debugObject->SetActive(true);
    NoteCrashPath();
    std::set_terminate(OnTerminate);
    // A stack of its own, so that a stack overflow still gets its line.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_handler = OnCrashSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESETHAND restores the default action on entry, so a second fault of the same signal
    // inside the handler ends the process instead of looping. SA_ONSTACK selects the stack set
    // above.
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        ::sigaction(sig, &sa, nullptr);
}

// Makes the object on demand but installs neither the exception handler nor the terminate and
// signal handlers.
IJUXDebug &GetJUXDebug()
{
    if (!debugObject)
        debugObject = std::make_unique<TJUXDebug>();
    return *debugObject;
}

TJUXDebug *JUXDebugInstance() { return debugObject.get(); }

// Deleting the object also puts the previous exception handler back, through its destructor. The
// terminate and signal handlers stay installed; OnTerminate copes with the missing object.
void DoneJUXDebug() noexcept
{
    try {
        debugObject.reset();
    } catch (...) {
    }
}
