/*
 * Builds the byte strings sent to the PLC, cuts them back into commands and matches replies to
 * them. The builders assemble a command from AppendWord and the code constants, and the variable
 * writes add a memory read of the same words so that the new value can come back. SplitRequest
 * knows the length of each command; IsRepeatable and ReplyAnswers rely on it to look inside a
 * request. A builder's layout and the lengths in SplitRequest must therefore change together.
 */
#include "debugger/protocol/DebugRequests.h"

namespace norvik {

namespace {

QByteArray twoBytes(quint8 a, quint8 b)
{
    QByteArray r;
    r += char(a);
    r += char(b);
    return r;
}

// The cast matters where char is signed: 0xA3 would otherwise be negative and match none of the
// command codes. The position is not checked, so callers test the size first.
quint8 at(const QByteArray &bytes, qsizetype pos) { return static_cast<quint8>(bytes[pos]); }

// The read-back that every write carries behind it.
QByteArray withReadBack(QByteArray write, qint64 index, qint64 count)
{
    return write + MemoryReadRequest(index, count);
}

} // namespace

bool IsWordIndex(qint64 index) { return index >= 0 && index <= MaxWordIndex; }

void AppendWord(QByteArray &bytes, quint16 word)
{
    bytes += char(word >> 8);
    bytes += char(word & 0xFF);
}

std::optional<quint16> WordAt(const QByteArray &bytes, qsizetype pos)
{
    // Both bytes must exist. In the two bytes 12 34, position 0 gives 0x1234 and position 1 gives
    // nothing.
    if (pos < 0 || pos + 1 >= bytes.size())
        return std::nullopt;
    return static_cast<quint16>((at(bytes, pos) << 8) | at(bytes, pos + 1));
}

QByteArray MemoryReadRequest(qint64 start, qint64 count)
{
    if (!IsWordIndex(start) || count < 1 || !IsWordIndex(start + count - 1))
        return {};
    QByteArray r = twoBytes(MemoryReadCode, MemoryReadType);
    AppendWord(r, quint16(start));
    AppendWord(r, quint16(count));
    return r;
}

QByteArray DebugControlRequest(quint8 code) { return twoBytes(DebugControlCode, code); }

QByteArray RunToAddressRequest(qint64 address)
{
    if (!IsWordIndex(address))
        return {};
    QByteArray r = DebugControlRequest(vonta3::RunTo);
    AppendWord(r, quint16(address));
    return r;
}

QByteArray SetProgramCounterRequest(qint64 address)
{
    if (!IsWordIndex(address))
        return {};
    QByteArray r = DebugControlRequest(vonta3::SetPc);
    AppendWord(r, quint16(address));
    return r;
}

QByteArray WriteBreakpointTableRequest(const QList<int> &addresses)
{
    // With 85 entries the length byte is 85 * 3 = 255, the largest it can hold; one more would not
    // fit.
    if (addresses.size() > MaxBreakpointEntries)
        return {};
    QByteArray r = DebugControlRequest(vonta3::WriteBreakpoints);
    r += char(addresses.size() * 3);
    for (int address : addresses) {
        // An empty entry still takes its three bytes, so later entries keep their place. The list
        // {256, -1} gives A6 10 06, then 01 00 01, then 00 00 00.
        if (address < 0) {
            r += QByteArray(3, '\0');
            continue;
        }
        if (!IsWordIndex(address))
            return {};
        AppendWord(r, quint16(address));
        r += char(1);
    }
    return r;
}

QByteArray WriteWordRequest(qint64 index, quint16 value)
{
    if (!IsWordIndex(index))
        return {};
    QByteArray r = twoBytes(VariableWriteCode, 0x01);
    AppendWord(r, quint16(index));
    AppendWord(r, value);
    return withReadBack(r, index, 1);
}

QByteArray WriteDoubleWordRequest(qint64 index, quint32 value)
{
    // The second word is checked as well, so a double word at 65535 is refused.
    if (!IsWordIndex(index) || !IsWordIndex(index + 1))
        return {};
    QByteArray r = twoBytes(VariableWriteCode, 0x02);
    AppendWord(r, quint16(index));
    // The high word goes to the lower index: 0x00012345 at index 10 is sent as A7 02 00 0A 00 01
    // 23 45.
    AppendWord(r, quint16(value >> 16));
    AppendWord(r, quint16(value & 0xFFFF));
    return withReadBack(r, index, 2);
}

QByteArray ToggleBitRequest(qint64 index, int bit)
{
    if (!IsWordIndex(index) || bit < 0 || bit > 15)
        return {};
    QByteArray r = twoBytes(VariableWriteCode, 0x03);
    AppendWord(r, quint16(index));
    // The command carries a mask, not a bit number: bit 3 is sent as 00 08. Bit 15 gives 0x8000,
    // the highest that fits the word.
    AppendWord(r, quint16(1u << bit));
    return withReadBack(r, index, 1);
}

QByteArray SwitchRequest(TDebugSwitch which, int deviceKind, bool checked)
{
    // The kinds number their functions differently, so the codes cannot be shared: disconnecting
    // the inputs is A6 04 on a Vonta3 and A6 01 on a Mobr3, while A6 01 turns debugging off on a
    // Vonta3.
    if (deviceKind == DeviceVonta3) {
        switch (which) {
        case TDebugSwitch::DebugFunctions:
            return DebugControlRequest(checked ? vonta3::DebugOff : vonta3::DebugOn);
        case TDebugSwitch::Inputs:
            return DebugControlRequest(checked ? vonta3::InputsDisconnect : vonta3::InputsConnect);
        case TDebugSwitch::Outputs:
            return DebugControlRequest(checked ? vonta3::OutputsDisconnect : vonta3::OutputsConnect);
        case TDebugSwitch::Breakpoints:
            return DebugControlRequest(checked ? vonta3::BreakpointsDisable : vonta3::BreakpointsEnable);
        }
    }
    if (deviceKind == DeviceMobr3) {
        switch (which) {
        case TDebugSwitch::Inputs:
            return DebugControlRequest(checked ? mobr3::InputsDisconnect : mobr3::InputsConnect);
        case TDebugSwitch::Outputs:
            return DebugControlRequest(checked ? mobr3::OutputsDisconnect : mobr3::OutputsConnect);
        case TDebugSwitch::DebugFunctions:
        case TDebugSwitch::Breakpoints:
            return {};
        }
    }
    return {};
}

std::optional<QList<TRequestCommand>> SplitRequest(const QByteArray &request, int deviceKind)
{
    QList<TRequestCommand> commands;
    qsizetype pos = 0;
    while (pos < request.size()) {
        if (pos + 1 >= request.size())
            return std::nullopt;
        TRequestCommand c{at(request, pos), at(request, pos + 1), pos, 0};
        switch (c.code) {
        case MemoryReadCode:
            c.length = 6;
            break;
        case DebugControlCode:
            // Only these Vonta3 functions carry data after the code. The same second byte on a
            // Mobr3 is taken as a plain two-byte command.
            if (deviceKind == DeviceVonta3 && (c.sub == vonta3::RunTo || c.sub == vonta3::SetPc))
                c.length = 4;
            else if (deviceKind == DeviceVonta3 && c.sub == vonta3::WriteBreakpoints)
                c.length = pos + 2 < request.size() ? 3 + at(request, pos + 2) : 0;
            else
                c.length = 2;
            break;
        case VariableWriteCode:
            c.length = c.sub == 0x01 || c.sub == 0x03 ? 6 : c.sub == 0x02 ? 8 : 0;
            break;
        default:
            c.length = 0;
        }
        // Length 0 marks a command that is unknown or lacks its length byte. Refusing it also
        // keeps the loop from standing still, since pos would not advance.
        if (c.length == 0 || pos + c.length > request.size())
            return std::nullopt;
        commands.append(c);
        pos += c.length;
    }
    return commands;
}

bool IsRepeatable(const QByteArray &request, int deviceKind)
{
    const auto commands = SplitRequest(request, deviceKind);
    if (!commands)
        return false;
    for (const TRequestCommand &c : *commands) {
        // A second toggle would undo the first, and a second step would move the program on once
        // more. The step test needs the device kind because its code belongs to the Vonta3 set.
        if (c.code == VariableWriteCode && c.sub == 0x03)
            return false;
        if (c.code == DebugControlCode && deviceKind == DeviceVonta3 && c.sub == vonta3::Step)
            return false;
    }
    return true;
}

bool ReplyAnswers(const QByteArray &request, const QByteArray &reply, int deviceKind)
{
    if (request.isEmpty() || reply.isEmpty() || request[0] != reply[0])
        return false;
    switch (at(request, 0)) {
    case MemoryReadCode:
        // A3, not read, start, count: the range asked for.
        return request.size() >= 6 && reply.size() >= 6 && request.mid(2, 4) == reply.mid(2, 4);
    case VariableWriteCode: {
        // A7, then the read-back's memory record when the reply carries it.
        if (reply.size() < 2 || at(reply, 1) != MemoryReadCode)
            return true;
        // The read-back's place depends on the write: offset 6 behind a word or toggle, 8 behind a
        // double word. For a word write, request bytes 8 to 11 (index and count) must equal reply
        // bytes 3 to 6.
        const auto commands = SplitRequest(request, deviceKind);
        if (!commands || commands->size() < 2 || commands->at(1).code != MemoryReadCode)
            return true;
        return reply.size() >= 7 && reply.mid(3, 4) == request.mid(commands->at(1).offset + 2, 4);
    }
    case DebugControlCode: {
        if (deviceKind != DeviceVonta3 || request.size() < 2 || reply.size() < 2)
            return true;
        const quint8 asked = at(request, 1);
        const quint8 answered = at(reply, 1);
        auto hasRecord = [](quint8 sub) {
            return sub == vonta3::ReadBreakpoints || sub == vonta3::WriteBreakpoints || sub == vonta3::Status;
        };
        // A function with a record needs its own code in the reply. For the others the second byte
        // only has to be none of the three: a status reply (11) does not answer Run (0A).
        return hasRecord(asked) ? answered == asked : !hasRecord(answered);
    }
    default:
        return true;
    }
}

} // namespace norvik
