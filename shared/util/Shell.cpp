/*
 * Checks targets and mail requests, hands them to the platform layer and turns its mail results
 * into MAPI codes. ShellOpen sorts a target into address or path and sends mailto addresses
 * through ShellMailTo, so both ways meet the same check. SendMapiMail blocks the program's windows
 * while the mail program is awaited and shows a box only for a logon failure.
 */
#include "shared/util/Shell.h"

#include "platform/shell/Shell.h"
#include "shared/dialogs/Msgdlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <vector>

namespace {

// A text with another scheme is not an address here; ShellOpen then takes it for a path and
// refuses it unless such a file exists.
bool isAddress(const QString &t)
{
    for (const char *scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (t.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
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
    // Holds only windows that were enabled before, so one that was already disabled stays
    // disabled. A window deleted in the meantime turns its QPointer null and is skipped.
    std::vector<QPointer<QWidget>> windows_;
};

int logonFailure()
{
    CzMessageDlgTitled(QStringLiteral("Error while trying to send email"), QStringLiteral("Error"), CzError, CzOk);
    return MapiLogonFailure;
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
        // path() leaves out what follows "?", such as a subject, and decodes percent escapes, so
        // ShellMailTo checks the plain address.
        if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
            return ShellMailTo(url.path());
        return platform::shellOpen(url.toString(QUrl::FullyEncoded));
    }
    // A path: stored form ("Help\x.chm") or Linux form; it must exist.
    QString path = t;
    // In a Linux path a backslash may be part of a name, so only targets without a leading "/" are
    // converted. "Help\x.chm" becomes "Help/x.chm", taken from the current folder.
    if (!path.startsWith(QLatin1Char('/')))
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return platform::shellOpen(info.absoluteFilePath());
}

bool ShellMailTo(const QString &address) { return platform::shellMailTo(address.trimmed()); }

int SendMapiMail(QWidget *owner, const QMap<QString, QString> &request, int timeoutMs)
{
    Q_UNUSED(owner);
    platform::MailRequest mail;
    mail.to = request.value(QStringLiteral("to")).trimmed();
    mail.subject = request.value(QStringLiteral("subject"));
    mail.body = request.value(QStringLiteral("body"));
    for (int n = 0;; ++n) {
        const QString file = request.value(QStringLiteral("attachment%1").arg(n));
        if (file.isEmpty())
            break;
        mail.attachments.append(file);
    }
    platform::MailResult result;
    {
        // The block ends right after sendMail, so the windows are enabled again before
        // logonFailure shows its box, and also when an exception leaves the block.
        DisabledWindows disabled;
        result = platform::sendMail(mail, timeoutMs);
    }
    switch (result.status) {
    case platform::MailStatus::Handed:
    case platform::MailStatus::StillOpen: // the user is still writing: handed over
        return MapiSuccess;
    case platform::MailStatus::InvalidAddress:
        return MapiUnknownRecipient;
    case platform::MailStatus::AttachmentMissing:
        return MapiAttachmentNotFound;
    case platform::MailStatus::NotStartable:
        return logonFailure();
    case platform::MailStatus::Failed:
        break;
    }
    // Only Failed gets this far. Another positive exit code is passed on; 0 must not be, as it
    // would read as MapiSuccess.
    if (result.exitCode == MapiLogonFailure)
        return logonFailure();
    // Crashed, or ended at the deadline: no exit code of its own.
    return result.exitCode > 0 ? result.exitCode : MapiFailure;
}
