// msg_peer window
//     Opens one window, prints "handle=<h>" and "registered=<n>" (the number
//     of the registered message "Zambor", which it prints as
//     "broadcast=<w>,<l>" when it arrives), then serves its window. Standard
//     input ends it; the window's handlers (PeerCodes.h) may read a line.
// msg_peer rawsend UID HANDLE PATH MSG W L
//     Becomes user UID, sends one message for HANDLE to the socket PATH and prints
//     "result=<r>" or "result=none".
#include "platform/messages/MessageWire.h"
#include "tests/platform/messages/PeerCodes.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Reads byte by byte without a buffer, so nothing after the newline is taken from the input that
// the notifier in main watches. End of input or a read error ends the line too, and what was read
// so far is returned.
std::string readLine()
{
    std::string line;
    char c;
    while (::read(0, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Flushes after each line because stdout to a pipe is block buffered, and a test waiting for the
// line would otherwise not see it. A format may use fewer than two values; the rest are ignored.
void say(const char *format, long long a = 0, long long b = 0)
{
    std::printf(format, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 8 && std::string(argv[1]) == "rawsend") {
        const uid_t uid = static_cast<uid_t>(std::stoul(argv[2]));
        // The group has to change first: after setuid gives up root, setgid would no longer be
        // permitted.
        if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            return 4;
        // The wire order differs from the command line: message number (argv[5]) comes before the
        // handle (argv[3]).
        const platform::wire::Request r{platform::wire::kMagic, platform::wire::Send,
                                        static_cast<std::uint32_t>(std::stoul(argv[5])),
                                        static_cast<std::uint32_t>(std::stoul(argv[3])),
                                        std::stoull(argv[6]), std::stoll(argv[7])};
        std::int64_t result = 0;
        if (platform::wire::exchange(argv[4], r, 5000, &result) == platform::wire::ExchangeStatus::Answered)
            say("result=%lld", result);
        else
            say("result=none");
        return 0;
    }
    if (argc != 2 || std::string(argv[1]) != "window")
        return 2;
    QCoreApplication app(argc, argv);
    // Registered before the window exists, because the handler captures the number by reference
    // and compares against it.
    const std::uint32_t zambor = platform::RegisterWindowMessage("Zambor");
    platform::MessageWindow window([&](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) -> platform::LRESULT {
        switch (msg) {
        case peer::Add:
            return static_cast<platform::LRESULT>(w) + l;
        case peer::CallBack:
            // Sends while still handling a message. With w = 5 the other window returns 105, and
            // this returns 1050.
            return 10 * platform::SendMessage(static_cast<platform::WindowHandle>(l), peer::Add, w, 100);
        case peer::Record:
            say("posted=%lld,%lld", static_cast<long long>(w), l);
            return 0;
        case peer::Die:
            std::raise(SIGKILL);
            return 0;
        case peer::Hang:
            say("hanging");
            // Blocks the window's thread inside the handler, so its event loop stands still until
            // a line comes.
            readLine();
            say("released");
            return 7;
        case peer::Go: {
            platform::LRESULT r = 0;
            const bool ok = platform::SendMessageTimeout(static_cast<platform::WindowHandle>(l), peer::Add, w, 1, 10000, &r);
            say("cross=%lld,%lld", ok ? 1 : 0, r);
            return 0;
        }
        case peer::ReplyEarly:
            platform::ReplyMessage(42);
            readLine();
            say("after-reply");
            return 99;
        case peer::InSend:
            return platform::InSendMessage() ? 1 : 2;
        // The registered number is known only at run time, so it cannot be a case label.
        default:
            if (msg == zambor)
                say("broadcast=%lld,%lld", static_cast<long long>(w), l);
            return 0;
        }
    });
    if (!window.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(window.errorString()));
        return 3;
    }
    say("handle=%lld", window.handle());
    say("registered=%lld", zambor);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c;
        // Takes one byte per activation and drops it. A result of 0 (end of input) or below
        // (error) ends the program.
        if (::read(0, &c, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
