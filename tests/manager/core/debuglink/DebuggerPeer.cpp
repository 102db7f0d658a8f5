// debugger_peer: one side of the debugger link in a process of its own,
// driven in lines over standard input and reporting on standard output.
//
// debugger_peer norvik
//     Plays the debugger: opens "Zambor_Norvik_RCV" (read), "Zambor_Norvik_SND"
//     (written) and "Zambor_Handle", prints "window=<own handle>" and
//     "manager=<live manager handle or 0>", then serves its window.
// debugger_peer manager
//     Plays the device manager: the blocks the other way round, its own handle
//     written into "Zambor_Handle"; prints "window=<h>". A dkRegister sets
//     the handle that "send" goes to.
// In both modes every message received is printed as "recv=<code>:<text>"
// (the text as UTF-8, "<invalid>" when the block held no valid text), and
// these commands are read:
//     register                 dkRegister with the own handle
//     unregister               dkRegister "0"
//     request <hex>            dkRequest
//     writeplc <name>          dkWritePLC
//     send <code> [<text>]     any code with any text (rest of the line)
//     sendlong <code> <n>      a text of n letters "A"
//     manager                  prints "manager=<live manager handle or 0>"
//     autoregister <ms>        dkRegister every ms from now on (failures print
//                              "autoregister=<result>")
//     die                      ends by SIGKILL, answering nothing
//     quit                     ends normally
//     freeze <ms>              prints "freeze=<ms>", then serves nothing for that long
//     flood <n> <ms> <code> <text>
//                              sends the message n times, one every ms
// Manager mode also plays the device behind the manager with a simulated PLC:
//     plc <kind> [<ms>]        from now on every dkRequest goes to a PLC of that
//                              kind (0 Vonta3, 1 Mobr3) and each of its replies
//                              comes back as mkReply ms later (default 1)
//     plcfault <name> <n>      silent, drop, duplicate, cut, foreign, delay, delaynext
//     plctick <n>              n program steps
//     plcauto <ms>             one program step every ms from now on (0 stops)
//     plcword <index> <value>  sets a word; plcpeek <index> prints "word=<value>"
//     plcstate                 prints "plc=pc:<pc> flags:<hex> steps:<n> table:<a,b,..>"
//     plcbreak <i> <address>   sets entry i of the breakpoint table (-1 empty)
//     plcstack <byte>          sets the stack byte of the status
//     plcjournal               prints "journal=<hex> <hex> ..." (every request so far)
// Each send prints "sent=<result>" (Sent, NoTarget, NoBlock, TextRefused,
// Busy, NoAnswer, TimedOut).
//
// debugger_peer asuser <uid> send <socket path> <handle> <msg> <code>
//     Becomes user uid and sends one message straight to a window's socket;
//     prints "result=<r>" or "result=none".
// debugger_peer asuser <uid> shm <posix name>
//     Becomes user uid and tries to open a shared block's object; prints
//     "open=ok" or "open=refused".
#include "platform/messages/MessageWire.h"
#include "shared/debuglink/DebugLink.h"
#include "tests/sim/plc/PlcCore.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <memory>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const char *resultName(TDebugLinkEndpoint::TSendResult r)
{
    using R = TDebugLinkEndpoint::TSendResult;
    switch (r) {
    case R::Sent:
        return "Sent";
    case R::NoTarget:
        return "NoTarget";
    case R::NoBlock:
        return "NoBlock";
    case R::TextRefused:
        return "TextRefused";
    case R::Busy:
        return "Busy";
    case R::NoAnswer:
        return "NoAnswer";
    case R::TimedOut:
        return "TimedOut";
    }
    return "?";
}

bool becomeUser(const char *uidText)
{
    const uid_t uid = static_cast<uid_t>(std::stoul(uidText));
    return uid == ::geteuid() || (::setgid(uid) == 0 && ::setuid(uid) == 0);
}

