/*
 * Takes a request payload as a run of commands, applies each to the PLC's state and joins what
 * they return. Handle gets the plain answer from Reply, then journals the request and bends the
 * answer by the faults. Reply walks the payload through command, and the helpers below it share
 * one read position and a stop flag. Tick moves the program on between requests, so a status or
 * word read shows what the last step or command left.
 */
#include "tests/sim/plc/PlcCore.h"

namespace sim {

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed. Callers check the length first.
quint8 byteAt(const QByteArray &b, qsizetype pos) { return static_cast<quint8>(b[pos]); }
int wordAt(const QByteArray &b, qsizetype pos) { return (byteAt(b, pos) << 8) | byteAt(b, pos + 1); }
void putWord(QByteArray &b, int w)
{
    b += char((w >> 8) & 0xFF);
    b += char(w & 0xFF);
}

} // namespace

PlcCore::PlcCore(int k) : kind(k) { clock_.start(); }

// A fresh core gives 0x2C: inputs 0x04, outputs 0x08, running 0x20. A run with a target shows 0x80
// in place of 0x20.
quint16 PlcCore::Flags() const
{
    quint16 f = 0;
    if (debug)
        f |= FlagDebug;
    if (inputs)
        f |= FlagInputs;
    if (outputs)
        f |= FlagOutputs;
    if (breakpointsEnabled)
        f |= FlagBreakpoints;
    if (running)
        f |= runTo >= 0 ? FlagRunTo : FlagRunning;
    return f;
}

PlcCore::Answer PlcCore::Handle(const QByteArray &request)
{
    JournalEntry entry{request, clock_.elapsed(), true};
    // Worked out before the faults are looked at, so a request whose answer is dropped still
    // changes the PLC.
    const QByteArray reply = Reply(request);
    Answer answer;
    if (faults.silent || faults.dropNext > 0) {
        if (faults.dropNext > 0)
            --faults.dropNext;
        entry.answered = false;
        journal.append(entry);
        return answer;
    }
    journal.append(entry);
    QByteArray r = reply;
    // The order matters: the foreign byte counts towards the cut, and a duplicate repeats the
    // bytes already altered. With both set and a cut at 4, A6 11 06 00 goes out as 5A A6 11 06.
    if (faults.foreignNext > 0) {
        --faults.foreignNext;
        r.prepend('\x5A');
    }
    if (faults.cutNextAt >= 0) {
        r.truncate(faults.cutNextAt);
        faults.cutNextAt = -1;
    }
    answer.replies.append(r);
    if (faults.duplicateNext > 0) {
        --faults.duplicateNext;
        answer.replies.append(r);
    }
    answer.delayMs = faults.delayMs + faults.delayNextMs;
    faults.delayNextMs = 0;
    return answer;
}

QByteArray PlcCore::Reply(const QByteArray &request)
{
    QByteArray reply;
    qsizetype pos = 0;
    bool stop = false;
    // Ends because command either moves pos on or sets stop; replies gathered before a stop are
    // kept.
    while (pos < request.size() && !stop)
        reply += command(request, pos, stop);
    return reply;
}

QByteArray PlcCore::command(const QByteArray &request, qsizetype &pos, bool &stop)
{
    const qsizetype left = request.size() - pos;
    const quint8 code = byteAt(request, pos);
    if (code == 0xA3 && left >= 6) {
        const quint8 type = byteAt(request, pos + 1);
        const int start = wordAt(request, pos + 2);
        const int count = wordAt(request, pos + 4);
        QByteArray r;
        r += char(0xA3);
        r += char(type);
        putWord(r, start);
        putWord(r, count);
        r += char(0x5A); // a byte the debugger does not read
        // Words past 65535 read as 0, so the reply keeps the length it announces: start 65535,
        // count 2 gives the last word and a zero.
        for (int i = 0; i < count; ++i)
            putWord(r, start + i < 65536 ? words[size_t(start + i)] : 0);
        pos += 6;
        return r;
    }
    if (code == 0xA6 && left >= 2) {
        const quint8 sub = byteAt(request, pos + 1);
        // Both bytes are consumed here, so debugFunction finds its parameters at pos.
        pos += 2;
        return kind == Mobr3 ? mobr3Function(sub) : debugFunction(sub, request, pos, stop);
    }
    if (code == 0xA7 && left >= 6) {
        const quint8 type = byteAt(request, pos + 1);
        const int index = wordAt(request, pos + 2);
        if (type == 0x01) {
            words[size_t(index)] = quint16(wordAt(request, pos + 4));
            pos += 6;
            return QByteArray(1, char(0xA7));
        }
        if (type == 0x03) {
            words[size_t(index)] ^= quint16(wordAt(request, pos + 4));
            pos += 6;
            return QByteArray(1, char(0xA7));
        }
        // The high word goes to index, the low word to the next one, wrapping from 65535 to 0.
        if (type == 0x02 && left >= 8) {
            words[size_t(index)] = quint16(wordAt(request, pos + 4));
            words[size_t((index + 1) & 0xFFFF)] = quint16(wordAt(request, pos + 6));
            pos += 8;
            return QByteArray(1, char(0xA7));
        }
    }
    // Commands too short for their fields end up here as well, since their length test failed
    // above.
    stop = true;
    return {};
}

