#pragma once
// Opening files, folders and addresses with the desktop, and sending mail
// through the desktop's mail program: the checks and result codes the
// programs expect, over the opener and the mail command of platform/shell
// (KAVOR_OPEN_COMMAND / KAVOR_MAIL_COMMAND or their settings).
#include <QMap>
#include <QString>

class QWidget;

// Opens an address (http, https, ftp, mailto) or an existing file or folder
// (a Linux path or a stored-form path with "\") with the desktop. Targets
// come also from downloaded data, so anything else (other schemes, missing
// files) is refused. Answers whether the desktop took it.
bool ShellOpen(const QString &target);

// Opens a new mail to the address (blanks around it are dropped). Only an
// address that platform::isAcceptableMailAddress accepts is handed on: no
// blanks or control characters inside, no "?", "&" or "#" (which would add
// fields to the mail), not starting with "-".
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

// Sends a keyed mail request ("to", "subject", "body", "attachment0",
// "attachment1", ... up to the first missing or empty number) through the
// mail program (platform::sendMail), which shows the mail to the user. The
// program's windows are disabled meanwhile (at most timeoutMs) and enabled
// again on every path. A recipient that ShellMailTo would refuse gives
// MapiUnknownRecipient and a missing attachment MapiAttachmentNotFound, both
// without starting anything. When the mail program cannot be started (or
// has no mail client: exit 3) the box "Error while trying to send email" is
// shown and the result is 3; a program that crashes or still runs at the
// deadline (it is then ended) gives MapiFailure; otherwise the result is the
// program's exit code.
int SendMapiMail(QWidget *owner, const QMap<QString, QString> &request, int timeoutMs = 60000);
