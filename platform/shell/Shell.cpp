/*
 * Starts programs and passes files, addresses and mail to the desktop. shellOpen and shellMailTo
 * check their input and go through openWith, which picks a configured command, the Qt desktop
 * service or xdg-open. winExec splits a stored command line and starts the result detached.
 * sendMail builds an argument list and waits through runAndWait, whose RunResult it turns into a
 * MailStatus. The two command settings are shared by all threads and guarded by one mutex.
 */
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

QMutex settingsLock;
QString openCommandSetting;
QString mailCommandSetting;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The order is environment, setting, fallback, and an empty text counts as not set at each step.
// The setting comes in by reference so that it is read only once the lock is held.
QString commandFor(const char *env, const QString &setting, const QString &fallback)
{
    const QString fromEnv = qEnvironmentVariable(env);
    if (!fromEnv.isEmpty())
        return fromEnv;
    QMutexLocker lock(&settingsLock);
    return setting.isEmpty() ? fallback : setting;
}

bool looksLikeUrl(const QString &target)
{
    // A missing colon gives -1 and is turned down by the same test as "C:\a", where the colon is
    // at 1. "mailto:x" has it at 6 and passes; "/tmp/a:b" fails below, since a scheme cannot hold
    // "/".
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon < 2) // "c:" style drive letters are not schemes
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = target[i];
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')) ||
            (i == 0 && !c.isLetter()))
            return false;
    }
    return true;
}

bool openWith(const QString &argument, QString *error)
{
    const QString command = commandFor("KAVOR_OPEN_COMMAND", openCommandSetting, QString());
    // A configured command wins even in a GUI application. QDesktopServices needs a
    // QGuiApplication, so a console program goes on to xdg-open.
    if (command.isEmpty() && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QUrl url = looksLikeUrl(argument) ? QUrl(argument) : QUrl::fromLocalFile(argument);
        if (QDesktopServices::openUrl(url))
            return true;
        setError(error, QStringLiteral("the desktop could not open %1").arg(argument));
        return false;
    }
    return startDetached(command.isEmpty() ? QStringLiteral("xdg-open") : command, {argument}, {}, error);
}

} // namespace

// A process of the program with its arguments, no input, in workDir when given.
static void prepare(QProcess &process, const QString &program, const QStringList &args, const QString &workDir)
{
    process.setProgram(program);
    process.setArguments(args);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    // With the null device as input, a program that reads gets end of file at once instead of
    // waiting for input from the caller.
    process.setStandardInputFile(QProcess::nullDevice());
}

bool startDetached(const QString &program, const QStringList &args, const QString &workDir, QString *error)
{
    QProcess process;
    prepare(process, program, args, workDir);
    if (process.startDetached())
        return true;
    setError(error, QStringLiteral("cannot start %1: %2").arg(program, process.errorString()));
    return false;
}

// The start and the run each get timeoutMs, because the deadline is set only after the program has
// started. Once that deadline passes, a program still running is either killed or handed over to
// the application object.
RunResult runAndWait(const QString &program, const QStringList &args, const QString &workDir, int timeoutMs,
                     bool processEvents, AtDeadline atDeadline)
{
    RunResult result;
    // On the heap: a program left running at its deadline keeps its QProcess
    // until it ends, so that it is neither killed nor left a zombie.
    auto *process = new QProcess;
    prepare(*process, program, args, workDir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(timeoutMs)) {
        result.error = QStringLiteral("cannot start %1: %2").arg(program, process->errorString());
        delete process;
        return result;
    }
    result.started = true;
    const QDeadlineTimer deadline(timeoutMs);
    if (processEvents && QCoreApplication::instance()) {
        // Each round handles pending events for up to 20 ms, then waits up to 20 ms for the
        // program, which keeps the loop from spinning. Event handlers of the caller may run in
        // here, so it must be ready for re-entry.
        while (process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process->waitForFinished(20);
        }
    } else {
        process->waitForFinished(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    // The state is asked rather than the result of waitForFinished, which is also false for a
    // program that had already ended.
    if (process->state() != QProcess::NotRunning) {
        // Leaving the program running needs an application object to own the QProcess and an event
        // loop to deliver finished; without the object, the program is killed even if LeaveRunning
        // was asked for.
        if (atDeadline == AtDeadline::LeaveRunning && QCoreApplication::instance()) {
            result.stillRunning = true;
            process->setParent(QCoreApplication::instance());
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            return result;
        }
        process->kill();
        // Gives the killed program time to be reaped before its QProcess is deleted. finished
        // stays false and exitCode stays -1.
        process->waitForFinished(5000);
        delete process;
        result.error = QStringLiteral("%1 did not end within %2 ms").arg(program).arg(timeoutMs);
        return result;
    }
    result.finished = true;
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    // The exit code means nothing after a crash, so it is replaced by -1.
    result.exitCode = result.crashed ? -1 : process->exitCode();
    if (result.crashed)
        result.error = QStringLiteral("%1 crashed").arg(program);
    delete process;
    return result;
}

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList out;
    QString current;
    // haveArg tells an empty argument from none: "" in quotes sets it and yields an empty string,
    // while a run of blanks yields nothing.
    bool inQuotes = false, haveArg = false;
    const qsizetype n = commandLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = commandLine[i];
        if (c == QLatin1Char('\\')) {
            qsizetype slashes = 0;
            // Counts the whole run of backslashes, since the character after it decides their
            // meaning. Three and a quote give one backslash and a literal quote; two and a quote
            // give one backslash and open or close a group. In both cases i rests on the quote,
            // which the loop then steps over.
            while (i < n && commandLine[i] == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            if (i < n && commandLine[i] == QLatin1Char('"')) {
                current += QString(slashes / 2, QLatin1Char('\\'));
                if (slashes % 2) {
                    current += QLatin1Char('"');
                } else {
                    inQuotes = !inQuotes;
                }
            } else {
                current += QString(slashes, QLatin1Char('\\'));
                // i is already past the run, so it goes back by one for the loop's own step to
                // land on the next character.
                --i;
            }
            haveArg = true;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            haveArg = true;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !inQuotes) {
            if (haveArg)
                out << current;
            current.clear();
            haveArg = false;
        } else {
            current += c;
            haveArg = true;
        }
    }
    // The last argument has no blank after it to end it. A quote left open is closed by the end of
    // the text.
    if (haveArg)
        out << current;
    return out;
}

bool winExec(const QString &commandLine, const QString &workDir, QString *error)
{
    // Blank text gives no parts at all, but a line that starts with "" gives an empty program
    // name, which is passed on to startDetached.
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty()) {
        setError(error, QStringLiteral("empty command line"));
        return false;
    }
    const QString program = parts.takeFirst();
    return startDetached(program, parts, workDir, error);
}

