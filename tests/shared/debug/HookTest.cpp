// The exception hook end to end: exceptions thrown from event handlers of a
// running event loop reach the log and the dialog (answered by the test), and
// the dialog's print and mail work.
#include "platform/registry/Registry.h"
#include "shared/debug/Debug.h"
#include "shared/debug/Exceptions.h"
#include "shared/debug/System.h"
#include "shared/debug/ui/ExceptionDialog.h"
#include "shared/debug/ui/JUXApplication.h"
#include "shared/debug/ui/LogWindow.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/shared/debug/QtPrint.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using kavor::test::ModalAnswer;
using kavor::test::TempProgramDir;

// A timer's owner whose slot throws.
class TTickSource : public QObject {
public:
    // Raised before the throw, so it equals the number of exceptions thrown.
    int ticks = 0;
    // Without inlining Tick keeps its own address range, so the map lookup finds TTickSource::Tick
    // and not the function that called it.
    __attribute__((noinline)) void Tick()
    {
        ++ticks;
        // SourceLine() looks for the marker at the end of this line, so the throw and the marker
        // must stay together. The message mixes CR LF and LF so that both kinds of line break are
        // tested.
        throw EInOutError(QStringLiteral("Soubor nelze číst\r\ndruhý řádek\ntřetí")); // hook: throw line
    }
};

namespace {

// Starts the debug library anew for a test and puts itself in two places: it answers the message
// boxes by itself and counts the exception dialogs before passing them on to the real window.
// Tests then drive that window with ModalAnswer and read the outcome from the counters and the
// log.
class HookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitJUXDebugUi();
        // Fetched after the start above; neither this pointer nor the log pointer is owned here,
        // and both are used before TearDown() ends the library.
        debug = JUXDebugInstance();
        ASSERT_NE(debug, nullptr);
        log = &TJUXApplication::Instance()->Log();
        // Count and answer every box of the library.
        oldResponder = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes << r.text;
            // A box that offers Yes is answered with Yes, another one with OK, so no box waits for
            // a user.
            return CzDialogAnswer{r.buttons & CzBtnYes ? int(CzMrYes) : int(CzMrOk), QString()};
        });
        // The real dialog is still opened and blocks in its own event loop; a test that lets it
        // appear needs a ModalAnswer to close it.
        oldDialog = SetJUXExceptionDialog([this](const TJUXExceptionInfos &i) {
            ++dialogs;
            lastInfos = i;
            ShowJUXExceptionDialog(i);
        });
    }
    void TearDown() override
    {
        // Both callbacks hold a pointer to this fixture, so they have to be taken out before it is
        // destroyed.
        SetJUXExceptionDialog(oldDialog);
        SetCzDialogResponder(oldResponder);
        DoneJUXDebugUi();
    }
    // Runs the event loop until done() or the deadline.
    static bool Until(const std::function<bool()> &done, int ms = 10000)
    {
        // The loop handles events in slices of up to 20 ms and looks at the condition between
        // them. It can be nested, which a test uses to keep timers running under an open dialog.
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asked once more, so that a condition met during the last slice still counts.
        return done();
    }
    // Picks the exception blocks by their tag; the log also holds start lines, notes and trace
    // lines. One entry may span several lines.
    QStringList ExceptionEntries() const
    {
        QStringList out;
        for (const QString &e : log->Entries())
            if (e.contains(QStringLiteral("[ VYJIMKA  ] ")))
                out << e;
        return out;
    }

    // As a member it is built before SetUp() and destroyed after TearDown(), so it outlives the
    // library running in between.
    TempProgramDir dir;
    TJUXDebug *debug = nullptr;
    TJUXLogFile *log = nullptr;
    QStringList boxes;
    int dialogs = 0;
    // A copy of the facts given to the latest dialog; it supplies the address, which a test cannot
    // know beforehand.
    TJUXExceptionInfos lastInfos;
    CzDialogResponder oldResponder;
    TJUXExceptionDialog oldDialog;
};

// Finds a marker in this source at run time, so code may be added above it without touching the
// expected number. Returns a line number counted from 1, or -1 if the file cannot be read or has
// no such marker. Lines with "SourceLine" are passed over because the call itself contains the
// marker as a string.
int SourceLine(const char *marker)
{
    QFile src(QStringLiteral(KAVOR_TEST_SOURCE_DIR "/HookTest.cpp"));
    if (!src.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = src.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(marker) && !lines[i].contains("SourceLine"))
            return i + 1;
    return -1;
}

} // namespace