QByteArray PlcCore::debugFunction(quint8 code, const QByteArray &request, qsizetype &pos, bool &stop)
{
    QByteArray r;
    r += char(0xA6);
    r += char(code);
    switch (code) {
    case 0x01:
        // Pause and run act only with debug on, so leaving debug also sets a paused PLC running
        // again.
        debug = false;
        running = true;
        runTo = -1;
        break;
    case 0x02:
        debug = true;
        break;
    case 0x03:
        inputs = true;
        break;
    case 0x04:
        inputs = false;
        break;
    case 0x05:
        outputs = true;
        break;
    case 0x06:
        outputs = false;
        break;
    case 0x07:
        breakpointsEnabled = true;
        break;
    case 0x08:
        breakpointsEnabled = false;
        break;
    case 0x09:
        if (debug) {
            running = false;
            runTo = -1;
        }
        break;
    case 0x0A:
        if (debug) {
            running = true;
            runTo = -1;
        }
        break;
    case 0x0B:
        if (debug && !running)
            advance();
        break;
    case 0x0C:
    case 0x12: {
        if (request.size() - pos < 2) {
            stop = true;
            return {};
        }
        const int address = wordAt(request, pos);
        // Consumed even with debug off, or the address bytes would be taken for the next command.
        pos += 2;
        if (!debug)
            break;
        if (code == 0x0C) {
            runTo = address;
            running = true;
        } else if (!running) {
            pc = address;
        }
        break;
    }
    case 0x0F: {
        // Three bytes an entry, so 8 entries announce 24. The last byte tells address 0 in use (00
        // 00 01) from an empty entry (00 00 00).
        r += char(breakpoints.size() * 3);
        for (int address : breakpoints) {
            putWord(r, address < 0 ? 0 : address);
            r += char(address < 0 ? 0 : 1);
        }
        break;
    }
    case 0x10: {
        if (request.size() - pos < 1) {
            stop = true;
            return {};
        }
        const int length = byteAt(request, pos);
        if (request.size() - pos < 1 + length) {
            stop = true;
            return {};
        }
        // A length of 6 writes two entries and leaves the others as they were; entries beyond the
        // table are ignored but still skipped by pos.
        for (int i = 0; i < length / 3 && i < breakpoints.size(); ++i) {
            const qsizetype e = pos + 1 + 3 * i;
            breakpoints[i] = byteAt(request, e + 2) == 1 ? wordAt(request, e) : -1;
        }
        pos += 1 + length;
        break;
    }
    case 0x11: {
        r += char(statusLength);
        putWord(r, pc);
        putWord(r, Flags());
        r += char(stack);
        // Each status uses up one loop time: {12, 200} gives 12, 200, 200. An empty list gives 0.
        const int loop = loopTimes.isEmpty() ? 0 : loopTimes[qMin(loopIndex_, int(loopTimes.size()) - 1)];
        ++loopIndex_;
        r += char(loop);
        if (statusLength > 6)
            r += QByteArray(statusLength - 6, '\0');
        break;
    }
    default:
        break;
    }
    return r;
}

QByteArray PlcCore::mobr3Function(quint8 code)
{
    switch (code) {
    case 0x01:
        inputs = false;
        break;
    case 0x02:
        inputs = true;
        break;
    case 0x03:
        outputs = false;
        break;
    case 0x04:
        outputs = true;
        break;
    case 0x05:
        running = false;
        break;
    case 0x06:
        running = true;
        break;
    default:
        break;
    }
    QByteArray r;
    r += char(0xA6);
    r += char(code);
    r += char(running ? 0x04 : 0x00);
    // The bits mean disconnected here, the reverse of Flags: both off gives 0x06, both connected
    // 0x00.
    r += char((inputs ? 0 : 0x02) | (outputs ? 0 : 0x04));
    r += char(0x5A);
    return r;
}

// Needs the list in ascending order. An address between instructions moves to the next one, 5 to 7
// in the default program.
int PlcCore::nextInstruction(int address) const
{
    for (int a : instructions)
        if (a > address)
            return a;
    return instructions.isEmpty() ? 0 : instructions.first(); // the loop starts again
}

void PlcCore::advance()
{
    pc = nextInstruction(pc);
    ++steps;
    changeLiveWords();
}

void PlcCore::changeLiveWords()
{
    if (live.counterWord >= 0)
        SetWord(live.counterWord, quint16(steps));
    if (live.toggleWord >= 0 && steps % 20 == 0)
        SetWord(live.toggleWord, quint16(Word(live.toggleWord) ^ (1u << (live.toggleBit & 15))));
    if (live.rampWord >= 0) {
        // Step 19 gives 219, step 200 the peak of 400, step 220 is back at 380.
        const int phase = steps % 400;
        SetWord(live.rampWord, quint16(200 + (phase < 200 ? phase : 400 - phase)));
    }
}

void PlcCore::Tick(int n)
{
    for (int i = 0; i < n && running; ++i) {
        // The step comes before the checks, so a run resumed on a breakpoint leaves it, and a run
        // to the current address goes once round the program.
        advance();
        if (runTo >= 0 && pc == runTo) {
            running = false;
            runTo = -1;
        } else if (debug && breakpointsEnabled && breakpoints.contains(pc)) {
            running = false;
            runTo = -1;
        }
    }
}

} // namespace sim
