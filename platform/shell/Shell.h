#pragma once
// Starting other programs and handing things to the desktop. Programs are
// always started with an argument list (QProcess), never through a shell, so
// no text ever becomes a command line.
//
// The opener and the mail command are settings (setOpenCommand,
// setMailCommand, empty for the defaults) and the environment variables
// KAVOR_OPEN_COMMAND and KAVOR_MAIL_COMMAND override both, so that tests
// point them at a recording script. Defaults: QDesktopServices when a GUI
// application runs, else "xdg-open"; "xdg-email".
#include <QString>
#include <QStringList>

namespace platform {

struct RunResult {
    bool started = false;   // false: the program could not be started at all
    bool finished = false;  // false: killed (or left running) at the deadline, or not started
    bool stillRunning = false; // left running at the deadline (AtDeadline::LeaveRunning)
    bool crashed = false;   // ended by a signal
    int exitCode = -1;      // meaningful when finished and not crashed
    QString error;          // why it did not start or finish
    bool succeeded() const { return started && finished && !crashed && exitCode == 0; }
};

constexpr int kRunTimeoutMs = 120000;

// Starts a program that runs on its own; answers whether it started.
bool startDetached(const QString &program, const QStringList &args, const QString &workDir = {},
                   QString *error = nullptr);
// Runs a program and waits for its end, at most timeoutMs (then it is killed).
// With processEvents the caller's event loop keeps running meanwhile.
// What happens to a program still running at its deadline.
enum class AtDeadline { Kill, LeaveRunning };
RunResult runAndWait(const QString &program, const QStringList &args, const QString &workDir = {},
                     int timeoutMs = kRunTimeoutMs, bool processEvents = false,
                     AtDeadline atDeadline = AtDeadline::Kill);

// Splits a stored Windows command line ("prog.exe" "a b" c) into program and
// arguments by the Windows rules: blanks separate, double quotes group,
// backslashes are literal except before a quote (2n+1 backslashes and a quote
// give n backslashes and a literal quote).
QStringList splitCommandLine(const QString &commandLine);
// WinExec: starts the program of a stored command line, detached.
bool winExec(const QString &commandLine, const QString &workDir = {}, QString *error = nullptr);

void setOpenCommand(const QString &program);
void setMailCommand(const QString &program);

// Opens a file, folder or address with the desktop's handler. A local path
// is passed as an absolute path, so it is never taken for an option; any
// other text that starts with '-' is refused.
bool shellOpen(const QString &target, QString *error = nullptr);

// E-mail addresses that may go into a mailto: address: not empty, no blanks
// or control characters, none of "?", "#", "&" (they would add headers or
// parts to the address), not starting with '-'.
bool isAcceptableMailAddress(const QString &address);
// Opens a new message to the address with the desktop's handler.
bool shellMailTo(const QString &address, QString *error = nullptr);

struct MailRequest {
    QString to;               // one address, may be empty
    QString subject;
    QString body;
    QStringList attachments;  // paths of existing files
};

enum class MailStatus {
    Handed,            // the mail program took the message
    StillOpen,         // the mail program still shows the message at the deadline; left running
    InvalidAddress,    // refused before starting anything
    AttachmentMissing, // an attachment does not exist; nothing started
    NotStartable,      // the mail command could not be started
    Failed,            // it ended with exitCode != 0, crashed or ran past the deadline
};

struct MailResult {
    MailStatus status = MailStatus::Failed;
    int exitCode = -1;
    QString error;
};

// Hands a message to the mail program: xdg-email --subject S --body B
// --attach F ... mailto:<percent-encoded address>, and waits for it.
MailResult sendMail(const MailRequest &request, int timeoutMs = kRunTimeoutMs);

} // namespace platform