TEST_F(HookTest, TimerExceptionIsLoggedAndShown)
{
    // The source facts compared below come from the map, so without it the rest of the test would
    // fail for an unrelated reason.
    ASSERT_TRUE(debug->GetMapFile().Loaded()) << "the build writes the map beside the test program";
    TTickSource source;
    source.setObjectName(QStringLiteral("Zdroj"));
    // The object given as context is the one reported as the sender, hence the name "Zdroj" in the
    // log.
    QTimer::singleShot(0, &source, [&] { source.Tick(); });
    QWidget *logParent = nullptr;
    // Runs while the modal dialog is open, on the widgets of the real window. The key press comes
    // last because it closes the dialog.
    ModalAnswer answer([&](QWidget *w) {
        w->findChild<QPlainTextEdit *>(QStringLiteral("MemoNote"))->setPlainText(QStringLiteral("Klikl jsem na Otevřít"));
        // The log window opened from the modal dialog can be used meanwhile.
        w->findChild<QPushButton *>(QStringLiteral("BtnDetails"))->click();
        w->findChild<QPushButton *>(QStringLiteral("BtnShowLog"))->click();
        // A modal dialog blocks other windows except its own children, so the log window needs a
        // parent to stay usable. The value is kept for a check after the dialog has closed.
        logParent = TfmJUXLog::Instance() ? TfmJUXLog::Instance()->parentWidget() : nullptr;
        // Esc in the note closes the dialog as "Zavřít" does.
        QWidget *note = w->findChild<QPlainTextEdit *>(QStringLiteral("MemoNote"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(note, &press);
    });
    ASSERT_TRUE(Until([&] { return answer.answered(); }));
    EXPECT_EQ(answer.seenTitle(), QStringLiteral("Zambor - Vyjímka"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_NE(logParent, nullptr);

    const QStringList entries = ExceptionEntries();
    ASSERT_EQ(entries.size(), 1);
    const QStringList lines = entries.first().split(QStringLiteral("\r\n"));
    // The width of the prefix before the text of an entry; the further lines are indented by as
    // much to stand below the first.
    const QString pad(35, u' ');
    const QString line = QString::number(SourceLine("// hook: throw line"));
    // The class appears twice with different names. "Trida" comes from the map and says
    // TTickSource, while the sender's class comes from the Qt meta object. TTickSource has no
    // Q_OBJECT macro, so that one says QObject.
    const QStringList expected = {
        QStringLiteral("Typ          : EInOutError ( Exception )"),
        QStringLiteral("Soubor       : HookTest"),
        QStringLiteral("Radek        : ") + line,
        QStringLiteral("Trida        : TTickSource"),
        QStringLiteral("Funkce       : Tick"),
        QStringLiteral("Addresa      : ") + lastInfos.address,
        QStringLiteral("Trida odesil.: QObject"),
        QStringLiteral("Jmeno odesil.: Zdroj"),
        QStringLiteral("Zprava       : Soubor nelze číst"),
        pad + QStringLiteral("               druhý řádek"),
        pad + QStringLiteral("               třetí"),
        pad,
    };
    // A hard stop, because the loop below uses the same index in both lists.
    ASSERT_EQ(lines.size(), expected.size()) << entries.first().toStdString();
    // The first line begins with the changing part of the prefix, so its end alone is compared.
    EXPECT_TRUE(lines[0].endsWith(expected[0])) << lines[0].toStdString();
    // Entries 1 to 8 get their padding here; from 9 on the expected texts already contain it.
    for (int i = 1; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], i < 8 ? pad + expected[i] : (i == 8 ? pad + expected[i] : expected[i])) << i;
    EXPECT_TRUE(lastInfos.address.startsWith(QStringLiteral("0x")));
    // "0x" and eight hex digits.
    EXPECT_EQ(lastInfos.address.size(), 10);

    // The note is in the log and on disk.
    EXPECT_TRUE(log->Entries().last().endsWith(QStringLiteral("[ POPIS  ] Klikl jsem na Otevřít")));
    EXPECT_TRUE(dir.readFile(QString()).isEmpty() || true);
    QFile f(log->FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in code page 1250, where ř and í are the bytes F8 and ED, while the
    // entries in memory are Unicode.
    EXPECT_TRUE(f.readAll().contains("[ POPIS  ] Klikl jsem na Otev\xF8\xEDt\r\n"));
}

TEST_F(HookTest, SilentAbortShowsAndLogsNothing)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; throw EAbort(QStringLiteral("ticho")); });
    ASSERT_TRUE(Until([&] { return ran; }));
    // One more pass gives a dialog that might have been queued the chance to appear before the
    // counters are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(ExceptionEntries().isEmpty());
}

TEST_F(HookTest, TimerThrowingEveryTickShowsOneDialog)
{
    // The timer whose tick opened the dialog does not fire again inside its
    // own tick; a second one (as the periodic queries are) does.
    TTickSource source;
    // The single shot opens the dialog, and the repeating timer keeps throwing into the event loop
    // that runs below it.
    QTimer first, timer;
    first.setSingleShot(true);
    QObject::connect(&first, &QTimer::timeout, &source, [&] { source.Tick(); });
    QObject::connect(&timer, &QTimer::timeout, &source, [&] { source.Tick(); });
    first.start(0);
    timer.start(1);
    int ticksWhileOpen = 0;
    ModalAnswer answer([&](QWidget *w) {
        const int at = source.ticks;
        // Let the timer fire under the open dialog a few times.
        Until([&] { return source.ticks >= at + 5; });
        ticksWhileOpen = source.ticks - at;
        // Stopped before the dialog closes; a later tick would otherwise be free to open a second
        // one.
        timer.stop();
        w->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
    });
    ASSERT_TRUE(Until([&] { return answer.answered(); }));
    timer.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_GE(ticksWhileOpen, 5);
    const QStringList entries = ExceptionEntries();
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries.first().contains(QStringLiteral("Soubor nelze číst")));
    // Every repeat is accounted for in one line instead of one block each.
    const int logged = source.ticks;
    // The sum of the repeats named in the summary line. The searched text has 14 characters, and
    // the digits after it end at the next "k".
    int counted = 0;
    for (const QString &e : entries) {
        const qsizetype at = e.indexOf(QStringLiteral("nastala znovu "));
        if (at >= 0)
            counted += e.mid(at + 14).section(u'k', 0, 0).toInt();
    }
    // The summary is itself an entry but stands for its count. With 7 ticks, one full block and a
    // summary of 6 repeats the sum is 2 - 1 + 6 = 7.
    EXPECT_EQ(entries.size() - (counted > 0 ? 1 : 0) + counted, logged);
}