int asUser(int argc, char **argv)
{
    if (argc < 4 || !becomeUser(argv[2]))
        return 4;
    const std::string what = argv[3];
    if (what == "send" && argc == 8) {
        const platform::wire::Request r{platform::wire::kMagic, platform::wire::Send,
                                        static_cast<std::uint32_t>(std::stoul(argv[6])),
                                        static_cast<std::uint32_t>(std::stoul(argv[5])), std::stoull(argv[7]), 0};
        std::int64_t result = 0;
        if (platform::wire::exchange(argv[4], r, 5000, &result) == platform::wire::ExchangeStatus::Answered)
            say(QStringLiteral("result=%1").arg(result));
        else
            say(QStringLiteral("result=none"));
        return 0;
    }
    if (what == "shm" && argc == 5) {
        const int fd = ::shm_open(argv[4], O_RDWR, 0);
        say(fd >= 0 ? QStringLiteral("open=ok") : QStringLiteral("open=refused"));
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::string(argv[1]) == "asuser")
        return asUser(argc, argv);
    if (argc != 2)
        return 2;
    const bool manager = std::string(argv[1]) == "manager";
    if (!manager && std::string(argv[1]) != "norvik")
        return 2;

    QCoreApplication app(argc, argv);
    TDebugLinkEndpoint endpoint(manager ? WM_DEBUGGER_TO_MANAGER : WM_MANAGER_TO_DEBUGGER,
                                manager ? WM_MANAGER_TO_DEBUGGER : WM_DEBUGGER_TO_MANAGER);
    const QString in = QString::fromLatin1(manager ? NorvikToZamborBlock : ZamborToNorvikBlock);
    const QString out = QString::fromLatin1(manager ? ZamborToNorvikBlock : NorvikToZamborBlock);
    if (!endpoint.Open(in, out))
        for (const QString &e : endpoint.Errors())
            say(QStringLiteral("error=") + e);
    TDebugBlock handleBlock;
    if (!handleBlock.Open(QString::fromLatin1(ZamborHandleBlock)))
        say(QStringLiteral("error=") + handleBlock.ErrorString());

    platform::WindowHandle target = 0;
    if (manager)
        handleBlock.WriteText(WindowHandleText(endpoint.Handle()));
    else
        target = LiveManagerHandle(handleBlock);

    std::unique_ptr<sim::PlcCore> plc;
    int plcDelayMs = 1;
    QTimer plcClock;
    QObject::connect(&plcClock, &QTimer::timeout, &app, [&] {
        if (plc)
            plc->Tick();
    });
    endpoint.SetReceiver([&](int code, const std::optional<QString> &text) {
        if (manager && code == dkRegister && text)
            if (auto h = WindowHandleFromText(*text))
                target = *h;
        say(QStringLiteral("recv=%1:").arg(code) + (text ? *text : QStringLiteral("<invalid>")));
        if (manager && plc && code == dkRequest && text) {
            const sim::PlcCore::Answer answer = plc->Handle(QByteArray::fromHex(text->toLatin1()));
            for (const QByteArray &reply : answer.replies) {
                const QString hex = QString::fromLatin1(reply.toHex().toUpper());
                // Never from inside the handler: the debugger may still wait for it.
                QTimer::singleShot(plcDelayMs + answer.delayMs, &app, [&endpoint, &target, hex] {
                    endpoint.Send(target, mkReply, hex);
                });
            }
        }
    });
    say(QStringLiteral("window=%1").arg(endpoint.Handle()));
    if (!manager)
        say(QStringLiteral("manager=%1").arg(target));

    auto send = [&](int code, const QString &text) {
        return endpoint.Send(target, code, text);
    };
    QTimer autoRegister;
    QObject::connect(&autoRegister, &QTimer::timeout, &app, [&] {
        const auto r = send(dkRegister, WindowHandleText(endpoint.Handle()));
        if (r != TDebugLinkEndpoint::TSendResult::Sent)
            say(QStringLiteral("autoregister=") + resultName(r));
    });

    QByteArray input;
    auto command = [&](const QString &line) {
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        auto report = [](TDebugLinkEndpoint::TSendResult r) { say(QStringLiteral("sent=") + resultName(r)); };
        if (word == QLatin1String("register")) {
            report(send(dkRegister, WindowHandleText(endpoint.Handle())));
        } else if (word == QLatin1String("unregister")) {
            report(send(dkRegister, QStringLiteral("0")));
        } else if (word == QLatin1String("request")) {
            report(send(dkRequest, rest));
        } else if (word == QLatin1String("writeplc")) {
            report(send(dkWritePLC, rest));
        } else if (word == QLatin1String("send")) {
            report(send(rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1)));
        } else if (word == QLatin1String("sendlong")) {
            const int n = rest.section(QLatin1Char(' '), 1, 1).toInt();
            report(send(rest.section(QLatin1Char(' '), 0, 0).toInt(), QString(n, QLatin1Char('A'))));
        } else if (word == QLatin1String("manager")) {
            target = LiveManagerHandle(handleBlock);
            say(QStringLiteral("manager=%1").arg(target));
        } else if (word == QLatin1String("autoregister")) {
            autoRegister.start(rest.toInt());
        } else if (word == QLatin1String("freeze")) {
            say(QStringLiteral("freeze=%1").arg(rest.toULong()));
            QThread::msleep(rest.toULong());
        } else if (word == QLatin1String("flood")) {
            const int n = rest.section(QLatin1Char(' '), 0, 0).toInt();
            const int ms = rest.section(QLatin1Char(' '), 1, 1).toInt();
            const int code = rest.section(QLatin1Char(' '), 2, 2).toInt();
            const QString text = rest.section(QLatin1Char(' '), 3);
            for (int i = 0; i < n; ++i)
                QTimer::singleShot(ms * i, &app, [&, code, text, i, n] {
                    const auto r = send(code, text);
                    if (r != TDebugLinkEndpoint::TSendResult::Sent)
                        say(QStringLiteral("flood=") + resultName(r));
                    if (i == n - 1)
                        say(QStringLiteral("flooded=%1").arg(n));
                });
        } else if (word == QLatin1String("plc")) {
            plc = std::make_unique<sim::PlcCore>(rest.section(QLatin1Char(' '), 0, 0).toInt());
            if (!rest.section(QLatin1Char(' '), 1, 1).isEmpty())
                plcDelayMs = rest.section(QLatin1Char(' '), 1, 1).toInt();
            say(QStringLiteral("plc=ready"));
        } else if (plc && word == QLatin1String("plcfault")) {
            const QString name = rest.section(QLatin1Char(' '), 0, 0);
            const int n = rest.section(QLatin1Char(' '), 1, 1).toInt();
            sim::PlcCore::Faults &f = plc->faults;
            if (name == QLatin1String("silent"))
                f.silent = n != 0;
            else if (name == QLatin1String("drop"))
                f.dropNext = n;
            else if (name == QLatin1String("duplicate"))
                f.duplicateNext = n;
            else if (name == QLatin1String("cut"))
                f.cutNextAt = n;
            else if (name == QLatin1String("foreign"))
                f.foreignNext = n;
            else if (name == QLatin1String("delay"))
                f.delayMs = n;
            else if (name == QLatin1String("delaynext"))
                f.delayNextMs = n;
            say(QStringLiteral("plcfault=") + name);
        } else if (plc && word == QLatin1String("plctick")) {
            plc->Tick(rest.toInt());
            say(QStringLiteral("plctick=%1").arg(plc->pc));
        } else if (plc && word == QLatin1String("plcauto")) {
            plcClock.stop();
            if (rest.toInt() > 0)
                plcClock.start(rest.toInt());
            say(QStringLiteral("plcauto=%1").arg(rest.toInt()));
        } else if (plc && word == QLatin1String("plcword")) {
            plc->SetWord(rest.section(QLatin1Char(' '), 0, 0).toInt(), quint16(rest.section(QLatin1Char(' '), 1, 1).toInt()));
            say(QStringLiteral("plcword=ok"));
        } else if (plc && word == QLatin1String("plcpeek")) {
            say(QStringLiteral("word=%1").arg(plc->Word(rest.toInt())));
        } else if (plc && word == QLatin1String("plcbreak")) {
            const int i = rest.section(QLatin1Char(' '), 0, 0).toInt();
            if (i >= 0 && i < plc->breakpoints.size())
                plc->breakpoints[i] = rest.section(QLatin1Char(' '), 1, 1).toInt();
            say(QStringLiteral("plcbreak=ok"));
        } else if (plc && word == QLatin1String("plcstack")) {
            plc->stack = quint8(rest.toInt());
            say(QStringLiteral("plcstack=ok"));
        } else if (plc && word == QLatin1String("plcstate")) {
            QStringList table;
            for (int a : plc->breakpoints)
                table.append(QString::number(a));
            say(QStringLiteral("plc=pc:%1 flags:%2 steps:%3 table:%4")
                    .arg(plc->pc)
                    .arg(plc->Flags(), 2, 16, QLatin1Char('0'))
                    .arg(plc->steps)
                    .arg(table.join(QLatin1Char(','))));
        } else if (plc && word == QLatin1String("plcjournal")) {
            QStringList list;
            for (const sim::PlcCore::JournalEntry &e : plc->journal)
                list.append(QString::fromLatin1(e.request.toHex().toUpper()));
            say(QStringLiteral("journal=") + list.join(QLatin1Char(' ')));
        } else if (word == QLatin1String("die")) {
            std::raise(SIGKILL);
        } else if (word == QLatin1String("quit")) {
            app.quit();
        } else {
            say(QStringLiteral("unknown=") + line);
        }
    };
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        input.append(buffer, n);
        qsizetype end;
        while ((end = input.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(input.left(end));
            input.remove(0, end + 1);
            command(line);
        }
    });
    return app.exec();
}
