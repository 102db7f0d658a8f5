#include "shared/util/Shell.h"

#include "shared/dialogs/Msgdlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <vector>

namespace {

bool isAddress(const QString &t)
{
    for (const char *scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (t.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

bool badAddressCharacter(const QString &address)
{
    return address.contains(QLatin1Char('?')) || address.contains(QLatin1Char('&'))
           || address.contains(QLatin1Char('#')) || address.contains(QLatin1Char('\r'))
           || address.contains(QLatin1Char('\n'));
}

QUrl mailtoUrl(const QString &address)
{
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@+")),
                QUrl::StrictMode);
}

// Disables the program's enabled windows and enables them again at the end.
class DisabledWindows {
public:
    DisabledWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isEnabled()) {
                w->setEnabled(false);
                windows_.emplace_back(w);
            }
    }
    ~DisabledWindows()
    {
        for (const QPointer<QWidget> &w : windows_)
            if (w)
                w->setEnabled(true);
    }

private:
    std::vector<QPointer<QWidget>> windows_;
};

int logonFailure()
{
    CzMessageDlgTitled(QStringLiteral("Error while trying to send email"), QStringLiteral("Error"), CzError, CzOk);
    return MapiLogonFailure;
}

// Runs the mail program with the program's windows disabled; its exit code,
// or MapiLogonFailure when it cannot be started.
int runMailCommand(const QStringList &args, int timeoutMs)
{
    DisabledWindows disabled;
    auto *process = new QProcess(qApp);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process->start(MailCommand(), args);
    if (!process->waitForStarted(timeoutMs)) {
        process->deleteLater();
        return MapiLogonFailure;
    }
    deadline.start(timeoutMs);
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    if (process->state() != QProcess::NotRunning) {
        // The mail program still shows the mail: it stays and cleans up after itself.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return MapiSuccess;
    }
    process->deleteLater();
    if (process->exitStatus() != QProcess::NormalExit)
        return MapiFailure;
    return process->exitCode();
}

} // namespace

bool ShellOpen(const QString &target)
{
    const QString t = target.trimmed();
    if (t.isEmpty())
        return false;
    if (isAddress(t)) {
        const QUrl url(t, QUrl::StrictMode);
        if (!url.isValid())
            return false;
        if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
            return ShellMailTo(url.path());
        return QDesktopServices::openUrl(url);
    }
    // A path: stored form ("Help\x.chm") or Linux form; it must exist.
    QString path = t;
    if (!path.startsWith(QLatin1Char('/')))
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool ShellMailTo(const QString &address)
{
    if (address.trimmed().isEmpty() || badAddressCharacter(address))
        return false;
    return QDesktopServices::openUrl(mailtoUrl(address));
}

QString MailCommand()
{
    const QString command = qEnvironmentVariable("KAVOR_MAIL_COMMAND");
    return command.isEmpty() ? QStringLiteral("xdg-email") : command;
}

int SendMapiMail(QWidget *owner, const QMap<QString, QString> &request, int timeoutMs)
{
    Q_UNUSED(owner);
    QStringList args;
    const QString subject = request.value(QStringLiteral("subject"));
    const QString body = request.value(QStringLiteral("body"));
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    for (int n = 0;; ++n) {
        const QString file = request.value(QStringLiteral("attachment%1").arg(n));
        if (file.isEmpty())
            break;
        if (!QFileInfo(file).isFile())
            return MapiAttachmentNotFound;
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    }
    // The recipient goes only inside the URI, so it can never read as an option.
    const QString to = request.value(QStringLiteral("to")).trimmed();
    if (!to.isEmpty()) {
        if (badAddressCharacter(to))
            return MapiUnknownRecipient;
        args << mailtoUrl(to).toString(QUrl::FullyEncoded);
    } else {
        args << QStringLiteral("mailto:");
    }

    int result = runMailCommand(args, timeoutMs);
    return result == MapiLogonFailure ? logonFailure() : result;
}
