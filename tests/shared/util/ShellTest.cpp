/*
 * Exercises opening of addresses and files and sending of mail without starting a browser or a
 * mail client. The plain tests catch the URLs in a UrlRecorder that takes over QDesktopServices.
 * The MailScript tests point environment variables at a shell script, which writes its arguments
 * to a file that recorded() reads back. Message boxes are diverted into boxes_, so a test can
 * check what was handed over and what the user was told. The variables and the dialog responder
 * belong to the whole process, so TearDown puts them back after each test.
 */
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Shell.h"

#include "tests/shared/util/QtPrint.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records what the desktop was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Qt holds URL handlers per scheme for the whole process: while this object lives, these five
    // schemes end in open(). A scheme not listed here would still reach the real desktop.
    UrlRecorder()
    {
        for (const char *scheme : {"http", "https", "ftp", "mailto", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Gives the schemes back, so that a later test does not land in a recorder that is gone.
    ~UrlRecorder() override
    {
        for (const char *scheme : {"http", "https", "ftp", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// A mail program that writes its arguments, each followed by a NUL byte, to
// a file and exits with the code in MAIL_EXIT.
class MailScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        script_ = dir_.filePath("mail.sh");
        record_ = dir_.filePath("args.bin");
        QFile f(script_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The quoted "$@" keeps blanks and line breaks inside one argument, and NUL, which no
        // argument can hold, parts them. MAIL_EXIT is read when the script runs, so a test changes
        // the exit code with qputenv alone.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + record_.toUtf8()
                + "\"\nexit ${MAIL_EXIT:-0}\n");
        // Closed before it is run: the text must be on disk, and Linux refuses to execute a file
        // that is open for writing.
        f.close();
        QFile::setPermissions(script_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KAVOR_MAIL_COMMAND", script_.toUtf8());
        qunsetenv("MAIL_EXIT");
        // Answers each box with OK at once; a real modal box would block the test run.
        previous_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes_ << r.title + ": " + r.text;
            return CzDialogAnswer{CzMrOk, {}};
        });
    }
    void TearDown() override
    {
        SetCzDialogResponder(previous_);
        qunsetenv("KAVOR_MAIL_COMMAND");
        qunsetenv("KAVOR_OPEN_COMMAND");
        qunsetenv("MAIL_EXIT");
    }
    // Splitting "a\0b\0" gives "a", "b" and an empty rest, which is dropped. A run without
    // arguments gives an empty list, so it differs from "<not run>".
    QStringList recorded() const
    {
        QFile f(record_);
        if (!f.open(QIODevice::ReadOnly))
            return {"<not run>"};
        QStringList out;
        for (const QByteArray &a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        out.removeLast(); // after the last NUL
        return out;
    }
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so need a void
    // function.
    QString file(const QString &name)
    {
        const QString p = dir_.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return p;
    }

    // GoogleTest builds a new fixture for each test, so record_ does not exist until that test's
    // script has run.
    QTemporaryDir dir_;
    QString script_, record_;
    QStringList boxes_;
    CzDialogResponder previous_;
};

} // namespace

TEST(ShellOpen, AddressesAndExistingFilesOnly)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("Projekt.PPR");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    UrlRecorder rec;
    EXPECT_TRUE(ShellOpen("http://www.example.com/zambor"));
    EXPECT_TRUE(ShellOpen("HTTPS://www.example.com/"));
    EXPECT_TRUE(ShellOpen(existing));
    EXPECT_TRUE(ShellOpen(dir.path()));
    EXPECT_TRUE(ShellOpen("mailto:servis@example.com"));
    EXPECT_FALSE(ShellOpen(dir.filePath("missing.PPR")));
    EXPECT_FALSE(ShellOpen("C:\\Program Files\\x.exe")); // "c" is no scheme, and no such file
    // UrlRecorder does not take this scheme over, so only the return value tells that it was
    // refused.
    EXPECT_FALSE(ShellOpen("javascript:alert(1)"));
    EXPECT_FALSE(ShellOpen("file:///etc/passwd-missing"));
    EXPECT_FALSE(ShellOpen(""));
    // Ten calls, five of them accepted: a refused target must not reach the desktop, whatever was
    // returned.
    ASSERT_EQ(rec.urls.size(), 5);
    EXPECT_EQ(rec.urls[0], QUrl("http://www.example.com/zambor"));
    EXPECT_EQ(rec.urls[2], QUrl::fromLocalFile(existing));
    EXPECT_EQ(rec.urls[4].scheme(), "mailto");
}

// In a mailto address "?", "&" and "#" could start further fields or a fragment, and a leading "-"
// could pass for an option of the mail program.
TEST(ShellMailTo, AddressIsEncodedAndFieldsRefused)
{
    UrlRecorder rec;
    EXPECT_TRUE(ShellMailTo("servis@example.com"));
    EXPECT_TRUE(ShellMailTo(" jiří@example.com "));   // blanks around are dropped
    EXPECT_FALSE(ShellMailTo("jan novak@example.com")); // but none may stand inside
    EXPECT_FALSE(ShellMailTo("a@example.com?attach=/etc/passwd"));
    EXPECT_FALSE(ShellMailTo("a@example.com&body=x"));
    EXPECT_FALSE(ShellMailTo("a@example.com#x"));
    EXPECT_FALSE(ShellMailTo("-a@example.com"));
    EXPECT_FALSE(ShellMailTo(""));
    // The blank is hidden as %20 here, so the check has to look at the decoded address, also on
    // the way through ShellOpen.
    EXPECT_FALSE(ShellOpen("mailto:jan%20novak@example.com"));
    ASSERT_EQ(rec.urls.size(), 2);
    EXPECT_EQ(rec.urls[0].toString(), "mailto:servis@example.com");
    // In UTF-8 "ř" is C5 99 and "í" is C3 AD.
    EXPECT_EQ(rec.urls[1].toString(QUrl::FullyEncoded), "mailto:ji%C5%99%C3%AD@example.com");
}

TEST_F(MailScript, ExactArguments)
{
    // There is no attachment2, so the list ends after a1, and a3 is left out although its file
    // exists.
    const QString a0 = file("Zambor_20091231.except"), a1 = file("second.txt"), a3 = file("after-gap.txt");
    QMap<QString, QString> req{{"to", "servis@example.com"},
                               {"subject", "REPORT: Zambor"},
                               {"body", "Řádek 1\r\nŘádek 2 = hodnota\r\n"},
                               {"attachment0", a0},
                               {"attachment1", a1},
                               {"attachment3", a3}};
    QWidget window;
    window.show();
    EXPECT_EQ(SendMapiMail(&window, req), MapiSuccess);
    EXPECT_TRUE(window.isEnabled());
    // QMap sorts its keys, so this order is made by SendMapiMail: subject, body, attachments, and
    // the address last. The line ends in the body must arrive as CR LF.
    EXPECT_EQ(recorded(), (QStringList{"--subject", "REPORT: Zambor", "--body", "Řádek 1\r\nŘádek 2 = hodnota\r\n",
                                       "--attach", a0, "--attach", a1, "mailto:servis@example.com"}));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(MailScript, EmptyFieldsAreLeftOut)
{
    // The empty attachment0 ends the list, so the existing file in attachment1 is not passed
    // either.
    EXPECT_EQ(SendMapiMail(nullptr, {{"body", "text"}, {"attachment0", ""}, {"attachment1", file("x")}}), 0);
    EXPECT_EQ(recorded(), (QStringList{"--body", "text"})); // no recipient, no address argument
}

TEST_F(MailScript, ExitCodesAndFailures)
{
    qputenv("MAIL_EXIT", "2");
    // Exit code 2 comes back as it is and without a box, unlike 3 below.
    EXPECT_EQ(SendMapiMail(nullptr, {{"to", "a@example.com"}}), 2);
    EXPECT_TRUE(boxes_.isEmpty());

    qputenv("MAIL_EXIT", "3"); // no mail client: the logon box
    EXPECT_EQ(SendMapiMail(nullptr, {{"to", "a@example.com"}}), MapiLogonFailure);
    EXPECT_EQ(boxes_, QStringList{"Error: Error while trying to send email"});

    boxes_.clear();
    // A program that cannot be started must look to the caller just like exit code 3.
    qputenv("KAVOR_MAIL_COMMAND", dir_.filePath("no-such-mailer").toUtf8());
    QWidget window;
    window.show();
    EXPECT_EQ(SendMapiMail(&window, {{"to", "a@example.com"}}), MapiLogonFailure);
    EXPECT_EQ(boxes_, QStringList{"Error: Error while trying to send email"});
    // The window must be usable again on the failure path too.
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(MailScript, RefusedRecipientAndMissingAttachment)
{
    for (const char *to : {"a@example.com?attach=/etc/shadow", "-servis@example.com", "jan novak@example.com",
                           "a@example.com\nBcc: b@example.com"})
        EXPECT_EQ(SendMapiMail(nullptr, {{"to", to}}), MapiUnknownRecipient) << to;
    EXPECT_EQ(SendMapiMail(nullptr, {{"to", "a@example.com"}, {"attachment0", dir_.filePath("gone")}}),
              MapiAttachmentNotFound);
    // One check covers all five calls, since a single run of the script would have left the record
    // file.
    EXPECT_EQ(recorded(), QStringList{"<not run>"});
}

TEST_F(MailScript, WindowsAreDisabledWhileTheMailProgramRuns)
{
    // The script checks nothing itself; the window state is seen from a timer during the wait.
    QFile f(script_);
    // WriteOnly empties the existing script but keeps its permissions, so it stays executable.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexec tail -f /dev/null\n"); // still shows the mail at the deadline
    f.close();
    QWidget window;
    window.show();
    bool disabledDuringWait = false;
    // A zero timer fires only once an event loop runs, which here is during the wait inside
    // SendMapiMail. Without such a loop the flag stays false and the test fails.
    QTimer::singleShot(0, [&] { disabledDuringWait = !window.isEnabled(); });
    // The mail program holds the user's draft: left running, and the mail counts as handed over.
    EXPECT_EQ(SendMapiMail(&window, {{"to", "a@example.com"}}, 300), MapiSuccess);
    EXPECT_TRUE(disabledDuringWait);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(boxes_.isEmpty());
}

// With an opener command set, files, addresses and mail addresses all go to
// it as one argument, as platform/shell starts it.
TEST_F(MailScript, OpenerCommandGetsTheCheckedTarget)
{
    QFile f(script_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written under another name and then renamed within the directory, so record_ appears only
    // when it is complete.
    f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + record_.toUtf8() + ".tmp\"\nmv \"" + record_.toUtf8() + ".tmp\" \""
            + record_.toUtf8() + "\"\n");
    f.close();
    qputenv("KAVOR_OPEN_COMMAND", script_.toUtf8());
    // Waits for the record of one opener run and removes it, so that the next call cannot read an
    // old one. With started false nothing is awaited.
    const auto opened = [this](bool started) {
        QFileSystemWatcher watcher({dir_.path()});
        QEventLoop loop;
        // The directory also changes when the .tmp file appears, hence the look for record_
        // itself.
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (QFile::exists(record_))
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // The watcher is set up before this look, so a record that arrives in between is either
        // seen here or signalled to the loop. The timer above ends the wait after ten seconds.
        if (started && !QFile::exists(record_))
            loop.exec();
        const QStringList args = recorded();
        QFile::remove(record_);
        return args;
    };
    const QString existing = file("Projekt.PPR");
    EXPECT_TRUE(ShellOpen(existing));
    EXPECT_EQ(opened(true), QStringList{existing});
    EXPECT_TRUE(ShellOpen("HTTPS://www.example.com/a?b=ř"));
    // The opener gets the parsed URL, not the typed text: the scheme in lower case and "ř" as
    // %C5%99.
    EXPECT_EQ(opened(true), QStringList{"https://www.example.com/a?b=%C5%99"});
    EXPECT_TRUE(ShellOpen("mailto:servis@example.com"));
    EXPECT_EQ(opened(true), QStringList{"mailto:servis@example.com"});
    EXPECT_FALSE(ShellMailTo("-servis@example.com"));
    EXPECT_EQ(opened(false), QStringList{"<not run>"});
}

#include "ShellTest.moc"
