// Runs one simulated device on a pseudo-terminal of its own and prints the
// device path that the device manager's port setting takes.
#include "tests/sim/PtyPort.h"
#include "tests/sim/Qox01Device.h"
#include "tests/sim/Vonta3Device.h"
#include "tests/sim/plc/PlcCore.h"
#include "tests/sim/plc/PlcFronts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The handler writes to end 1 and the notifier in main watches end 0.
int signalPipe[2] = {-1, -1};

// A signal can interrupt any code, so the handler keeps to write, which is allowed there, and
// leaves the quitting to the event loop.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

} // namespace

// Builds the device from the options first, then opens the pseudo-terminal for it, and prints the
// path only when the link is in place too. Returns 2 for option values it refuses, 1 when the
// terminal or the link cannot be made, and otherwise the event loop's own result.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zambor-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated device for Zambor. Opens a pseudo-terminal, prints its path and answers the\n"
        "device manager's frames on it until interrupted (Ctrl+C). Enter the printed path as the\n"
        "serial port in Zambor's communication settings."));
    parser.addHelpOption();
    QCommandLineOption family(QStringList{QStringLiteral("f"), QStringLiteral("family")},
                              QStringLiteral("Device family: vonta3 (default) or qox01."), QStringLiteral("family"),
                              QStringLiteral("vonta3"));
    QCommandLineOption link(QStringList{QStringLiteral("l"), QStringLiteral("link")},
                            QStringLiteral("Also make a symbolic link with this name to the device path."),
                            QStringLiteral("path"));
    QCommandLineOption verbose(QStringList{QStringLiteral("v"), QStringLiteral("verbose")},
                               QStringLiteral("Print every request frame received, in hex."));
    QCommandLineOption modules(QStringList{QStringLiteral("m"), QStringLiteral("modules")},
                               QStringLiteral("Vonta3: SPI modules, as slot:type pairs separated by commas\n"
                                              "(types VONBI, VONBO, VONAI, VONAO), e.g. 1:VONBI,3:VONAI."),
                               QStringLiteral("list"));
    QCommandLineOption inputs(QStringList{QStringLiteral("i"), QStringLiteral("inputs")},
                              QStringLiteral("Vonta3: some binary and analog inputs active, for the hardware test."));
    QCommandLineOption plcOption(QStringList{QStringLiteral("p"), QStringLiteral("plc")},
                                 QStringLiteral("Vonta3: a simulated PLC answers the PLC datagrams of the debugger "
                                                "(Norvik), running one program step every 50 ms."));
    QCommandLineOption duplicate(QStringList{QStringLiteral("d"), QStringLiteral("duplicate")},
                                 QStringLiteral("Send every n-th reply twice, back to back in one write."),
                                 QStringLiteral("n"));
    parser.addOption(family);
    parser.addOption(link);
    parser.addOption(plcOption);
    parser.addOption(verbose);
    parser.addOption(modules);
    parser.addOption(inputs);
    parser.addOption(duplicate);
    // Ends the program itself on --help or an unknown option, so the code below only has to check
    // values.
    parser.process(app);

    const QString which = parser.value(family).toLower();
    std::unique_ptr<sim::Device> device;
    if (which == QLatin1String("vonta3"))
        device = std::make_unique<sim::Vonta3Device>();
    else if (which == QLatin1String("qox01"))
        device = std::make_unique<sim::Qox01Device>();
    else {
        std::fprintf(stderr, "zambor-sim: unknown family \"%s\" (vonta3 or qox01)\n", qPrintable(which));
        return 2;
    }

    // The cast gives null for a Qox01, which leads to the check that refuses the Vonta3 options.
    if (auto *vonta = qobject_cast<sim::Vonta3Device *>(device.get())) {
        const QMap<QString, quint8> types = {{QStringLiteral("VONBI"), 0x13}, {QStringLiteral("VONBO"), 0x23},
                                             {QStringLiteral("VONAI"), 0x33}, {QStringLiteral("VONAO"), 0x43}};
        // "1:VONBI,3:VONAI" puts type 0x13 in slot 1 and 0x33 in slot 3. Without the option the
        // value is empty, and skipping empty parts leaves nothing to loop over.
        for (const QString &entry : parser.value(modules).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int slot = entry.section(QLatin1Char(':'), 0, 0).toInt();
            // Takes all that follows the first colon, so an entry with no colon has an empty type
            // and is refused, as is one with a further field.
            const QString type = entry.section(QLatin1Char(':'), 1).trimmed().toUpper();
            if (!types.contains(type) || slot < 0 || slot > 14) {
                std::fprintf(stderr, "zambor-sim: bad module \"%s\" (slot 0..14 : VONBI, VONBO, VONAI, VONAO)\n",
                             qPrintable(entry));
                return 2;
            }
            vonta->SetModule(slot, types.value(type));
            // Gives the eight values of a module different readings, 205, 605 and so on up to
            // 3005, so that mixed-up channels show.
            for (int k = 0; k < 8; ++k)
                vonta->modules[slot].current[k] = 205 + 400 * k; // about 1 mA upwards
        }
        if (parser.isSet(inputs)) {
            vonta->binaryInputs = 0x0A5;
            vonta->analogInputs = {13107, 39321, 65535, 0, 32768, 23593};
            vonta->switchSW0 = true;
            vonta->jumperJ3 = true;
            vonta->idkCode = QByteArray("\x12\x34\x56", 3);
            vonta->flowMeters = 0x05;
            vonta->com0Cts = true;
        }
    } else if (parser.isSet(modules) || parser.isSet(inputs)) {
        // Refused rather than ignored, so that a wrong family does not go unnoticed.
        std::fprintf(stderr, "zambor-sim: --modules and --inputs are for the vonta3 family\n");
        return 2;
    }

    // Both stand at function level because the device and the timer's lambda refer to the core
    // while the event loop runs. Without --plc the core is neither plugged in nor ticked.
    sim::PlcCore plc;
    QTimer plcClock;
    if (parser.isSet(plcOption)) {
        auto *vonta = dynamic_cast<sim::Vonta3Device *>(device.get());
        if (!vonta) {
            std::fprintf(stderr, "zambor-sim: --plc is for the vonta3 family\n");
            return 2;
        }
        sim::PlugPlcInto(*vonta, plc);
        QObject::connect(&plcClock, &QTimer::timeout, &app, [&plc] { plc.Tick(); });
        // The timer fires only once the event loop runs. The default program of eight instructions
        // then takes 400 ms a round.
        plcClock.start(50);
    }

    sim::PtyPort pty(device.get());
    if (!pty.IsValid()) {
        std::fprintf(stderr, "zambor-sim: no pseudo-terminal: %s\n", qPrintable(pty.ErrorText()));
        return 1;
    }
    QString linkPath = parser.value(link);
    if (!linkPath.isEmpty()) {
        // QFile::link does not replace an existing name, so a link left by an earlier run would
        // make it fail.
        QFile::remove(linkPath);
        if (!QFile::link(pty.SlavePath(), linkPath)) {
            std::fprintf(stderr, "zambor-sim: cannot create the link %s\n", qPrintable(linkPath));
            return 1;
        }
    }
    // Without the option this is 0 and nothing is duplicated. Text that is no number gives 0 too,
    // but then the option is set and the check refuses it.
    const int every = parser.value(duplicate).toInt();
    if (parser.isSet(duplicate) && every < 1) {
        std::fprintf(stderr, "zambor-sim: --duplicate takes a whole number from 1\n");
        return 2;
    }
    int requests = 0;
    if (every > 0) {
        QObject::connect(device.get(), &sim::Device::RequestReceived, [&device, &requests, every](int) {
            // With n = 3 the fault is set at requests 3, 6 and 9. The count takes in each request
            // the device reports, whatever its check says.
            if (++requests % every == 0)
                device->faults().duplicateReplies = 1;
        });
    }
    if (parser.isSet(verbose)) {
        QObject::connect(device.get(), &sim::Device::RequestReceived, [&device](int index) {
            // The signal carries only an index into the device's list of received requests. Frames
            // with a bad check are printed too, with a mark.
            const sim::Request &r = device->Received().at(index);
            std::fprintf(stderr, "<- %s%s\n", r.frame.toHex(' ').toUpper().constData(), r.checkOk ? "" : " (bad check)");
        });
    }

    // The path is the only thing main itself prints to stdout; its errors and the verbose frames
    // go to stderr, so a script can read the path from a pipe. The flush is needed because piped
    // output is buffered, and the reader would wait while the event loop runs.
    std::printf("%s\n", qPrintable(pty.SlavePath()));
    std::fflush(stdout);

    // End cleanly on SIGINT and SIGTERM (removing the link).
    if (::pipe(signalPipe) == 0) {
        // Set only once the pipe exists, since the handler writes to it.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QSocketNotifier quit(signalPipe[0], QSocketNotifier::Read);
    // Turns the handler's byte into an ordinary quit, so that exec returns and the link is removed
    // below. Ending directly on the signal would leave the link behind.
    QObject::connect(&quit, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    if (!linkPath.isEmpty())
        QFile::remove(linkPath);
    return rc;
}