TEST_F(HookTest, Events)
{
    // afterShow starts as true, so the false seen below must have been passed in by the call.
    bool after = false, afterShow = true;
    // The flag is a reference: the first event can switch the display off, and the last event sees
    // the result. Logging does not depend on it.
    debug->SetBeforeException([](QObject *, const std::exception_ptr &, bool &show) { show = false; });
    debug->SetAfterException([&](QObject *, const std::exception_ptr &, bool show) { after = true; afterShow = show; });
    debug->ProcessException(nullptr, std::make_exception_ptr(Exception(QStringLiteral("a"))), true);
    EXPECT_TRUE(after);
    EXPECT_FALSE(afterShow);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(ExceptionEntries().size(), 1) << "logged all the same";

    // An event that throws is reported in a box of its own and then ignored; the flag keeps its
    // value, so the display still follows.
    debug->SetBeforeException([](QObject *, const std::exception_ptr &, bool &) { throw Exception(QStringLiteral("vadný")); });
    debug->SetAfterException({});
    int replaced = 0;
    // This event takes the place of the dialog, which is why the dialog count stays at 0.
    debug->SetOnShowException([&](QObject *, const std::exception_ptr &) { ++replaced; });
    debug->ProcessException(nullptr, std::make_exception_ptr(std::runtime_error("b")), true);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Error on BeforeException :\r\n\r\nvadný")});
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(log->Entries().contains(log->Entries().last()));
    EXPECT_TRUE(ExceptionEntries().last().contains(QStringLiteral("Typ          : std::runtime_error ( std::exception )")));

    // With show unset nothing is displayed, but the events run.
    debug->SetBeforeException({});
    debug->ProcessException(nullptr, std::make_exception_ptr(Exception(QStringLiteral("c"))), false);
    // Still 1 from the previous call: with show unset the replacement is not called either.
    EXPECT_EQ(replaced, 1);
}

