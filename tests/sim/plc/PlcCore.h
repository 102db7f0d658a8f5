#pragma once
// A simulated PLC as the debugger sees it through the device: one request
// payload in, its reply payloads out. Written from the debug protocol's
// tables, apart from the debugger's own code.
//
// Requests hold commands back to back: A3 tt iiii nnnn (read n words),
// A6 cc (debug functions; A6 0C and A6 12 carry an address, A6 10 a length
// byte and the table), A7 01 iiii vvvv, A7 02 iiii hhhh llll, A7 03 iiii
// mask (XOR). A command the PLC does not know ends the request. Replies
// follow the commands in their order, concatenated: A3 tt iiii nnnn 5A +
// the words; A6 0F L + entries; A6 10; A6 11 L PC flags stack loop; any
// other A6 cc as A6 cc; A7 for every write. A Mobr3 answers every A6 with
// A6 cc run switches 5A.
//
// The program counter moves one instruction per Tick() while the PLC runs;
// an enabled breakpoint or the run-to target pauses it there.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QtGlobal>
#include <vector>

namespace sim {

class PlcCore {
public:
    enum Kind { Vonta3 = 0, Mobr3 = 1 };

    // Status flag bits.
    enum : quint16 {
        FlagDebug = 0x02,
        FlagInputs = 0x04,
        FlagOutputs = 0x08,
        FlagBreakpoints = 0x10,
        FlagRunning = 0x20,
        FlagStep = 0x40,
        FlagRunTo = 0x80,
    };

    struct Faults {
        bool silent = false;   // nothing is answered
        int dropNext = 0;      // the next n requests get no answer
        int duplicateNext = 0; // the next n answers are sent twice
        int cutNextAt = -1;    // the next answer stops after this many bytes
        int foreignNext = 0;   // the next n answers start with a byte the debugger does not know
        int delayMs = 0;       // every answer goes out this late
        int delayNextMs = 0;   // the next answer goes out this late
    };

    struct Answer {
        QList<QByteArray> replies; // each its own message/frame; empty: no answer
        int delayMs = 0;
    };

    struct JournalEntry {
        QByteArray request;
        qint64 atMs = 0; // since the core was made
        bool answered = true;
    };

    explicit PlcCore(int kind = Vonta3);

    // The answer to one request with the faults applied; journalled.
    Answer Handle(const QByteArray &request);
    // The plain reply to a request (state changes, no faults, no journal).
    QByteArray Reply(const QByteArray &request);
    // n program steps of a running PLC.
    void Tick(int n = 1);

    quint16 Flags() const;
    quint16 Word(int index) const { return words[size_t(index & 0xFFFF)]; }
    void SetWord(int index, quint16 value) { words[size_t(index & 0xFFFF)] = value; }

    // --- state ---------------------------------------------------------
    int kind;
    std::vector<quint16> words = std::vector<quint16>(65536, 0);
    QList<int> instructions{0, 2, 4, 7, 10, 12, 15, 20}; // addresses of the program's instructions
    int pc = 0;
    bool debug = false;
    bool inputs = true;   // connected
    bool outputs = true;  // connected
    bool breakpointsEnabled = false;
    bool running = true;
    int runTo = -1;
    quint8 stack = 0;
    QList<int> loopTimes{12}; // the loop time of each status in turn (the last repeats)
    int statusLength = 6;     // L of the status record (more: zero bytes behind)
    QList<int> breakpoints = QList<int>(8, -1); // the table of K entries; -1 empty
    Faults faults;
    QList<JournalEntry> journal;
    int steps = 0; // instructions executed
    // Words the program changes as it runs: after every step, when set, this
    // word counts the steps, this bit toggles every 20 steps and this word
    // rises and falls between 200 and 400.
    struct Live {
        int counterWord = -1;
        int toggleWord = -1;
        int toggleBit = 0;
        int rampWord = -1;
    } live;

private:
    QByteArray command(const QByteArray &request, qsizetype &pos, bool &stop);
    QByteArray debugFunction(quint8 code, const QByteArray &request, qsizetype &pos, bool &stop);
    QByteArray mobr3Function(quint8 code);
    void advance();
    void changeLiveWords();
    int nextInstruction(int address) const;

    QElapsedTimer clock_;
    int loopIndex_ = 0;
};

} // namespace sim
