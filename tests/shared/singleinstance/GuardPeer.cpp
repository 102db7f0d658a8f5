// A program with the single-instance guard, for the two-process tests.
//   guard_peer <name> <hand-over file> <answer timeout ms> [--late] [--] parameters...
// Prints one line per event: "OUTCOME <First|TookOver|HandedOver|NotHandedOver>",
// "WAITING", "BOX <text>", and as the first instance "WINDOW <handle>",
// "ACTIVATE", "CLEAR", "TEXT <text>". Reads commands from its input:
// "register" (registers the receiver when started with --late), "ping" (answers
// "PONG"), "quit". A second instance ends after its outcome (0 handed over,
// 3 not handed over).
#include "shared/dialogs/Msgdlg.h"
#include "shared/singleinstance/SingleInstance.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

class PrintingReceiver : public ISingleInstanceReceiver {
public:
    void clear() override { say("CLEAR"); }
    void setText(const QString &text) override { say("TEXT " + text); }
    void activate() override { say("ACTIVATE"); }
};

const char *outcomeName(TSingleInstance::Outcome o)
{
    switch (o) {
    case TSingleInstance::Outcome::First: return "First";
    case TSingleInstance::Outcome::TookOver: return "TookOver";
    case TSingleInstance::Outcome::HandedOver: return "HandedOver";
    case TSingleInstance::Outcome::NotHandedOver: return "NotHandedOver";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        say("usage: guard_peer name file timeout [--late] [--] parameters...");
        return 2;
    }
    SingleInstanceConfig config{args[0], args[1], args[2].toInt(), 30000};
    args = args.mid(3);
    bool late = false;
    if (!args.isEmpty() && args.first() == "--late") {
        late = true;
        args.removeFirst();
    }
    if (!args.isEmpty() && args.first() == "--")
        args.removeFirst();

    SetCzDialogResponder([](const CzDialogRequest &r) {
        say("BOX " + r.text);
        return CzDialogAnswer{CzMrOk, {}};
    });

    TSingleInstance guard(config);
    QObject::connect(&guard, &TSingleInstance::waitingForAnswer, [] { say("WAITING"); });
    const TSingleInstance::Outcome outcome = guard.CheckSingleInstance(args);
    say(QString("OUTCOME ") + outcomeName(outcome));
    if (!TSingleInstance::shouldRun(outcome))
        return outcome == TSingleInstance::Outcome::HandedOver ? 0 : 3;

    say("WINDOW " + QString::number(guard.windowHandle()));
    PrintingReceiver receiver;
    if (!late)
        guard.RegisterReceiver(&receiver);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    QObject::connect(&input, &QSocketNotifier::activated, [&]() {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            app.quit();
            return;
        }
        buffer.append(chunk, n);
        qsizetype nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            const QByteArray cmd = buffer.left(nl).trimmed();
            buffer.remove(0, nl + 1);
            if (cmd == "register")
                guard.RegisterReceiver(&receiver);
            else if (cmd == "ping") // after whatever the guard has queued so far
                QMetaObject::invokeMethod(&app, [] { say("PONG"); }, Qt::QueuedConnection);
            else if (cmd == "quit")
                app.quit();
        }
    });
    return app.exec();
}