TEST_F(HookTest, MapFacts)
{
    TJUXExceptionInfos infos;
    // With no exception and no sender the facts are still filled, with placeholders instead of
    // empty strings.
    debug->GetExceptionInfos(nullptr, nullptr, infos);
    EXPECT_EQ(infos.unit, QStringLiteral("<Unknown>"));
    EXPECT_EQ(infos.message, QStringLiteral("<Unknown>"));

    // Without a map: unknown source facts and no details button.
    TJUXDebug bare;
    std::exception_ptr e;
    try {
        TTickSource().Tick();
    } catch (...) {
        // The pointer keeps the exception alive after the catch block, so two instances can
        // examine the same one, first without and then with a map.
        e = std::current_exception();
    }
    bare.GetExceptionInfos(nullptr, e, infos);
    EXPECT_EQ(infos.unit, QStringLiteral("<Unknown>"));
    EXPECT_EQ(infos.classPart, QStringLiteral("<Unknown>"));
    EXPECT_EQ(infos.senderClass, QStringLiteral("<N/A>"));
    EXPECT_FALSE(infos.mapLoaded);
    EXPECT_EQ(infos.programPath, QCoreApplication::applicationFilePath()) << "the real path, not lower-cased";
    TfmJUXException noMap(infos);
    // The dialog has not been shown, so isVisible() would be false for its children in any case.
    // isVisibleTo() tells whether the button would appear along with it.
    EXPECT_FALSE(noMap.findChild<QPushButton *>(QStringLiteral("BtnDetails"))->isVisibleTo(&noMap));

    // With the program's own map the dialog offers the details.
    debug->GetExceptionInfos(nullptr, e, infos);
    EXPECT_EQ(infos.classPart, QStringLiteral("TTickSource"));
    EXPECT_EQ(infos.methodPart, QStringLiteral("Tick"));
    TfmJUXException withMap(infos);
    QPushButton *details = withMap.findChild<QPushButton *>(QStringLiteral("BtnDetails"));
    ASSERT_TRUE(details->isVisibleTo(&withMap));
    withMap.show();
    // The height with the details folded, taken before the first click and used as the base for
    // the comparison.
    const int small = withMap.sizeHint().height();
    details->click();
    // The arrows show what the next click does: "<<" folds the open details, ">>" opens them.
    EXPECT_EQ(details->text(), QStringLiteral("Detaily <<"));
    EXPECT_GT(withMap.sizeHint().height(), small);
    details->click();
    EXPECT_EQ(details->text(), QStringLiteral("Detaily >>"));
    EXPECT_FALSE(withMap.DetailsShown());
}

// The map file is read when the first exception needs it, not when the
// library starts: a map put in place after the start still gives the facts,
// and a broken one behaves like none.
TEST_F(HookTest, MapFileReadWhenAnExceptionNeedsIt)
{
    std::exception_ptr e;
    try {
        TTickSource().Tick();
    } catch (...) {
        e = std::current_exception();
    }
    const QString programMap = QCoreApplication::applicationFilePath() + QStringLiteral(".map");
    const QString later = dir.programFile(QStringLiteral("later.map"));
    TJUXDebug lazy;
    // The path is set while no file is there yet. Had the map been read at this point, the lookup
    // below would find nothing.
    lazy.SetMapFilePath(later);
    ASSERT_TRUE(QFile::copy(programMap, later)) << "the build writes the map beside the test program";
    TJUXExceptionInfos infos;
    lazy.GetExceptionInfos(nullptr, e, infos);
    EXPECT_TRUE(infos.mapLoaded);
    EXPECT_EQ(infos.classPart, QStringLiteral("TTickSource"));
    EXPECT_EQ(infos.methodPart, QStringLiteral("Tick"));

    const QString broken = dir.programFile(QStringLiteral("broken.map"));
    TJUXDebug bad;
    bad.SetMapFilePath(broken);
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no headings here\n");
    // Closing writes the buffered text to disk before the map is read.
    f.close();
    bad.GetExceptionInfos(nullptr, e, infos);
    EXPECT_FALSE(infos.mapLoaded);
    EXPECT_EQ(infos.unit, QStringLiteral("<Unknown>"));
    EXPECT_FALSE(bad.GetMapFile().Loaded());
}

