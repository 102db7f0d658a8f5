#pragma once
// Opening files, folders and addresses with the desktop, and sending mail
// through the desktop's mail program.
#include <QMap>
#include <QString>

class QWidget;

// Opens an address (http, https, ftp, mailto) or an existing file or folder
// (a Linux path or a stored-form path with "\") with the desktop. Targets
// come also from downloaded data, so anything else (other schemes, missing
// files) is refused. Answers whether the desktop took it.
bool ShellOpen(const QString &target);

// Opens a new mail to the address. An address with "?", "&" or "#" (which
// would add fields to the mail) is refused.
bool ShellMailTo(const QString &address);

// Simple MAPI result codes that the mail routine gives.
enum MapiResult : int {
    MapiSuccess = 0,
    MapiUserAbort = 1,
    MapiFailure = 2,
    MapiLogonFailure = 3,
    MapiAttachmentNotFound = 11,
    MapiUnknownRecipient = 14,
};

// The mail program: KAVOR_MAIL_COMMAND when set, else "xdg-email".
QString MailCommand();

// Sends a keyed mail request ("to", "subject", "body", "attachment0",
// "attachment1", ... up to the first missing or empty number) through the
// mail program, which shows the mail to the user. The program's windows are
// disabled meanwhile (at most timeoutMs) and enabled again on every path.
// When the mail program cannot be started (or has no mail client: exit 3)
// the box "Error while trying to send email" is shown and the result is 3;
// otherwise the result is the program's exit code.
int SendMapiMail(QWidget *owner, const QMap<QString, QString> &request, int timeoutMs = 60000);