void setOpenCommand(const QString &program)
{
    QMutexLocker lock(&settingsLock);
    openCommandSetting = program;
}

void setMailCommand(const QString &program)
{
    QMutexLocker lock(&settingsLock);
    mailCommandSetting = program;
}

bool shellOpen(const QString &target, QString *error)
{
    if (target.isEmpty()) {
        setError(error, QStringLiteral("nothing to open"));
        return false;
    }
    if (looksLikeUrl(target))
        return openWith(target, error);
    // A name such as "-x" is opened only if it exists, and then as an absolute path that begins
    // with "/".
    if (target.startsWith(QLatin1Char('-')) && !QFileInfo::exists(target)) {
        setError(error, QStringLiteral("refused to open %1").arg(target));
        return false;
    }
    return openWith(QFileInfo(target).absoluteFilePath(), error);
}

bool isAcceptableMailAddress(const QString &address)
{
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : address)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('?') || c == QLatin1Char('#') ||
            c == QLatin1Char('&'))
            return false;
    return true;
}

static QString mailtoUri(const QString &address)
{
    // The listed characters stay as they are and the rest is encoded as UTF-8 bytes, so "a%b@c"
    // becomes "a%25b@c". The result is plain ASCII, which fromLatin1 keeps unchanged.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@.+-_~!$'()*,;=:"));
}

bool shellMailTo(const QString &address, QString *error)
{
    if (!isAcceptableMailAddress(address)) {
        setError(error, QStringLiteral("not an acceptable e-mail address: %1").arg(address));
        return false;
    }
    return openWith(mailtoUri(address), error);
}

// Checks the address and all attachments before anything is started, so a refusal has no side
// effects. The wait processes events, so the caller's own handlers can run before this returns.
MailResult sendMail(const MailRequest &request, int timeoutMs)
{
    MailResult result;
    if (!request.to.isEmpty() && !isAcceptableMailAddress(request.to)) {
        result.status = MailStatus::InvalidAddress;
        result.error = QStringLiteral("not an acceptable e-mail address: %1").arg(request.to);
        return result;
    }
    QStringList args;
    if (!request.subject.isEmpty())
        args << QStringLiteral("--subject") << request.subject;
    if (!request.body.isEmpty())
        args << QStringLiteral("--body") << request.body;
    for (const QString &file : request.attachments) {
        const QFileInfo info(file);
        // isFile is false for a folder as well, so a folder is reported as a missing attachment.
        if (!info.isFile()) {
            result.status = MailStatus::AttachmentMissing;
            result.error = QStringLiteral("attachment not found: %1").arg(file);
            return result;
        }
        args << QStringLiteral("--attach") << info.absoluteFilePath();
    }
    if (!request.to.isEmpty())
        args << mailtoUri(request.to);
    const QString command = commandFor("KAVOR_MAIL_COMMAND", mailCommandSetting, QStringLiteral("xdg-email"));
    // A mail program that still shows the message at the deadline holds the
    // user's draft: it is left running, never killed.
    const RunResult run = runAndWait(command, args, {}, timeoutMs, true, AtDeadline::LeaveRunning);
    result.exitCode = run.exitCode;
    result.error = run.error;
    if (!run.started)
        result.status = MailStatus::NotStartable;
    else if (run.stillRunning)
        result.status = MailStatus::StillOpen;
    else if (run.succeeded())
        result.status = MailStatus::Handed;
    else {
        result.status = MailStatus::Failed;
        // A plain non-zero exit leaves no error text in RunResult, so one is made here; a crash or
        // a timeout already has its own.
        if (result.error.isEmpty())
            result.error = QStringLiteral("%1 ended with code %2").arg(command).arg(run.exitCode);
    }
    return result;
}

} // namespace platform