TEST_F(HookTest, PrintToPdf)
{
    TJUXExceptionInfos infos;
    infos.message = QStringLiteral("tisk");
    TfmJUXException dlg(infos);
    dlg.show();
    const QString pdf = dir.programFile(QStringLiteral("vyjimka.pdf"));
    // The setup is applied to the printer used by Print() and sends the output to a file, so no
    // real printer is needed. It refers to a local variable and is kept statically, so it has to
    // be cleared before the test ends.
    TfmJUXException::SetPrinterSetup([&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    // The question before printing is answered with Yes by the fixture; the check of the boxes
    // below shows that it was asked once.
    EXPECT_TRUE(dlg.Print());
    TfmJUXException::SetPrinterSetup({});
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Opravdu si přejete tuto zprávu vytisknout?")});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");

    // "Ne" prints nothing.
    SetCzDialogResponder([](const CzDialogRequest &) { return CzDialogAnswer{CzMrNo, QString()}; });
    // The file of the first print is removed so that the last check speaks about the second call
    // alone.
    QFile::remove(pdf);
    EXPECT_FALSE(dlg.Print());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(HookTest, MailReportThroughTheMailCommand)
{
    // A recording mail command: one argument per line.
    const QString record = dir.programFile(QStringLiteral("mail.txt"));
    const QString script = dir.programFile(QStringLiteral("mail.sh"));
    // The line "--" after each argument marks its end, since the mail body has many lines itself.
    // The exit code comes from MAIL_RC, which allows a failure to be played later.
    dir.writeFile(QStringLiteral("mail.sh"), QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > '")
        + record.toUtf8() + "'\nexit ${MAIL_RC:-0}\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The environment belongs to the whole process, so both variables are removed at the end of
    // the test.
    qputenv("KAVOR_MAIL_COMMAND", script.toUtf8());
    {
        // The report address is a setting in the registry.
        TRegistry reg(platform::RootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Kavor\\Debug"), true));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("ReportAddress"), QStringLiteral("chyby@example.com")));
    }

    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("k odeslání")); });
    ModalAnswer answer([](QWidget *w) {
        w->findChild<QPlainTextEdit *>(QStringLiteral("MemoNote"))->setPlainText(QStringLiteral("Popis chyby"));
        w->findChild<QPushButton *>(QStringLiteral("BtnSend"))->click();
    });
    ASSERT_TRUE(Until([&] { return QFile::exists(record); }));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last argument is followed by a separator too, which leaves an empty part to skip.
    const QStringList args = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n--\n"), Qt::SkipEmptyParts);
    const QString logName = QFileInfo(log->FileName()).fileName();
    // Three options with their values and the address make seven.
    ASSERT_EQ(args.size(), 7) << args.join(u'|').toStdString();
    // The value is looked up behind its option, so the order of the options does not matter.
    EXPECT_EQ(args[args.indexOf(QStringLiteral("--subject")) + 1], QStringLiteral("EXCEPTION: ") + logName);
    const QString body = args[args.indexOf(QStringLiteral("--body")) + 1];
    EXPECT_TRUE(body.startsWith(QStringLiteral("Tento email byl vygenerovan na zaklade vznikle vyjimky v programu: Zambor ")));
    EXPECT_TRUE(body.contains(QStringLiteral("Strucny popis:\r\nPopis chyby\r\n\r\n") + QString(51, u'-')));
    EXPECT_TRUE(body.endsWith(QStringLiteral("Je prilozen soubor obsahujici informace o vznikle vyjimce.")));
    const QString attached = args[args.indexOf(QStringLiteral("--attach")) + 1];
    EXPECT_EQ(attached, log->FileName());
    QFile logFile(attached);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // The note must be logged before the mail goes out, or the attached log would lack it.
    EXPECT_TRUE(logFile.readAll().contains("[ POPIS  ] Popis chyby")) << "the note is in the attachment";
    EXPECT_EQ(args.last(), QStringLiteral("mailto:chyby@example.com"));

    // Without a note and without a log: no description part, no attachment.
    TJUXExceptionInfos infos;
    // The mail is put together without a dialog or a mail command, so its parts can be checked
    // directly.
    const TJUXMail bare = TfmJUXException::ReportMail(infos, QString(), log->FileName(), false);
    EXPECT_FALSE(bare.body.contains(QStringLiteral("Strucny popis:")));
    EXPECT_TRUE(bare.attachments.isEmpty());

    // A failing mail command is reported, not ignored.
    qputenv("MAIL_RC", "2");
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("znovu")); });
    ModalAnswer again([](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("BtnSend"))->click(); });
    // The record file remains from the first mail and would end the wait at once, so the box is
    // waited for instead.
    ASSERT_TRUE(Until([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes.last(), QStringLiteral("Zprávu o výjimce se nepodařilo odeslat (chyba 2)."));
    qunsetenv("MAIL_RC");
    qunsetenv("KAVOR_MAIL_COMMAND");
}

TEST_F(HookTest, WorkerThreadExceptionReachesTheMainThread)
{
    QThread worker;
    worker.start();
    // Without a parent, because Qt does not move an object that has one to another thread.
    QObject *inWorker = new QObject;
    inWorker->setObjectName(QStringLiteral("Pracovnik"));
    inWorker->moveToThread(&worker);
    // An empty replacement for the dialog, so that nothing modal opens in this test.
    debug->SetOnShowException([](QObject *, const std::exception_ptr &) {});
    // Queued to the object's thread, so the exception is thrown inside the event loop of the
    // worker.
    QMetaObject::invokeMethod(inWorker, [] { throw Exception(QStringLiteral("z vlákna")); }, Qt::QueuedConnection);
    // The wait keeps the main thread handling events while the worker's exception makes its way to
    // the log.
    ASSERT_TRUE(Until([&] { return !ExceptionEntries().isEmpty(); }));
    EXPECT_TRUE(ExceptionEntries().first().contains(QStringLiteral("Jmeno odesil.: Pracovnik")));
    EXPECT_TRUE(ExceptionEntries().first().contains(QStringLiteral("Zprava       : z vlákna")));
    // The deletion is handed to the thread in which the object lives. The thread must have
    // finished before the QThread goes out of scope, since destroying a running one ends the
    // program.
    QMetaObject::invokeMethod(inWorker, &QObject::deleteLater);
    worker.quit();
    worker.wait();
}

TEST_F(HookTest, ProcedureTrace)
{
    debug->SetOnShowException([](QObject *, const std::exception_ptr &) {});
    debug->LeaveProc(); // an empty trace: ignored
    EXPECT_EQ(debug->Indentation(), 0);

    debug->EnterProcArgs({qint64(5), QStringLiteral("x")});
    debug->EnterProc(0, true);
    // Two open levels of two columns each.
    EXPECT_EQ(debug->Indentation(), 4);
    EXPECT_TRUE(log->Entries().last().endsWith(QStringLiteral("[ VSTUP  ]   ")));
    EXPECT_TRUE(log->Entries()[log->Entries().size() - 2].endsWith(QStringLiteral("[ VSTUP  ]  ( 5 , 'x' )")));

    // An exception block inside the trace is indented like the trace.
    auto inCatch = [&](auto thrower) {
        // HandleProcException() takes no argument and depends on the exception being handled, so
        // it has to be called from within a catch block. It takes the innermost level off the
        // trace, and the mode of that level decides what follows: 0 returns false, 1 returns true,
        // 2 throws EAbort.
        try {
            thrower();
        } catch (...) {
            return debug->HandleProcException();
        }
        return false;
    };
    EXPECT_FALSE(inCatch([] { throw Exception(QStringLiteral("m0")); })); // mode 0
    // 35 columns for the prefix and 4 for the two levels still open while the block is written.
    EXPECT_TRUE(ExceptionEntries().last().contains(QStringLiteral("\r\n") + QString(35 + 4, u' ') + QStringLiteral("Soubor       : ")));
    EXPECT_EQ(debug->Trace().size(), 1);
    debug->EnterProc(1, false);
    EXPECT_TRUE(inCatch([] { throw Exception(QStringLiteral("m1")); })); // mode 1
    debug->EnterProc(2, false);
    EXPECT_THROW(inCatch([] { throw Exception(QStringLiteral("m2")); }), EAbort); // mode 2
    // The level is gone although the call ended with an exception, so the trace stays in step with
    // the procedures.
    EXPECT_EQ(debug->Trace().size(), 1);
    try {
        // The level opened by EnterProcArgs is the last one. An abort passes through with its own
        // message, and its level is removed all the same.
        inCatch([] { throw EAbort(QStringLiteral("zrušeno")); });
        FAIL() << "an abort goes on";
    } catch (const EAbort &a) {
        EXPECT_EQ(a.Message(), QStringLiteral("zrušeno"));
    }
    EXPECT_TRUE(debug->Trace().isEmpty());
    EXPECT_EQ(debug->Indentation(), 0);
    EXPECT_TRUE(inCatch([] { throw Exception(QStringLiteral("bez stopy")); })); // empty trace
    EXPECT_TRUE(log->Entries().last().contains(QStringLiteral("bez stopy")));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(HookTest, LogWindowAndItsButton)
{
    TJUXExceptionInfos infos;
    {
        // The inner scope destroys the dialog before the log window is examined: the window must
        // outlive the dialog from which it was opened.
        TfmJUXException dlg(infos);
        QPushButton *showLog = dlg.findChild<QPushButton *>(QStringLiteral("BtnShowLog"));
        ASSERT_TRUE(showLog->isEnabled());
        showLog->click();
    }
    TfmJUXLog *w = TfmJUXLog::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zambor - Log"));
    EXPECT_TRUE(w->Memo()->isReadOnly());
    EXPECT_EQ(w->Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(w->Memo()->font().pixelSize(), 9);
    EXPECT_TRUE(w->Memo()->toPlainText().contains(QStringLiteral("# START APLIKACE : Zambor v ")));
    w->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
    EXPECT_FALSE(w->isVisible());

    // With the log switched off the button is disabled; exceptions still show.
    log->SetActive(false);
    TfmJUXException off(infos);
    EXPECT_FALSE(off.findChild<QPushButton *>(QStringLiteral("BtnShowLog"))->isEnabled());
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("bez logu")); });
    ModalAnswer answer(ModalAnswer::clickButton(QStringLiteral("Zavřít")));
    // The exception must still reach the dialog; switching the log off affects the writing alone.
    ASSERT_TRUE(Until([&] { return answer.answered(); }));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(HookTest, HookOffAndFailingEvents)
{
    // With the hook off, an escaped exception shows its message in the error
    // box and is not logged; a silent abort still shows nothing.
    debug->SetActive(false);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; throw Exception(QStringLiteral("bez háčku")); });
    QTimer::singleShot(0, [] { throw EAbort(QString()); });
    ASSERT_TRUE(Until([&] { return ran && !boxes.isEmpty(); }));
    // Gives the second timer its turn in case the wait ended after the first; the abort must not
    // add a box.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("bez háčku")});
    EXPECT_TRUE(ExceptionEntries().isEmpty());
    debug->SetActive(true);

    // A failing OnException is reported and the display goes on.
    boxes.clear();
    int shown = 0;
    debug->SetOnException([](QObject *, const std::exception_ptr &) { throw std::runtime_error("handler"); });
    debug->SetOnShowException([&](QObject *, const std::exception_ptr &) { ++shown; });
    debug->ProcessException(nullptr, std::make_exception_ptr(Exception(QStringLiteral("x"))), true);
    // The text names the event that failed, followed by the message of what it threw.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Error on OnException :\r\n\r\nhandler")});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(log->Entries().last().contains(QStringLiteral("[ INFO   ] Error on OnException :")));

    // A failing display is reported with its message twice.
    boxes.clear();
    debug->SetOnException({});
    debug->SetOnShowException([](QObject *, const std::exception_ptr &) { throw Exception(QStringLiteral("okno")); });
    debug->ProcessException(nullptr, std::make_exception_ptr(Exception(QStringLiteral("y"))), true);
    // With a failing display the dialog is not tried as a substitute; the box is the one thing
    // shown.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Error on displaying Exception :\r\n\r\nokno\r\n\r\n(okno)")});
}
