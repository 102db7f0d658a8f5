#pragma once
// The debugger's requests to the PLC: memory reads (A3), debug functions
// (A6) and variable writes (A7). A request is a byte string of one or more
// commands back to back; every number in it is a 16-bit word, high byte
// first. A word index or an address outside 0 .. 65535 is refused (the
// builder answers an empty request), never wrapped onto another word.
#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <optional>

namespace norvik {

// The device kinds of the debugger: they choose the request set.
enum TDeviceKind : int { DeviceVonta3 = 0, DeviceMobr3 = 1 };

inline constexpr quint8 MemoryReadCode = 0xA3;
inline constexpr quint8 DebugControlCode = 0xA6;
inline constexpr quint8 VariableWriteCode = 0xA7;
inline constexpr quint8 MemoryReadType = 0x0B;
inline constexpr int MaxWordIndex = 65535;
// The breakpoint table's length byte holds 3 bytes per entry.
inline constexpr int MaxBreakpointEntries = 255 / 3;

// Debug function codes of a Vonta3 (A6 xx).
namespace vonta3 {
enum : quint8 {
    DebugOff = 0x01,
    DebugOn = 0x02,
    InputsConnect = 0x03,
    InputsDisconnect = 0x04,
    OutputsConnect = 0x05,
    OutputsDisconnect = 0x06,
    BreakpointsEnable = 0x07,
    BreakpointsDisable = 0x08,
    Pause = 0x09,
    Run = 0x0A,
    Step = 0x0B,
    RunTo = 0x0C,
    ReadBreakpoints = 0x0F,
    WriteBreakpoints = 0x10,
    Status = 0x11,
    SetPc = 0x12,
};
} // namespace vonta3

// Debug function codes of a Mobr3 (A6 xx).
namespace mobr3 {
enum : quint8 {
    Query = 0x00,
    InputsDisconnect = 0x01,
    InputsConnect = 0x02,
    OutputsDisconnect = 0x03,
    OutputsConnect = 0x04,
    Stop = 0x05,
    Run = 0x06,
};
} // namespace mobr3

bool IsWordIndex(qint64 index);
// Appends a word, high byte first.
void AppendWord(QByteArray &bytes, quint16 word);
// The word at a position, high byte first; nothing past the end.
std::optional<quint16> WordAt(const QByteArray &bytes, qsizetype pos);

// A3 0B start count; count words from start on, all within 0 .. 65535.
QByteArray MemoryReadRequest(qint64 start, qint64 count);
// A6 code.
QByteArray DebugControlRequest(quint8 code);
// A6 0C address.
QByteArray RunToAddressRequest(qint64 address);
// A6 12 address.
QByteArray SetProgramCounterRequest(qint64 address);
// A6 10 L entries: an address and 01 for a set entry (an address of 0 ..
// 65535), 00 00 00 for an empty one (-1). Empty when an address is out of
// range or there are more entries than the length byte can count.
QByteArray WriteBreakpointTableRequest(const QList<int> &addresses);
// A7 01 index value, then the read-back A3 0B index 00 01.
QByteArray WriteWordRequest(qint64 index, quint16 value);
// A7 02 index high low, then A3 0B index 00 02 (both words in range).
QByteArray WriteDoubleWordRequest(qint64 index, quint32 value);
// A7 03 index 2^bit, then A3 0B index 00 01; bit 0 .. 15.
QByteArray ToggleBitRequest(qint64 index, int bit);

// The four switches of the debug menu. The request asks for the opposite of
// the action's check mark, which shows the device's state.
enum class TDebugSwitch { DebugFunctions, Inputs, Outputs, Breakpoints };
// Empty where the device kind has no such switch.
QByteArray SwitchRequest(TDebugSwitch which, int deviceKind, bool checked);

// One command of a request: its code, its second byte and where it lies.
struct TRequestCommand {
    quint8 code = 0;
    quint8 sub = 0;
    qsizetype offset = 0;
    qsizetype length = 0;
};
// The commands of a request of a device kind; nothing when a command is
// unknown or cut short.
std::optional<QList<TRequestCommand>> SplitRequest(const QByteArray &request, int deviceKind);

// Whether sending the request twice does what sending it once does: reads,
// settings and writes of a value, but not a step or a bit toggle (nor
// anything that cannot be split into known commands).
bool IsRepeatable(const QByteArray &request, int deviceKind);

// Whether a reply answers a request: the same first byte and, where the
// reply's layout names it, the same memory range (A3, and the read-back
// behind A7) or the same debug function (A6 0F, 10 and 11 of a Vonta3).
bool ReplyAnswers(const QByteArray &request, const QByteArray &reply, int deviceKind);

} // namespace norvik
